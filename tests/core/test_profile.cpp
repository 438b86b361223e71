// The player profile: loading and repair, currencies, fighters, rewards, boosters, story
// progress, timers and gifts.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "ProfileWorld.h"
#include "core/GameData.h"
#include "engine/core/Log.h"
#include "services/AdsManager.h"

using core::BoosterType;
using core::GameData;
using core::RewardType;
using profile_test::World;

namespace {

// Starts each test from the loaded tables and a profile read from empty text, with analytics
// cleared so that events sent during loading stay out of the tests' counts. The profile is one
// shared object, so a test that needs another starting state replaces it through Load.
class Profile : public ::testing::Test {
protected:
    World world;
    GameData& profile = GameData::I();
    void SetUp() override {
        world.LoadTables();
        ASSERT_TRUE(profile.SetData(""));
        world.Analytics().Clear();
    }
    // Loads the text of a record whose members are given as JSON.
    void Load(const eng::Json& members) {
        // A failed ASSERT leaves only this helper; the test is marked as failed but its body goes
        // on.
        ASSERT_TRUE(profile.SetData(eng::DumpJson(members)));
        world.Analytics().Clear();
    }
};

TEST_F(Profile, AFreshProfileStartsWithItsDefaultsAndTheFreeGifts) {
    const GameData::SaveGameData& d = profile.Data();
    EXPECT_EQ(profile.GetSoftCurrency(), 0);
    EXPECT_EQ(profile.GetHardCurrency(), 0);
    EXPECT_EQ(profile.CurrentGameMode(), core::GameMode::STORY);
    EXPECT_FLOAT_EQ(profile.GetSoundStatus(), 0.5f);
    EXPECT_FLOAT_EQ(profile.GetMusicStatus(), 0.5f);
    EXPECT_TRUE(profile.GetVibrationStatus());
    EXPECT_EQ(*d.FreeChests, (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(profile.LastSelectFighter(), std::vector<int32_t>{-1});
    EXPECT_EQ(profile.GetTutorialStep(), 0);
    EXPECT_EQ(profile.GetTimeToRewardADSGift(), 2);
    EXPECT_EQ(d.StoryModeCompleteRank->size(), 72u);
    EXPECT_EQ(d.StoryModePlayTime->size(), 72u);
    EXPECT_EQ(*d.BoosterNum, (std::vector<int32_t>{0, 0, 0}));
    // Fighter 0 is the only free gold fighter of the shipped table.
    EXPECT_EQ(profile.GetUnlockedFighters(), std::vector<int32_t>{0});
    // The three timers start in the past, so the free gold, the free diamonds and the casino are
    // open at once. The special offer works the other way: its time lies 24 hours ahead and is
    // when the offer ends.
    const int64_t now = world.clock->UtcNowMs();
    EXPECT_LT(profile.NextFreeGoldTime(), now);
    EXPECT_LT(profile.NextFreeDiamondTime(), now);
    EXPECT_LT(profile.NextCasinoTime(), now);
    EXPECT_EQ(profile.GetFreeChestAmount(core::CharacterRarity::Common), 1);
    EXPECT_EQ(profile.SpecialOfferTime(), now + 24 * 3600 * 1000LL);
    EXPECT_TRUE(profile.DataChanged());
}

// Each case loads a partial record and then checks what the load made of it. Some cases come in
// pairs to show the limit of a repair: one record triggers it and the other has to stay as it is.
TEST_F(Profile, ShortAndOldRecordsAreRepaired) {
    struct Case {
        const char* name;
        eng::Json members;
        std::function<void(const GameData&)> check;
    };
    // A selection of more than one fighter is cut to its first: {9, 5, 7} becomes {9}. When that
    // first is -1 the result is fighter 22, yet a lone -1 stays, since it already has the right
    // length.
    const std::vector<Case> cases = {
        {"old version passes the menu tutorial", {{"SAVE_VERSION", 3}, {"TutorialStep", 1}},
         [](const GameData& p) {
             EXPECT_EQ(p.GetTutorialStep(), 4);
             EXPECT_EQ(p.Data().SAVE_VERSION, 4);
         }},
        {"current version keeps its step", {{"SAVE_VERSION", 4}, {"TutorialStep", 1}},
         [](const GameData& p) { EXPECT_EQ(p.GetTutorialStep(), 1); }},
        {"long selection with none chosen", {{"LastSelectFighters", {-1, 5, 7}}},
         [](const GameData& p) { EXPECT_EQ(p.LastSelectFighter(), std::vector<int32_t>{22}); }},
        {"long selection", {{"LastSelectFighters", {9, 5, 7}}},
         [](const GameData& p) { EXPECT_EQ(p.LastSelectFighter(), std::vector<int32_t>{9}); }},
        {"single empty selection stays", {{"LastSelectFighters", {-1}}},
         [](const GameData& p) { EXPECT_EQ(p.LastSelectFighter(), std::vector<int32_t>{-1}); }},
        {"short difficulties", {{"ModeDifficult", {2, 1, 0}}},
         [](const GameData& p) {
             // The three saved values keep their places and the two missing ones are filled with
             // EASY, giving one for each of the five game modes.
             EXPECT_EQ(*p.Data().ModeDifficult,
                       (std::vector<core::GameDifficult>{core::GameDifficult::HARD, core::GameDifficult::MEDIUM,
                                                         core::GameDifficult::EASY, core::GameDifficult::EASY,
                                                         core::GameDifficult::EASY}));
         }},
        {"short boosters and chests", {{"BoosterNum", {4}}, {"FreeChests", {0, 2}}},
         [](const GameData& p) {
             // Missing entries are filled with 0, not with a fresh profile's defaults, and the
             // saved 0 for common chests is not raised to 1.
             EXPECT_EQ(*p.Data().BoosterNum, (std::vector<int32_t>{4, 0, 0}));
             EXPECT_EQ(*p.Data().FreeChests, (std::vector<int32_t>{0, 2, 0, 0}));
         }},
        {"short ranks back-fill the passed missions",
         {{"StoryModeProgress", 10}, {"StoryModeCompleteRank", std::vector<int>(60, 0)}},
         [](const GameData& p) {
             // Sixty ranks are fewer than 72, and that shortness triggers the repair. The list is
             // lengthened, and missions 0 to 9, those below the progress of 10, get one star each;
             // the star total is then 10.
             ASSERT_EQ(p.Data().StoryModeCompleteRank->size(), 72u);
             for (int i = 0; i < 72; ++i) EXPECT_EQ(p.GetStoryMissionRank(i), i < 10 ? 1 : 0) << i;
             EXPECT_EQ(p.TotalStoryStar, 10);
         }},
        {"full-length ranks are kept", {{"StoryModeProgress", 10}, {"StoryModeCompleteRank", std::vector<int>(72, 0)}},
         [](const GameData& p) {
             // Same progress as before, but the list already has 72 entries, so its zeros are
             // taken as real results.
             for (int i = 0; i < 72; ++i) EXPECT_EQ(p.GetStoryMissionRank(i), 0) << i;
             EXPECT_EQ(p.TotalStoryStar, 0);
         }},
        {"an unreadable date falls back, a readable one is kept",
         {{"NextFreeGoldTime", "next tuesday"}, {"NextFreeDiamondTime", "2026-12-26T05:04:00Z"}},
         [](const GameData& p) {
             // The unreadable date becomes a time more than 360 days before the test's start, so
             // the free gold is due at once instead of being blocked.
             EXPECT_LT(p.NextFreeGoldTime(), profile_test::kStartMs - 360 * profile_test::kDayMs);
             EXPECT_EQ(p.Data().NextFreeGoldTime, GameData::FormatDateTime(p.NextFreeGoldTime()));
             EXPECT_EQ(p.NextFreeDiamondTime(), *eng::ParseIso8601Utc("2026-12-26T05:04:00Z"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.members);
        c.check(profile);
    }
}

// The changes below touch different kinds of member: a number, a list entry, a date, a nested
// fighter record and a map. Comparing the whole text also catches a member that is written but not
// read back.
TEST_F(Profile, ARecordReadsBackAsItWasWritten) {
    profile.AddSoftCurrency(1234, "test");
    profile.SetStoryMissionRank(3, 2);
    profile.UseFreeGold(60);
    profile.GetCharacterProgress(7).AddPiece(5);
    profile.Data().AdsUnlockProgress.Set(4, 2);
    const std::string text = eng::DumpJson(profile.GetData());
    ASSERT_TRUE(profile.SetData(text));
    EXPECT_EQ(eng::DumpJson(profile.GetData()), text);
    EXPECT_EQ(profile.GetSoftCurrency(), 1234);
    EXPECT_EQ(profile.NextFreeGoldTime(), world.clock->UtcNowMs() + 60000);
    EXPECT_NE(text.find("\"NextFreeGoldTime\":\"2026-03-10T12:01:00Z\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"AdsUnlockProgress\":{\"_keys\":[4],\"_values\":[2]}"), std::string::npos);
}

TEST_F(Profile, SpendingNeedsTheBalanceAndReportsTheSpend) {
    // One short of the price: nothing is taken, no event is sent and the gold popup opens instead.
    profile.AddSoftCurrency(99, "seed");
    world.Analytics().Clear();
    EXPECT_FALSE(profile.UseSoftCurrency(100, "hero"));
    EXPECT_EQ(profile.GetSoftCurrency(), 99);
    ASSERT_NE(profile_test::Screen("Popup/GoldIAPPopup"), nullptr);
    EXPECT_TRUE(world.Analytics().Events().empty());

    // The balance is now exactly 100, the edge where spending is allowed. The listener is
    // connected after this, so the single change counted is the spend.
    profile.AddSoftCurrency(1, "seed");
    int changes = 0;
    GameData::EventOnSoftCurrencyChanged().Connect([&] { ++changes; });
    EXPECT_TRUE(profile.UseSoftCurrency(100, "hero"));
    EXPECT_EQ(profile.GetSoftCurrency(), 0);
    EXPECT_FLOAT_EQ(core::GlobalInfo::backupSoftCurrency, 100);
    EXPECT_EQ(changes, 1);
    auto spent = world.Analytics().Named("spend_virtual_currency");
    ASSERT_EQ(spent.size(), 1u);
    EXPECT_EQ(spent[0].parameters["virtual_currency_name"], "GOLD");
    EXPECT_EQ(spent[0].parameters["item_name"], "hero");
    EXPECT_EQ(spent[0].parameters["value"], 100);
    EXPECT_TRUE(spent[0].parameters.contains("level"));

    // A price of 0 passes on an empty balance and is still reported, as the second event.
    EXPECT_TRUE(profile.UseHardCurrency(0, "free"));
    EXPECT_EQ(world.Analytics().Named("spend_virtual_currency").size(), 2u);
}

TEST_F(Profile, NegativeAmountsAreRefusedAndBalancesSaturate) {
    eng::LogCapture log;
    profile.AddSoftCurrency(-5, "bad");
    EXPECT_FALSE(profile.UseHardCurrency(-5, "bad"));
    EXPECT_EQ(profile.GetSoftCurrency(), 0);
    EXPECT_EQ(profile.GetHardCurrency(), 0);
    EXPECT_EQ(log.Count(eng::Log::Level::Error), 2u);

    // One below the limit plus 10 would overflow 32 bits; the balance stops at the maximum
    // instead.
    profile.AddHardCurrency(std::numeric_limits<int32_t>::max() - 1, "a");
    profile.AddHardCurrency(10, "b");
    EXPECT_EQ(profile.GetHardCurrency(), std::numeric_limits<int32_t>::max());
}

TEST_F(Profile, UnlockingFighters) {
    int unlocked = 0;
    GameData::EventOnCharacterUnlocked().Connect([&] { ++unlocked; });
    // Asking for an unknown id must not create a progress entry for it, since that entry would
    // become part of the record.
    const size_t entries = profile.Data().CharacterProgress.size();
    EXPECT_FALSE(profile.UnlockFighter(999, core::FighterUnlockReason::GOLD, "shop"));
    EXPECT_EQ(profile.Data().CharacterProgress.size(), entries);

    EXPECT_TRUE(profile.UnlockFighter(7, core::FighterUnlockReason::DIAMOND, "shop"));
    EXPECT_FALSE(profile.UnlockFighter(7, core::FighterUnlockReason::DIAMOND, "shop"));
    EXPECT_EQ(unlocked, 1);
    auto events = world.Analytics().Named("UNLOCK_CHARACTER");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].parameters["Unlock_way"], "DIAMOND");
    EXPECT_EQ(events[0].parameters["Unlock_detail"], 80);
    EXPECT_EQ(events[0].parameters["screen"], "shop");

    // Fighter 4 costs 3 videos.
    std::vector<bool> results;
    // One result per video: the first two are too few, the third unlocks the fighter, and the
    // fourth returns true as well. Progress keeps counting past the price, to 4.
    for (int i = 0; i < 4; ++i) results.push_back(profile.AddAdsUnlockProgress(4, "totalads"));
    EXPECT_EQ(results, (std::vector<bool>{false, false, true, true}));
    EXPECT_TRUE(profile.IsUnlockedFighter(4));
    EXPECT_EQ(profile.GetAdsUnlockProgress(4), 4);

    eng::LogCapture log;
    EXPECT_FALSE(profile.AddAdsUnlockProgress(999, "totalads"));
    EXPECT_TRUE(log.Contains(eng::Log::Level::Error, "999"));
}

TEST_F(Profile, GoldRewardsAreCreditedWhenGrantedWithOrWithoutThePopup) {
    int calls = 0;
    std::function<void()> cb = [&] { ++calls; };
    profile.SetDataChanged(false);
    profile.ClaimReward(RewardType::GOLD, 100, "win", "Popup/WinPopup", true, cb);
    EXPECT_EQ(profile.GetSoftCurrency(), 100);
    EXPECT_TRUE(profile.DataChanged());
    EXPECT_EQ(calls, 0);  // the popup calls back when it closes
    auto* popup = profile_test::Screen("Popup/RewardPopup");
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->opens.size(), 1u);
    // The popup takes its arguments by position: type, amount, callback, reason. any_cast needs
    // the exact stored type, so a string literal or a bare lambda put in by the sender would throw
    // here.
    const framework::UIParams& p = popup->opens[0];
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(std::any_cast<RewardType>(p[0]), RewardType::GOLD);
    EXPECT_EQ(std::any_cast<int32_t>(p[1]), 100);
    std::any_cast<std::function<void()>>(p[2])();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(std::any_cast<std::string>(p[3]), "win");

    profile.ClaimReward(RewardType::DIAMOND, 7, "gift", "x", false, cb);
    EXPECT_EQ(profile.GetHardCurrency(), 7);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(popup->opens.size(), 1u);

    // An amount of 0 still has to run the callback, or a caller waiting for it would never go on.
    // It opens no popup even when one is asked for, and sends no event.
    profile.ClaimReward(RewardType::GOLD, 0, "none", "x", true, cb);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(popup->opens.size(), 1u);
    EXPECT_EQ(world.Analytics().Named("earn_virtual_currency").size(), 2u);
}

TEST_F(Profile, FighterAndOtherRewards) {
    // The location text decides how the unlock is reported: story_12 gives REWARD, while Story
    // gives FREE.
    const std::vector<std::pair<std::string, std::string>> reasons = {
        {"story_12", "REWARD"}, {"casino", "REWARD"}, {"dailyreward_x", "REWARD"}, {"Ads Random", "REWARD"},
        {"shop", "FREE"},       {"Story", "FREE"}};
    int fighter = 5;  // priced fighters 5, 6, 7, 8, 9, 10 send an unlock event
    for (const auto& [location, way] : reasons) {
        SCOPED_TRACE(location);
        world.Analytics().Clear();
        // For a fighter the amount is its id. The empty callback must not be called, as calling an
        // empty std::function throws.
        profile.ClaimReward(RewardType::CHARACTER, fighter, "r", location, false, {});
        EXPECT_TRUE(profile.IsUnlockedFighter(fighter));
        auto events = world.Analytics().Named("UNLOCK_CHARACTER");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].parameters["Unlock_way"], way);
        ++fighter;
    }

    int calls = 0;
    profile.ClaimReward(RewardType::CUSTOM, 1, "r", "l", true, [&] { ++calls; });
    EXPECT_TRUE(services::AdsManager::I()->IsAdsRemoved());
    EXPECT_EQ(calls, 1);
    profile.ClaimReward(RewardType::KIBOOST, 3, "r", "l", false, {});
    EXPECT_EQ(profile.GetBoosterNum(BoosterType::KI), 3);
}

TEST_F(Profile, Boosters) {
    profile.GainBooster(BoosterType::HP, 2);
    profile.UseBooster(BoosterType::HP);
    EXPECT_EQ(profile.GetBoosterNum(BoosterType::HP), 1);
    EXPECT_TRUE(profile.IsBoosterEnabled(BoosterType::HP));
    profile.UseBooster(BoosterType::HP);  // already active in this battle
    EXPECT_EQ(profile.GetBoosterNum(BoosterType::HP), 1);
    // Ends the booster's active state without giving it back; the last one can then be used,
    // leaving 0.
    profile.ResetCurrentBooster();
    EXPECT_FALSE(profile.IsBoosterEnabled(BoosterType::HP));
    profile.UseBooster(BoosterType::HP);
    profile.ResetCurrentBooster();
    profile.UseBooster(BoosterType::HP);  // none left: the count stays at 0
    EXPECT_EQ(profile.GetBoosterNum(BoosterType::HP), 0);

    // The count is cut to 999999, and a booster at that count is permanent: using it makes it
    // active and takes nothing.
    profile.GainBooster(BoosterType::POWER, 2000000);
    EXPECT_EQ(profile.GetBoosterNum(BoosterType::POWER), 999999);
    EXPECT_TRUE(profile.IsPermanentBooster(BoosterType::POWER));
    profile.UseBooster(BoosterType::POWER);
    EXPECT_EQ(profile.GetBoosterNum(BoosterType::POWER), 999999);
    EXPECT_TRUE(profile.IsBoosterEnabled(BoosterType::POWER));
}

TEST_F(Profile, StoryProgressStarsAndChoices) {
    profile.SetStoryMissionRank(4, 3);
    // A later, lower rank does not replace a better one, and the total stays 3 rather than growing
    // to 4.
    profile.SetStoryMissionRank(4, 1);
    EXPECT_EQ(profile.GetStoryMissionRank(4), 3);
    EXPECT_EQ(profile.TotalStoryStar, 3);
    profile.SetStoryModeProgress(5);
    profile.SetStoryModeProgress(2);
    EXPECT_EQ(profile.GetStoryModeProgress(), 5);
    profile.AddStoryMissionPlayTime(4);
    EXPECT_EQ(profile.GetStoryMissionPlayTime(4), 1);
    profile.SetLastSelectFighter({5, 6});
    EXPECT_EQ(profile.LastSelectFighter(), std::vector<int32_t>{5});
    profile.SetDataChanged(false);
    profile.SetDifficulty(core::GameMode::VERSUS, core::GameDifficult::EASY);
    EXPECT_FALSE(profile.DataChanged());
    profile.SetDifficulty(core::GameMode::VERSUS, core::GameDifficult::HARD);
    EXPECT_TRUE(profile.DataChanged());
    EXPECT_EQ(profile.GetDifficulty(core::GameMode::VERSUS), core::GameDifficult::HARD);
}

TEST_F(Profile, TimersGiftsAndTutorial) {
    using core::CharacterRarity;
    Load({{"FreeChests", {0, 2, 0, 0}}});
    EXPECT_EQ(profile.GetFreeChestAmount(CharacterRarity::Common), 1);  // the timer has passed
    // The stored count is 0, but once the timer has passed a common chest is offered anyway. Using
    // it moves the timer a day ahead and leaves the count at 0, not -1.
    profile.UseFreeChest(CharacterRarity::Common);
    EXPECT_EQ((*profile.Data().FreeChests)[0], 0);
    EXPECT_EQ(profile.NextChestTime(), world.clock->UtcNowMs() + 86400000LL);
    EXPECT_EQ(profile.GetFreeChestAmount(CharacterRarity::Common), 0);
    EXPECT_EQ(profile.GetFreeChestAmount(CharacterRarity::Rare), 2);
    profile.UseFreeChest(CharacterRarity::Epic);
    EXPECT_EQ(profile.GetFreeChestAmount(CharacterRarity::Epic), 0);

    // 2 - 1 + 2 makes 3, which is cut to the limit of 2; taking 5 from that stops at 0.
    profile.UseTimeToRewardADSGift(1);
    profile.AddTimeToRewardADSGift(2);
    EXPECT_EQ(profile.GetTimeToRewardADSGift(), 2);
    profile.UseTimeToRewardADSGift(5);
    EXPECT_EQ(profile.GetTimeToRewardADSGift(), 0);
    profile.AddCasinoSpinTime(-3);
    EXPECT_EQ(profile.CasinoSpinTime(), 0);

    Load({{"TutorialStep", 2}});
    // Finishing step 3 sets the next one, 4, even though the profile stood at 2.
    profile.CompleteTutorial(3, false);
    EXPECT_EQ(profile.GetTutorialStep(), 4);
    ASSERT_EQ(world.Analytics().Named("TUTORIAL_UI").size(), 1u);
    EXPECT_EQ(world.Analytics().Named("TUTORIAL_UI")[0].parameters["status"], "complete");
    EXPECT_EQ(world.Analytics().Named("tutorial_complete").size(), 1u);
    Load({{"TutorialStep", 5}});
    profile.SetDataChanged(false);
    // Finishing a step already passed does not send the player back from 5, and reports nothing.
    profile.CompleteTutorial(1, true);
    EXPECT_EQ(profile.GetTutorialStep(), 5);
    EXPECT_TRUE(profile.DataChanged());
    EXPECT_TRUE(world.Analytics().Events().empty());
}

}  // namespace

TEST_F(Profile, StarterPackSecondsRoundUpAndTurnNegativeOnceTheOfferTimeHasPassed) {
    struct Case {
        int64_t offsetMs;  // special-offer time minus now
        double seconds;
    };
    // Seconds round up, which for negative values means towards zero: 1500 ms gives 2, 1 ms still
    // gives 1, and -1500 ms gives -1. An offer that is still running therefore never shows 0
    // seconds left.
    const Case cases[] = {{3000, 3}, {1500, 2}, {1, 1}, {0, 0}, {-1500, -1}, {-3000, -3}, {-86'400'000, -86'400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offsetMs);
        profile.SetSpecialOfferTime(world.clock->UtcNowMs() + c.offsetMs);
        EXPECT_DOUBLE_EQ(core::GlobalInfo::GetRemainSecondsStarterPack(), c.seconds);
    }
    // The count follows the clock.
    profile.SetSpecialOfferTime(world.clock->UtcNowMs() + 10'000);
    // 10,000 - 2,500 leaves 7,500 ms, which rounds up to 8 seconds.
    world.clock->Advance(2'500);
    EXPECT_DOUBLE_EQ(core::GlobalInfo::GetRemainSecondsStarterPack(), 8);
}
