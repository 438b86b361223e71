// The tournament screen and the mode menu in a window, at a desktop size and a tall phone's: the
// bracket right after entering, in the semi-final, as champion and after a first-round loss; the
// mode menu on each mode. Screenshots go to KICLASH_SHOT_DIR, else the build's
// "screenshots" folder.
#include <gtest/gtest.h>

#include "ModesGame.h"
#include "engine/platform/Window.h"
#include "modes/GameModeMenu.h"
#include "modes/TournamentManager.h"
#include "modes/TournamentMenu.h"

using modes::TournamentManager;
using modes::TournamentMenu;
using modes_test::Game;

class TournamentWindow : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(TournamentWindow, TheBracketReadsAtEachStage) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    auto [w, h] = GetParam();
    Game g(true, false, w, h);
    if (g.Headless()) GTEST_SKIP() << "no display";
    const std::string tag = std::to_string(w) + "x" + std::to_string(h);
    auto shot = [&](const std::string& name) {
        EXPECT_TRUE(g.engine->GetWindow()->SaveScreenshot(modes_test::ShotDir() + "/tournament_" + name + "_" + tag + ".png"));
    };
    TournamentManager& t = TournamentManager::I();
    auto open = [&] {
        framework::CanvasManager::PopAllLayer(framework::eUILayer::Menu);
        ASSERT_NE(framework::CanvasManager::Push(TournamentMenu::Identifier), nullptr);
        g.Frames(12);
    };
    t.EnterTournament({0});
    open();
    shot("entered");
    t.OnMatchResult(true);
    t.OnMatchResult(true);
    open();
    shot("semi_final");
    t.OnMatchResult(true);
    t.OnMatchResult(true);
    open();
    shot("champion");
    t.EnterTournament({0});
    t.OnMatchResult(false);
    open();
    shot("lost");
}

TEST_P(TournamentWindow, TheModeMenuShowsEachMode) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    auto [w, h] = GetParam();
    Game g(true, false, w, h);
    if (g.Headless()) GTEST_SKIP() << "no display";
    const std::string tag = std::to_string(w) + "x" + std::to_string(h);
    g.Profile().SetDifficulty(core::GameMode::TOURNAMENT, core::GameDifficult::HARD);
    auto* menu = framework::CanvasManager::Push<modes::GameModeMenu>(modes::GameModeMenu::Identifier);
    ASSERT_NE(menu, nullptr);
    for (core::GameMode mode : modes::GameModeMenu::kModes) {
        menu->OnSelectMode(mode);
        g.Frames(12);
        EXPECT_TRUE(g.engine->GetWindow()->SaveScreenshot(modes_test::ShotDir() + "/modes_" + core::EnumName(mode) + "_" + tag + ".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TournamentWindow, ::testing::Values(std::make_pair(1280, 720), std::make_pair(2400, 1080)));
