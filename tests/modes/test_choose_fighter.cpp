// The fighter choice screen in the real game (headless, a returning player on the main menu):
// focus, the grid's order, free tries, the buy area per price type, the fight per mode, and a
// versus fight started by pressing the screen's buttons.
#include <gtest/gtest.h>

#include <algorithm>

#include "../core/ProfileWorld.h"
#include "ModesGame.h"
#include "battle/BattleManager.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/DailyTaskManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIAnimator.h"
#include "fighter/AnimationIndex.h"
#include "engine/ui/Text.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterPortrait.h"
#include "modes/ChooseFighterMenu.h"
#include "modes/StoryModeMenu.h"
#include "modes/TournamentManager.h"
#include "services/GameRemoteConfig.h"

using core::CurrencyType;
using core::GameMode;
using framework::CanvasManager;
using modes::ChooseFighterMenu;
using modes::FighterChooseAvatar;
using modes_test::Game;
using modes_test::Visible;

namespace {

// Fighters of the shipped table by price type.
constexpr int32_t kGoldFighter = 1;      // 1500 gold
constexpr int32_t kDiamondFighter = 6;   // 40 diamonds
constexpr int32_t kAdsFighter = 4;       // 3 videos
constexpr int32_t kWinFighter = 8;       // 10 wins
constexpr int32_t kPackFighter = 13;     // real money
constexpr int32_t kWheelFighter = 10;    // lucky wheel
constexpr int32_t kStoryFighter = 9;     // story stage 5
constexpr int32_t kVideosFighter = 15;   // 4 videos watched
// A pack fighter like kPackFighter: the free-try cases below expect no try button for either of
// them, even in versus.
constexpr int32_t kSinglePackFighter = 17;

// Dereferences the lookup unchecked, so pass ids that are in the table. The result refers to the
// table's own record, not a copy, which the price test relies on when it edits a price in place.
const core::ConfigFighterRecord& Row(int32_t id) { return *core::ConfigDataManager::configFighter()->GetRecord(id); }

// The mode goes into the profile before the push, because the push carries no mode and the screen
// has to find it there while opening. Callers that open it repeatedly pop it or start the fight in
// between.
ChooseFighterMenu* Open(Game& g, GameMode mode) {
    g.Profile().SetCurrentGameMode(mode);
    auto* menu = CanvasManager::Push<ChooseFighterMenu>(ChooseFighterMenu::Identifier);
    g.Frames(2);
    return menu;
}

// PriceText is indexed by the numeric value of the currency type. A missing label gives an empty
// string, so a comparison fails with a readable message instead of crashing on null.
std::string Label(ChooseFighterMenu* menu, CurrencyType type) {
    const eng::Text* t = menu->PriceText[size_t(type)].Get();
    return t ? t->GetText() : std::string();
}

// The one buy button shown; -1 when none or several.
int ShownBuyButton(ChooseFighterMenu* menu) {
    // The index doubles as the CurrencyType value, so callers compare the result with int(type).
    // With buttons 0 and 3 both visible, shown becomes 0, then the check at i = 3 returns -1.
    int shown = -1;
    for (size_t i = 0; i < menu->BuyButton.size(); ++i)
        if (Visible(menu->BuyButton[i])) {
            if (shown >= 0) return -1;
            shown = int(i);
        }
    return shown;
}

// Reads the ids in displayed order. FighterData is used unchecked here, so each tile in GridOrder
// must carry a fighter; the menu's raw Fighter list is looped over with a null check instead.
std::vector<int32_t> GridIds(ChooseFighterMenu* menu) {
    std::vector<int32_t> ids;
    for (FighterChooseAvatar* t : menu->GridOrder()) ids.push_back(t->FighterData->id);
    return ids;
}

// Puts recording screens in place of the named popups, so a test can see that one opened and with
// which parameters. Call it before the press that opens the popup.
void RegisterRecorders(std::initializer_list<const char*> ids) {
    for (const char* id : ids) profile_test::RegisterRecordingScreen(id, framework::eUILayer::Popup);
}

}  // namespace

