// The story map in a window at both set-ups and a few progress points, at a desktop size and a
// tall phone's; a screenshot of each is kept (KICLASH_SHOT_DIR, else the build's "screenshots").
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../menus/MenusWorld.h"
#include "TestPaths.h"
#include "core/GameData.h"
#include "engine/platform/Window.h"
#include "framework/CanvasManager.h"
#include "modes/StoryModeMenu.h"

namespace {

// An unset variable and an empty one both fall back to the build folder. The folder is created
// here, so it exists before a screenshot is written, and an existing one is left alone.
std::string ShotDir() {
    const char* keep = std::getenv("KICLASH_SHOT_DIR");
    std::string dir = keep && *keep ? keep : std::string(testing_support::BinaryDir()) + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

class StoryWindow : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(StoryWindow, TheMapLooksFinishedAtEveryStage) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    auto [w, h] = GetParam();
    menus_test::World world(true, w, h);
    if (world.Headless()) GTEST_SKIP() << "no display";
    // The size goes into the file name so that the two set-ups don't overwrite each other, as in
    // story_map_13_1280x720.png.
    const std::string tag = std::to_string(w) + "x" + std::to_string(h);
    core::GameData& profile = core::GameData::I();
    profile.SetData("");
    for (int progress : {0, 13, 37}) {
        profile.SetStoryModeProgress(progress);
        // Ranks cycle through 1, 2 and 3: mission 0 gets 1, mission 2 gets 3, mission 3 gets 1
        // again. At progress 0 the loop doesn't run.
        for (int m = 0; m < progress; ++m) profile.SetStoryMissionRank(m, uint8_t(1 + m % 3));
        if (progress == 37) profile.SetActiveCommingSoonPopup(true);
        auto* map = framework::CanvasManager::Push(modes::StoryModeMenu::Identifier);
        ASSERT_NE(map, nullptr);
        world.Frames(20);
        EXPECT_TRUE(world.engine->GetWindow()->SaveScreenshot(ShotDir() + "/story_map_" + std::to_string(progress) + "_" + tag + ".png"));
        // The map is popped after each stage, so the next one is built anew from the changed
        // profile.
        framework::CanvasManager::PopSelf(map);
        world.Frames(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StoryWindow, ::testing::Values(std::make_pair(1280, 720), std::make_pair(2400, 1080)));

}  // namespace
