// The fighter choice screen in a window, at a desktop size and a tall phone's: the versus look
// with an owned fighter, a locked gold fighter with its buy area, and the story opponent's panel.
// Screenshots go to KICLASH_SHOT_DIR, else the build's "screenshots" folder.
#include <gtest/gtest.h>

#include "ModesGame.h"
#include "core/GlobalInfo.h"
#include "fighter/FighterPortrait.h"
#include "modes/ChooseFighterMenu.h"
#include "modes/StoryModeMenu.h"

using modes::ChooseFighterMenu;
using modes_test::Game;

class ChooseFighterWindow : public modes_test::WindowTest {};

TEST_P(ChooseFighterWindow, TheScreenReadsAsASelectScreen) {
    Game& g = *game;
    auto shot = [&](const std::string& name) { Shot("choose_" + name); };
    g.Profile().AddSoftCurrency(2400, "test");
    g.Profile().UnlockFighter(6, core::FighterUnlockReason::GOLD, "test");
    g.Profile().SetCurrentGameMode(core::GameMode::VERSUS);
    auto* menu = framework::CanvasManager::Push<ChooseFighterMenu>(ChooseFighterMenu::Identifier);
    ASSERT_NE(menu, nullptr);
    g.Frames(30);
    ASSERT_TRUE(menu->P1BigAvatar->HasLook());
    const float played = menu->P1BigAvatar->PlayedTime();
    EXPECT_GT(played, 0.5f);  // the figure breathes in its idle
    shot("versus_owned");

    menu->OnAvatarClicked(1);  // a gold fighter the player cannot pay yet
    g.Frames(12);
    EXPECT_FALSE(modes_test::Visible(menu->FightButton));
    EXPECT_TRUE(modes_test::Visible(menu->BuyButton[0]));
    shot("versus_locked_gold");

    menu->OnNextArrow();
    menu->OnNextArrow();
    g.Frames(20);
    shot("versus_scrolled");

    const core::ConfigStoryMode* story = core::GlobalInfo::I()->GetConfigStoryMode();
    ASSERT_TRUE(story && story->Data.size() > 3);
    modes::StoryModeMenu::SetNextMission(story->Data[3]);
    modes::StoryModeMenu::SetCacheMapIndex(3);
    g.Profile().SetCurrentGameMode(core::GameMode::STORY);
    framework::CanvasManager::PopSelf(menu);
    menu = framework::CanvasManager::Push<ChooseFighterMenu>(ChooseFighterMenu::Identifier);
    g.Frames(30);
    EXPECT_TRUE(menu->P2BigAvatar->HasLook());
    shot("story");
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChooseFighterWindow, ::testing::Values(std::make_pair(1280, 720), std::make_pair(2400, 1080)));