TEST(ChooseFighter, FocusGoesToTheLastChoiceOrElseTheFirstOwnedFighter) {
    Game g;
    // Makes fighter 6 a valid saved choice, as the focus goes to owned fighters.
    g.Profile().UnlockFighter(kDiamondFighter, core::FighterUnlockReason::GOLD, "test");
    // A last choice of -1 means none was made and 999 is an id without a fighter, so both fall
    // back to fighter 0, the one the save started with. 6 is owned and keeps the focus.
    struct Case {
        int32_t last, focused;
    } cases[] = {{-1, 0}, {kDiamondFighter, kDiamondFighter}, {999, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        g.Profile().SetLastSelectFighter({c.last});
        ChooseFighterMenu* menu = Open(g, GameMode::VERSUS);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->mSelectedId[0], c.focused);
        EXPECT_EQ(menu->P1BigAvatar->FighterId(), c.focused);
        EXPECT_TRUE(menu->P1BigAvatar->animated);
        EXPECT_EQ(menu->P1NameText->GetText(), Row(c.focused).name);
        // The focused tile is enlarged to 1.1, and the loop below checks that the others stay at
        // 1.0, so no second tile looks selected.
        EXPECT_FLOAT_EQ(menu->TileOf(c.focused)->GetTransform().LocalScale().x, 1.1f);
        EXPECT_TRUE(Visible(menu->FightButton));
        EXPECT_FALSE(Visible(menu->FreeTry_FightButton));
        for (const auto& t : menu->Fighter) {
            // The list may hold tiles without a fighter, which have no id to compare.
            if (t->FighterData && t->FighterData->id != c.focused) {
                EXPECT_FLOAT_EQ(t->GetTransform().LocalScale().x, 1.0f);
            }
        }
        // Closes the screen so that the next case opens it afresh with its own last choice.
        CanvasManager::PopSelf(menu);
    }
    // The figure plays its idle on real time, so it also moves while the game is paused.
    ChooseFighterMenu* menu = Open(g, GameMode::VERSUS);
    // Scale 0 stops scaled time. The 15 frames below, at 1/30 s each, are 0.5 s of real time, so
    // the figure must have advanced by more than 0.4 s if it ignores the scale.
    eng::Time::SetScale(0);
    const float before = menu->P1BigAvatar->PlayedTime();
    g.Frames(15);
    EXPECT_GT(menu->P1BigAvatar->PlayedTime(), before + 0.4f);
    EXPECT_FALSE(menu->P1BigAvatar->PlayingAnimation().empty());
    // The scale is set through a static call, not on this game object, so the test puts it back
    // itself.
    eng::Time::SetScale(1);
}

TEST(ChooseFighter, TheGridLeadsWithSortedPositionOneThenOwnedThenLockedFighters) {
    Game g;
    ChooseFighterMenu* menu = Open(g, GameMode::VERSUS);
    ASSERT_NE(menu, nullptr);
    // The first pass unlocks nothing and checks the order at opening; the second unlocks three
    // fighters while the same screen stays open.
    for (std::vector<int32_t> unlock : {std::vector<int32_t>{}, {kDiamondFighter, 12, 20}}) {
        for (int32_t id : unlock) g.Profile().UnlockFighter(id, core::FighterUnlockReason::GOLD, "test");
        g.Frames(1);
        std::vector<const core::ConfigFighterRecord*> sorted;
        for (const auto& r : core::ConfigDataManager::configFighter()->records) sorted.push_back(&r);
        // The stable sort keeps the table's order among equal priorities, so the expected list has
        // one definite answer.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](auto* a, auto* b) { return a->SortPriority() < b->SortPriority(); });
        // The entry at sorted index 1 leads whether owned or not; then come two passes over the
        // rest, owned first, each skipping index 1. With sorted fighters a, b, c, d and just c
        // owned, the result is b, c, a, d.
        std::vector<int32_t> expected = {sorted[1]->id};
        for (bool owned : {true, false})
            for (size_t i = 0; i < sorted.size(); ++i)
                if (i != 1 && g.Profile().IsUnlockedFighter(sorted[i]->id) == owned) expected.push_back(sorted[i]->id);
        // The unlock event re-sorted the grid.
        EXPECT_EQ(GridIds(menu), expected);
    }
    // Tiles show how each fighter is earned: the owned mark without its holder, else the price mark.
    for (FighterChooseAvatar* t : menu->GridOrder()) {
        const bool owned = g.Profile().IsUnlockedFighter(t->FighterData->id);
        // CharacterStatus has its owned mark in the last place, while a locked tile uses the price
        // type's number as its index.
        EXPECT_EQ(t->StatusIndex(), owned ? int(t->CharacterStatus.size()) - 1 : int(t->FighterData->price_type));
        EXPECT_EQ(Visible(t->RHolder), !owned);
        EXPECT_EQ(Visible(t->LockImage), !owned);
    }
}

