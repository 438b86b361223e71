// The tournament screen and the mode menu in a window, at a desktop size and a tall phone's: the
// bracket right after entering, in the semi-final, as champion and after a first-round loss; the
// mode menu on each mode. Screenshots go to KICLASH_SHOT_DIR, else the build's
// "screenshots" folder.
#include <gtest/gtest.h>

#include "ModesGame.h"
#include "modes/GameModeMenu.h"
#include "modes/TournamentManager.h"
#include "modes/TournamentMenu.h"

using modes::TournamentManager;
using modes::TournamentMenu;
using modes_test::Game;

class TournamentWindow : public modes_test::WindowTest {};

TEST_P(TournamentWindow, TheBracketReadsAtEachStage) {
    Game& g = *game;
    auto shot = [&](const std::string& name) { Shot("tournament_" + name); };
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
    Game& g = *game;
    g.Profile().SetDifficulty(core::GameMode::TOURNAMENT, core::GameDifficult::HARD);
    auto* menu = framework::CanvasManager::Push<modes::GameModeMenu>(modes::GameModeMenu::Identifier);
    ASSERT_NE(menu, nullptr);
    for (core::GameMode mode : modes::GameModeMenu::kModes) {
        menu->OnSelectMode(mode);
        g.Frames(12);
        Shot("modes_" + core::EnumName(mode));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, TournamentWindow, ::testing::Values(std::make_pair(1280, 720), std::make_pair(2400, 1080)));
