#pragma once
// One background thread that runs posted jobs in order: the outside services use it so that
// network and file work never holds up a frame. Destroying the worker runs the jobs already
// posted, then joins the thread.
#include <condition_variable>
#include <deque>
#include <functional>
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
    void Run();

    std::string mName;
    std::mutex mMutex;
    std::condition_variable mWake;
    std::condition_variable mIdle;
    std::deque<std::function<void()>> mJobs;
    bool mRunning = false;  // a job is being run
    bool mStop = false;
    std::thread mThread;
};

}  // namespace services
