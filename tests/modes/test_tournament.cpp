// The knockout tournament: its saved record (fresh, migrated, unreadable), entering, results and
// the one claim; the mode menu's difficulty switch and routing; and a tournament road played
// through the screens' buttons, from the choice screen to the next round's bracket.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../core/ProfileWorld.h"
#include "ModesGame.h"
#include "battle/BattleManager.h"
#include "battle/LeaveBattle.h"
#include "battle/PausePopup.h"
#include "core/GlobalInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"
#include "fighter/BaseCharacter.h"
#include "menus/MessagePopup.h"
#include "modes/ChooseFighterMenu.h"
#include "modes/GameModeMenu.h"
#include "modes/TournamentManager.h"
#include "modes/TournamentMenu.h"

using core::GameDifficult;
using core::GameMode;
using framework::CanvasManager;
using modes::GameModeMenu;
using modes::TournamentManager;
using modes::TournamentMenu;
using modes_test::Game;
using modes_test::Visible;

namespace {

// A screen another issue builds, stood in for when it is not there yet.
void StandIn(const std::string& id, framework::eUILayer layer = framework::eUILayer::Menu) {
    // A real screen wins: the recording one is registered only when no asset "UI/" plus the id
    // exists. Call this before anything pushes that id.
    if (!eng::Assets::Exists("UI/" + id)) profile_test::RegisterRecordingScreen(id, layer);
}

// Reduces the bracket to its entry counts, round by round, so that its shape can be compared in
// one check.
std::vector<size_t> Sizes(const TournamentManager& t) {
    std::vector<size_t> out;
    for (const auto& r : t.GetAllResult()) out.push_back(r.Data.size());
    return out;
}

// An id of -1 marks an open slot. Round 0 is included, so this holds only while no entrants have
// been drawn, not for a tournament that has just started.
bool AllUndecided(TournamentManager& t) {
    for (int r = 0; r < TournamentManager::EndRound; ++r)
        for (int32_t id : t.GetRoundFighters(r))
            if (id != -1) return false;
    return true;
}

// Every decided slot of a round holds one of the two fighters of its match below.
void ExpectConsistent(TournamentManager& t) {
    // Starts at 1 because the entrants in round 0 come from no earlier match.
    for (int r = 1; r < TournamentManager::EndRound; ++r) {
        const auto& below = t.GetRoundFighters(r - 1);
        const auto& round = t.GetRoundFighters(r);
        for (size_t k = 0; k < round.size(); ++k)
            if (round[k] >= 0) {
                // Slot k is fed by slots 2k and 2k+1 of the round below: slot 3 of the second
                // round must hold the fighter from slot 6 or 7 of the first. Open slots are
                // skipped, so the check also works on a half-played bracket.
                EXPECT_TRUE(round[k] == below[2 * k] || round[k] == below[2 * k + 1]) << r << "/" << k;
            }
    }
}

}  // namespace

