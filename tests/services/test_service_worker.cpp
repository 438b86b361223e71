// The services' background worker: posted jobs run in order and are all run before the worker
// goes; a job holding the last reference to the worker's owner can let it go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "services/ServiceWorker.h"

TEST(ServiceWorker, RunsItsJobsInOrderAndCanBeReleasedByItsOwnJob) {
    std::vector<int> order;
    {
        services::ServiceWorker worker("test");
        for (int i = 0; i < 5; ++i) worker.Post([&order, i] { order.push_back(i); });
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4})) << "the worker runs what was posted before it goes";

    // A service whose job keeps it alive (as a locked weak pointer does) and ends up holding the
    // last reference: the worker is destroyed on its own thread.
    struct Service {
        services::ServiceWorker worker{"service"};
    };
    auto service = std::make_shared<Service>();
    std::weak_ptr<Service> weak = service;
    std::atomic<bool> go{false}, laterRan{false};
    std::promise<void> released;
    service->worker.Post([keep = service, &go, &released]() mutable {
        while (!go) std::this_thread::yield();
        keep.reset();
        released.set_value();
    });
    service->worker.Post([&laterRan] { laterRan = true; });
    service.reset();
    go = true;
    ASSERT_EQ(released.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(weak.expired());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(laterRan) << "a job posted for a service that is gone does not run";
}
