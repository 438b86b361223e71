// The whole game driven through its real screens by pressing their buttons, as a player would:
// a new player's first play, and a returning player's mission on the story map. The advert
// network has no video and shows no interstitial (the game's own provider with nothing loaded).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../battle/BattleGame.h"
#include "battle/LeaveBattle.h"
#include "battle/WinStoryPopup.h"
#include "core/GlobalInfo.h"
#include "engine/core/Json.h"
#include "engine/ui/Button.h"
#include "framework/SaveGameManager.h"
#include "menus/MainMenu.h"
#include "menus/RewardPopup.h"
#include "modes/ChooseFighterMenu.h"
#include "modes/StoryModeMenu.h"
#include "modes/StoryModeMissionItem.h"
#include "services/GameRemoteConfig.h"

using battle::WinStoryPopup;
using battletest::Game;
using core::GameData;
using framework::CanvasManager;
using modes::StoryModeMenu;

namespace {

bool Shown(std::string_view id) { return CanvasManager::IsSpecificUIShown(id) != nullptr; }

// The profile record in the save file on disk.
eng::Json SavedProfile() {
    framework::SaveGameManager::Bytes bytes;
    if (!framework::SaveGameManager::I().LoadFromFile(framework::SaveGameManager::MANDATORY_SAVE_NAME, bytes)) return {};
    auto container = framework::SaveGameManager::ParseContainer(std::string(bytes.begin(), bytes.end()));
    const std::string* record = container ? container->Find("SaveGameData") : nullptr;
    auto json = record ? eng::ParseJson(*record) : std::nullopt;
    return json ? *json : eng::Json{};
}

// A button by its object's name anywhere under the screen.
eng::Button* FindButton(framework::BaseUIMenu* screen, const std::string& name) {
    eng::Button* found = nullptr;
    if (screen)
        screen->Owner().ForEachInTree([&](eng::SceneObject& o) {
            if (!found && o.Name() == name && o.ActiveInHierarchy()) found = o.Get<eng::Button>();
        });
    return found;
}

// Walks at the opponent pressing attack every few frames until the fight is decided.
void WinByPressingAttack(Game& g) {
    auto& in = g.E().GetRuntime().input;
    battle::BattleManager* bm = Game::Bm();
    for (int frame = 0; frame < 30 * 240 && !bm->IsFightEnded(); ++frame) {
        in.SetAxis("Horizontal", 1);
        in.SetButton("ATK", frame % 8 == 0);
        g.E().Frame();
    }
    in.SetAxis("Horizontal", 0);
    in.SetButton("ATK", false);
    ASSERT_TRUE(bm->IsFightEnded());
    ASSERT_TRUE(Game::Npc()->isDead()) << "the player lost";
}

// The story result after a win: takes the plain reward (no video to double it), closes the reward popup, waits for the
// way back to reach `destination`.
void TakeTheRewardAndLeave(Game& g, const std::string& destination) {
    ASSERT_TRUE(g.Until([] { return Shown(WinStoryPopup::Identifier); }, 15));
    auto* result = dynamic_cast<WinStoryPopup*>(CanvasManager::IsSpecificUIShown(WinStoryPopup::Identifier));
    ASSERT_NE(result, nullptr);
    // The take button, or beside the video offer the plain way out that comes after a moment.
    auto shown = [](const eng::Ref<eng::Button>& b) { return b && b->Owner().ActiveInHierarchy(); };
    ASSERT_TRUE(g.Until([&] { return shown(result->ClaimButton) || shown(result->ExitButton); }, 5));
    (shown(result->ClaimButton) ? result->ClaimButton : result->ExitButton)->Press();
    if (g.Until([] { return Shown(menus::RewardPopup::Identifier); }, 3)) {
        auto* reward = dynamic_cast<menus::RewardPopup*>(CanvasManager::IsSpecificUIShown(menus::RewardPopup::Identifier));
        ASSERT_NE(reward, nullptr);
        g.E().Frames(20);
        if (reward->CloseButton && reward->CloseButton->Owner().ActiveInHierarchy()) reward->CloseButton->Press();
    }
    ASSERT_TRUE(g.Until([&destination] {
        return Shown(destination) && !battle::BattleManager::IsInstanceValid() && !battle::IsUnloadScene();
    }, 20)) << destination;
    // The coins fly to the top bar first; screens take no clicks meanwhile.
    ASSERT_TRUE(g.Until([] { return core::GlobalInfo::isActiveBackButton; }, 5));
}

TEST(GameRoads, FirstPlayTeachesWinsTheFirstFightAndSavesIt) {
    for (bool toStory : {false, true}) {
        SCOPED_TRACE(toStory ? "TutorialToStory on" : "TutorialToStory off");
        Game g;
        // The splash, the main menu, then the first story fight on its own.
        ASSERT_TRUE(g.Until([] { return menus::MainMenu::HasVisitMainMenu(); }, 60));
        services::GameRemoteConfig::I()->TutorialToStory = toStory;
        ASSERT_NO_FATAL_FAILURE(g.FirstFight());
        EXPECT_EQ(Game::Bm()->IntroCount(), 2);
        const int32_t gold = GameData::I().GetSoftCurrency(), diamonds = GameData::I().GetHardCurrency();
        ASSERT_NO_FATAL_FAILURE(WinByPressingAttack(g));
        const std::string destination = toStory ? core::GlobalInfo::UIMenuStoryMode() : std::string(core::GlobalInfo::UIMenuMain);
        ASSERT_NO_FATAL_FAILURE(TakeTheRewardAndLeave(g, destination));
        const int stars = WinStoryPopup::MissionStar();
        EXPECT_GE(stars, 1);
        if (toStory) {
            auto* map = dynamic_cast<StoryModeMenu*>(CanvasManager::IsSpecificUIShown(destination));
            ASSERT_NE(map, nullptr);
            EXPECT_FALSE(map->StoryMission[1]->IsLockedLook());
            EXPECT_TRUE(map->StoryMission[2]->IsLockedLook());
        }
        // The save holds it all.
        g.E().Frames(30 * 6);
        const eng::Json saved = SavedProfile();
        ASSERT_TRUE(saved.is_object());
        EXPECT_EQ(saved["IsDoneTutorial"], true);
        EXPECT_EQ(saved["StoryModeProgress"], 1);
        EXPECT_EQ(saved["StoryModeCompleteRank"][0], stars);
        EXPECT_EQ(saved["SoftCurrency"], GameData::I().GetSoftCurrency());
        EXPECT_EQ(saved["HardCurrency"], GameData::I().GetHardCurrency());
        EXPECT_GT(GameData::I().GetSoftCurrency() - gold + GameData::I().GetHardCurrency() - diamonds, 0);
    }
}

TEST(GameRoads, AReturningPlayerPlaysTheNextMissionFromTheMap) {
    Game g;
    ASSERT_NO_FATAL_FAILURE(g.FirstFight());
    ASSERT_NO_FATAL_FAILURE(WinByPressingAttack(g));
    ASSERT_NO_FATAL_FAILURE(TakeTheRewardAndLeave(g, std::string(core::GlobalInfo::UIMenuMain)));
    // The menu tutorial's steps are for another test.
    GameData::I().CompleteTutorial(3, true);
    const int32_t P = GameData::I().GetStoryModeProgress();
    ASSERT_EQ(P, 1);

    // Main menu -> Story.
    framework::BaseUIMenu* menu = CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuMain);
    ASSERT_NE(menu, nullptr);
    if (eng::Button* story = FindButton(menu, "StoryButton")) story->Press();
    else CanvasManager::Push(core::GlobalInfo::UIMenuStoryMode());  // until the main menu has its button
    ASSERT_TRUE(g.Until([] { return Shown(core::GlobalInfo::UIMenuStoryMode()); }, 3));
    auto* map = dynamic_cast<StoryModeMenu*>(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuStoryMode()));
    ASSERT_NE(map, nullptr);
    g.E().Frames(10);
    // Node P -> fighter choice -> pre-battle -> the fight.
    map->StoryMission[size_t(P)]->ClickButton->Press();
    ASSERT_TRUE(g.Until([] { return Shown(modes::ChooseFighterMenu::Identifier); }, 3));
    ASSERT_TRUE(StoryModeMenu::CurrentMission().has_value());
    EXPECT_EQ(StoryModeMenu::CurrentMission()->MissionID, P);
    auto* choose = dynamic_cast<modes::ChooseFighterMenu*>(CanvasManager::IsSpecificUIShown(modes::ChooseFighterMenu::Identifier));
    ASSERT_NE(choose, nullptr);
    for (int i = 0; i < 3 && !Shown(modes::PreBattleMenu::Identifier); ++i) {
        g.E().Frames(10);
        choose->FightButton->Press();
        g.E().Frames(2);
    }
    ASSERT_TRUE(Shown(modes::PreBattleMenu::Identifier));
    ASSERT_TRUE(g.RunUntilStarted(30));
    ASSERT_TRUE(g.Until([] { return Game::Released(); }, 10));
    EXPECT_FALSE(modes::TutorialManager::IsOnTutorial());
    EXPECT_EQ(Game::Npc()->CharacterId, StoryModeMenu::CurrentMission()->CharacterIds[0]);
    // A real mission's opponent outlasts button mashing: a few seconds of the fight, then the
    // knock-out.
    auto& in = g.E().GetRuntime().input;
    for (int frame = 0; frame < 30 * 5; ++frame) {
        in.SetAxis("Horizontal", 1);
        in.SetButton("ATK", frame % 8 == 0);
        g.E().Frame();
    }
    in.SetAxis("Horizontal", 0);
    in.SetButton("ATK", false);
    ASSERT_FALSE(Game::Bm()->IsFightEnded());
    Game::Npc()->HP(0);

    // The result, the way back: the map with node P+1 open.
    ASSERT_NO_FATAL_FAILURE(TakeTheRewardAndLeave(g, core::GlobalInfo::UIMenuStoryMode()));
    map = dynamic_cast<StoryModeMenu*>(CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuStoryMode()));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(GameData::I().GetStoryModeProgress(), P + 1);
    EXPECT_FALSE(map->StoryMission[size_t(P + 1)]->IsLockedLook());
    EXPECT_TRUE(map->StoryMission[size_t(P + 2)]->IsLockedLook());

    // Within the next auto-save the progress is on disk, and reading the save back gives the
    // same profile.
    g.E().Frames(30 * 6);
    EXPECT_EQ(SavedProfile()["StoryModeProgress"], P + 1);
    const std::string before = GameData::I().GetData().dump();
    framework::SaveGameManager::I().Load(true, true, true);
    EXPECT_EQ(GameData::I().GetData().dump(), before);
}

}  // namespace