TEST(ChooseFighter, FreeTriesFollowTheModeThePriceTypeAndTheDailyCount) {
    Game g;
    // The same gold fighter can be tried in versus and story but not in tournament or training,
    // which shows the mode's effect; the two pack fighters in versus show the price type's effect.
    struct Case {
        GameMode mode;
        int32_t fighter;
        bool tryButton, trialMark;
    } cases[] = {
        {GameMode::VERSUS, kGoldFighter, true, true},
        {GameMode::STORY, kGoldFighter, true, true},
        {GameMode::VERSUS, kSinglePackFighter, false, false},
        {GameMode::VERSUS, kPackFighter, false, false},
        {GameMode::TOURNAMENT, kGoldFighter, false, false},
        {GameMode::TRAINING, kGoldFighter, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.mode)) + "/" + std::to_string(c.fighter));
        ChooseFighterMenu* menu = Open(g, c.mode);
        // Selects through the handler directly; the press of a tile's own button is covered by the
        // versus fight test.
        menu->OnAvatarClicked(c.fighter);
        EXPECT_FALSE(Visible(menu->FightButton));
        EXPECT_EQ(Visible(menu->FreeTry_FightButton), c.tryButton);
        EXPECT_EQ(Visible(menu->TileOf(c.fighter)->TrialImage), c.trialMark);
        EXPECT_TRUE(Visible(menu->TileOf(c.fighter)->LockImage));
        CanvasManager::PopSelf(menu);
    }
    // The day's free tries used up: the button stays but greys, stops pulsing and counts down to
    // the next day; when the day turns the buttons come back at once.
    while (core::DailyTaskManager::I()->CanFreeTry()) core::DailyTaskManager::I()->UseFreeTry();
    // Opened after the tries are used up, so the exhausted state is what the screen has to show
    // from its start.
    ChooseFighterMenu* menu = Open(g, GameMode::VERSUS);
    menu->OnAvatarClicked(kGoldFighter);
    g.Frames(2);
    ASSERT_TRUE(Visible(menu->FreeTry_FightButton));
    EXPECT_FALSE(menu->FreeTry_FightButton->Interactable());
    EXPECT_TRUE(menu->TrialButtonImage->grey);
    EXPECT_TRUE(menu->TrialButton->IsPlaying(fighter::AnimationIndex::AnimUIScaleNormal));
    EXPECT_FALSE(Visible(menu->TileOf(kGoldFighter)->TrialImage));
    ASSERT_TRUE(Visible(menu->TrialCooldownText));
    // The clock starts at 12:00 UTC, which leaves exactly 12 hours to the next day.
    EXPECT_EQ(menu->TrialCooldownText->GetText(), "Next in:\n12:00:00");
    g.clock->Advance(2 * 3600 * 1000);
    // At 30 frames a second, 31 frames run just over one second, enough for the countdown to
    // refresh; 12 hours less the 2 advanced gives 10.
    g.Frames(31);
    EXPECT_EQ(menu->TrialCooldownText->GetText(), "Next in:\n10:00:00");
    // The day turns; the daily bookkeeping notices within a minute, the screen within a second.
    g.clock->Advance(10 * 3600 * 1000);
    // The clock now stands at midnight, 2 + 10 hours after noon. 62 * 30 frames are 62 seconds,
    // which covers the minute's check and the screen's second after it.
    g.Frames(62 * 30);
    EXPECT_TRUE(menu->FreeTry_FightButton->Interactable());
    EXPECT_FALSE(menu->TrialButtonImage->grey);
    EXPECT_TRUE(menu->TrialButton->IsPlaying(fighter::AnimationIndex::AnimUIScale));
    EXPECT_TRUE(Visible(menu->TileOf(kGoldFighter)->TrialImage));
    EXPECT_FALSE(Visible(menu->TrialCooldownText));
}

