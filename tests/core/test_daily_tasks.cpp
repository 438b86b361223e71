// Daily missions, the change of day and the daily-reward sequence.
#include <gtest/gtest.h>

#include "ProfileWorld.h"
#include "core/DailyTaskManager.h"
#include "engine/core/Log.h"

using core::DailyTaskManager;
using core::GameData;
using core::RewardData;
using core::RewardType;
using profile_test::kDayMs;
using profile_test::World;

namespace {

// Gives each test a profile and a daily module freshly loaded from empty records. The tables are
// loaded before either of them, and analytics is cleared last, so the event counts in the tests
// start after whatever loading has sent.
class DailyTasks : public ::testing::Test {
protected:
    World world;
    DailyTaskManager* daily = nullptr;
    GameData& profile = GameData::I();
    void SetUp() override {
        world.LoadTables();
        ASSERT_TRUE(profile.SetData(""));
        daily = DailyTaskManager::I();
        ASSERT_TRUE(daily->SetData(""));
        world.Analytics().Clear();
    }
    // Moving the clock changes nothing by itself; CheckReset is the call that notices the new day.
    // A jump of several days gets a single check and so counts as one more played day.
    void NextDay(int days = 1) {
        world.clock->Advance(days * kDayMs);
        daily->CheckReset();
    }
};

TEST_F(DailyTasks, TheDayIsCountedAndResetsTheDailyCounters) {
    // A fresh module resets at once: the first day played.
    EXPECT_EQ(daily->Data().CurrentDay, DailyTaskManager::DayNumber(profile_test::kStartMs));
    EXPECT_EQ(daily->PlayedDay(), 0);

    daily->UpdateMissionProgress(1, 2);
    daily->UseFreeTry();
    daily->SetCasinoSpinPerDay(4);
    profile.UseTimeToRewardADSGift(2);
    EXPECT_FALSE(daily->CanFreeTry());

    world.clock->Advance(kDayMs / 4);  // later the same day: nothing resets
    daily->CheckReset();
    EXPECT_EQ(daily->GetMissionProgress(1), 2);

    NextDay();
    EXPECT_EQ(daily->PlayedDay(), 1);
    EXPECT_EQ(daily->GetMissionProgress(1), 0);
    EXPECT_EQ(daily->CasinoSpinPerDay(), 0);
    EXPECT_TRUE(daily->CanFreeTry());
    // Both gifts were spent above, leaving 0, so this 2 shows that the daily reset also refills a
    // counter held by the profile.
    EXPECT_EQ(profile.GetTimeToRewardADSGift(), 2);

    // The same date one year later is a new day.
    daily->UpdateMissionProgress(1, 1);
    // A comparison by day and month would miss this change; the day number does not repeat.
    // PlayedDay goes from 1 to 2, since it counts days played and not days elapsed.
    NextDay(365);
    EXPECT_EQ(daily->PlayedDay(), 2);
    EXPECT_EQ(daily->GetMissionProgress(1), 0);
}

TEST_F(DailyTasks, ASavedModuleKeepsItsDayAndGainsNewMissions) {
    daily->UpdateMissionProgress(2, 1);
    eng::Json saved = daily->GetData();
    // A saved map is two parallel lists paired by position. Both maps are cut to mission 2 alone,
    // so the load has to keep that entry and add the four missing ones to reach five.
    saved["DailyMissionProgress"] = {{"_keys", {2}}, {"_values", {1}}};
    saved["DailyMissionClaimed"] = {{"_keys", {2}}, {"_values", {false}}};
    ASSERT_TRUE(daily->SetData(eng::DumpJson(saved)));
    EXPECT_EQ(daily->PlayedDay(), 0);
    EXPECT_EQ(daily->GetMissionProgress(2), 1);
    EXPECT_EQ(daily->Data().DailyMissionProgress.Size(), 5u);

    daily->SetDataChanged(false);
    daily->SetCasinoSpinPerDay(1);
    EXPECT_TRUE(daily->DataChanged());
}

TEST_F(DailyTasks, ClaimingAMissionPaysItAtOnceAndCountsTowardMissionFive) {
    int updates = 0;
    DailyTaskManager::EventOnDailyMissionUpdated().Connect([&] { ++updates; });
    // Mission 5 counts claimed missions; starting it at 3 makes the claim of mission 2 the one
    // that completes it.
    daily->UpdateMissionProgress(5, 3);  // mission 5 needs 4
    EXPECT_FALSE(daily->ClaimMisson(2, 1));
    daily->UpdateMissionProgress(2, 2);
    EXPECT_TRUE(daily->CanClaimMission(2));
    updates = 0;
    profile.SetDataChanged(false);
    daily->SetDataChanged(false);

    EXPECT_TRUE(daily->ClaimMisson(2, 1));
    EXPECT_EQ(profile.GetSoftCurrency(), 400);  // credited with the claim, before the popup closes
    EXPECT_TRUE(profile.DataChanged() && daily->DataChanged());
    EXPECT_TRUE(daily->IsMissionClaimed(2));
    EXPECT_FALSE(daily->ClaimMisson(2, 1));
    EXPECT_EQ(daily->GetMissionProgress(5), 4);
    EXPECT_EQ(updates, 2);  // mission 5 became claimable, then the claim
    auto quest = world.Analytics().Named("DAILY_QUEST");
    ASSERT_EQ(quest.size(), 1u);
    EXPECT_EQ(quest[0].parameters["DailyQuest_quest_ID_finish"], 2);
    EXPECT_EQ(quest[0].parameters["DailyQuest_number_of_quest"], 1);
    EXPECT_EQ(world.Analytics().Named("earn_virtual_currency")[0].parameters["reason"], "dailytask_normal");

    daily->UpdateMissionProgress(1, 3);
    // The second argument multiplies the pay: 600 is twice mission 1's 300. It also switches the
    // reported reason to dailytask_ads.
    EXPECT_TRUE(daily->ClaimMisson(1, 2));
    EXPECT_EQ(profile.GetSoftCurrency(), 400 + 600);
    EXPECT_EQ(world.Analytics().Named("earn_virtual_currency")[1].parameters["reason"], "dailytask_ads");

    eng::LogCapture log;
    daily->UpdateMissionProgress(42, 1);
    EXPECT_FALSE(daily->CanClaimMission(42));
    EXPECT_EQ(log.Count(eng::Log::Level::Error), 2u);
    EXPECT_TRUE(log.Contains("[DailyTaskManager] Input mission id is invalid!!!"));
}

TEST_F(DailyTasks, ADoubledFighterMissionGrantsTheFighterOnce) {
    // For a CHARACTER reward the amount is the fighter's id, so the multiplier of 2 must not touch
    // it: 7 doubled would name fighter 14. The change goes into the loaded table itself, where
    // record 0 is mission 1.
    core::ConfigDataManager::configDailyMission()->records[0].reward_info = RewardData(RewardType::CHARACTER, 7);
    daily->UpdateMissionProgress(1, 3);
    EXPECT_TRUE(daily->ClaimMisson(1, 2));
    EXPECT_TRUE(profile.IsUnlockedFighter(7));
    auto unlock = world.Analytics().Named("UNLOCK_CHARACTER");
    ASSERT_EQ(unlock.size(), 1u);
    EXPECT_EQ(unlock[0].parameters["Unlock_character_id"], 7);
}

TEST_F(DailyTasks, TheDailyRewardSequenceRunsOutAndPaysTheAlternativeForAnOwnedFighter) {
    int rewards = 0;
    DailyTaskManager::EventDailyRewardUpdated().Connect([&] { ++rewards; });
    EXPECT_TRUE(profile.UnlockFighter(14, core::FighterUnlockReason::CHEAT, "test"));  // entry 6 is fighter 14
    // Each pass claims once and then moves to the next day, because no second reward is offered on
    // the same day. The seven passes use up the sequence.
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        ASSERT_TRUE(daily->HasDailyReward());
        daily->ClaimDailyReward(1);
        EXPECT_FALSE(daily->HasDailyReward());
        NextDay();
    }
    EXPECT_EQ(rewards, 7);
    EXPECT_EQ(daily->GetDailyRewardClaimedTime(), 7);
    NextDay(3);
    EXPECT_FALSE(daily->HasDailyReward());
    EXPECT_FALSE(daily->GetCurrentDailyReward().has_value());

