/*
 * Queues work from any thread and runs it in the dispatcher's frame update. The queue lives in a
 * slot of the engine's runtime; Resolve and OnAwake also publish it in a global, where other
 * threads find it. Both Enqueue forms wrap their work as an item that takes the dispatcher, Push
 * picks the queue and appends the item, and Drain runs the items in order.
 */
#include "framework/MainThreadDispatcher.h"

#include <exception>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace framework {

namespace {

// The queue reachable from other threads: the one of the engine whose dispatcher was resolved.
std::mutex gPublishedMutex;
std::shared_ptr<MainThreadDispatcher::Queue> gPublished;

// One queue per engine, shared by every dispatcher of that engine.
struct EngineQueue {
    std::shared_ptr<MainThreadDispatcher::Queue> queue = std::make_shared<MainThreadDispatcher::Queue>();
    ~EngineQueue() {
        std::lock_guard lock(gPublishedMutex);
        // An engine withdraws only its own queue; one published since by another engine stays
        // reachable.
        if (gPublished == queue) gPublished.reset();
    }
};

std::shared_ptr<MainThreadDispatcher::Queue> MainQueue() {
    return eng::Runtime::Current().Slot<EngineQueue>().queue;
}

void Publish() {
    auto queue = MainQueue();
    std::lock_guard lock(gPublishedMutex);
    gPublished = std::move(queue);
}

}  // namespace

MainThreadDispatcher* MainThreadDispatcher::Resolve() {
    MainThreadDispatcher* dispatcher = I();
    Publish();
    return dispatcher;
}

void MainThreadDispatcher::OnAwake() { Publish(); }

void MainThreadDispatcher::Push(std::function<void(MainThreadDispatcher&)> item) {
    std::shared_ptr<Queue> queue;
    // The main thread uses the current engine's queue directly and so needs no published one.
    // Other callers take the queue published last.
    if (eng::MainThread::IsMain() && eng::Runtime::CurrentOrNull()) {
        queue = MainQueue();
    } else {
        std::lock_guard lock(gPublishedMutex);
        queue = gPublished;
    }
    if (!queue) {
        eng::Log::Error("[MainThreadDispatcher] No dispatcher resolved yet; an action from another thread is dropped");
        return;
    }
    // The lock on the published pointer is already released here, so the two mutexes are not held
    // together.
    std::lock_guard lock(queue->mutex);
    queue->items.push_back(std::move(item));
}

void MainThreadDispatcher::Enqueue(Action action) {
    if (!action) return;
    Push([action = std::move(action)](MainThreadDispatcher&) { action(); });
}

void MainThreadDispatcher::Enqueue(eng::Routine routine) {
    if (!routine.Valid()) return;
    // std::function needs a copyable callable; the shared pointer meets that without copying the
    // routine. Running the item moves the routine out, so an item is good for one run.
    auto held = std::make_shared<eng::Routine>(std::move(routine));
    Push([held](MainThreadDispatcher& dispatcher) { dispatcher.StartRoutine(std::move(*held)); });
}

size_t MainThreadDispatcher::PendingCount() {
    auto queue = MainQueue();
    std::lock_guard lock(queue->mutex);
    return queue->items.size();
}

void MainThreadDispatcher::OnFrame() { Drain(); }

void MainThreadDispatcher::Drain() {
    // This shared pointer keeps the queue and its mutex alive until the drain ends, whatever the
    // items do.
    std::shared_ptr<Queue> queue = MainQueue();
    {
        // Most frames have nothing queued: no batch is made for them.
        std::lock_guard lock(queue->mutex);
        if (queue->items.empty()) return;
    }
    std::deque<std::function<void(MainThreadDispatcher&)>> batch;
    while (true) {
        {
            std::lock_guard lock(queue->mutex);
            if (queue->items.empty()) return;
            // The batch is empty at this point, so the swap takes all pending items and leaves the
            // queue empty while the lock is held only briefly.
            batch.swap(queue->items);
        }
        while (!batch.empty()) {
            // The item leaves the batch before it runs, so one that throws is not run again.
            auto item = std::move(batch.front());
            batch.pop_front();
            try {
                item(*this);
            } catch (const std::exception& e) {
                eng::Log::Error("[MainThreadDispatcher] An action failed: {}", e.what());
            } catch (...) {
                eng::Log::Error("[MainThreadDispatcher] An action failed");
            }
        }
    }
}

}  // namespace framework