TEST(ChooseFighter, AFreeTryVideoStartsAVersusFightWithTheLockedFighter) {
    // Headless, with the fake advert network, which makes g.ads valid; without the second argument
    // it stays null.
    Game g(false, true);
    ChooseFighterMenu* menu = Open(g, GameMode::VERSUS);
    menu->OnAvatarClicked(kGoldFighter);
    menu->FreeTry_FightButton->Press();
    // The video is counted at the press, but its success is reported 0.1 s later, so the fight has
    // to be waited for below.
    ASSERT_EQ(g.ads->videos, 1);
    EXPECT_EQ(g.ads->locations[0], "ChooseFighter_trial");
    EXPECT_EQ(g.ads->items[0], "trial_1");
    ASSERT_TRUE(g.Until([] { return Game::Shown("PreBattle"); }, 2));
    EXPECT_EQ(g.Manager()->P1FighterID, std::vector<int32_t>{kGoldFighter});
    ASSERT_EQ(g.Manager()->P2FighterID.size(), 1u);
    // The versus opponent is not a fixed one, so the checks bound it: exactly one fighter, a real
    // id, and not the player's own.
    EXPECT_GE(g.Manager()->P2FighterID[0], 0);
    EXPECT_NE(g.Manager()->P2FighterID[0], kGoldFighter);
    EXPECT_FALSE(Game::Shown(ChooseFighterMenu::Identifier));
    // The pre-battle screen charged the try.
    EXPECT_FALSE(ChooseFighterMenu::FreeTryAdsActivated);
}

TEST(ChooseFighter, TheBuyAreaShowsOneButtonPerPriceType) {
    Game g;
    // One of four videos already watched, set before the screen opens. It gives the "1/4" label
    // and the 0.25 bar checked below.
    g.Profile().Data().AdsUnlockProgress[kVideosFighter] = 1;
    struct Case {
        int32_t fighter;
        std::string label;
    } cases[] = {
        {kGoldFighter, "1500<sprite=4>"},
        {kDiamondFighter, "40<sprite=5>"},
        {kAdsFighter, "0/3 Ads"},
        {kWinFighter, std::to_string(g.Profile().GetWinCount()) + "/10 Wins"},
        {kWheelFighter, "Availible in\nLucky spin"},
        {kStoryFighter, "Reward Lv.5"},
        {kVideosFighter, "Videos Watched\n1/4"},
    };
    ChooseFighterMenu* menu = Open(g, GameMode::VERSUS);
    // One screen serves all cases, so each selection must also hide the previous case's button;
    // otherwise ShownBuyButton finds two and returns -1.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fighter);
        menu->OnAvatarClicked(c.fighter);
        const CurrencyType type = Row(c.fighter).price_type;
        EXPECT_EQ(ShownBuyButton(menu), int(type));
        EXPECT_EQ(Label(menu, type), c.label);
    }
    // The last case left the four-video fighter selected, so the bar still shows its 1 / 4.
    EXPECT_FLOAT_EQ(menu->ProgressBarADS->fillAmount, 0.25f);
    menu->OnAvatarClicked(kStoryFighter);
    // The bar is story progress over the fighter's stage 5, held within 0 and 1: progress 2 gives
    // 0.4, and progress 7 gives a full bar rather than 1.4.
    EXPECT_FLOAT_EQ(menu->ProgressBarWin->fillAmount, eng::Clamp01(g.Profile().GetStoryModeProgress() / 5.0f));
    // New prices from the remote configuration relabel the open screen.
    menu->OnAvatarClicked(kGoldFighter);
    // Edits the table's record in place, and does so before the event is emitted, so that the
    // screen finds 999 when it relabels.
    const_cast<core::ConfigFighterRecord&>(Row(kGoldFighter)).unlock_price = 999;
    services::GameRemoteConfig::EventOnFighterPricesChanged().Emit();
    EXPECT_EQ(Label(menu, CurrencyType::GOLD), "999<sprite=4>");
}

