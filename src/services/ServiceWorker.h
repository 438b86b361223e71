#pragma once
// One background thread that runs posted jobs in order: the outside services use it so that
// network and file work never holds up a frame. Destroying the worker runs the jobs already
// posted, then joins the thread. A worker destroyed by one of its own jobs (a job that held the
// last reference to the worker's owner) drops the jobs still waiting and lets its thread end by
// itself, since a thread cannot join itself.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace services {

class ServiceWorker {
public:
    explicit ServiceWorker(std::string name);
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    // Any thread. The thread starts with the first job.
    void Post(std::function<void()> job);
    // Blocks until every job posted before this call has run (tests and shutdown flushes).
    void WaitIdle();

private:
    // What the thread works on; it keeps its own share, so it outlives a worker destroyed from
    // inside a job.
    struct Queue {
        std::string name;
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable idle;
        std::deque<std::function<void()>> jobs;
        bool running = false;  // a job is being run
        bool stop = false;
    };
    static void Run(const std::shared_ptr<Queue>& queue);

    std::shared_ptr<Queue> mQueue;
    std::thread mThread;
};

}  // namespace services
