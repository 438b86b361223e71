/*
 * Owns the window and the runtime and drives the game frame by frame. Frame does one full pass,
 * from events and clocks through the game's phases to drawing, and the other run methods repeat it
 * until their own limit. The window is optional: when it or its renderer cannot start, the loop
 * goes on headless. Quitting is a flag that Run checks between frames, after which Shutdown ends
 * the game while the runtime itself lives on until the destructor.
 */
#include "engine/platform/Engine.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera2D.h"

namespace eng {

Engine* Engine::sCurrent = nullptr;

Engine::Engine(EngineConfig cfg) : mConfig(std::move(cfg)) {
    sCurrent = this;
    if (!mConfig.headless) {
        mWindow =
            Window::Open(mConfig.windowTitle, mConfig.screenWidth, mConfig.screenHeight, Camera2D::kDefaultBackground);
        if (!mWindow) {
            Log::Warn("no display could be opened; running headless");
            mConfig.headless = true;
        } else {
            // The window may differ from the size asked for. The runtime is built from mConfig
            // below, so the real size, or the switch to headless, must be stored first.
            mConfig.screenWidth = mWindow->Width();
            mConfig.screenHeight = mWindow->Height();
        }
    }
    mRuntime = std::make_unique<Runtime>(mConfig);
    if (mWindow) {
        mRuntime->app.dpi = mWindow->Dpi();
        mRuntime->app.openUrl = [](const std::string& url) { SDL_OpenURL(url.c_str()); };
    }
    mLastCounter = SDL_GetPerformanceCounter();
}

Engine::~Engine() {
    // The quit hooks run while runtime and window still exist; then the runtime goes before the
    // window.
    Shutdown();
    mRuntime.reset();
    mWindow.reset();
    // A later engine may have taken over sCurrent, which must then stay.
    if (sCurrent == this) sCurrent = nullptr;
}

void Engine::Frame() {
    Runtime& rt = *mRuntime;
    // 0. platform events
    rt.ProcessSceneLoads();
    if (mWindow) {
        mWindow->PollEvents(*this, rt.input);
        rt.app.width = mWindow->Width();
        rt.app.height = mWindow->Height();
    }
    rt.RunHooks(Phase::PlatformEvents);

    // 1. clocks
    // A window measures its frames unless a fixed delta is asked for (tests and recorded runs);
    // headless always steps by the fixed delta, or by the target frame rate.
    double dt;
    uint64_t now = SDL_GetPerformanceCounter();
    double measured = double(now - mLastCounter) / double(SDL_GetPerformanceFrequency());
    mLastCounter = now;
    // A fixed delta wins even with a window. The max keeps a target frame rate of 0 or less from
    // dividing by zero.
    if (mConfig.fixedDelta > 0) dt = mConfig.fixedDelta;
    else if (mWindow) dt = measured;
    else dt = 1.0 / std::max(1, rt.app.targetFrameRate);
    // With the default maxDelta a stall of 2 s advances the game by only a third of a second.
    dt = std::clamp(dt, 0.0, mConfig.maxDelta);
    rt.BeginFrame(dt);
    mFpsAccum += dt;
    // Averages over 15 frames: 15 frames in 0.25 s give 60. It adds up the clamped delta, so with
    // a fixed delta it shows that rate, not the real speed.
    if (++mFpsFrames >= 15) {
        mFps = mFpsAccum > 0 ? mFpsFrames / mFpsAccum : 0;
        mFpsAccum = 0;
        mFpsFrames = 0;
    }

    // 2. input
    if (mConfig.input) {
        mConfig.input->Poll(rt.time.frame, rt.input);
        if (mConfig.input->QuitRequested()) rt.app.quit = true;
    }
    // Runs after both the window's events and the input source, so one update covers both.
    rt.input.UpdateEdges();
    rt.RunHooks(Phase::Input);

    // 3 .. 9
    rt.RunStarts();
    rt.RunFixedSteps();
    rt.RunFrame();
    rt.RunRoutines();
    rt.RunHooks(Phase::Tweens);
    rt.RunLateFrame();
    rt.RunEndOfFrame();

    // 10. render and pacing
    if (mWindow && !mWindow->WaitForRenderer()) {
        Log::Warn("no renderer could start; running headless");
        // The runtime was built as windowed, so its own flag has to change along with the config.
        // Later frames take the headless delta.
        mWindow.reset();
        mConfig.headless = true;
        rt.app.headless = true;
    }
    if (mWindow) {
        mWindow->BeginDraw();
        rt.RunHooks(Phase::Render);
        if (mConfig.showStats) mWindow->DrawStats(rt.time.frame, mFps);
        for (auto& [frame, path] : mConfig.screenshots)
            if (frame == rt.time.frame) mWindow->SaveScreenshot(path);
        mWindow->Present();
        if (!rt.app.vsync && rt.app.targetFrameRate > 0) {
            double budget = 1.0 / rt.app.targetFrameRate;
            double spent = double(SDL_GetPerformanceCounter() - mLastCounter) / double(SDL_GetPerformanceFrequency());
            // Waits for the rest of the frame's time, counted from the clock reading above and cut
            // to whole milliseconds: at 60 frames per second with 5 ms spent, 11.67 becomes 11.
            if (spent < budget) SDL_Delay(Uint32((budget - spent) * 1000.0));
        }
    }
}

void Engine::Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
}