TEST(ChooseFighter, GoldBuysAFighterAtItsPriceAndNotBelow) {
    Game g;
    // Registered before the failed purchase, which opens this popup.
    RegisterRecorders({"Popup/GoldIAPPopup"});
    ChooseFighterMenu* menu = Open(g, GameMode::VERSUS);
    menu->OnAvatarClicked(kGoldFighter);
    const int32_t price = Row(kGoldFighter).unlock_price;
    // One coin short, 1499 for a price of 1500, to test the boundary: the purchase must be refused
    // and the balance left untouched.
    g.Profile().Data().SoftCurrency = price - 1;
    menu->BuyButton[0]->Press();
    EXPECT_FALSE(g.Profile().IsUnlockedFighter(kGoldFighter));
    EXPECT_EQ(g.Profile().GetSoftCurrency(), price - 1);
    EXPECT_TRUE(Game::Shown("Popup/GoldIAPPopup"));  // the profile's gold offer
    // Clears the offer so that the second attempt starts from the bare screen.
    CanvasManager::Pop("Popup/GoldIAPPopup");

    // Exactly the price must be enough, and it leaves a balance of 0.
    g.Profile().Data().SoftCurrency = price;
    menu->BuyButton[0]->Press();
    EXPECT_TRUE(g.Profile().IsUnlockedFighter(kGoldFighter));
    EXPECT_EQ(g.Profile().GetSoftCurrency(), 0);
    EXPECT_TRUE(Game::Shown("Popup/RewardPopup"));
    // The bought fighter joins the owned ones, and the fight button replaces the buy area.
    const std::vector<int32_t> grid = GridIds(menu);
    // The search starts at the second tile because the first is placed by sort position and may
    // itself be locked. The bought fighter must then come before the first locked one found.
    const auto firstLocked = std::find_if(grid.begin() + 1, grid.end(), [&](int32_t id) { return !g.Profile().IsUnlockedFighter(id); });
    EXPECT_LT(std::find(grid.begin(), grid.end(), kGoldFighter), firstLocked);
    EXPECT_TRUE(Visible(menu->FightButton));
    EXPECT_FALSE(Visible(menu->BuyButton[0]));
}

TEST(ChooseFighter, NoCurrencyIsLostWhenTheUnlockFails) {
    Game g;
    ChooseFighterMenu* menu = Open(g, GameMode::VERSUS);
    for (int32_t fighter : {kGoldFighter, kDiamondFighter}) {
        SCOPED_TRACE(fighter);
        // Both balances are well above the prices of 1500 gold and 40 diamonds, so a lack of money
        // cannot be why the unlock fails.
        g.Profile().Data().SoftCurrency = 5000;
        g.Profile().Data().HardCurrency = 500;
        menu->OnAvatarClicked(fighter);
        // Another way unlocks the fighter while the price is being spent: the unlock then fails.
        auto& event = Row(fighter).price_type == CurrencyType::GOLD ? core::GameData::EventOnSoftCurrencyChanged()
                                                                     : core::GameData::EventOnHardCurrencyChanged();
        // The handler runs inside the purchase, when the balance changes and before the screen's
        // own unlock. The ownership check makes a further event harmless, such as one raised when
        // the price is given back.
        const eng::Connection c = event.Connect([&g, fighter] {
            if (!g.Profile().IsUnlockedFighter(fighter)) g.Profile().UnlockFighter(fighter, core::FighterUnlockReason::REWARD, "test");
        });
        menu->OnBuyButtonClicked();
        // The event is static and would keep calling the handler into the next pass, so it is
        // disconnected before the checks.
        event.Disconnect(c);
        EXPECT_TRUE(g.Profile().IsUnlockedFighter(fighter));
        // The net change must be zero. For the gold fighter, 5000 falls by 1500 to 3500 while
        // paying and has to be back at 5000 here.
        EXPECT_EQ(g.Profile().GetSoftCurrency(), 5000);
        EXPECT_EQ(g.Profile().GetHardCurrency(), 500);
        EXPECT_FALSE(Game::Shown("Popup/RewardPopup"));
        // An owned fighter is never paid for again.
        menu->OnBuyButtonClicked();
        EXPECT_EQ(g.Profile().GetSoftCurrency(), 5000);
        EXPECT_EQ(g.Profile().GetHardCurrency(), 500);
    }
}

