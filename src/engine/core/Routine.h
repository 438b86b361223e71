#pragma once
// Resumable routines on C++20 coroutines, run on the main thread by the engine.
//
//   Routine MyComponent::CRBlink() {
//       while (true) { Toggle(); co_await WaitSeconds{0.5}; }
//   }
//   StartRoutine(CRBlink());
//
// A routine runs synchronously up to its first real suspension when started. Waiting routines
// resume in frame phase 6, first suspended first resumed; EndOfFrame waits resume in phase 9.
// Every wait except EndOfFrame and a routine's own child resumes in a later frame than the one
// it suspended in: a wait of 0 seconds still costs one frame. WaitSeconds counts scaled game
// time (it holds while the time scale is 0); WaitRealSeconds counts unscaled time. WaitUntil and
// WaitWhile check their condition at once and then once per frame. `co_await Child()` starts
// the child routine on the same component and resumes when it has finished.
// Write routines as member functions; never as capturing lambdas (the captures would die).
// With g++ 12, give a WaitUntil/WaitWhile that holds a capturing lambda a name before awaiting it
// (`WaitUntil ready{[this] { return mDone; }}; co_await ready;`): a temporary awaiter holding a
// lambda inside the co_await expression is mis-destroyed by that compiler.
// An exception inside a routine ends that routine only and is logged at error level.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>

#include "engine/core/SmallBlocks.h"

namespace eng {

class Component;
struct RoutineState;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct ChildAwaiter {
        std::shared_ptr<RoutineState> child;
        bool await_ready() const noexcept;
        void await_suspend(Handle h);
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineState* state = nullptr;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        // Frames come from recycled blocks: routines are started every frame of a fight.
        static void* operator new(std::size_t bytes) { return detail::AllocateSmallBlock(bytes); }
        static void operator delete(void* frame, std::size_t bytes) noexcept { detail::FreeSmallBlock(frame, bytes); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        ChildAwaiter await_transform(Routine&& child);
        template <class A>
        A&& await_transform(A&& a) {
            return static_cast<A&&>(a);
        }
    };

    Routine() = default;
    explicit Routine(Handle h) : mHandle(h) {}
    Routine(Routine&& o) noexcept : mHandle(o.mHandle) { o.mHandle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle Release() {
        Handle h = mHandle;
        mHandle = {};
        return h;
    }
    bool Valid() const { return bool(mHandle); }

private:
    Handle mHandle;
};

// Weak handle to a started routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<RoutineState> s) : mState(std::move(s)) {}
    bool IsRunning() const;
    bool Empty() const { return mState.expired(); }
    std::shared_ptr<RoutineState> Lock() const { return mState.lock(); }
    void Reset() { mState.reset(); }

private:
    std::weak_ptr<RoutineState> mState;
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, Until, While, EndOfFrame, Child };

struct RoutineState {
    Routine::Handle handle;
    Component* owner = nullptr;
    WaitKind wait = WaitKind::None;
    double start = 0;
    double duration = 0;
    uint64_t suspendFrame = 0;
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> child;
    bool done = false;
    bool running = false;
    bool stopRequested = false;
};

namespace detail {
void SuspendRoutine(Routine::Handle h, WaitKind kind, double duration, std::function<bool()> pred);
}

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SuspendRoutine(h, WaitKind::NextFrame, 0, {}); }
    void await_resume() const noexcept {}
};

struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SuspendRoutine(h, WaitKind::Seconds, seconds, {}); }
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SuspendRoutine(h, WaitKind::RealSeconds, seconds, {}); }
    void await_resume() const noexcept {}
};

struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Routine::Handle h) { detail::SuspendRoutine(h, WaitKind::Until, 0, predicate); }
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate(); }
    void await_suspend(Routine::Handle h) { detail::SuspendRoutine(h, WaitKind::While, 0, predicate); }
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { detail::SuspendRoutine(h, WaitKind::EndOfFrame, 0, {}); }
    void await_resume() const noexcept {}
};

}  // namespace eng