// Each case feeds a saved text to the same manager, so a load must replace whatever the case
// before it left. The old bracket is dropped in all four, while round and difficulty are kept
// where the text can be read.
TEST(Tournament, TheRecordLoadsFreshMigratesAndRecovers) {
    profile_test::World w;
    TournamentManager& t = TournamentManager::I();
    // Each round has half the slots of the one before, down to the champion's single slot.
    const std::vector<size_t> shape = {16, 8, 4, 2, 1};
    struct Case {
        const char* what;
        std::string json;
        int32_t round;
        GameDifficult difficulty;
    } cases[] = {
        {"fresh", "", 0, GameDifficult::MEDIUM},
        {"version 2", R"({"SAVE_VERSION":2,"PlayerFighterIds":[3],"CurrentRound":2,"RoundResult":[{"Data":[3]}],"CurrentDifficult":2})", 2,
         GameDifficult::HARD},
        {"unreadable", "{\"SAVE_VERSION\":3,\"CurrentRound\":", 0, GameDifficult::MEDIUM},
        {"wrong shape", R"({"SAVE_VERSION":3,"PlayerFighterIds":[3],"CurrentRound":1,"RoundResult":[{"Data":[3,4]}],"CurrentDifficult":0})",
         1, GameDifficult::EASY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The flag is cleared first, so finding it set afterwards shows that this load raised it.
        // Without this, a flag left by the case before would pass the check.
        t.SetDataChanged(false);
        // Even text that is cut off in the middle loads successfully; it ends in defaults and not
        // in a failure.
        ASSERT_TRUE(t.SetData(c.json));
        EXPECT_TRUE(t.DataChanged());
        EXPECT_EQ(t.Data().SAVE_VERSION, 3);
        EXPECT_EQ(Sizes(t), shape);
        EXPECT_TRUE(AllUndecided(t));  // a fresh bracket is not an ended tournament
        EXPECT_FALSE(t.IsInTournament());
        EXPECT_FALSE(t.IsTournamentEnded());
        EXPECT_FALSE(t.GetOpponent());
        EXPECT_FALSE(t.CanClaimReward());
        // The round number alone doesn't say that a tournament is running: the version 2 case
        // keeps round 2 although its bracket is empty and IsInTournament is false.
        EXPECT_EQ(t.CurrentRound(), c.round);
        EXPECT_EQ(t.GetCurrentDifficult(), c.difficulty);
    }
    // A running tournament survives a save and a load.
    w.LoadTables();
    // The tables are loaded before the first draw; the load cases above ran without them.
    t.EnterTournament({2});
    t.OnMatchResult(true);
    const std::string saved = t.GetData().dump();
    // This is a copy, so the load below can't change the values it is compared with. One win has
    // been played, so the record holds a full first round and a decided second one.
    const auto bracket = t.GetAllResult();
    ASSERT_TRUE(t.SetData(saved));
    EXPECT_TRUE(t.IsInTournament());
    EXPECT_EQ(t.CurrentRound(), 1);
    for (int r = 0; r < TournamentManager::EndRound; ++r) EXPECT_EQ(t.GetRoundFighters(r), bracket[size_t(r)].Data);
    // The player sits in slot 0 of every round reached, so the opponent in round 1 is slot 1 of
    // that round.
    EXPECT_EQ(t.GetOpponent(), std::vector<int32_t>{bracket[1].Data[1]});
}

TEST(Tournament, EnteringDrawsFifteenOtherFightersAndALossDecidesTheRest) {
    profile_test::World w;
    w.LoadTables();
    w.Profile().SetData("");
    // The difficulty must be in the profile before entering, because the tournament takes it over
    // from there, as the check on GetCurrentDifficult shows.
    w.Profile().SetDifficulty(GameMode::TOURNAMENT, GameDifficult::HARD);
    TournamentManager& t = TournamentManager::I();
    t.SetData("");
    t.EnterTournament({7});
    const std::vector<int32_t>& first = t.GetRoundFighters(0);
    EXPECT_EQ(first[0], 7);
    // A set drops duplicates, so a size of 16 means that no fighter was drawn twice and none
    // equals the player's 7.
    EXPECT_EQ(std::set<int32_t>(first.begin(), first.end()).size(), 16u);  // 24 fighters: all different
    EXPECT_EQ(t.GetCurrentDifficult(), GameDifficult::HARD);
    EXPECT_EQ(t.GetOpponent(), std::vector<int32_t>{first[1]});
    for (int r = 1; r < TournamentManager::EndRound; ++r)
        for (int32_t id : t.GetRoundFighters(r)) EXPECT_EQ(id, -1);

    // Copied before the result is reported, since first is a reference into the manager's own
    // record.
    const int32_t opponent = first[1];
    t.OnMatchResult(false);
    // One loss moves the round from 0 straight to 4, because all the remaining matches are decided
    // at once and not one by one.
    EXPECT_EQ(t.CurrentRound(), 4);
    // The player's place in the next round goes to the fighter who beat them.
    EXPECT_EQ(t.GetRoundFighters(1)[0], opponent);
    for (int r = 1; r < TournamentManager::EndRound; ++r)
        for (int32_t id : t.GetRoundFighters(r)) EXPECT_GE(id, 0);
    // Filled slots alone would also pass with random ids; this checks that each winner really came
    // from the match below.
    ExpectConsistent(t);
    EXPECT_TRUE(t.IsTournamentEnded());
    EXPECT_FALSE(t.GetOpponent());
    EXPECT_FALSE(t.CanClaimReward());
    const auto decided = t.GetAllResult();
    t.OnMatchResult(true);  // after the champion nothing changes
    for (int r = 0; r < TournamentManager::EndRound; ++r) EXPECT_EQ(t.GetRoundFighters(r), decided[size_t(r)].Data);
    // Leaving a lost tournament pays nothing; the caller goes home itself.
    const int32_t gold = w.Profile().GetSoftCurrency(), diamonds = w.Profile().GetHardCurrency();
    bool called = false;
    // A refused claim returns false and doesn't run the callback, but it still closes the
    // tournament. The mode menu test below relies on this to clear a running one.
    EXPECT_FALSE(t.ClaimReward([&] { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_FALSE(t.IsInTournament());
    EXPECT_EQ(w.Profile().GetSoftCurrency(), gold);
    EXPECT_EQ(w.Profile().GetHardCurrency(), diamonds);
}

// Plays a whole tournament as fighter 3, claims twice, then repeats with a bracket in which the
// fighter id can no longer tell who won.
TEST(Tournament, FourWinsMakeExactlyOneClaimAndTheSlotTellsThePlayerApart) {
    profile_test::World w;
    w.LoadTables();
    w.Profile().SetData("");
    w.Profile().SetDifficulty(GameMode::TOURNAMENT, GameDifficult::EASY);
    TournamentManager& t = TournamentManager::I();
    t.SetData("");
    t.EnterTournament({3});
    // Four wins take 16 fighters down to one. The opponent is read before each result, while round
    // i is still the current one; after the last win there is none left to meet.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(t.GetOpponent()) << i;
        EXPECT_EQ(t.GetOpponent(), std::vector<int32_t>{t.GetRoundFighters(i)[1]});
        t.OnMatchResult(true);
        ExpectConsistent(t);
    }
    EXPECT_EQ(t.GetWinTournamentCharacter(), std::vector<int32_t>{3});
    ASSERT_TRUE(t.CanClaimReward());
    const core::RewardData prize = core::GlobalInfo::I()->GetConfigGameMode(GameMode::TOURNAMENT)->Rewards[0];
    // The balance checks below count soft currency, so they mean something only if the first
    // reward is gold.
    ASSERT_EQ(prize.Type(), core::RewardType::GOLD);
    const int32_t gold = w.Profile().GetSoftCurrency();
    // An empty callback is accepted; the reward is still paid and its popup opens.
    EXPECT_TRUE(t.ClaimReward({}));
    EXPECT_EQ(w.Profile().GetSoftCurrency(), gold + prize.CurrentAmount());
    EXPECT_TRUE(profile_test::Screen("Popup/RewardPopup"));
    // The first claim used up the prize, so the second returns false and the balance stays at one
    // prize more than before.
    EXPECT_FALSE(t.ClaimReward({}));
    EXPECT_EQ(w.Profile().GetSoftCurrency(), gold + prize.CurrentAmount());

    // Every entrant shares the player's fighter: a loss still ends the player's run, and the
    // champion (the same fighter) is not taken for the player.
    t.EnterTournament({3});
    // Writes through the reference into the manager's own record, which gives duplicates that the
    // draw wouldn't produce here.
    for (int32_t& id : t.GetRoundFighters(0)) id = 3;
    t.OnMatchResult(true);
    t.OnMatchResult(false);
    EXPECT_EQ(t.GetWinTournamentCharacter(), std::vector<int32_t>{3});
    EXPECT_FALSE(t.CanClaimReward());
    EXPECT_FALSE(t.ClaimReward({}));
    EXPECT_EQ(w.Profile().GetSoftCurrency(), gold + prize.CurrentAmount());
}

// Follows the screen through three stages of one tournament record: just entered, won and lost.
// The button that is shown decides which way out the player has.
TEST(Tournament, TheScreenShowsTheBracketAndItsButtonsPerStage) {
    Game g;
    TournamentManager& t = TournamentManager::I();
    t.EnterTournament({0});
    auto* menu = CanvasManager::Push<TournamentMenu>(TournamentMenu::Identifier);
    ASSERT_NE(menu, nullptr);
    g.Frames(2);
    ASSERT_EQ(menu->FighterItems.size(), 16u);
    // Item p on the screen stands for slot p of the first round, in the same order.
    for (size_t p = 0; p < 16; ++p) {
        EXPECT_EQ(menu->FighterItems[p]->CharacterIds[0], t.GetRoundFighters(0)[p]);
        EXPECT_TRUE(menu->FighterItems[p]->Alive());
        EXPECT_FALSE(Visible(menu->FighterItems[p]->LostImage[0]));
    }
    EXPECT_TRUE(Visible(menu->NextButton));
    EXPECT_TRUE(Visible(menu->BackButton));
    EXPECT_FALSE(Visible(menu->ClaimButton));
    EXPECT_FALSE(Visible(menu->QuitButton));
    const core::GlobalInfo* info = core::GlobalInfo::I();
    // Each entrant's first node is reached; every later node is undecided.
    EXPECT_EQ(menu->FighterItems[0]->mLinkLine[0].back()->sprite.Get(), info->TournamentNodeStatus[1].Get());
    EXPECT_EQ(menu->FighterItems[0]->mLinkLine[1].back()->sprite.Get(), info->TournamentNodeStatus[0].Get());
    EXPECT_FALSE(Visible(menu->ChampionBackgroundAvatar[0]));

    // The back key on a won tournament claims; then the screen goes home when the popup closes.
    for (int i = 0; i < 4; ++i) t.OnMatchResult(true);
    // The results were reported behind the open screen, so it is initialised again to show them.
    menu->Init({});
    EXPECT_TRUE(Visible(menu->ClaimButton));
    EXPECT_TRUE(Visible(menu->BackButton));
    EXPECT_FALSE(Visible(menu->NextButton));
    EXPECT_FALSE(Visible(menu->QuitButton));
    EXPECT_TRUE(Visible(menu->ChampionBackgroundAvatar[0]));
    for (size_t n = 0; n < 4; ++n)
        EXPECT_EQ(menu->FighterItems[0]->mLinkLine[n].back()->sprite.Get(), info->TournamentNodeStatus[2].Get()) << n;
    const int32_t gold = g.Profile().GetSoftCurrency();
    menu->HandleSafeChoice();
    EXPECT_GT(g.Profile().GetSoftCurrency(), gold);
    // The tournament is closed as soon as the prize is claimed, while the reward popup is still to
    // be dismissed.
    EXPECT_FALSE(t.IsInTournament());
    ASSERT_TRUE(g.Until([] { return Game::Shown("Popup/RewardPopup"); }, 2));
    // The reward popup is expected to be the current menu by now; closing it is what sends the
    // bracket screen home.
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    ASSERT_TRUE(g.Until([] { return Game::Shown("MainMenu") && !Game::Shown(TournamentMenu::Identifier); }, 5));

    // A lost one shows Quit alone, everyone but the champion out, and leaves at once unpaid.
    t.EnterTournament({0});
    t.OnMatchResult(false);
    menu = CanvasManager::Push<TournamentMenu>(TournamentMenu::Identifier);
    g.Frames(2);
    EXPECT_TRUE(Visible(menu->QuitButton));
    EXPECT_FALSE(Visible(menu->BackButton));
    EXPECT_FALSE(Visible(menu->ClaimButton));
    EXPECT_FALSE(Visible(menu->NextButton));
    int out = 0;
    for (const auto& item : menu->FighterItems) out += Visible(item->LostImage[0]) ? 1 : 0;
    // All but one of the 16 entrants are out, the player among them, because the single loss also
    // decided the other matches.
    EXPECT_EQ(out, 15);
    EXPECT_EQ(menu->FighterItems[0]->mLinkLine[0].back()->sprite.Get(), info->TournamentNodeStatus[3].Get());
    const int32_t before = g.Profile().GetSoftCurrency();
    // The balance was read before this wait, so the check after Quit would also notice coins that
    // added gold on landing.
    ASSERT_TRUE(g.Until([] { return core::GlobalInfo::isActiveBackButton; }, 5));  // the prize's coins have landed
    menu->QuitButton->Press();
    EXPECT_EQ(g.Profile().GetSoftCurrency(), before);
    EXPECT_TRUE(Game::Shown("MainMenu"));
    EXPECT_FALSE(Game::Shown(TournamentMenu::Identifier));
}

TEST(Tournament, TheModeMenuCyclesDifficultiesAndRoutesNext) {
    Game g;
    StandIn(core::GlobalInfo::UIMenuStoryMode());
    // The mode is stored before the push because the menu takes its first selection from the
    // profile when it opens.
    auto open = [&](GameMode mode) {
        g.Profile().SetCurrentGameMode(mode);
        auto* menu = CanvasManager::Push<GameModeMenu>(GameModeMenu::Identifier);
        g.Frames(1);
        return menu;
    };
    // Three presses come back to the start; the caption follows.
    g.Profile().SetDifficulty(GameMode::VERSUS, GameDifficult::MEDIUM);
    GameModeMenu* menu = open(GameMode::VERSUS);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->DifficultButtonText->GetText(), "Difficulty: MEDIUM");
    // The order wraps round: medium goes to hard, hard to easy, easy back to medium.
    const GameDifficult seen[] = {GameDifficult::HARD, GameDifficult::EASY, GameDifficult::MEDIUM};
    for (GameDifficult d : seen) {
        menu->DifficultButton->Press();
        EXPECT_EQ(menu->mCurrentDifficult[size_t(GameMode::VERSUS)], d);
        EXPECT_EQ(menu->DifficultButtonText->GetText(), "Difficulty: " + core::EnumName(d));
    }
    // Story shows its final boss and no difficulty switch.
    menu->ModeButton[0]->Press();
    EXPECT_EQ(menu->mCurrentGameMode, GameMode::STORY);
    EXPECT_FALSE(Visible(menu->DifficultButton));
    EXPECT_EQ(menu->ModeRewardText->GetText(), "???");
    ASSERT_NE(menu->storyFighterReward, nullptr);
    EXPECT_EQ(menu->FighterNameText->GetText(), menu->storyFighterReward->name);
    // The menu must be closed here, or the next part wouldn't test a new opening.
    CanvasManager::PopSelf(menu);

    // Values are read afresh on each opening: a change made elsewhere is not overwritten.
    g.Profile().SetDifficulty(GameMode::VERSUS, GameDifficult::HARD);
    menu = open(GameMode::SURVIVAL);
    EXPECT_EQ(menu->mCurrentGameMode, GameMode::STORY);  // no card: story
    EXPECT_EQ(menu->mCurrentDifficult[size_t(GameMode::VERSUS)], GameDifficult::HARD);
    CanvasManager::PopSelf(menu);

    // The tournament opens at story progress 6: at 5 the message appears, at 6 the fighter choice.
    // A running tournament skips both the limit and the choice, so it opens its bracket even at
    // progress 0.
    struct Case {
        GameMode mode;
        int storyProgress;
        bool running;
        std::string opens;  // empty: the message, and the menu stays
    } cases[] = {
        {GameMode::VERSUS, 0, false, modes::ChooseFighterMenu::Identifier},
        {GameMode::TRAINING, 0, false, modes::ChooseFighterMenu::Identifier},
        {GameMode::STORY, 0, false, core::GlobalInfo::UIMenuStoryMode()},
        {GameMode::TOURNAMENT, 5, false, ""},
        {GameMode::TOURNAMENT, 6, false, modes::ChooseFighterMenu::Identifier},
        {GameMode::TOURNAMENT, 0, true, TournamentMenu::Identifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(core::EnumName(c.mode) + " " + std::to_string(c.storyProgress));
        g.Profile().Data().StoryModeProgress = c.storyProgress;
        // A claim on a tournament that isn't won pays nothing and ends it, so it serves as the
        // reset for the cases that need none running.
        if (c.running) TournamentManager::I().EnterTournament({0});
        else TournamentManager::I().ClaimReward({});
        // Each case opens on versus and then switches, so the mode found in the profile after Next
        // comes from the menu.
        menu = open(GameMode::VERSUS);
        menu->OnSelectMode(c.mode);
        menu->NextButton->Press();
        EXPECT_EQ(g.Profile().CurrentGameMode(), c.mode);
        if (c.opens.empty()) {
            EXPECT_TRUE(Game::Shown("Popup/MessagePopup"));
            EXPECT_TRUE(Game::Shown(GameModeMenu::Identifier));
        } else {
            EXPECT_TRUE(Game::Shown(c.opens));
            EXPECT_FALSE(Game::Shown(GameModeMenu::Identifier));
        }
        // Both layers are emptied, so a screen left by one case can't satisfy the checks of the
        // next.
        CanvasManager::PopAllLayer(framework::eUILayer::Popup);
        CanvasManager::PopAllLayer(framework::eUILayer::Menu);
    }

    // During a tournament the difficulty asks first; Yes ends the tournament, the difficulty stays.
    TournamentManager::I().EnterTournament({0});
    g.Profile().SetDifficulty(GameMode::TOURNAMENT, GameDifficult::MEDIUM);
    menu = open(GameMode::TOURNAMENT);
    menu->DifficultButton->Press();
    // The press has only asked so far; the value mustn't move before the answer.
    EXPECT_EQ(menu->mCurrentDifficult[size_t(GameMode::TOURNAMENT)], GameDifficult::MEDIUM);
    auto* message = CanvasManager::IsSpecificUIShown("Popup/MessagePopup");
    ASSERT_NE(message, nullptr);
    ASSERT_NE(dynamic_cast<menus::MessagePopup*>(message), nullptr);
    dynamic_cast<menus::MessagePopup*>(message)->ButtonYes->Press();
    EXPECT_FALSE(TournamentManager::I().IsInTournament());
    EXPECT_EQ(menu->mCurrentDifficult[size_t(GameMode::TOURNAMENT)], GameDifficult::MEDIUM);
    // Yes doesn't repeat the press that asked. With the tournament over, this second press goes
    // through and moves medium to hard.
    menu->DifficultButton->Press();
    EXPECT_EQ(menu->mCurrentDifficult[size_t(GameMode::TOURNAMENT)], GameDifficult::HARD);
}

TEST(Tournament, ARoadThroughTheScreensFromTheChoiceToTheNextRound) {
    Game g;
    // Six is the lowest progress at which the mode menu lets a new tournament start.
    g.Profile().Data().StoryModeProgress = 6;
    // Enter: the mode menu, then the choice screen's fight button.
    g.Profile().SetCurrentGameMode(GameMode::VERSUS);
    auto* modesMenu = CanvasManager::Push<GameModeMenu>(GameModeMenu::Identifier);
    modesMenu->ModeButton[2]->Press();
    modesMenu->NextButton->Press();
    auto* choose = dynamic_cast<modes::ChooseFighterMenu*>(CanvasManager::IsSpecificUIShown(modes::ChooseFighterMenu::Identifier));
    ASSERT_NE(choose, nullptr);
    EXPECT_FALSE(Visible(choose->FreeTry_FightButton));
    // This one press both enters the tournament and opens the bracket, with no frames needed in
    // between.
    choose->FightButton->Press();
    TournamentManager& t = TournamentManager::I();
    ASSERT_TRUE(t.IsInTournament());
    auto* bracket = dynamic_cast<TournamentMenu*>(CanvasManager::IsSpecificUIShown(TournamentMenu::Identifier));
    ASSERT_NE(bracket, nullptr);

    // Next: the booster popup (or, without one, the pre-battle screen) starts the match.
    const int32_t opponent = (*t.GetOpponent())[0];
    bracket->NextButton->Press();
    EXPECT_EQ(g.Manager()->P1FighterID, std::vector<int32_t>{0});
    EXPECT_EQ(g.Manager()->P2FighterID, std::vector<int32_t>{opponent});
    // When the booster popup is shown, the test pushes the pre-battle screen itself and chooses no
    // booster.
    if (Game::Shown(TournamentMenu::BoosterPopup)) CanvasManager::Push("PreBattle");
    // The manager exists only while a battle is loaded, so its validity is tested first and the
    // second call is skipped until then.
    ASSERT_TRUE(g.Until([] { return battle::BattleManager::IsInstanceValid() && battle::BattleManager::I()->FightStarted(); }, 30));
    EXPECT_EQ(battle::BattleManager::I()->NPCInfo.CurrentCharacter()->CharacterId, opponent);

    // The fight is won: the win screen leaves for the bracket, which shows the next round.
    ASSERT_TRUE(g.Until([] { return battle::BattleManager::I()->NPCInfo.CurrentCharacter() != nullptr; }, 10));
    g.Frames(30);
    // Taking the opponent's health to zero lets the battle itself report the win, where the
    // earlier tests call OnMatchResult directly.
    battle::BattleManager::I()->NPCInfo.CurrentCharacter()->HP(0);
    // The bracket alone isn't enough: the battle must also have finished unloading and its manager
    // must be gone before the next match starts.
    ASSERT_TRUE(g.Until([] { return !battle::IsUnloadScene() && !battle::BattleManager::IsInstanceValid() &&
                                    Game::Shown(TournamentMenu::Identifier); },
                        30));
    EXPECT_EQ(t.CurrentRound(), 1);
    EXPECT_EQ(t.GetRoundFighters(1)[0], 0);
    // Looked up again, because the pointer from before the battle belongs to an earlier showing of
    // the screen.
    bracket = dynamic_cast<TournamentMenu*>(CanvasManager::IsSpecificUIShown(TournamentMenu::Identifier));
    EXPECT_TRUE(Visible(bracket->NextButton));

    // Quitting the next match from the pause popup loses it and completes the bracket.
    bracket->NextButton->Press();
    if (Game::Shown(TournamentMenu::BoosterPopup)) CanvasManager::Push("PreBattle");
    ASSERT_TRUE(g.Until([] { return battle::BattleManager::IsInstanceValid() && battle::BattleManager::I()->FightStarted(); }, 30));
    g.Frames(30);
    auto* pause = CanvasManager::Push<battle::PausePopup>(core::GlobalInfo::UIPopupPause);
    ASSERT_NE(pause, nullptr);
    // Leaving only brings up the question; the match is lost when Yes is pressed.
    pause->OnExit();
    auto* message = CanvasManager::IsSpecificUIShown("Popup/MessagePopup");
    ASSERT_NE(message, nullptr);
    ASSERT_NE(dynamic_cast<menus::MessagePopup*>(message), nullptr);
    dynamic_cast<menus::MessagePopup*>(message)->ButtonYes->Press();
    ASSERT_TRUE(g.Until([] { return !battle::IsUnloadScene() && Game::Shown(TournamentMenu::Identifier); }, 30));
    // Losing in round 1 jumps to 4 just as a loss in round 0 does, and leaves no opponent.
    EXPECT_EQ(t.CurrentRound(), 4);
    EXPECT_FALSE(t.GetOpponent());
    bracket = dynamic_cast<TournamentMenu*>(CanvasManager::IsSpecificUIShown(TournamentMenu::Identifier));
    EXPECT_TRUE(Visible(bracket->QuitButton));
}
