#include "services/ServiceWorker.h"

#include <exception>

#include "engine/core/Log.h"

namespace services {

ServiceWorker::ServiceWorker(std::string name) : mName(std::move(name)) {}

ServiceWorker::~ServiceWorker() {
    {
        std::lock_guard lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    if (mThread.joinable()) mThread.join();
}

void ServiceWorker::Post(std::function<void()> job) {
    if (!job) return;
    {
        std::lock_guard lock(mMutex);
        mJobs.push_back(std::move(job));
        if (!mThread.joinable()) mThread = std::thread([this] { Run(); });
    }
    mWake.notify_one();
}

void ServiceWorker::WaitIdle() {
    std::unique_lock lock(mMutex);
    mIdle.wait(lock, [this] { return mJobs.empty() && !mRunning; });
}

void ServiceWorker::Run() {
    std::unique_lock lock(mMutex);
    while (true) {
        mWake.wait(lock, [this] { return mStop || !mJobs.empty(); });
        if (mJobs.empty()) break;  // stopping with nothing left
        std::function<void()> job = std::move(mJobs.front());
        mJobs.pop_front();
        mRunning = true;
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            eng::Log::Error("[{}] A background job failed: {}", mName, e.what());
        } catch (...) {
            eng::Log::Error("[{}] A background job failed", mName);
        }
        lock.lock();
        mRunning = false;
        if (mJobs.empty()) mIdle.notify_all();
    }
    mIdle.notify_all();
}

}  // namespace services
