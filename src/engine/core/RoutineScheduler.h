#pragma once
// The routines of one runtime: started for a component, suspended on their waits, resumed by the
// frame's routine phase (end-of-frame waits at the end of the frame), and stopped with their owner.
// Components reach it through StartRoutine and StopRoutine; the runtime drives the resumptions.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/FrameTime.h"
#include "engine/core/Routine.h"

namespace eng {

class Component;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameTime& time) : mTime(time) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine up to its first suspension; nothing when the owner is inactive.
    RoutineHandle Start(Component* owner, Routine routine);
    std::shared_ptr<RoutineState> StartState(Component* owner, Routine routine);
    // A running routine ends at its next suspension; a waiting one at once.
    void Stop(const std::shared_ptr<RoutineState>& s);
    void StopAllOf(Component* owner);
    // Routines waiting for a later frame or the end of this one.
    size_t WaitingCount() const;

private:
    friend class Runtime;
    friend struct Routine::ChildAwaiter;
    friend void detail::SuspendRoutine(Routine::Handle, WaitKind, double, std::function<bool()>);

    void Suspend(Routine::Handle h, WaitKind kind, double duration, std::function<bool()> pred);
    // Resumes every waiting routine whose wait is over, first suspended first.
    void ResumeReady();
    void ResumeEndOfFrame();
    // Ends every routine (engine shutdown): their frames may point at components.
    void FinishAll();
    bool Ready(const RoutineState& s) const;
    void Resume(const std::shared_ptr<RoutineState>& s);
    void Finish(RoutineState& s);

    const FrameTime& mTime;
    std::vector<std::shared_ptr<RoutineState>> mWaiting;
    std::vector<std::shared_ptr<RoutineState>> mEndOfFrame;
    std::vector<std::shared_ptr<RoutineState>> mRunningStack;
};

}  // namespace eng
