/*
 * Drives coroutines from start to end on behalf of their owning components. StartState runs a
 * routine at once through Resume; when it awaits, Suspend records the wait and files the state in
 * one of two lists, from which ResumeReady or ResumeEndOfFrame later resumes it. Finish is the
 * single place that destroys a started frame, whether the routine ended, failed or was stopped.
 * The done flag lets list entries outlive their frames until the next cleanup.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace eng {

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
    // The handle is weak: if the routine ends during this first run, its state is freed and the
    // handle is already empty.
    return RoutineHandle(StartState(owner, std::move(routine)));
}

std::shared_ptr<RoutineState> RoutineScheduler::StartState(Component* owner, Routine routine) {
    if (!routine.Valid()) return {};
    if (!owner || !owner->IsAlive() || owner->DestroyRequested() || !owner->Owner().ActiveInHierarchy()) {
        Log::Warn("routine not started: object \"{}\" is inactive", owner ? owner->Owner().Name() : "?");
        return {};  // the routine's frame goes with `routine`
    }
    auto s = std::allocate_shared<RoutineState>(detail::SmallBlockAllocator<RoutineState>{});
    s->handle = routine.Release();
    // Must be set before Resume: Suspend looks the state up through the promise, and awaiting a
    // child takes the owner from it.
    s->handle.promise().state = s.get();
    s->owner = owner;
    Resume(s);
    return s;
}

void RoutineScheduler::Suspend(Routine::Handle h, WaitKind kind, double duration, std::function<bool()> pred) {
    RoutineState* raw = h.promise().state;
    if (!raw) return;
    raw->wait = kind;
    raw->duration = duration;
    raw->suspendFrame = mTime.frame;
    // With a time scale of 0.5, a Seconds wait of 1 lasts two real seconds, while a RealSeconds
    // wait of 1 lasts one.
    raw->start = kind == WaitKind::RealSeconds ? mTime.realTime : mTime.gameTime;
    raw->predicate = std::move(pred);
    // Find the shared owner of this state: it is the routine being resumed.
    for (auto it = mRunningStack.rbegin(); it != mRunningStack.rend(); ++it)
        if (it->get() == raw) {
            (kind == WaitKind::EndOfFrame ? mEndOfFrame : mWaiting).push_back(*it);
            return;
        }
}

bool RoutineScheduler::Ready(const RoutineState& s) const {
    // Child waits skip the frame check below, so a parent can continue in the frame its child
    // finished.
    if (s.wait == WaitKind::Child) return !s.child || s.child->done;
    if (mTime.frame <= s.suspendFrame) return false;
    // Summed frame times carry rounding error: a 0.5 second wait counts as over at 0.49999995
    // instead of costing another frame.
    constexpr double eps = 1e-7;
    switch (s.wait) {
        case WaitKind::NextFrame: return true;
        case WaitKind::Seconds: return mTime.gameTime - s.start >= s.duration - eps;
        case WaitKind::RealSeconds: return mTime.realTime - s.start >= s.duration - eps;
        case WaitKind::Until: return s.predicate();
        case WaitKind::While: return !s.predicate();
        default: return true;
    }
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineState>& s) {
    if (s->done) return;
    s->wait = WaitKind::None;
    s->running = true;
    // A stack, because a routine can start another while it runs. Suspend searches it from the top
    // to get the shared pointer for its list.
    mRunningStack.push_back(s);
    s->handle.resume();
    mRunningStack.pop_back();
    s->running = false;
    // The final suspend keeps the frame alive after the body ends, so done() and the stored
    // exception can be read here, before Finish destroys it.
    if (s->handle.done()) {
        if (s->handle.promise().error) {
            try {
                std::rethrow_exception(s->handle.promise().error);
            } catch (const std::exception& e) {
                Log::Error("routine on \"{}\" failed: {}", s->owner ? s->owner->Owner().Name() : "?", e.what());
            } catch (...) {
                Log::Error("routine on \"{}\" failed", s->owner ? s->owner->Owner().Name() : "?");
            }
        }
        Finish(*s);
    } else if (s->stopRequested) {
        Finish(*s);
    }
}

void RoutineScheduler::Finish(RoutineState& s) {
    if (s.done) return;
    // Marked first, so that a Stop or Finish reached from destructors in the dying frame returns
    // at once.
    s.done = true;
    s.predicate = nullptr;
    if (s.child && !s.child->done) Stop(s.child);
    s.child.reset();
    if (s.handle) {
        auto h = s.handle;
        s.handle = {};
        h.destroy();
    }
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& s) {
    if (!s || s->done) return;
    if (s->running) {
        // The frame is still executing and cannot be destroyed here; Resume finishes it once
        // control comes back.
        s->stopRequested = true;  // ends at its next suspension
        return;
    }
    Finish(*s);
}

void RoutineScheduler::StopAllOf(Component* owner) {
    auto stop = [&](std::vector<std::shared_ptr<RoutineState>>& v) {
        for (size_t i = 0; i < v.size(); ++i) {
            // The copy keeps the state alive while Stop destroys its frame, even if the list
            // changes meanwhile.
            auto s = v[i];
            if (s && s->owner == owner && !s->done) Stop(s);
        }
    };
    stop(mWaiting);
    stop(mEndOfFrame);
    for (size_t i = 0; i < mRunningStack.size(); ++i)
        if (mRunningStack[i]->owner == owner) mRunningStack[i]->stopRequested = true;
}

void RoutineScheduler::ResumeReady() {
    // Routines that suspend during this pass are appended past n and wait for the next one.
    size_t n = mWaiting.size();
    for (size_t i = 0; i < n; ++i) {
        auto& slot = mWaiting[i];
        if (!slot || slot->done) continue;
        if (!Ready(*slot)) continue;
        // Moved out before resuming, because a new suspension may grow mWaiting and leave slot
        // dangling.
        auto s = std::move(slot);
        slot = nullptr;
        Resume(s);
    }
    mWaiting.erase(std::remove_if(mWaiting.begin(), mWaiting.end(),
                                  [](const std::shared_ptr<RoutineState>& s) { return !s || s->done; }),
                   mWaiting.end());
}

void RoutineScheduler::ResumeEndOfFrame() {
    if (mEndOfFrame.empty()) return;
    // A routine that awaits EndOfFrame again goes into the emptied member list, so it resumes next
    // frame rather than in this loop.
    auto batch = std::move(mEndOfFrame);
    mEndOfFrame.clear();
    for (auto& s : batch)
        if (s && !s->done) Resume(s);
}

void RoutineScheduler::FinishAll() {
    for (auto& s : mWaiting)
        if (s) Finish(*s);
    for (auto& s : mEndOfFrame)
        if (s) Finish(*s);
    mWaiting.clear();
    mEndOfFrame.clear();
}

size_t RoutineScheduler::WaitingCount() const {
    // Stopped routines can stay listed until the next cleanup, so the list sizes alone would count
    // too many.
    size_t n = 0;
    for (auto& s : mWaiting)
        if (s && !s->done) ++n;
    for (auto& s : mEndOfFrame)
        if (s && !s->done) ++n;
    return n;
}

}  // namespace eng
