#pragma once
// Carries work from service threads to the main thread: any thread enqueues an action, and the
// dispatcher runs the queued actions, in order, during its next per-frame update.
//
// Start-up calls Resolve() on the main thread; from then on other threads may call Enqueue.
// The drain never runs an action while holding the queue's lock: under the lock it takes the
// pending actions, runs them outside it, and repeats until the queue is empty. So a thread that
// enqueues during a long action never waits for the drain, and an action enqueued during the
// drain (by an action or by another thread) still runs in the same drain, after those already
// queued. A failing action is logged and the drain goes on.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/core/Routine.h"
#include "framework/SingletonMono.h"

namespace framework {

class MainThreadDispatcher : public SingletonMono<MainThreadDispatcher> {
public:
    using Action = std::function<void()>;

    // Main thread: finds or creates the dispatcher and makes its queue reachable from other
    // threads. Returns the dispatcher.
    static MainThreadDispatcher* Resolve();

    // Any thread. The action runs on the main thread at the dispatcher's next update; from a
    // thread other than the main one before Resolve() it is dropped with an error.
    static void Enqueue(Action action);
    // Any thread. Starts the routine on the dispatcher at its next update.
    static void Enqueue(eng::Routine routine);

    // Pending actions (for diagnostics).
    static size_t PendingCount();

    void OnAwake() override;
    void OnFrame() override;

    struct Queue {
        std::mutex mutex;
        std::deque<std::function<void(MainThreadDispatcher&)>> items;
    };

private:
    static void Push(std::function<void(MainThreadDispatcher&)> item);
    void Drain();
};

}  // namespace framework
