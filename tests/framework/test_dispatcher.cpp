/*
 * Checks when actions queued through MainThreadDispatcher run: not at the call, but in order
 * during the engine's next frame, whichever thread queued them. The fixture owns an engine and
 * resolves the dispatcher before a test body starts. Record makes actions that note a name and a
 * frame number, so a test queues some, calls te->Frame() and compares the two lists. The last test
 * builds its own engine, to queue once before Resolve and to run a coroutine.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../TestEngine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/MainThreadDispatcher.h"

using framework::MainThreadDispatcher;

namespace {

struct DispatcherTest : ::testing::Test {
    testing_support::TestEngine te;
    std::vector<std::string> ran;
    std::vector<uint64_t> frames;
    void SetUp() override { ASSERT_NE(MainThreadDispatcher::Resolve(), nullptr); }
    // The action keeps this, so it must run while the fixture lives. The name is copied, so the
    // caller's string may be gone by then.
    MainThreadDispatcher::Action Record(std::string name) {
        return [this, name] {
            ran.push_back(name);
            frames.push_back(eng::Time::FrameCount());
        };
    }
};

}  // namespace

TEST_F(DispatcherTest, WorkerActionsRunInOrderInTheNextUpdate) {
    std::thread worker([&] {
        for (const char* n : {"a", "b", "c"}) MainThreadDispatcher::Enqueue(Record(n));
    });
    // Joining first means the worker is finished before ran is read, so the vector needs no lock.
    worker.join();
    EXPECT_TRUE(ran.empty());
    te->Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(frames, (std::vector<uint64_t>(3, frames.front())));
}

TEST_F(DispatcherTest, MainThreadEnqueueWaitsAndNestedEnqueueRunsInTheSameDrain) {
    MainThreadDispatcher::Enqueue([this] {
        Record("first")();
        // This goes to the back of a queue that already holds "second", so the order is first,
        // second, nested, within one frame.
        MainThreadDispatcher::Enqueue(Record("nested"));
    });
    MainThreadDispatcher::Enqueue(Record("second"));
    EXPECT_TRUE(ran.empty());  // not at once
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 2u);
    te->Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "nested"}));
    EXPECT_EQ(frames.front(), frames.back());
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

TEST_F(DispatcherTest, FailingActionIsLoggedAndTheRestRun) {
    eng::LogCapture capture;
    MainThreadDispatcher::Enqueue(Record("before"));
    MainThreadDispatcher::Enqueue([] { throw std::runtime_error("purchase callback broke"); });
    MainThreadDispatcher::Enqueue(Record("after"));
    te->Frame();
    EXPECT_EQ(ran, (std::vector<std::string>{"before", "after"}));
    EXPECT_TRUE(capture.Contains(eng::Log::Level::Error, "purchase callback broke"));
}

TEST_F(DispatcherTest, WorkerNeverWaitsForALongActionOnTheMainThread) {
    bool workerGotThrough = false;
    std::thread worker;
    MainThreadDispatcher::Enqueue([&] {
        std::promise<void> enqueued;
        std::future<void> done = enqueued.get_future();
        worker = std::thread([&] {
            MainThreadDispatcher::Enqueue(Record("from worker"));
            enqueued.set_value();
        });
        // The action is still running: a worker blocked on the queue would never get through.
        workerGotThrough = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    });
    te->Frame();
    // The action assigns worker during the frame, so there is a thread to join only after
    // te->Frame().
    worker.join();
    EXPECT_TRUE(workerGotThrough);
    EXPECT_EQ(ran, (std::vector<std::string>{"from worker"}));  // and it ran in the same drain
}

TEST(Dispatcher, RoutinesAndWorkersBeforeResolve) {
    testing_support::TestEngine te;
    eng::LogCapture capture;
    // No dispatcher resolved in this engine: a worker's action cannot be delivered.
    std::thread([] { MainThreadDispatcher::Enqueue([] {}); }).join();
    EXPECT_TRUE(capture.Contains(eng::Log::Level::Error, "No dispatcher resolved"));

    MainThreadDispatcher::Resolve();
    int steps = 0;
    struct Steps {
        // The counter comes in as a parameter, which the coroutine keeps across its suspension.
        static eng::Routine Run(int* n) {
            ++*n;
            co_await eng::NextFrame{};
            ++*n;
        }
    };
    // Calling Run does not start its body, so steps is still 0. The first frame runs it up to
    // co_await, the second finishes it.
    MainThreadDispatcher::Enqueue(Steps::Run(&steps));
    EXPECT_EQ(steps, 0);
    te->Frame();
    EXPECT_EQ(steps, 1);
    te->Frame();
    EXPECT_EQ(steps, 2);
}