TEST(ChooseFighter, VideosUnlockAnAdvertFighterAndAWinFighterIgnoresTaps) {
    Game g(false, true);
    ChooseFighterMenu* menu = Open(g, GameMode::VERSUS);
    menu->OnAvatarClicked(kAdsFighter);
    // Two of the three videos needed, to see that progress is kept without unlocking early.
    for (int i = 0; i < 2; ++i) {
        menu->BuyButton[size_t(CurrencyType::ADS)]->Press();
        // The fake network reports after 0.1 s, and 6 frames are 0.2 s, so each video is credited
        // before the next press.
        g.Frames(6);
    }
    EXPECT_EQ(Label(menu, CurrencyType::ADS), "2/3 Ads");
    EXPECT_FALSE(g.Profile().IsUnlockedFighter(kAdsFighter));
    EXPECT_EQ(g.ads->items, (std::vector<std::string>{"hero_4", "hero_4"}));
    EXPECT_EQ(g.ads->locations[0], "ChooseFighter");
    menu->BuyButton[size_t(CurrencyType::ADS)]->Press();
    g.Frames(6);
    EXPECT_TRUE(g.Profile().IsUnlockedFighter(kAdsFighter));
    EXPECT_TRUE(Game::Shown("Popup/RewardPopup"));
    // Removes the reward popup so that the popup checks that follow see just what their own taps
    // open.
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);

    // Without a video the player is told so and nothing changes.
    g.ads->videoAvailable = false;
    menu->OnAvatarClicked(kVideosFighter);
    menu->BuyButton[size_t(CurrencyType::ADS_02)]->Press();
    EXPECT_TRUE(Game::Shown("Popup/MessagePopup"));
    EXPECT_EQ(g.Profile().GetAdsUnlockProgress(kVideosFighter), 0);
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);

    menu->OnAvatarClicked(kWinFighter);
    menu->BuyButton[size_t(CurrencyType::WIN)]->Press();
    g.Frames(2);
    EXPECT_FALSE(CanvasManager::IsPopupShown());
    EXPECT_FALSE(g.Profile().IsUnlockedFighter(kWinFighter));
    // Still the three videos of the advert fighter: neither the tap without a video nor the tap on
    // the win fighter started another.
    EXPECT_EQ(g.ads->videos, 3);
}

TEST(ChooseFighter, APackFighterShowsThePackTheTapOpens) {
    Game g;
    // Both popups get a recorder because GlobalInfo decides which of the two ids the tap opens;
    // the lookup below asks it for the same id.
    RegisterRecorders({"Popup/IAPPackPopupOld", "Popup/IAPPackPopup"});
    // The shipped catalogue sells this fighter in two durable packs; the later one is offered.
    const std::optional<std::string> pack = ChooseFighterMenu::FindFighterPack(kPackFighter);
    ASSERT_EQ(pack, std::optional<std::string>("shadowpack"));
    EXPECT_EQ(ChooseFighterMenu::FindFighterPack(0), std::nullopt);  // a free fighter is in no pack
    ChooseFighterMenu* menu = Open(g, GameMode::VERSUS);
    menu->OnAvatarClicked(kPackFighter);
    EXPECT_EQ(ShownBuyButton(menu), int(CurrencyType::REAL_MONEY));
    EXPECT_EQ(Label(menu, CurrencyType::REAL_MONEY), Row(kPackFighter).ConfigSex() ? "GET HER" : "GET HIM");
    ASSERT_TRUE(Visible(menu->PackItem));
    // The pack on display and the pack passed to the popup are both compared with
    // FindFighterPack's answer, so the player is not shown one offer and sold another.
    EXPECT_EQ(menu->ShownPack(), *pack);
    EXPECT_FALSE(menu->PackItemPrice->GetText().empty());
    menu->BuyButton[size_t(CurrencyType::REAL_MONEY)]->Press();
    auto* popup = profile_test::Screen(core::GlobalInfo::UIPopupIAPPack());
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->opens.size(), 1u);
    // Parameter 0 is the pack's id and parameter 1 the place it was opened from.
    EXPECT_EQ(framework::UIParam<std::string>(popup->opens[0], 0), *pack);
    EXPECT_EQ(framework::UIParam<std::string>(popup->opens[0], 1), "ChooseFighter");
}