void Engine::RunFor(double gameSeconds) {
    // The small slack keeps rounding in the summed deltas from costing an extra frame.
    double end = mRuntime->time.gameTime + gameSeconds - 1e-9;
    int guard = 0;
    while (mRuntime->time.gameTime < end && guard++ < 10000000) {
        Frame();
        // At a time scale of 0 game time stands still and the end is never reached, so the loop
        // gives up after about 100000 frames.
        if (mRuntime->time.scale <= 0 && guard > 100000) break;
    }
}

bool Engine::RunUntil(const std::function<bool()>& cond, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (cond()) return true;
        Frame();
    }
    // One last check after the final frame; with maxFrames 0 it is the only one.
    return cond();
}

// Compares with the current state first, so losing focus when it is already lost sends nothing.
void Engine::AppEvent(AppEventKind kind) {
    Runtime& rt = *mRuntime;
    switch (kind) {
        case AppEventKind::FocusLost:
            if (rt.app.focus) rt.SendAppFocus(false);
            break;
        case AppEventKind::FocusGained:
            if (!rt.app.focus) rt.SendAppFocus(true);
            break;
        case AppEventKind::Paused:
            if (rt.app.focus) rt.SendAppFocus(false);  // focus goes before the pause
            if (!rt.app.paused) rt.SendAppPause(true);
            break;
        case AppEventKind::Resumed:
            // The reverse of pausing: the pause ends before focus returns.
            if (rt.app.paused) rt.SendAppPause(false);
            if (!rt.app.focus) rt.SendAppFocus(true);
            break;
        case AppEventKind::Quit: rt.app.quit = true; break;
    }
}

int Engine::Run(int64_t maxFrames, double maxSeconds) {
    double startTime = mRuntime->time.gameTime;
    int64_t frames = 0;
    while (!mRuntime->app.quit) {
        // Both limits are tested before a frame, so a limit of 0 runs none.
        if (maxFrames >= 0 && frames >= maxFrames) break;
        if (maxSeconds >= 0 && mRuntime->time.gameTime - startTime >= maxSeconds - 1e-9) break;
        Frame();
        ++frames;
    }
    Shutdown();
    return mRuntime->app.exitCode;
}

void Engine::Shutdown() {
    if (mShutDown || !mRuntime) return;
    // Set before the hooks run, so a call to Shutdown from inside one returns at once.
    mShutDown = true;
    mRuntime->SendAppQuit();
    mRuntime->DestroyEverything();
}

}  // namespace eng
