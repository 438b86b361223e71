// A window's focus changes reach the game only when the engine follows them: the game pauses on a
// lost focus, while window tests sharing one display ignore the focus another test's window takes.
#include <gtest/gtest.h>

#include <SDL.h>

#include "../TestEngine.h"
#include "engine/core/App.h"
#include "engine/platform/Window.h"

namespace {

void PushWindowEvent(eng::Engine& engine, SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    e.window.windowID = SDL_GetWindowID(engine.GetWindow()->Handle());
    SDL_PushEvent(&e);
}

// A regained then lost focus, queued ahead of whatever the display reports meanwhile (another
// test's window may hold the focus already), so the game sees a focus loss either way.
void SendFocusLost(eng::Engine& engine) {
    PushWindowEvent(engine, SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(engine, SDL_WINDOWEVENT_FOCUS_LOST);
}

}  // namespace

TEST(WindowFocus, LostFocusReachesTheGameOnlyWhenFollowed) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    for (bool follow : {true, false}) {
        eng::EngineConfig cfg = testing_support::WindowConfig("Focus");
        cfg.followWindowFocus = follow;
        testing_support::TestEngine te(testing_support::AsConfigured{}, cfg);
        eng::Engine& engine = *te;
        if (engine.IsHeadless()) GTEST_SKIP() << "no window";
        engine.Frame();
        auto& in = engine.GetRuntime().input;
        in.SetAxis("Horizontal", 1);
        SendFocusLost(engine);
        engine.Frame();
        // A followed focus loss lets go of every held control (a focus regained later does not
        // press them again, so this holds whatever other windows on the display do); an ignored
        // one keeps them and the game keeps its focus.
        EXPECT_EQ(in.Axis("Horizontal"), follow ? 0.f : 1.f) << "follow=" << follow;
        if (!follow) {
            EXPECT_TRUE(eng::App::HasFocus());
        }
    }
}
