/*
 * Runs posted jobs one at a time on a thread that shares ownership of the queue. Post adds a job
 * and wakes Run, which takes jobs in order and releases the mutex while each one runs, so a job
 * may post more work. The destructor sets stop, and Run ends once stop is set and the queue is
 * empty.
 */
#include "services/ServiceWorker.h"

#include <exception>

#include "engine/core/Log.h"

namespace services {

ServiceWorker::ServiceWorker(std::string name) : mQueue(std::make_shared<Queue>()) { mQueue->name = std::move(name); }

ServiceWorker::~ServiceWorker() {
    const bool ownThread = mThread.joinable() && mThread.get_id() == std::this_thread::get_id();
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mQueue->mutex);
        mQueue->stop = true;
        // Their owner is going: nothing may run for it any more.
        if (ownThread) dropped.swap(mQueue->jobs);
    }
    mQueue->wake.notify_all();
    // A std::thread destroyed while still joinable ends the program, so it is either detached or
    // joined.
    if (ownThread) mThread.detach();
    else if (mThread.joinable()) mThread.join();
}

void ServiceWorker::Post(std::function<void()> job) {
    if (!job) return;
    {
        std::lock_guard lock(mQueue->mutex);
        mQueue->jobs.push_back(std::move(job));
        // Started under the lock, so two first posts cannot both create a thread. The lambda
        // captures the queue and not the worker.
        if (!mThread.joinable()) mThread = std::thread([queue = mQueue] { Run(queue); });
    }
    mQueue->wake.notify_one();
}

void ServiceWorker::WaitIdle() {
    std::unique_lock lock(mQueue->mutex);
    // A running job has already left the queue, so both conditions are needed. Calling this from a
    // job would wait for itself forever.
    mQueue->idle.wait(lock, [this] { return mQueue->jobs.empty() && !mQueue->running; });
}

void ServiceWorker::Run(const std::shared_ptr<Queue>& queue) {
    Queue& q = *queue;
    std::unique_lock lock(q.mutex);
    while (true) {
        q.wake.wait(lock, [&q] { return q.stop || !q.jobs.empty(); });
        if (q.jobs.empty()) break;  // stopping with nothing left
        std::function<void()> job = std::move(q.jobs.front());
        q.jobs.pop_front();
        q.running = true;
        lock.unlock();
        // An exception leaving the thread function would end the program.
        try {
            job();
        } catch (const std::exception& e) {
            eng::Log::Error("[{}] A background job failed: {}", q.name, e.what());
        } catch (...) {
            eng::Log::Error("[{}] A background job failed", q.name);
        }
        // The job's captures go before the lock is taken again (one of them may own the worker).
        job = nullptr;
        lock.lock();
        q.running = false;
        if (q.jobs.empty()) q.idle.notify_all();
    }
    q.idle.notify_all();
}

}  // namespace services
