/*
 * Builds the game's analytics events: a method gathers its values into a JSON object, reading the
 * profile, the fighter table or the chosen fighters where needed, and hands it to the inherited
 * TrackEvent. The static event methods reach the shared object through I(), while the purchase and
 * advert-pack ones run on the instance they are called on. The save side carries the custom rule
 * text across runs: an update goes to the base class and into the save record, and loading feeds
 * the stored text to the base again.
 */
#include "services/GameTracking.h"

#include <cmath>

#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "framework/SaveGameManager.h"
#include "kiclash/ServiceSettings.h"

namespace services {

eng::Json GameTracking::GetData() { return eng::ToJson(mSaveData); }

void GameTracking::RegisterSaveData() { framework::SaveGameManager::I().RegisterMandatoryData(SaveKey, this); }

// Parses into a fresh record and moves it in only on success, so text that fails to parse returns
// false and leaves the current data untouched. Empty text is accepted and resets every field to
// its default.
bool GameTracking::SetData(const std::string& data) {
    SaveData record;
    if (!data.empty() && !eng::FromJsonText(data, record)) return false;
    mSaveData = std::move(record);
    return true;
}

void GameTracking::OnAllDataLoaded() {
    // Calls the base version by name: the override would store the same text again and flag the
    // module as changed on every load. With no stored text, the base keeps the rules it already
    // has.
    if (!mSaveData.CustomEventData.empty()) TrackingManager::UpdateCustomRuleData(mSaveData.CustomEventData);
}

// The base takes the new rules at once; the raw text is then kept and the module flagged as
// changed, so that OnAllDataLoaded can apply it on the next start. The text is stored whatever the
// base makes of it, since no result is checked here.
void GameTracking::UpdateCustomRuleData(const std::string& data) {
    TrackingManager::UpdateCustomRuleData(data);
    mSaveData.CustomEventData = data;
    SetDataChanged(true);
}

std::string GameTracking::AttributionKey() const { return KICLASH_ATTRIBUTION_KEY; }

std::string GameTracking::AttributionAppId() const { return KICLASH_APP_ID; }

void GameTracking::TrackMenuActiveTime(std::string menuName, float time, const TrackingParams& additionalParams) {
    // Only this one menu is reported under another name; the rest pass through unchanged. The name
    // is taken by value, so the caller's string is not altered.
    if (menuName == "BattleMenu") menuName = "in_game_menu";
    TrackingManager::TrackMenuActiveTime(std::move(menuName), time, additionalParams);
}

TrackingParams GameTracking::WithLevel(TrackingParams additionalParams) {
    // A default-constructed parameter set is JSON null, not an object, so it is replaced before a
    // key is added. Any other non-object value is discarded the same way.
    if (!additionalParams.is_object()) additionalParams = TrackingParams::object();
    // Overwrites a "level" the caller may have set, so both currency events carry the story
    // progress at the moment of sending.
    additionalParams["level"] = core::GameData::I().GetStoryModeProgress();
    return additionalParams;
}

void GameTracking::CloudEarnVirtualCurrency(const std::string& type, int amount, const std::string& reason,
                                            TrackingParams additionalParams) {
    TrackingManager::CloudEarnVirtualCurrency(type, amount, reason, WithLevel(std::move(additionalParams)));
}

void GameTracking::CloudSpendVirtualCurrency(const std::string& type, int amount, const std::string& reason,
                                             TrackingParams additionalParams) {
    TrackingManager::CloudSpendVirtualCurrency(type, amount, reason, WithLevel(std::move(additionalParams)));
}

void GameTracking::TrackUnlockFighter(int32_t fighterId, core::FighterUnlockReason reason, const std::string& location) {
    using core::FighterUnlockReason;
    TrackingParams p = TrackingParams::object();
    p["Unlock_character_id"] = fighterId;
    p["Unlock_way"] = core::EnumName(reason);
    // Only these three ways of unlocking have a price to report. For other reasons, and when the
    // table or the fighter's record is not found, the "Unlock_detail" key is left out rather than
    // sent as 0.
    if (reason == FighterUnlockReason::GOLD || reason == FighterUnlockReason::DIAMOND ||
        reason == FighterUnlockReason::ADS) {
        core::ConfigFighter* table = core::ConfigDataManager::configFighter();
        if (const core::ConfigFighterRecord* r = table ? table->GetRecord(fighterId) : nullptr)
            p["Unlock_detail"] = r->unlock_price;
    }
    p["screen"] = location;
    I()->TrackEvent("UNLOCK_CHARACTER", std::move(p));
}

void GameTracking::TrackUITutorial(int32_t step, const std::string& status) {
    TrackingParams p = TrackingParams::object();
    p["current_step"] = step;
    p["status"] = status;
    I()->TrackEvent("TUTORIAL_UI", std::move(p));
}

void GameTracking::TrackDailyReward(int32_t day, const std::string& rewardType, int32_t rewardNumber) {
    TrackingParams p = TrackingParams::object();
    p["DailyReward_day"] = day;
    p["DailyReward_reward"] = rewardType;
    p["DailyReward_detail"] = rewardNumber;
    I()->TrackEvent("DAILY_REWARD", std::move(p));
}

void GameTracking::TrackDailyMission(int32_t id, int32_t num) {
    TrackingParams p = TrackingParams::object();
    p["DailyQuest_quest_ID_finish"] = id;
    p["DailyQuest_number_of_quest"] = num;
    I()->TrackEvent("DAILY_QUEST", std::move(p));
}

namespace {

// The story mission being played, -1 outside the story.
int32_t PlayedStage(core::GameMode mode) {
    // A story fight without a current mission also falls through to -1.
    if (mode == core::GameMode::STORY)
        if (const auto& mission = core::GameData::CurrentStoryMission()) return mission->MissionID;
    return -1;
}

// The player's fighter (slot 0 of the fighter choice), -1 when none is chosen.
int32_t PlayerFighter() {
    // Checked before I() is used, so an event sent while no game manager exists reports -1 as the
    // fighter.
    if (!core::GameManager::IsInstanceValid()) return -1;
    const auto& p1 = core::GameManager::I()->P1FighterID;
    return p1.empty() ? -1 : p1[0];
}

}  // namespace

void GameTracking::TrackGameSession() {
    core::GameData& profile = core::GameData::I();
    // Must come before the number is read: with 4 sessions counted so far, the event carries 5.
    profile.IncreaseCurrentSession();
    I()->TrackEvent("game_session", "num", profile.GetCurrentSessionNumber());
}

void GameTracking::TrackPlayMode() {
    core::GameData& profile = core::GameData::I();
    const core::GameMode mode = profile.CurrentGameMode();
    const int32_t stage = PlayedStage(mode);
    const int32_t fighterId = PlayerFighter();
    TrackingParams p = TrackingParams::object();
    p["StartPlay_mode"] = core::EnumName(mode);
    p["StartPlay_difficultly"] = core::EnumName(profile.GetDifficulty(mode));
    p["StartPlay_stage"] = stage;
    p["StartPlay_character0"] = fighterId;
    GameTracking* self = I();
    if (!self) return;
    // Sent ahead of START_PLAY. With no fighter chosen, the item id is the text "-1".
    self->CloudSelectContent("fighter", std::to_string(fighterId));
    p["StartPlay_max_stage"] = profile.GetStoryModeProgress();
    self->TrackEvent("START_PLAY", std::move(p));
    self->TrackLimitedEvent("af_play_battle");
}

void GameTracking::TrackPlayEnd(const std::string& result, const PlayEndStats& stats) {
    GameTracking* self = I();
    if (!self) return;
    core::GameData& profile = core::GameData::I();
    const core::GameMode mode = profile.CurrentGameMode();
    const int32_t stage = PlayedStage(mode);
    const int32_t fighterId = PlayerFighter();
    TrackingParams p = TrackingParams::object();
    p["EndPlay_mode"] = core::EnumName(mode);
    // Rounds to the nearest second, halves upwards for these positive times: 61.4 gives 61 and
    // 61.5 gives 62.
    p["EndPlay_time"] = int32_t(std::lround(stats.fightTime));
    p["EndPlay_difficultly"] = core::EnumName(profile.GetDifficulty(mode));
    p["EndPlay_stage"] = stage;
    p["EndPlay_revive"] = stats.revived ? "Yes" : "No";
    p["EndPlay_character0"] = fighterId;
    p["EndPlay_result"] = result;
    // Stars count only for the exact text "win", which TrackWinMode passes. A "lose" or "exit"
    // with 2 stars left in the stats reports 0.
    p["EndPlay_stars"] = result == "win" ? stats.stars : 0;
    self->TrackEvent("END_PLAY", std::move(p));
    // The counters go out as a second event with its own object, because the first was moved away.
    TrackingParams a = TrackingParams::object();
    // Keys are numbered from 1, so the four combo slots become Battle_Combo1 to Battle_Combo4,
    // with combo[0] under Battle_Combo1.
    for (size_t i = 0; i < stats.combo.size(); ++i) a["Battle_Combo" + std::to_string(i + 1)] = stats.combo[i];
    a["Battle_Shot_skill"] = stats.shotSkill;
    a["Battle_Ulti_skill"] = stats.ultiSkill;
    a["Battle_Enemy_combo"] = stats.enemyCombo;
    a["Battle_Enemy_shot_skill"] = stats.enemyShotSkill;
    a["Battle_Enemy_Ulti_skill"] = stats.enemyUltiSkill;
    a["Battle_Enemy_Defend"] = stats.enemyDefend;
    self->TrackEvent("BATTLE_ACTIONS", std::move(a));
}

void GameTracking::SkipTutorial(const std::string& tutorialName, int32_t step) {
    TrackingParams p = TrackingParams::object();
    p["type"] = tutorialName;
    p["current_step"] = step;
    I()->TrackEvent("TUTORIAL_SKIP", std::move(p));
}

void GameTracking::TrackTrialChar(int32_t fighterId) { I()->TrackEvent("TRIAL", "character", fighterId); }

void GameTracking::TrackCasino(const std::string& spinType, int32_t num, const std::string& rewardType,
                               int32_t rewardNumber) {
    TrackingParams p = TrackingParams::object();
    p["Casino_times_in_day"] = num;
    p["Casino_type"] = spinType;
    p["Casino_reward"] = rewardType;
    p["Casino_reward_detail"] = rewardNumber;
    I()->TrackEvent("CASINO", std::move(p));
}

void GameTracking::TrackLunchFromLocalPush(const std::string& fromType) {
    I()->TrackEvent("launch_localnotice", "type", fromType);
}

void GameTracking::EnterPolicy() { I()->TrackEvent("ENTER_POLICY"); }

void GameTracking::ExitPolicy() { I()->TrackEvent("EXIT_POLICY"); }

void GameTracking::TrackIAPProgress(const std::string& packId, int32_t purchaseTime, int32_t storyState,
                                    int32_t goldRemain, int32_t diamondRemain) {
    TrackingParams p = TrackingParams::object();
    p["IAP_pack_ID"] = packId;
    p["IAP_purchase_time"] = purchaseTime;
    p["IAP_Story_Stage"] = storyState;
    p["IAP_gold_remain"] = goldRemain;
    p["IAP_diamond_remain"] = diamondRemain;
    TrackEvent("IAP", std::move(p));
}

void GameTracking::TrackAdsPack(const std::string& packName) { TrackEvent("ADS_PACK_PURCHASE", "name", packName); }

void GameTracking::TrackAdsPackRequest(const std::string& packName, const std::string& location) {
    // The flat list alternates key and value, so each name must stay directly before its value.
    TrackEvent("ADS_PACK_REQUEST ", std::vector<std::string>{"name", packName, "location", location});
}

void GameTracking::TrackAdsPackImpression(const std::string& packName, const std::string& location) {
    TrackEvent("ADS_PACK_IMPRESSION", std::vector<std::string>{"name", packName, "location", location});
}

}  // namespace services