    // 500 + 1000 + 2000 gold, 10 diamonds, then the alternative 50 diamonds for the owned fighter.
    EXPECT_EQ(profile.GetSoftCurrency(), 3500);
    EXPECT_EQ(profile.GetHardCurrency(), 60);
    auto events = world.Analytics().Named("DAILY_REWARD");
    ASSERT_EQ(events.size(), 7u);
    // Days are reported from 0, so the seventh event carries 6. Its type and detail are what was
    // paid, not the fighter that the table lists.
    EXPECT_EQ(events[6].parameters["DailyReward_day"], 6);
    EXPECT_EQ(events[6].parameters["DailyReward_reward"], "DIAMOND");
    EXPECT_EQ(events[6].parameters["DailyReward_detail"], 50);
}

TEST_F(DailyTasks, ATripledDailyRewardAndTheSameDay) {
    daily->ClaimDailyReward(3);
    // The first entry's 500 gold is multiplied by 3.
    EXPECT_EQ(profile.GetSoftCurrency(), 1500);
    EXPECT_EQ(world.Analytics().Named("earn_virtual_currency")[0].parameters["reason"], "dailyreward_ads");
    daily->ClaimDailyReward(1);  // claimed today already: the next entry waits for tomorrow
    EXPECT_EQ(daily->GetDailyRewardClaimedTime(), 2);
}

}  // namespace
