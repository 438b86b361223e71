/*
 * Keeps the player's daily state in `mData`: mission progress and claims, free tries, casino spins
 * and the position in the daily reward list. SetData restores it from a save, and CheckReset
 * starts a new day when the server's day number differs from the stored one; a routine repeats
 * that check while the game runs. Claims are written to `mData` before GameData pays them. Code
 * that alters the state calls Changed, and two signals tell listeners about missions and daily
 * rewards.
 */
#include "core/DailyTaskManager.h"

#include <limits>

#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "core/ProfileServices.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"
#include "framework/TimeServer.h"

namespace core {

namespace {

struct DailyEvents {
    eng::Signal<> missionUpdated, rewardUpdated;
};
DailyEvents& Events() { return eng::Runtime::Current().Slot<DailyEvents>(); }

// Null when the table is absent; callers treat null as an unknown mission.
const ConfigDailyMissionRecord* Mission(int32_t id) {
    ConfigDailyMission* table = ConfigDataManager::configDailyMission();
    return table ? table->GetRecord(id) : nullptr;
}

constexpr int64_t kMsPerDay = 86400000;

}  // namespace

eng::Signal<>& DailyTaskManager::EventOnDailyMissionUpdated() { return Events().missionUpdated; }
eng::Signal<>& DailyTaskManager::EventDailyRewardUpdated() { return Events().rewardUpdated; }

// Whole days in UTC: 172800000 ms gives day 2.
int32_t DailyTaskManager::DayNumber(int64_t utcMs) { return int32_t(eng::DaysSinceEpoch(utcMs)); }

// ---- save module -------------------------------------------------------------------------

eng::Json DailyTaskManager::GetData() { return eng::ToJson(mData); }

void DailyTaskManager::RegisterSaveData() { framework::SaveGameManager::I().RegisterMandatoryData(SaveKey, this); }

bool DailyTaskManager::SetData(const std::string& data) {
    SaveGameData record;
    // Parsed into a local record, so unreadable text returns false and leaves `mData` as it was.
    // Empty text is no error: it yields the default state.
    if (!data.empty() && !eng::FromJsonText(data, record)) return false;
    mData = std::move(record);
    if (ConfigDailyMission* table = ConfigDataManager::configDailyMission()) {
        for (const ConfigDailyMissionRecord& row : table->records) {
            // Fills in only the ids the save lacks, so stored progress survives and a mission new
            // to the table starts at 0, unclaimed.
            if (!mData.DailyMissionProgress.Contains(row.id)) mData.DailyMissionProgress.Set(row.id, 0);
            if (!mData.DailyMissionClaimed.Contains(row.id)) mData.DailyMissionClaimed.Set(row.id, false);
        }
    }
    CheckReset();
    Changed();
    return true;
}

void DailyTaskManager::OnAllDataLoaded() {
    // Data can be loaded more than once; the flag keeps a second load from starting a second
    // endless loop.
    if (mResetRoutineStarted) return;
    mResetRoutineStarted = true;
    StartRoutine(CRCheckReset());
}

eng::Routine DailyTaskManager::CRCheckReset() {
    // CheckReset does nothing before server time is available, so the loop waits for it and then
    // looks once a minute, which catches a midnight passed during play.
    co_await eng::WaitUntil{[] { return framework::TimeServer::IsServerTime(); }};
    while (true) {
        CheckReset();
        co_await eng::WaitSeconds{60};
    }
}

// ---- day ---------------------------------------------------------------------------------

void DailyTaskManager::CheckReset() {
    if (!framework::TimeServer::IsServerTime()) return;
    const int32_t today = DayNumber(framework::TimeServer::CurrentDateTime());
    // Makes repeated calls harmless: within one day, all but the first stop here.
    if (today == mData.CurrentDay) return;
    mData.CurrentDay = today;
    // Stays at the 32-bit maximum instead of overflowing.
    mData.PlayedDate = mData.PlayedDate < std::numeric_limits<int32_t>::max() ? mData.PlayedDate + 1 : mData.PlayedDate;
    ResetDailyMission();
    mData.FreeTryUsed = 0;
    mData.CasinoSpinPerDay = 0;
    GameData::I().AddTimeToRewardADSGift(2);
    Changed();
}

double DailyTaskManager::NextResetRemainSeconds() const {
    const int64_t now = framework::Utility::GetCurrentTime();
    // The start of the next UTC day: at 86399000 ms that is 86400000, so 1 second remains. Exactly
    // at midnight the result is a full 86400 seconds, not 0.
    const int64_t nextMidnight = (eng::DaysSinceEpoch(now) + 1) * kMsPerDay;
    return double(nextMidnight - now) / 1000.0;
}

// ---- missions ----------------------------------------------------------------------------

void DailyTaskManager::ResetDailyMission() {
    // Clearing first also drops ids that are no longer in the table.
    mData.DailyMissionProgress.Clear();
    mData.DailyMissionClaimed.Clear();
    mData.DailyMissionClaimTime = 0;
    if (ConfigDailyMission* table = ConfigDataManager::configDailyMission()) {
        for (const ConfigDailyMissionRecord& row : table->records) {
            mData.DailyMissionProgress.Set(row.id, 0);
            mData.DailyMissionClaimed.Set(row.id, false);
        }
    }
    EventOnDailyMissionUpdated().Emit();
    Changed();
}

void DailyTaskManager::UpdateMissionProgress(int32_t id, int32_t amount) {
    if (!Mission(id)) {
        eng::Log::Error("{}", InvalidMissionError);
        return;
    }
    int32_t& progress = mData.DailyMissionProgress[id];
    // Added in 64 bits and then capped: 2147483640 plus 10 becomes 2147483647 instead of wrapping
    // to a negative number.
    int64_t sum = int64_t(progress) + amount;
    progress = int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
    // Listeners hear only of updates that leave the mission claimable; smaller steps are silent.
    if (!EventOnDailyMissionUpdated().Empty() && CanClaimMission(id)) EventOnDailyMissionUpdated().Emit();
    Changed();
}

bool DailyTaskManager::CanClaimMission(int32_t id) {
    const ConfigDailyMissionRecord* row = Mission(id);
    if (!row) {
        eng::Log::Error("{}", InvalidMissionError);
        return false;
    }
    if (mData.DailyMissionClaimed.Get(id, false)) return false;
    return mData.DailyMissionProgress.Get(id, 0) >= row->target;
}

// An unknown id reads as 0 and, unlike in the methods around it, logs nothing.
int32_t DailyTaskManager::GetMissionProgress(int32_t id) const { return mData.DailyMissionProgress.Get(id, 0); }

bool DailyTaskManager::IsMissionClaimed(int32_t id) {
    if (!Mission(id)) {
        eng::Log::Error("{}", InvalidMissionError);
        return false;
    }
    return mData.DailyMissionClaimed.Get(id, false);
}

bool DailyTaskManager::ClaimMisson(int32_t id, int32_t multiplier) {
    // Also turns away unknown ids, so `row` below is not null.
    if (!CanClaimMission(id)) return false;
    const ConfigDailyMissionRecord* row = Mission(id);
    // Chosen before a fighter reward forces the multiplier to 1, so the reason still tells which
    // kind of claim was made.
    const std::string reason = multiplier < 2 ? "dailytask_normal" : "dailytask_ads";
    // A fighter reward's amount is the fighter's id: doubling 12 would name fighter 24.
    if (row->reward_info.Type() == RewardType::CHARACTER) multiplier = 1;
    const int64_t amount = int64_t(multiplier) * row->reward_info.CurrentAmount();
    const int32_t paid = int32_t(std::clamp<int64_t>(amount, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
    const RewardType type = row->reward_info.Type();
    // The claim is recorded before the popup shows, in the same save group as the credited reward.
    mData.DailyMissionClaimed[id] = true;
    ++mData.DailyMissionClaimTime;
    Changed();
    GameData::I().ClaimReward(type, paid, reason, std::string(GlobalInfo::UIPopupDailyTask), true, {});
    ProfileServices::Current().ClaimedDailyMission(id, mData.DailyMissionClaimTime);
    // Claiming is itself counted by a mission, so one claim can make another mission claimable.
    UpdateMissionProgress(ClaimMissionId, 1);
    // Emitted regardless, because the update above signals only when its own mission can be
    // claimed.
    EventOnDailyMissionUpdated().Emit();
    Changed();
    return true;
}

// ---- free tries and spins ----------------------------------------------------------------

void DailyTaskManager::UseFreeTry() {
    ++mData.FreeTryUsed;
    Changed();
}

bool DailyTaskManager::CanFreeTry() const {
    // With a limit of 3, tries are allowed while 0, 1 or 2 have been used.
    return int64_t(mData.FreeTryUsed) < ProfileServices::Current().MaxTrialPerDay();
}

void DailyTaskManager::SetCasinoSpinPerDay(int32_t spins) {
    mData.CasinoSpinPerDay = std::max(0, spins);
    Changed();
}

// ---- daily reward ------------------------------------------------------------------------

bool DailyTaskManager::HasDailyReward() const {
    ConfigDailyReward* config = GlobalInfo::I()->GetConfigDailyReward();
    if (!config) return false;
    // The number of rewards claimed so far is also the index of the next one, so claiming ends
    // when it reaches the list's length. The day comparison limits this to one reward per stored
    // day.
    return mData.DailyRewardClaimedTime < int32_t(config->OriginReward.size()) &&
           mData.CurrentDay != mData.DailyRewardDayChecked;
}

std::optional<RewardData> DailyTaskManager::GetCurrentDailyReward() const {
    ConfigDailyReward* config = GlobalInfo::I()->GetConfigDailyReward();
    if (!config || mData.DailyRewardClaimedTime < 0 ||
        size_t(mData.DailyRewardClaimedTime) >= config->OriginReward.size())
        return std::nullopt;
    const size_t i = size_t(mData.DailyRewardClaimedTime);
    const RewardData& origin = config->OriginReward[i];
    // An owned fighter is replaced by the alternative at the same index; if that entry is absent,
    // the error is logged and the original is returned.
    if (origin.Type() == RewardType::CHARACTER && GameData::I().IsUnlockedFighter(origin.OriginAmount())) {
        if (i < config->AlternativeReward.size()) return config->AlternativeReward[i];
        eng::Log::Error("[DailyTaskManager] Daily reward {} has no alternative reward", i);
    }
    return origin;
}

void DailyTaskManager::ClaimDailyReward(int32_t rewardMultiplier) {
    // Fetched before the counter moves, since the counter selects the reward. The one-per-day rule
    // is in HasDailyReward, which callers should ask first.
    std::optional<RewardData> reward = GetCurrentDailyReward();
    if (!reward) return;
    int64_t amount = reward->CurrentAmount();
    if (reward->Type() != RewardType::CHARACTER) amount *= rewardMultiplier;
    const int32_t paid = int32_t(std::clamp<int64_t>(amount, std::numeric_limits<int32_t>::min(),
                                                     std::numeric_limits<int32_t>::max()));
    // Keeps the zero-based position just claimed for the report below.
    const int32_t day = mData.DailyRewardClaimedTime;
    ++mData.DailyRewardClaimedTime;
    // From here HasDailyReward is false until CheckReset stores another day.
    mData.DailyRewardDayChecked = mData.CurrentDay;
    Changed();
    GameData::I().ClaimReward(reward->Type(), paid, rewardMultiplier < 2 ? "dailyreward_normal" : "dailyreward_ads",
                              std::string(GlobalInfo::UIPopupDailyGift), true, {});
    ProfileServices::Current().ClaimedDailyReward(day, reward->Type(), reward->OriginAmount());
    EventDailyRewardUpdated().Emit();
    Changed();
}

void DailyTaskManager::CheckDailyReward() {
    // Testing for the open popup first avoids pushing a second one on top.
    if (!framework::CanvasManager::IsSpecificUIShown(GlobalInfo::UIPopupDailyGift) && HasDailyReward())
        framework::CanvasManager::Push(GlobalInfo::UIPopupDailyGift);
}

}  // namespace core
