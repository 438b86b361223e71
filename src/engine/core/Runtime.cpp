/*
 * Holds the running engine's shared state and carries out the phases of a frame. Most phases call
 * BeginPhase on the object table, let the table or the routine scheduler do its work, then run the
 * hooks registered for that phase. All of them share the time struct, which BeginFrame advances
 * and RunFixedSteps changes for the length of a step. The constructor publishes the instance as
 * the current runtime, and the destructor withdraws it last.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"

namespace eng {

Runtime* Runtime::sCurrent = nullptr;

namespace {
// Shared by the whole process and not reset by a new runtime, so ids do not repeat between
// engines. The increment is not atomic, so objects must be created on one thread.
uint64_t gObjectSerial = 0;
}

Object::Object()
    : mId(++gObjectSerial), mLife(std::allocate_shared<LifeToken>(detail::SmallBlockAllocator<LifeToken>{})) {}
// The token is shared and can outlive the object, so whoever still holds it can see that the
// object is gone.
Object::~Object() { mLife->alive = false; }

Runtime& Runtime::Current() {
    // Code that may run without an engine has to use CurrentOrNull instead.
    assert(sCurrent && "no engine is running");
    return *sCurrent;
}

Runtime::Runtime(const RuntimeConfig& cfg) : mAssetStore(cfg.assetsFolder) {
    sCurrent = this;
    MainThread::MarkCurrentAsMain();
    time.fixedStep = float(cfg.fixedStep);
    app.headless = cfg.headless;
    app.version = cfg.version;
    app.dataFolder = cfg.dataFolder;
    app.width = cfg.screenWidth;
    app.height = cfg.screenHeight;
    app.dpi = cfg.dpi;
    app.internet = cfg.internetReachable;
    rng.Seed(cfg.seed);
    clock = cfg.clock ? cfg.clock : std::make_shared<SystemClock>();
    if (!app.dataFolder.empty()) {
        try {
            Files::CreateDirectories(app.dataFolder);
        } catch (const std::exception& e) {
            // Startup goes on without the folder.
            Log::Error("cannot create the data folder: {}", e.what());
        }
    }
    device.Init(app.dataFolder, cfg.deviceId);
    if (!app.dataFolder.empty()) settings.Open(app.dataFolder + "/settings.json");
}

Runtime::~Runtime() {
    // Runs while sCurrent is still set, because component code called during destruction may use
    // Runtime::Current().
    DestroyEverything();
    mAssetStore.Clear();
    mSlots.clear();
    // Leaves the pointer alone if another runtime has since become current.
    if (sCurrent == this) sCurrent = nullptr;
}

void Runtime::DestroyEverything() {
    // Stop every routine first: their frames may point at components.
    mRoutines.FinishAll();
    mObjects.DestroyEverything();
}

// ---------------------------------------------------------------- phases

void Runtime::BeginFrame(double unscaledDelta) {
    ++time.frame;
    mObjects.BeginPhase();
    time.unscaledDelta = float(unscaledDelta);
    // At scale 0 delta is 0, so game time stands still while realTime below keeps advancing.
    time.delta = float(unscaledDelta * time.scale);
    time.gameTime += time.delta;
    time.realTime += unscaledDelta;
}

void Runtime::RunStarts() {
    mObjects.BeginPhase();
    mObjects.RunStarts();
}

void Runtime::RunFixedSteps() {
    time.accumulator += time.delta;
    // Caps the catch-up at about a third of a second: a step of 0.02 gives ceil(16.67) + 1 = 18
    // steps.
    int maxSteps = int(std::ceil((1.0 / 3.0) / time.fixedStep)) + 1;
    float frameDelta = time.delta;
    // A delta of 0.05 with a step of 0.02 runs two steps and carries 0.01 into the next frame. The
    // small tolerance keeps rounding from delaying a step that is due.
    while (time.accumulator >= time.fixedStep - 1e-9 && maxSteps-- > 0) {
        time.accumulator -= time.fixedStep;
        mObjects.BeginPhase();
        time.inFixedStep = true;
        // Code inside the step reads the step length as its delta; the frame's own value is put
        // back after each step.
        time.delta = time.fixedStep;
        mObjects.RunFixedStep();
        RunHooks(Phase::FixedStep);
        time.inFixedStep = false;
        time.delta = frameDelta;
    }
    // The tolerance in the loop can leave the accumulator slightly below zero.
    if (time.accumulator < 0) time.accumulator = 0;
    if (maxSteps <= 0) time.accumulator = 0;  // fell behind: drop the rest instead of spiralling
}

void Runtime::RunFrame() {
    mObjects.BeginPhase();
    mObjects.RunFrame();
    RunHooks(Phase::Frame);
}

void Runtime::RunLateFrame() {
    mObjects.BeginPhase();
    mObjects.RunLateFrame();
    RunHooks(Phase::LateFrame);
}

void Runtime::RunEndOfFrame() {
    mObjects.BeginPhase();
    mRoutines.ResumeEndOfFrame();
    RunHooks(Phase::EndOfFrame);
    // Comes after the routines and hooks, so a destroy requested by either is made before this
    // frame's flush.
    mObjects.AdvanceTimedDestroys();
    mObjects.FlushDestroys();
}

void Runtime::RunHooks(Phase phase) {
    auto& hooks = mHooks[size_t(phase)];
    for (size_t i = 0; i < hooks.size(); ++i) hooks[i].fn();
}

Runtime::HookId Runtime::AddHook(Phase phase, std::function<void()> fn, int order) {
    auto& hooks = mHooks[size_t(phase)];
    HookId id = ++mNextHook;
    Hook h{id, order, std::move(fn)};
    // upper_bound places a new hook after those of equal order: adding 10 to 10, 10, 20 inserts it
    // third, so ties run in order of registration.
    auto it = std::upper_bound(hooks.begin(), hooks.end(), order,
                               [](int o, const Hook& x) { return o < x.order; });
    hooks.insert(it, std::move(h));
    return id;
}

void Runtime::RemoveHook(HookId id) {
    for (auto& hooks : mHooks)
        hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [&](const Hook& h) { return h.id == id; }),
                    hooks.end());
}

void Runtime::SendAppFocus(bool focused) {
    app.focus = focused;
    // Key releases may not arrive while another window has the focus, so held input is let go
    // before the objects are told.
    if (!focused) input.ReleaseAll();
    mObjects.SendAppFocus(focused);
}

void Runtime::SendAppPause(bool paused) {
    app.paused = paused;
    mObjects.SendAppPause(paused);
}

void Runtime::SendAppQuit() { mObjects.SendAppQuit(); }

// ---------------------------------------------------------------- routines

namespace detail {
void SuspendRoutine(Routine::Handle h, WaitKind kind, double duration, std::function<bool()> pred) {
    // Lets the awaiters in Routine.h suspend without knowing Runtime; the scheduler befriends this
    // function because Suspend is private.
    Runtime::Current().Routines().Suspend(h, kind, duration, std::move(pred));
}
}  // namespace detail

void Runtime::RunRoutines() {
    mObjects.BeginPhase();
    mRoutines.ResumeReady();
    RunHooks(Phase::Routines);
}

void Runtime::ProcessSceneLoads() { mScenes.ProcessLoads(); }

}  // namespace eng
