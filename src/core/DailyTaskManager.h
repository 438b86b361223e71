#pragma once
// Everything that starts over each day: the daily missions (counted tasks with a reward each), the
// free fighter tries, the lucky-wheel spins counted per day, the timed advert gifts, and the
// daily-reward sequence (one reward per day, in a fixed order, until it is used up). Save module
// "dailytask" (mandatory group). The day is the UTC day number since 1970-01-01 as the time
// server reports it, so the same date a year later is a new day. Main thread only.
#include <cstdint>
#include <optional>
#include <string>

#include "core/RewardData.h"
#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "framework/ISaveData.h"
#include "framework/SingletonMono.h"

namespace core {

class DailyTaskManager : public framework::SingletonMono<DailyTaskManager>, public framework::ISaveData {
public:
    static constexpr const char* SaveKey = "dailytask";
    static constexpr const char* InvalidMissionError = "[DailyTaskManager] Input mission id is invalid!!!";
    // The mission every claim counts toward.
    static constexpr int32_t ClaimMissionId = 5;

    struct SaveGameData {
        int32_t SAVE_VERSION = 1;
        int32_t CurrentDay = -1;  // UTC day number of the last reset
        int32_t PlayedDate = -1;  // day changes seen: 0 on the first day played
        eng::JsonMap<int32_t, int32_t> DailyMissionProgress;
        eng::JsonMap<int32_t, bool> DailyMissionClaimed;
        int32_t DailyMissionClaimTime = 0;
        int32_t FreeTryUsed = 0;
        int32_t CasinoSpinPerDay = 0;
        int32_t DailyRewardDayChecked = -1;
        int32_t DailyRewardClaimedTime = 0;
    };

    // Class-wide events (per engine).
    static eng::Signal<>& EventOnDailyMissionUpdated();
    static eng::Signal<>& EventDailyRewardUpdated();

    // ---- save module ----
    eng::Json GetData() override;
    bool SetData(const std::string& data) override;
    void OnAllDataLoaded() override;
    void RegisterSaveData() override;
    SaveGameData& Data() { return mData; }

    // ---- missions ----
    void UpdateMissionProgress(int32_t id, int32_t amount);
    bool CanClaimMission(int32_t id);
    int32_t GetMissionProgress(int32_t id) const;
    bool IsMissionClaimed(int32_t id);
    bool ClaimMisson(int32_t id, int32_t multiplier);
    void ResetDailyMission();

    // ---- day ----
    void CheckReset();
    // Seconds from now (UTC) to the next UTC midnight.
    double NextResetRemainSeconds() const;
    int32_t PlayedDay() const { return mData.PlayedDate; }
    // The UTC day number of an instant.
    static int32_t DayNumber(int64_t utcMs);

    // ---- free tries and spins ----
    void UseFreeTry();
    bool CanFreeTry() const;
    int32_t CasinoSpinPerDay() const { return mData.CasinoSpinPerDay; }
    void SetCasinoSpinPerDay(int32_t spins);

    // ---- daily reward ----
    int32_t GetDailyRewardClaimedTime() const { return mData.DailyRewardClaimedTime; }
    bool HasDailyReward() const;
    std::optional<RewardData> GetCurrentDailyReward() const;
    void ClaimDailyReward(int32_t rewardMultiplier);
    void CheckDailyReward();

private:
    eng::Routine CRCheckReset();
    void Changed() { SetDataChanged(true); }

    SaveGameData mData;
    bool mResetRoutineStarted = false;
};

ENG_JSON_RECORD(DailyTaskManager::SaveGameData, SAVE_VERSION, CurrentDay, PlayedDate, DailyMissionProgress,
                DailyMissionClaimed, DailyMissionClaimTime, FreeTryUsed, CasinoSpinPerDay, DailyRewardDayChecked,
                DailyRewardClaimedTime)

}  // namespace core