TEST(ChooseFighter, TheFightWritesTheChoiceForEachMode) {
    Game g;
    g.Profile().UnlockFighter(kDiamondFighter, core::FighterUnlockReason::GOLD, "test");
    // Story: against the mission's reward fighter when it pays one, else its first opponent; the
    // panel shows the same fighter the fight is against.
    const core::ConfigStoryMode* story = core::GlobalInfo::I()->GetConfigStoryMode();
    // A copy, so replacing its opponents below leaves the shared story table as it was.
    core::StoryModeMission rewardMission = story->Data[5];
    ASSERT_EQ(rewardMission.Reward.Type(), core::RewardType::CHARACTER);
    // Gives the mission opponents of its own, so a screen that took the first opponent would look
    // for fighter 4 instead of the reward. For a CHARACTER reward, OriginAmount holds the
    // fighter's id.
    rewardMission.CharacterIds = {kAdsFighter, 20};
    core::StoryModeMission plainMission = story->Data[3];
    ASSERT_NE(plainMission.Reward.Type(), core::RewardType::CHARACTER);
    for (const auto& [mission, opponent] :
         {std::pair{rewardMission, rewardMission.Reward.OriginAmount()}, std::pair{plainMission, plainMission.CharacterIds[0]}}) {
        SCOPED_TRACE(opponent);
        // Set before the screen opens, because the opponent is worked out from this mission and
        // shown right away.
        modes::StoryModeMenu::SetNextMission(mission);
        g.Profile().SetLastSelectFighter({kDiamondFighter});
        ChooseFighterMenu* menu = Open(g, GameMode::STORY);
        EXPECT_EQ(menu->ShownOpponent(), opponent);
        EXPECT_EQ(menu->P2BigAvatar->FighterId(), opponent);
        EXPECT_TRUE(Visible(menu->MiniMapStoryBG));
        menu->FightButton->Press();
        EXPECT_EQ(g.Manager()->P1FighterID, std::vector<int32_t>{kDiamondFighter});
        EXPECT_EQ(g.Manager()->P2FighterID, std::vector<int32_t>{opponent});
        EXPECT_TRUE(Game::Shown("PreBattle"));
        EXPECT_FALSE(Game::Shown(ChooseFighterMenu::Identifier));
        g.Frames(3);
        // Clears away what the fight brought in: scene 1 if it has finished loading, then the top
        // layer. The frames on either side let loading and closing go through, so the next mission
        // starts from the menus.
        if (eng::Scenes::IsLoaded(1)) eng::Scenes::Unload(1);
        CanvasManager::PopAllLayer(framework::eUILayer::AlwaysOnTop);
        g.Frames(3);
    }
    // Tournament: the choice enters the bracket.
    ChooseFighterMenu* menu = Open(g, GameMode::TOURNAMENT);
    EXPECT_FALSE(g.Profile().IsTournamentTutorial());
    menu->FightButton->Press();
    modes::TournamentManager& t = modes::TournamentManager::I();
    ASSERT_TRUE(t.IsInTournament());
    // The player takes slot 0 of the first round, and the current round is still 0 because nothing
    // has been fought.
    EXPECT_EQ(t.GetRoundFighters(0)[0], kDiamondFighter);
    EXPECT_EQ(t.CurrentRound(), 0);
}

TEST(ChooseFighter, AVersusFightStartsFromTheScreensButtons) {
    Game g;
    g.Profile().UnlockFighter(kDiamondFighter, core::FighterUnlockReason::GOLD, "test");
    ChooseFighterMenu* menu = Open(g, GameMode::VERSUS);
    // In versus the opponent is not known yet on this screen, so a placeholder name stands there
    // and the story map stays hidden.
    EXPECT_EQ(menu->P2NameText->GetText(), ChooseFighterMenu::UnknownName);
    EXPECT_FALSE(Visible(menu->MiniMapStoryBG));
    // Presses the tile's real button, so the link from tap to selection is tested as well as the
    // selection itself.
    menu->TileOf(kDiamondFighter)->FighterButton->Press();
    EXPECT_EQ(menu->mSelectedId[0], kDiamondFighter);
    menu->FightButton->Press();
    // The opponent is drawn by the pre-battle screen, never the chosen fighter.
    ASSERT_EQ(g.Manager()->P2FighterID.size(), 1u);
    EXPECT_NE(g.Manager()->P2FighterID[0], kDiamondFighter);
    // IsInstanceValid comes first so that I() is reached once a battle manager exists. The 30
    // seconds cover the pre-battle screen, the loading and the start of the fight.
    ASSERT_TRUE(g.Until([] { return battle::BattleManager::IsInstanceValid() && battle::BattleManager::I()->FightStarted(); }, 30));
    const fighter::BaseCharacter* player = battle::BattleManager::I()->PlayerInfo.CurrentCharacter();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->CharacterId, kDiamondFighter);
}

