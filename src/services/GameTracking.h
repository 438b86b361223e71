#pragma once
// The game's analytics: its event vocabulary as static operations the screens and the profile
// call, two framework events given the player's story level, and the save module "tracking"
// that keeps the remotely delivered custom rule data. GameTracking::I() and TrackingManager::I()
// reach the same object.
#include <array>
#include <cstdint>
#include <string>

#include "core/Enums.h"
#include "engine/core/Json.h"
#include "framework/ISaveData.h"
#include "services/TrackingManager.h"

namespace services {

// What the end-of-fight events report of the fight just played; the battle fills it in.
struct PlayEndStats {
    float fightTime = 0;          // seconds of fight
    bool revived = false;         // the single continue has been spent
    int32_t stars = 0;            // stars of a won fight
    std::array<int32_t, 4> combo{};  // the player's blows per combo step
    int32_t shotSkill = 0, ultiSkill = 0;
    int32_t enemyCombo = 0, enemyShotSkill = 0, enemyUltiSkill = 0, enemyDefend = 0;
};

class GameTracking : public TrackingManager, public framework::ISaveData {
public:
    static constexpr const char* SaveKey = "tracking";
    static constexpr const char* X2REWARD_PARAM = "x2_";
    static constexpr const char* HERO_PARAM = "hero_";
    static constexpr const char* TRIAL_PARAM = "trial_";
    static constexpr const char* BOOSTER_PARAM = "booster_";
    static constexpr const char* REBORD_PARAM = "reborn";
    static constexpr const char* REFRESHTASK_PARAM = "refresh_dailytask";
    static constexpr const char* ADSPACK_PARAM = "ads_pack";
    static constexpr const char* HERO_BUY = "hero_buy_";
    static constexpr const char* CASINO_SPIN = "spin";
    static constexpr const char* CASINO_SPIN10X = "spin10x";

    struct SaveData {
        int32_t InterstitialViewed = 0;
        int32_t RewardedVideoViewed = 0;
        int32_t BannerClicked = 0;
        int32_t InterstitialClicked = 0;
        int32_t RewardedVideoClicked = 0;
        std::string CustomEventData;
    };

    static GameTracking* I() { return framework::SingletonMono<GameTracking>::I(); }
    static bool IsInstanceValid() { return framework::SingletonMono<GameTracking>::IsInstanceValid(); }

    // ---- save module ----
    eng::Json GetData() override;
    bool SetData(const std::string& data) override;
    void OnAllDataLoaded() override;
    void RegisterSaveData() override;
    SaveData& Data() { return mSaveData; }

    // The rules replaced (as the base does), and the data kept for the next start.
    void UpdateCustomRuleData(const std::string& data) override;

    // ---- overrides ----
    // The attribution developer key comes from the build settings; never logged.
    std::string AttributionKey() const override;
    std::string AttributionAppId() const override;
    void TrackMenuActiveTime(std::string menuName, float time,
                             const TrackingParams& additionalParams = TrackingParams()) override;
    void CloudEarnVirtualCurrency(const std::string& type, int amount, const std::string& reason,
                                  TrackingParams additionalParams = TrackingParams()) override;
    void CloudSpendVirtualCurrency(const std::string& type, int amount, const std::string& reason,
                                   TrackingParams additionalParams = TrackingParams()) override;

    // ---- the game's events ----
    // "UNLOCK_CHARACTER" with "Unlock_character_id", "Unlock_way", "Unlock_detail" (the unlock
    // price for GOLD, DIAMOND and ADS) and "screen".
    static void TrackUnlockFighter(int32_t fighterId, core::FighterUnlockReason reason, const std::string& location);
    // "TUTORIAL_UI" with "current_step" and "status".
    static void TrackUITutorial(int32_t step, const std::string& status);
    // "DAILY_REWARD" with "DailyReward_day", "DailyReward_reward" and "DailyReward_detail".
    static void TrackDailyReward(int32_t day, const std::string& rewardType, int32_t rewardNumber);
    // "DAILY_QUEST" with "DailyQuest_quest_ID_finish" and "DailyQuest_number_of_quest".
    static void TrackDailyMission(int32_t id, int32_t num);
    // Counts a session in the profile, then "game_session" with "num" = the new number.
    static void TrackGameSession();
    // The start of a fight: "select_content" (content_type "fighter", item_id the player's
    // fighter), then "START_PLAY" with the mode, its difficulty, the story mission (-1 outside
    // the story), the player's fighter ("StartPlay_character0") and the story progress, then the
    // limited "af_play_battle".
    static void TrackPlayMode();
    // The end of a fight: "END_PLAY" with the mode, the fight time in whole seconds, the
    // difficulty, the story mission (-1 outside the story), whether the continue was spent
    // ("Yes"/"No"), the player's fighter, the result and the stars ("win" only, else 0); then
    // "BATTLE_ACTIONS" with the fight's counters.
    static void TrackPlayEnd(const std::string& result, const PlayEndStats& stats);
    static void TrackWinMode(const PlayEndStats& stats) { TrackPlayEnd("win", stats); }
    static void TrackLoseMode(const PlayEndStats& stats) { TrackPlayEnd("lose", stats); }
    static void TrackExitMode(const PlayEndStats& stats) { TrackPlayEnd("exit", stats); }
    // "TUTORIAL_SKIP" with "type" and "current_step".
    static void SkipTutorial(const std::string& tutorialName, int32_t step);
    // "TRIAL" with "character".
    static void TrackTrialChar(int32_t fighterId);
    // "CASINO" with "Casino_times_in_day", "Casino_type", "Casino_reward" and "Casino_reward_detail".
    static void TrackCasino(const std::string& spinType, int32_t num, const std::string& rewardType,
                            int32_t rewardNumber);
    // "launch_localnotice" with "type" (the notification type's name).
    static void TrackLunchFromLocalPush(const std::string& fromType);
    static void EnterPolicy();
    static void ExitPolicy();
    // "IAP" with the pack, its purchase count, the story progress and both balances.
    void TrackIAPProgress(const std::string& packId, int32_t purchaseTime, int32_t storyState, int32_t goldRemain,
                          int32_t diamondRemain);
    // "ADS_PACK_PURCHASE" with "name".
    void TrackAdsPack(const std::string& packName);
    // "ADS_PACK_REQUEST " (the trailing space is part of the name) and "ADS_PACK_IMPRESSION",
    // with "name" and "location".
    void TrackAdsPackRequest(const std::string& packName, const std::string& location);
    void TrackAdsPackImpression(const std::string& packName, const std::string& location);

private:
    static TrackingParams WithLevel(TrackingParams additionalParams);
    SaveData mSaveData;
};

ENG_JSON_RECORD(GameTracking::SaveData, InterstitialViewed, RewardedVideoViewed, BannerClicked, InterstitialClicked,
                RewardedVideoClicked, CustomEventData)

}  // namespace services
