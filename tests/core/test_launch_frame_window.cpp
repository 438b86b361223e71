// The game started in a window as the executable starts it: on X11 a launch frame is on screen
// while the renderer is made, in the very colour of the game's first frame (so nothing flashes
// when that frame replaces it), and it is gone once the game's own frame is up; its window's
// events never reach the game.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../TestEngine.h"
#include "app/GameSetup.h"
#include "engine/core/App.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera2D.h"

namespace {

void PushMinimized(Uint32 windowId) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    e.window.windowID = windowId;
    SDL_PushEvent(&e);
}

}  // namespace

TEST(LaunchFrameWindow, TheFirstFrameShowsTheLaunchColourThenTheLaunchFrameGoes) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    const std::string shot = testing_support::ShotFolder("KICLASH_SHOT_DIR", "kiclash-launch") + "/first_frame.png";
    std::filesystem::remove(shot);
    eng::EngineConfig cfg = testing_support::WindowConfig("Launch frame");
    cfg.screenshots = {{1, shot}};
    testing_support::TestEngine te(testing_support::AsConfigured{}, cfg);
    eng::Engine& engine = *te;
    if (engine.IsHeadless()) GTEST_SKIP() << "no window";
    app::SetupGame(engine);
    app::LoadFirstScene();
    eng::Window* window = engine.GetWindow();
    ASSERT_NE(window, nullptr);
    const bool x11 = SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0;
    if (x11) {
        EXPECT_TRUE(window->ShowsLaunchFrame());
        EXPECT_TRUE(window->LaunchFrameShownAt().has_value());
    }

    engine.Frame();
    EXPECT_FALSE(window->ShowsLaunchFrame());
    SDL_Surface* first = IMG_Load(shot.c_str());
    ASSERT_NE(first, nullptr) << shot;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(first, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(first);
    ASSERT_NE(rgb, nullptr);
    const eng::Color c = eng::Camera2D::kDefaultBackground;
    const int want[3] = {int(c.r * 255 + 0.5f), int(c.g * 255 + 0.5f), int(c.b * 255 + 0.5f)};
    int off = 0;
    for (int y = 0; y < rgb->h; y += 7)
        for (int x = 0; x < rgb->w; x += 7) {
            Uint8 p[3];
            SDL_GetRGB(static_cast<const Uint32*>(rgb->pixels)[y * (rgb->pitch / 4) + x], rgb->format, &p[0], &p[1],
                       &p[2]);
            for (int k = 0; k < 3; ++k)
                if (std::abs(p[k] - want[k]) > 1) ++off;
        }
    SDL_FreeSurface(rgb);
    EXPECT_EQ(off, 0) << "the first frame is not all in the launch frame's colour";

    // Another window's events (the launch frame's, say) leave the game alone; its own pause it.
    const Uint32 own = SDL_GetWindowID(window->Handle());
    PushMinimized(own + 1);
    engine.Frame();
    EXPECT_FALSE(eng::App::IsPaused());
    PushMinimized(own);
    engine.Frame();
    EXPECT_TRUE(eng::App::IsPaused());
}