TEST(ChooseFighter, BackLeavesForTheModesScreenAndTheBackKeyDoesTheSame) {
    Game g;
    ChooseFighterMenu* menu = Open(g, GameMode::VERSUS);
    // While this static flag is false the back button must do nothing. It is set to true again
    // below, both for the second half of the test and because it outlives the screen.
    core::GlobalInfo::isActiveBackButton = false;  // coins are flying
    menu->BackButton->Press();
    EXPECT_TRUE(Game::Shown(ChooseFighterMenu::Identifier));
    core::GlobalInfo::isActiveBackButton = true;
    menu->HandleSafeChoice();
    EXPECT_FALSE(Game::Shown(ChooseFighterMenu::Identifier));
    // The main menu that was open below opens afresh, once.
    int mainMenus = 0;
    // Each comparison adds 0 or 1, so a main menu left open beneath a new one would count as 2.
    for (framework::BaseUIMenu* m : CanvasManager::GetOpenedUI(framework::eUILayer::Menu)) mainMenus += m->UIIdentifier() == "MainMenu";
    EXPECT_EQ(mainMenus, 1);
}

TEST(ChooseFighter, TheRandomGiftDrawWalksTheChances) {
    using modes::FreeRandomReward;
    // The chances add up as the draw walks the table: slot 0 takes 0 to 49999 and slot 1 takes
    // 50000 to 79999. They total 80000, so a draw of 99999 lies past the end and falls to the last
    // slot.
    const std::vector<FreeRandomReward> table = {{core::RewardType::GOLD, 100, 50000}, {core::RewardType::DIAMOND, 5, 30000}};
    struct Case {
        int32_t draw;
        int slot;
    } cases[] = {{0, 0}, {49999, 0}, {50000, 1}, {79999, 1}, {99999, 1}};
    for (const Case& c : cases) EXPECT_EQ(ChooseFighterMenu::RandomReward(table, c.draw), c.slot) << c.draw;
    // An empty table has no last slot to fall back on, hence -1.
    EXPECT_EQ(ChooseFighterMenu::RandomReward({}, 10), -1);
}

TEST(ChooseFighter, TheOpponentPickerKeepsOneSlot) {
    // The picker's state is static and needs no running menus, so the lighter profile world is
    // enough.
    profile_test::World w;
    using modes::CheatNPCPopup;
    EXPECT_FALSE(CheatNPCPopup::Override());
    CheatNPCPopup::Open();
    // The first pick fills the slot; repeating 7 neither adds it again nor removes it.
    CheatNPCPopup::OnSelectCharacter(7);
    CheatNPCPopup::OnSelectCharacter(7);
    CheatNPCPopup::OnSelectCharacter(9);  // no free slot
    EXPECT_EQ(*CheatNPCPopup::sSelectCharacters(), std::vector<int32_t>{7});
    // Cancelling takes a slot index, not a fighter id. It empties the slot by writing -1 and keeps
    // the list's length.
    CheatNPCPopup::OnCancelCharacter(0);
    EXPECT_EQ(*CheatNPCPopup::sSelectCharacters(), std::vector<int32_t>{-1});
#ifdef NDEBUG
    EXPECT_FALSE(CheatNPCPopup::Override());  // release builds ignore the picker
#else
    // An open picker with an empty slot still yields an override, with the value -1, which differs
    // from having none at all.
    EXPECT_EQ(CheatNPCPopup::Override(), -1);
#endif
    // Cancelling the whole picker leaves no override in either build.
    CheatNPCPopup::CancelCallback();
    EXPECT_FALSE(CheatNPCPopup::Override());
}
