// The promotion's video in a window: in a promotion card over the main menu and full screen.
// Screenshots are kept (KICLASH_SHOT_DIR, else the build's "screenshots" folder).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "../menus/MenusWorld.h"
#include "RealTimeWait.h"
#include "engine/VideoFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/video/FullscreenVideo.h"
#include "engine/video/VideoPlayer.h"
#include "framework/CanvasManager.h"
#include "menus/MainMenu.h"
#include "menus/PopupLook.h"
#include "services/CorvalisPromoManager.h"
#include "services/VideoHandler.h"

namespace {

// A night sky over a ridge, with a ki orb flying across and a ring of light pulsing round it.
testing_support::VideoSpec KiOrbFlight() {
    // 36 frames at 12 per second give a clip of three seconds, short enough for the test to wait
    // for its real end in full screen.
    testing_support::VideoSpec spec;
    spec.width = 640;
    spec.height = 360;
    spec.frames = 36;
    spec.fps = 12;
    spec.pixel = [](int x, int y, int frame, uint8_t rgb[3]) {
        float u = float(x) / 640, v = float(y) / 360, t = float(frame) / 36;
        float r = 18 + 30 * v, g = 10 + 50 * v, b = 60 + 50 * v;
        // The two sines move the line by at most 0.09, so it stays between 0.69 and 0.87 of the
        // height.
        float ridge = 0.78f + 0.06f * std::sin(u * 9.0f) + 0.03f * std::sin(u * 23.0f + 1.0f);
        if (v > ridge) r = 8, g = 6, b = 20;
        // The orb's centre goes from x = 96 to about 532. Its height follows half a sine: y is 162
        // at frame 0 and about 119 at frame 18.
        float ox = (0.15f + 0.7f * t) * 640, oy = (0.45f - 0.12f * std::sin(t * 3.14159f)) * 360;
        float d = std::sqrt((float(x) - ox) * (float(x) - ox) + (float(y) - oy) * (float(y) - oy));
        float core = std::clamp(1 - d / 26, 0.0f, 1.0f);
        float glow = std::exp(-d / 55);
        // The ring restarts every nine frames. Its radius grows from 40 towards 70 pixels while
        // its strength falls towards 0, which hides the jump back.
        float ringR = 40 + 30 * std::fmod(t * 4, 1.0f);
        float ring = std::exp(-std::abs(d - ringR) / 3) * (1 - std::fmod(t * 4, 1.0f));
        r += 255 * glow + 255 * core + 200 * ring;
        g += 150 * glow + 240 * core + 220 * ring;
        b += 40 * glow + 200 * core + 255 * ring;
        // Near the orb the sums pass 255, and converting an out-of-range float to uint8_t is
        // undefined. No lower bound is needed, since no term is negative.
        rgb[0] = uint8_t(std::min(r, 255.0f));
        rgb[1] = uint8_t(std::min(g, 255.0f));
        rgb[2] = uint8_t(std::min(b, 255.0f));
    };
    return spec;
}

}  // namespace

TEST(PromoWindow, TheVideoPlaysInAPromotionCardAndFullScreen) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    menus_test::World world(true);
    if (world.Headless()) GTEST_SKIP() << "no display";
    const menus_test::Shots shot(world, "promo", 1280, 720);
    std::string dir = testing_support::MakeTempDir("kiclash-promo-window");
    std::string video = dir + "/promo.mp4";
    ASSERT_TRUE(testing_support::WriteTestVideo(video, KiOrbFlight()));
    ASSERT_NE(framework::CanvasManager::Push(menus::MainMenu::Identifier), nullptr);
    world.Frames(20);

    auto* promo = services::CorvalisPromoManager::I();
    promo->Data = services::PromoData::FromJson(
        R"({"actionType":"open","actionValue":"store","width":"640","height":"360","videoUrl":"http://127.0.0.1/promo.mp4",)"
        R"("imageUrl":"http://127.0.0.1/promo.png","promoUrl":"https://games.kiclash.game/other"})");
    // Set by hand in place of a download: the test starts no server for the loopback URLs above.
    promo->Data->VideoFileDownloaded = video;

    // A host card: the video in a framed picture, a title and a play button.
    eng::Canvas* canvas = eng::Canvas::Create("PromoCard", 300);
    eng::ui::Node root = eng::ui::Node::Wrap(canvas->Owner());
    eng::ui::Node panel = menus::PopupPanel(root, {1040, 760});
    menus::TitleRibbon(panel, "TRY OUR NEW GAME", 700);
    panel.Child("Frame").Pos({0, 30}).Size({912, 522}).AddImage("", eng::Color{0.02f, 0.03f, 0.08f, 1});
    // 896 by 504 keeps the clip's 16:9 shape and leaves a border of 8 and 9 pixels of the frame.
    eng::ui::Node picture = panel.Child("Video").Pos({0, 30}).Size({896, 504});
    auto* holder = picture.Add<eng::RawImage>();
    menus::PopupButton(panel, "Play", "button_green", "PLAY NOW", {0, -300}, {340, 104});

    int ends = 0;
    std::unique_ptr<services::VideoHandler> handler = promo->PlayVideo(holder, [&] { ++ends; });
    handler->PlayVideo(true);
    ASSERT_TRUE(testing_support::RunUntilReal(*world.engine, [&] { return handler->IsPlaying(); }));
    world.Frames(40);
    shot("picture");
    // The test gave this object a RawImage only, so the player found here came with the playback.
    auto* player = holder->Owner().Get<eng::VideoPlayer>();
    EXPECT_GE(player->FramesShown(), 10u);
    ASSERT_NE(holder->texture, nullptr);
    // The handler draws into the holder, so it is closed before the canvas that owns the holder is
    // destroyed.
    handler->Close(true, true, true);
    eng::Destroy(&canvas->Owner());
    world.Frames(2);

    int done = 0;
    promo->PlayVideoFullscreen([&] { ++done; }, 0);
    ASSERT_TRUE(testing_support::RunUntilReal(*world.engine, [] {
        auto* full = eng::FindFirstActive<eng::FullscreenVideo>();
        return full && full->Player() && full->Player()->IsPlaying();
    }));
    world.Frames(30);
    shot("fullscreen");
    // The test for equality also fails on a callback that runs twice before the next check.
    ASSERT_TRUE(testing_support::RunUntilReal(*world.engine, [&] { return done == 1; }));
    std::error_code ec;
    // With an error code, a file that cannot be removed does not throw and fail the test.
    std::filesystem::remove_all(dir, ec);
}
