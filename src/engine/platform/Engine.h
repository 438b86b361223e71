#pragma once
// The engine loop, headless or in a window.
//
// Frame order (every frame, in this order; pinned by a test). Within a phase the hooks run by
// the orders named in engine/core/Phases.h:
//   0. platform events: scene loads started last frame complete, window and app events
//      (focus loss is delivered before pause; quit), then PlatformEvents hooks;
//   1. clocks: Time::Delta = unscaled delta x time scale (headless uses a fixed delta);
//   2. input edges ("pressed this frame"), then Input hooks (the touch controls);
//   3. pending OnStart calls (components created or first enabled in an earlier frame);
//   4. physics steps, 0..n from an accumulator of scaled time with a fixed step of 0.02 s:
//      OnFixedStep of every component, then the FixedStep hooks (the physics world);
//      Time::Delta equals the fixed step inside OnFixedStep;
//   5. OnFrame over the components as they stood when the phase began (creation order; those
//      created or enabled during the phase get their first call next frame), then Frame hooks;
//   6. routines resume, first suspended first, then Routines hooks;
//   7. tweens (Tweens hooks);
//   8. OnLateFrame, then LateFrame hooks;
//   9. end-of-frame routines, EndOfFrame hooks, timed destroys, the destroy flush (disable
//      hooks, destroy hooks, routines stopped, references emptied, memory freed);
//  10. render (Render hooks by order) and frame pacing; skipped headless.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"

namespace eng {

class Window;

// An engine's settings: the runtime's own (data folders, seed, screen, the game's version text),
// then the loop's and the window's. The game passes its name and version; the engine builds in
// neither.
struct EngineConfig : RuntimeConfig {
    // Frame delta in seconds for headless runs and for windowed tests; 0: headless follows the
    // target frame rate and a window measures real time.
    double fixedDelta = 0;
    double maxDelta = 1.0 / 3.0;
    std::shared_ptr<InputSource> input;
    std::string windowTitle;
    // Frame number and PNG path of each screenshot to take (windowed only).
    std::vector<std::pair<uint64_t, std::string>> screenshots;
    // Draws the frame counter and the frame rate in a corner.
    bool showStats = false;
    // A window that loses the keyboard focus tells the game, which pauses as a phone app does.
    // Tests that share one display turn this off: another test's new window takes the focus at
    // any moment, and a test must not depend on that.
    bool followWindowFocus = true;
};

enum class AppEventKind { FocusLost, FocusGained, Paused, Resumed, Quit };

class Engine {
public:
    explicit Engine(EngineConfig cfg);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current() { return sCurrent; }
    Runtime& GetRuntime() { return *mRuntime; }
    const EngineConfig& Config() const { return mConfig; }
    Window* GetWindow() { return mWindow.get(); }
    bool IsHeadless() const { return !mWindow; }

    void Frame();
    void Frames(int n);
    // Runs frames until at least this much scaled game time has passed.
    void RunFor(double gameSeconds);
    // Runs until the condition holds (checked before each frame); false after maxFrames.
    bool RunUntil(const std::function<bool()>& cond, int maxFrames);
    void AppEvent(AppEventKind kind);
    // Runs until the application quits, or until maxFrames frames or maxSeconds of game time
    // (negative: no limit); then quits the normal way. Returns the exit code.
    int Run(int64_t maxFrames = -1, double maxSeconds = -1);
    // The quit hooks, then every object destroyed. Idempotent.
    void Shutdown();
    void SetInput(std::shared_ptr<InputSource> input) { mConfig.input = std::move(input); }
    double MeasuredFps() const { return mFps; }

private:
    static Engine* sCurrent;
    EngineConfig mConfig;
    std::unique_ptr<Window> mWindow;
    std::unique_ptr<Runtime> mRuntime;
    uint64_t mLastCounter = 0;
    double mFps = 0;
    double mFpsAccum = 0;
    int mFpsFrames = 0;
    bool mShutDown = false;
};

}  // namespace eng
