// Two fighters on the test arena in a window (run under xvfb-run): standing, walking towards
// each other and jumping, under scripted touch input. Set KICLASH_FIGHTER_SHOTS to a folder to
// keep the screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../battle/WindowDuel.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera2D.h"
#include "fighter/FighterPhysicController.h"

TEST(FightersWindow, StandWalkAndJumpOnTheTestArena) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    std::string dir = testing_support::ShotFolder("KICLASH_FIGHTER_SHOTS", "kiclash-fighters");
    eng::EngineConfig cfg = testing_support::WindowConfig("Fighters on the test arena");
    const std::string stand = dir + "/fighters_stand.png", walk = dir + "/fighters_walk.png",
                      jump = dir + "/fighters_jump.png";
    cfg.screenshots = {{12, stand}, {40, walk}, {50, jump}};
    {
        battletest::WindowDuel d(cfg, {.npc = {"ayla_0"}, .sky = {.size = 45, .y = 32}});
        if (d.Headless()) GTEST_SKIP() << "no window";
        ASSERT_TRUE(d);
        eng::Engine& engine = d.engine;
        auto* player = d.player;
        d.StartBoth();

        auto& in = engine.GetRuntime().input;
        engine.Frames(12);  // standing
        in.SetAxis("Horizontal", 1);
        engine.Frames(28);  // walking towards the opponent
        EXPECT_GT(player->GetTransform().Position().x, -45 + 10);
        in.SetAxis("Horizontal", 0.5f);
        in.SetAxis("Vertical", 1);
        engine.Frames(3);
        in.SetAxis("Horizontal", 0);
        in.SetAxis("Vertical", 0);
        engine.Frames(5);  // in the air
        EXPECT_FALSE(player->physicHandler->IsGrounded());
        EXPECT_GT(player->GetTransform().Position().y, 20);
        engine.Frames(30);
        EXPECT_TRUE(player->physicHandler->IsGrounded());
    }
    for (const auto& shot : {stand, walk, jump}) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}
