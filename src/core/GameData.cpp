/*
 * Holds the player's profile and the rules for changing it: balances, fighters, boosters, story
 * results, gift timers and the advert-paid promotion. SetData replaces the whole record from saved
 * text, repairs its arrays and rebuilds the runtime copies kept beside it, such as parsed timers
 * and the star total. After that, changes go through methods that clamp the value, update the
 * record and call Changed(), with signals and ProfileServices told where others depend on the
 * change. Rewards from the wheel and from advert packs are paid through the same currency, fighter
 * and booster methods as direct ones.
 */
#include "core/GameData.h"

#include <algorithm>
#include <limits>

#include "core/ConfigDataManager.h"
#include "core/DailyTaskManager.h"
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

// Signals raised by profile changes. They live in a slot of the current Runtime, so subscriptions
// belong to the running engine and not to a GameData object.
struct ProfileEvents {
    eng::Signal<> softCurrency, hardCurrency, characterUnlocked, casinoSpin, adsGift, packOwned, firework;
    eng::Signal<bool, int32_t, std::string> moneyJumps;
};
ProfileEvents& Events() { return eng::Runtime::Current().Slot<ProfileEvents>(); }

// Cuts or extends to `length`, new entries `fill`; true when the array was absent or resized.
template <class T>
bool Repair(std::optional<std::vector<T>>& array, size_t length, T fill) {
    if (!array) {
        array = std::vector<T>(length, fill);
        return true;
    }
    // An array of the right length is left untouched, and false tells SetConfigStory that there is
    // nothing to backfill.
    if (array->size() == length) return false;
    array->resize(length, fill);
    return true;
}

constexpr int64_t kFileTimeEpochOffsetMs = 11644473600000LL;  // 1601-01-01 to 1970-01-01

// A moment surely in the past, used to make a timer count as expired. February 29 becomes the 28th
// because the year before a leap year has no such day: 2024-02-29 gives 2023-02-28.
framework::DateTime OneYearAgo() {
    eng::UtcDateTime now = eng::ToUtcDateTime(framework::Utility::GetCurrentTime());
    now.year -= 1;
    if (now.month == 2 && now.day == 29) now.day = 28;
    return eng::FromUtcDateTime(now);
}

bool StartsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

// ---- CharacterSaveInfo -------------------------------------------------------------------

void CharacterSaveInfo::AddPiece(int32_t n) {
    // Summed in 64 bits so that a large gain stops at the int32 maximum instead of overflowing; a
    // negative n cannot take the count below 0.
    int64_t sum = int64_t(_CurrentPiece) + n;
    _CurrentPiece = int32_t(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max()));
}

// Spending more pieces than are held does not fail, it leaves 0: 3 held and 5 used gives 0. A
// caller that needs the full price must check the count first.
void CharacterSaveInfo::UsePiece(int32_t n) {
    int64_t left = int64_t(_CurrentPiece) - n;
    _CurrentPiece = int32_t(std::clamp<int64_t>(left, 0, std::numeric_limits<int32_t>::max()));
}

// ---- events ------------------------------------------------------------------------------

eng::Signal<>& GameData::EventOnSoftCurrencyChanged() { return Events().softCurrency; }
eng::Signal<>& GameData::EventOnHardCurrencyChanged() { return Events().hardCurrency; }
eng::Signal<>& GameData::EventOnCharacterUnlocked() { return Events().characterUnlocked; }
eng::Signal<>& GameData::EventOnCasinoSpinUpdated() { return Events().casinoSpin; }
eng::Signal<>& GameData::EventOnAdsGiftClaimed() { return Events().adsGift; }
eng::Signal<>& GameData::EventOnPackOwnedUpdated() { return Events().packOwned; }
eng::Signal<bool, int32_t, std::string>& GameData::EventOnMoneyJumpsUpdated() { return Events().moneyJumps; }
eng::Signal<>& GameData::EventOnFirework() { return Events().firework; }

// ---- date-times --------------------------------------------------------------------------

std::string GameData::FormatDateTime(framework::DateTime t) { return eng::FormatIso8601Utc(t); }

// No value means there is no usable time; SetData then picks a fallback for that timer.
std::optional<framework::DateTime> GameData::ParseDateTime(const std::string& text) {
    if (text.empty()) return std::nullopt;
    return eng::ParseIso8601Utc(text);
}

// Milliseconds since 1970 become 100-nanosecond ticks since 1601, so the offset is added before
// scaling: t = 0 gives 116444736000000000.
int64_t GameData::ToFileTimeUtc(framework::DateTime t) { return (t + kFileTimeEpochOffsetMs) * 10000; }

// The inverse of ToFileTimeUtc, with the steps in reverse order. The division drops any part of a
// tick count below one millisecond.
framework::DateTime GameData::FromFileTimeUtc(int64_t fileTime) { return fileTime / 10000 - kFileTimeEpochOffsetMs; }

// ---- save module -------------------------------------------------------------------------

eng::Json GameData::GetData() { return eng::ToJson(mData); }

void GameData::RegisterSaveData() { framework::SaveGameManager::I().RegisterMandatoryData(SaveKey, this); }

// Returns false when the text cannot be read. Parsing goes into a local record, so a failure
// leaves the current profile as it was; empty text is accepted and gives a default record.
bool GameData::SetData(const std::string& data) {
    SaveGameData record;
    if (!data.empty() && !eng::FromJsonText(data, record)) return false;
    mData = std::move(record);
    mHasData = true;
    // Boosters switched on are runtime state outside the record, so those of the previous profile
    // must not carry over.
    mBoosterStates = {};
    // The cached promotion end belongs to the old record's start time; clearing the flag makes
    // RecheckAdPack compute it again.
    mHasParseAdsPromoDate = false;

    if (mData.SAVE_VERSION != CURRENT_SAVE_VERSION) {
        // An older save has every menu tutorial step passed.
        mData.TutorialStep = 4;
        mData.SAVE_VERSION = CURRENT_SAVE_VERSION;
    }
    if (!mData.LastSelectFighters) {
        mData.LastSelectFighters = std::vector<int32_t>{-1};
    } else if (mData.LastSelectFighters->size() != 1) {
        // A mis-sized selection gets the default fighter; a single empty one stays empty (fresh).
        mData.LastSelectFighters->resize(1, -1);
        // Only reached for a wrong size. An empty array was just filled with -1 and so gets the
        // default fighter, while an array such as {5, 8} is cut to {5} and keeps its first choice.
        if ((*mData.LastSelectFighters)[0] < 0) (*mData.LastSelectFighters)[0] = GlobalInfo::DefaultCharacter0;
    }
    Repair(mData.ModeDifficult, size_t(kGameModeCount), GameDifficult::EASY);
    Repair(mData.BoosterNum, size_t(BoosterType::NUM), int32_t(0));
    // An absent array gets one chest in the first slot; an existing array of the wrong length is
    // only padded with zeros or cut.
    if (!mData.FreeChests) mData.FreeChests = std::vector<int32_t>{1, 0, 0, 0};
    else Repair(mData.FreeChests, size_t(CharacterRarity::NUM), int32_t(0));

    // Must run before the star total below, which dereferences StoryModeCompleteRank: this call
    // guarantees that the array exists.
    SetConfigStory(false);

    if (ConfigFighter* fighters = ConfigDataManager::configFighter()) {
        // Gold fighters priced 0 are granted at each load, so ones added to the table later reach
        // old profiles too. For those already unlocked, UnlockFighter returns early without
        // raising the signal again.
        for (const ConfigFighterRecord& r : fighters->records)
            if (r.price_type == CurrencyType::GOLD && r.unlock_price == 0)
                UnlockFighter(r.id, FighterUnlockReason::FREE, "first_launch");
    }

    // Pairs the saved text of a timer with its parsed runtime value, so that one loop can restore
    // both sides together.
    struct Timer {
        std::string* text;
        framework::DateTime* runtime;
    };
    for (Timer t : {Timer{&mData.NextCasinoTime, &mNextCasinoTime}, Timer{&mData.NextFreeChestTime, &mNextChestTime},
                    Timer{&mData.NextFreeGoldTime, &mNextFreeGoldTime},
                    Timer{&mData.NextFreeDiamondTime, &mNextFreeDiamondTime}}) {
        if (auto parsed = ParseDateTime(*t.text)) {
            *t.runtime = *parsed;
        } else {
            // Unreadable or empty: the gift is available at once.
            *t.runtime = OneYearAgo();
            *t.text = FormatDateTime(*t.runtime);
        }
    }
    // Unlike the gift timers, an unreadable offer time starts a fresh cooldown of DayCooldownTime
    // hours instead of expiring at once.
    if (auto parsed = ParseDateTime(mData.SpecialOfferTime)) mSpecialOfferTime = *parsed;
    else UseSpecialOffer(DayCooldownTime);

    // Rebuilt from zero because the total is kept outside the record and would otherwise still
    // include the previous profile's stars. SetStoryMissionRank keeps it current afterwards.
    TotalStoryStar = 0;
    for (uint8_t rank : *mData.StoryModeCompleteRank) TotalStoryStar += rank;
    mData.SAVE_VERSION = CURRENT_SAVE_VERSION;
    Changed();
    return true;
}

// Sizes the two per-mission arrays to the story and fills in results for missions already passed.
// With no story configuration the mission count is 0.
void GameData::SetConfigStory(bool dataChange) {
    size_t missions = 0;
    if (ConfigStoryMode* story = GlobalInfo::I()->GetConfigStoryMode()) missions = story->Data.size();
    // At load the arrays keep room for at least the shipped number of missions; the explicit
    // re-size (dataChange) follows the story exactly.
    size_t n = dataChange ? missions : std::max(missions, size_t(MinStoryMissions));
    // A negative saved progress counts as 0; cast directly to size_t it would turn into a huge
    // mission count.
    const size_t progress = size_t(std::max(0, mData.StoryModeProgress));
    // Backfilling happens only when the array was created or resized. Missions before the progress
    // mark then get at least rank 1: progress 3 with an absent array of 5 gives {1, 1, 1, 0, 0}.
    if (Repair(mData.StoryModeCompleteRank, n, uint8_t(0)))
        for (size_t i = 0; i < std::min(progress, n); ++i)
            if ((*mData.StoryModeCompleteRank)[i] == 0) (*mData.StoryModeCompleteRank)[i] = 1;
    // Missions already passed must have been played at least once, so their zero counts become 1
    // under the same condition as the ranks.
    if (Repair(mData.StoryModePlayTime, n, int16_t(0)))
        for (size_t i = 0; i < std::min(progress, n); ++i)
            if ((*mData.StoryModePlayTime)[i] == 0) (*mData.StoryModePlayTime)[i] = 1;
    // SetData calls Changed() itself at the end of the load, so only the explicit re-size needs it
    // here.
    if (dataChange) Changed();
}

// ---- currencies --------------------------------------------------------------------------

int32_t GameData::AddSaturated(int32_t balance, int32_t amount) {
    // The 64-bit sum cannot overflow, and the result stops at 2147483647. Only the upper end is
    // capped, so this suits callers that add zero or more.
    int64_t sum = int64_t(balance) + int64_t(amount);
    return int32_t(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

void GameData::AddSoftCurrency(int32_t amount, const std::string& reason) {
    // Spending has its own method with a balance check and its own report, so a negative credit is
    // refused before anything changes. Zero passes.
    if (amount < 0) {
        eng::Log::Error("[GameData] Refused to add a negative gold amount {} ({})", amount, reason);
        return;
    }
    // Keeps the balance from before the change, so this has to come ahead of the update below.
    GlobalInfo::backupSoftCurrency = float(mData.SoftCurrency);
    mData.SoftCurrency = AddSaturated(mData.SoftCurrency, amount);
    ProfileServices::Current().EarnedCurrency(CurrencyType::GOLD, amount, reason);
    // Raised after the new balance is stored, so listeners that read it see the credited amount.
    EventOnSoftCurrencyChanged().Emit();
    Changed();
}

void GameData::AddHardCurrency(int32_t amount, const std::string& reason) {
    if (amount < 0) {
        eng::Log::Error("[GameData] Refused to add a negative diamond amount {} ({})", amount, reason);
        return;
    }
    // As with gold, the previous diamond balance is recorded before the credit is applied.
    GlobalInfo::backupHardCurrency = float(mData.HardCurrency);
    mData.HardCurrency = AddSaturated(mData.HardCurrency, amount);
    ProfileServices::Current().EarnedCurrency(CurrencyType::DIAMOND, amount, reason);
    EventOnHardCurrencyChanged().Emit();
    Changed();
}

bool GameData::UseSoftCurrency(int32_t amount, const std::string& reason) {
    if (amount < 0) {
        eng::Log::Error("[GameData] Refused to spend a negative gold amount {} ({})", amount, reason);
        return false;
    }
    // Too little gold opens the gold purchase popup and changes nothing. Callers must hand over
    // the goods only on true; a balance equal to the price is enough.
    if (mData.SoftCurrency < amount) {
        framework::CanvasManager::Push(GlobalInfo::UIPopupGoldIAP);
        return false;
    }
    GlobalInfo::backupSoftCurrency = float(mData.SoftCurrency);
    // Cannot go below zero or overflow: the checks above leave an amount between 0 and the
    // balance.
    mData.SoftCurrency -= amount;
    ProfileServices::Current().SpentCurrency(CurrencyType::GOLD, amount, reason);
    EventOnSoftCurrencyChanged().Emit();
    Changed();
    return true;
}

bool GameData::UseHardCurrency(int32_t amount, const std::string& reason) {
    if (amount < 0) {
        eng::Log::Error("[GameData] Refused to spend a negative diamond amount {} ({})", amount, reason);
        return false;
    }
    // Same contract as for gold, but a shortfall leads to the diamond purchase popup.
    if (mData.HardCurrency < amount) {
        framework::CanvasManager::Push(GlobalInfo::UIPopupDiamondIAP);
        return false;
    }
    GlobalInfo::backupHardCurrency = float(mData.HardCurrency);
    mData.HardCurrency -= amount;
    ProfileServices::Current().SpentCurrency(CurrencyType::DIAMOND, amount, reason);
    EventOnHardCurrencyChanged().Emit();
    Changed();
    return true;
}

// ---- fighters ----------------------------------------------------------------------------

CharacterSaveInfo& GameData::GetCharacterProgress(int32_t id) {
    for (CharacterSaveInfo& info : mData.CharacterProgress)
        if (info._Id == id) return info;
    // A fighter without an entry gets one filled with zeros, so even a lookup can grow the record
    // and call Changed().
    mData.CharacterProgress.emplace_back(id, 0, 0);
    Changed();
    return mData.CharacterProgress.back();
}

// Goes through GetCharacterProgress and therefore may add an entry; GetUnlockedFighters reads the
// same levels without doing so.
bool GameData::IsUnlockedFighter(int32_t id) { return GetCharacterProgress(id)._CurrentLevel > 0; }

// Returns true only when this call unlocked the fighter; false covers both an unknown id and one
// that was unlocked before.
bool GameData::UnlockFighter(int32_t id, FighterUnlockReason reason, const std::string& location) {
    ConfigFighter* table = ConfigDataManager::configFighter();
    const ConfigFighterRecord* record = table ? table->GetRecord(id) : nullptr;
    // Checked before GetCharacterProgress, so that an unknown id leaves no entry in the record.
    if (!record) {
        eng::Log::Error("[GameData] Cannot unlock fighter {}: it is not in the fighter table", id);
        return false;
    }
    CharacterSaveInfo& info = GetCharacterProgress(id);
    if (info._CurrentLevel > 0) return false;
    info.LevelUp();
    // Fighters priced 0, such as those granted by SetData, are unlocked without being reported to
    // the services.
    if (record->unlock_price > 0) ProfileServices::Current().UnlockedFighter(id, reason, location);
    EventOnCharacterUnlocked().Emit();
    Changed();
    return true;
}

std::vector<int32_t> GameData::GetUnlockedFighters() const {
    std::vector<int32_t> out;
    for (const CharacterSaveInfo& info : mData.CharacterProgress)
        if (info._CurrentLevel > 0) out.push_back(info._Id);
    return out;
}

// Counts one watched video and returns true once the count has reached the fighter's unlock_price,
// read here as a number of videos.
bool GameData::AddAdsUnlockProgress(int32_t id, const std::string& location) {
    ConfigFighter* table = ConfigDataManager::configFighter();
    const ConfigFighterRecord* record = table ? table->GetRecord(id) : nullptr;
    if (!record) {
        eng::Log::Error("[GameData] Cannot count a video toward fighter {}: it is not in the fighter table", id);
        return false;
    }
    int32_t& count = mData.AdsUnlockProgress[id];
    count = AddSaturated(count, 1);
    const int32_t watched = count;
    Changed();
    // With a price of 3, the first two videos return false and the third unlocks the fighter. The
    // count is not reset, so later videos still return true while UnlockFighter does nothing more.
    if (watched < record->unlock_price) return false;
    UnlockFighter(id, FighterUnlockReason::ADS, location);
    return true;
}

int32_t GameData::GetAdsUnlockProgress(int32_t id) const { return mData.AdsUnlockProgress.Get(id, 0); }

// ---- rewards -----------------------------------------------------------------------------

void GameData::ClaimReward(RewardType rewardType, int32_t amount, const std::string& reason,
                           const std::string& location, bool hasPopup, Callback callback) {
    // Gives the callback to one path only: the reward popup if it was requested and opened,
    // otherwise a direct call here. It captures by reference, so it must not outlive ClaimReward.
    auto finish = [&](bool popup) {
        // Without a reward popup to close, the caller's next step runs at once.
        if (popup && framework::CanvasManager::Push(GlobalInfo::UIPopupReward, {rewardType, amount, callback, reason})) return;
        if (callback) callback();
    };
    switch (rewardType) {
        case RewardType::GOLD:
        case RewardType::DIAMOND:
            // Nothing to credit, so no popup is shown either, but the callback still runs and the
            // caller's sequence goes on.
            if (amount <= 0) {
                if (callback) callback();
                return;
            }
            // Credited now, with or without the popup: the claim and its gold are saved together.
            if (rewardType == RewardType::GOLD) AddSoftCurrency(amount, reason);
            else AddHardCurrency(amount, reason);
            finish(hasPopup);
            return;
        // For this type the amount is a fighter id, not a quantity.
        case RewardType::CHARACTER: {
            FighterUnlockReason why = FighterUnlockReason::FREE;
            if (location.empty()) {
                eng::Log::Error("[GameData] Fighter reward {} granted without a location ({})", amount, reason);
            } else {
                // The comparison is case-sensitive and looks at the start only: "story_3" counts
                // as a reward, "Story_3" stays FREE. The reason affects what is reported, not
                // whether the fighter is unlocked.
                for (std::string_view prefix : {"casino", "dailyreward", "story", "tournament", "Ads Random", "totalads"})
                    if (StartsWith(location, prefix)) {
                        why = FighterUnlockReason::REWARD;
                        break;
                    }
            }
            // The result is ignored on purpose of flow: a fighter already owned still leads to the
            // popup or the callback.
            UnlockFighter(amount, why, location);
            finish(hasPopup);
            return;
        }
        case RewardType::CUSTOM:
            // The amount acts as a selector here. Only 1 has an effect, and this type never opens
            // a popup, whatever hasPopup says.
            if (amount == 1) ProfileServices::Current().RemoveAds();
            if (callback) callback();
            return;
        case RewardType::HPBOOST:
            GainBooster(BoosterType::HP, amount);
            finish(hasPopup);
            return;
        case RewardType::DMGBOOST:
            GainBooster(BoosterType::POWER, amount);
            finish(hasPopup);
            return;
        case RewardType::KIBOOST:
            GainBooster(BoosterType::KI, amount);
            finish(hasPopup);
            return;
    }
    // Each case above returns, so only a type without a case gets here. The sequence is still
    // finished so that the caller is not left waiting.
    eng::Log::Error("Unsupport reward");
    finish(hasPopup);
}

// ---- boosters ----------------------------------------------------------------------------

std::vector<int32_t>& GameData::Boosters() {
    // Repairing on each access means that an index below BoosterType::NUM is valid in the returned
    // array, even if no save has been loaded yet.
    Repair(mData.BoosterNum, size_t(BoosterType::NUM), int32_t(0));
    return *mData.BoosterNum;
}

std::vector<int32_t>& GameData::Chests() {
    // The starting chest must be set before Repair, which would fill an absent array with zeros
    // only.
    if (!mData.FreeChests) mData.FreeChests = std::vector<int32_t>{1, 0, 0, 0};
    Repair(mData.FreeChests, size_t(CharacterRarity::NUM), int32_t(0));
    return *mData.FreeChests;
}

int32_t GameData::GetBoosterNum(BoosterType type) const {
    size_t i = size_t(type);
    // A const read cannot repair the array, so a missing slot is reported as none owned.
    if (!mData.BoosterNum || i >= mData.BoosterNum->size()) return 0;
    return (*mData.BoosterNum)[i];
}

void GameData::GainBooster(BoosterType type, int32_t amount) {
    size_t i = size_t(type);
    if (i >= size_t(BoosterType::NUM)) return;
    int32_t& count = Boosters()[i];
    // Negative amounts take boosters away, down to 0. The 64-bit sum keeps a huge grant from
    // overflowing before it is cut to PermanentBoosterCount.
    count = int32_t(std::clamp<int64_t>(int64_t(count) + amount, 0, PermanentBoosterCount));
    Changed();
}

void GameData::UseBooster(BoosterType type) {
    size_t i = size_t(type);
    // A booster that is already on, or permanent, is not consumed a second time.
    if (i >= size_t(BoosterType::NUM) || IsBoosterEnabled(type)) return;
    int32_t& count = Boosters()[i];
    count = std::max(0, count - 1);
    mBoosterStates[i] = true;
    Changed();
}

bool GameData::IsBoosterEnabled(BoosterType type) const {
    size_t i = size_t(type);
    if (i >= mBoosterStates.size()) return false;
    // A permanent booster counts as enabled without having been used, so ResetCurrentBooster does
    // not switch it off.
    return mBoosterStates[i] || IsPermanentBooster(type);
}

void GameData::ResetCurrentBooster() {
    // Clears the switches only; the boosters spent by UseBooster are not given back.
    mBoosterStates = {};
    Changed();
}

// ---- story -------------------------------------------------------------------------------

void GameData::SetStoryModeProgress(int32_t progress) {
    // Progress never moves back: replaying mission 3 with progress at 5 keeps 5.
    mData.StoryModeProgress = std::max(progress, mData.StoryModeProgress);
    Changed();
}

uint8_t GameData::GetStoryMissionRank(int32_t missionId) const {
    if (!mData.StoryModeCompleteRank || missionId < 0 || size_t(missionId) >= mData.StoryModeCompleteRank->size())
        return 0;
    return (*mData.StoryModeCompleteRank)[size_t(missionId)];
}

void GameData::SetStoryMissionRank(int32_t missionId, uint8_t rank) {
    // A bad mission id is logged and dropped, whereas the getter quietly returns 0 for it.
    if (!mData.StoryModeCompleteRank || missionId < 0 || size_t(missionId) >= mData.StoryModeCompleteRank->size()) {
        eng::Log::Error("[GameData] Story mission {} is outside the saved story", missionId);
        return;
    }
    uint8_t& best = (*mData.StoryModeCompleteRank)[size_t(missionId)];
    if (rank > best) {
        // Only the improvement is added, so the total stays equal to the sum of the best ranks:
        // going from 1 to 3 adds 2. It must come before best is overwritten.
        TotalStoryStar += rank - best;
        best = rank;
    }
    Changed();
}

int16_t GameData::GetStoryMissionPlayTime(int32_t missionId) const {
    if (!mData.StoryModePlayTime || missionId < 0 || size_t(missionId) >= mData.StoryModePlayTime->size()) return 0;
    return (*mData.StoryModePlayTime)[size_t(missionId)];
}

void GameData::AddStoryMissionPlayTime(int32_t missionId) {
    if (!mData.StoryModePlayTime || missionId < 0 || size_t(missionId) >= mData.StoryModePlayTime->size()) {
        eng::Log::Error("[GameData] Story mission {} is outside the saved story", missionId);
        return;
    }
    int16_t& plays = (*mData.StoryModePlayTime)[size_t(missionId)];
    // Stops at 32767, since one more play would not fit the 16-bit counter.
    if (plays < std::numeric_limits<int16_t>::max()) ++plays;
    Changed();
}

// ---- battles and choices -----------------------------------------------------------------

void GameData::StartBattle() {
    mData.MatchCount = AddSaturated(mData.MatchCount, 1);
    Changed();
}

void GameData::WinBattle() {
    mData.WinRecord = AddSaturated(mData.WinRecord, 1);
    Changed();
}

void GameData::LoseBattle() {
    mData.LostRecord = AddSaturated(mData.LostRecord, 1);
    Changed();
}

void GameData::SetCurrentGameMode(GameMode mode) {
    mData.CurrentGameMode = mode;
    Changed();
}

namespace {
// The chosen mission lives in an engine slot rather than the record, so it is not saved and stays
// empty until SetCurrentStoryMission is called.
struct StoryMissionSlot {
    std::optional<StoryModeMission> current;
};
struct StoryPackSlot {
    GameData::StoryPackCounter counter;
};
}  // namespace

GameData::StoryPackCounter& GameData::StoryPackOffer() { return eng::Runtime::Current().Slot<StoryPackSlot>().counter; }

const std::optional<StoryModeMission>& GameData::CurrentStoryMission() {
    return eng::Runtime::Current().Slot<StoryMissionSlot>().current;
}

void GameData::SetCurrentStoryMission(const StoryModeMission& mission) {
    eng::Runtime::Current().Slot<StoryMissionSlot>().current = mission;
}

GameDifficult GameData::GetDifficulty(GameMode mode) const {
    size_t i = size_t(mode);
    if (!mData.ModeDifficult || i >= mData.ModeDifficult->size()) return GameDifficult::EASY;
    return (*mData.ModeDifficult)[i];
}

void GameData::SetDifficulty(GameMode mode, GameDifficult newDifficulty) {
    size_t i = size_t(mode);
    Repair(mData.ModeDifficult, size_t(kGameModeCount), GameDifficult::EASY);
    // Relies on the repair above for a present array. Choosing the same difficulty again returns
    // early and does not call Changed().
    if (i >= mData.ModeDifficult->size() || (*mData.ModeDifficult)[i] == newDifficulty) return;
    (*mData.ModeDifficult)[i] = newDifficulty;
    Changed();
}

const std::vector<int32_t>& GameData::LastSelectFighter() const {
    // Static because the method returns a reference, which has to stay valid after the call.
    static const std::vector<int32_t> kNone{-1};
    return mData.LastSelectFighters ? *mData.LastSelectFighters : kNone;
}

void GameData::SetLastSelectFighter(const std::vector<int32_t>& fighters) {
    if (!mData.LastSelectFighters) mData.LastSelectFighters = std::vector<int32_t>{-1};
    std::vector<int32_t>& saved = *mData.LastSelectFighters;
    // Copies only as many entries as both lists have, so the saved length never changes: with one
    // slot, {7, 9} stores 7, and an empty list keeps the old choice.
    for (size_t i = 0; i < std::min(saved.size(), fighters.size()); ++i) saved[i] = fighters[i];
    Changed();
}

void GameData::SetLastBuySingleFighter(int32_t id) {
    mData.LastBuySingleFighter = id;
    Changed();
}

// ---- settings and flags ------------------------------------------------------------------

void GameData::SetSoundStatus(float volume) {
    mData.SoundVolumeStatus = volume;
    Changed();
}
void GameData::SetMusicStatus(float volume) {
    mData.MusicVolumeStatus = volume;
    Changed();
}
void GameData::SetVibrationStatus(bool on) {
    mData.VibrationStatus = on;
    Changed();
}
void GameData::SetRateStatus(bool rated) {
    mData.RateStatus = rated;
    Changed();
}
void GameData::SetIsDoneTutorial(bool done) {
    mData.IsDoneTutorial = done;
    Changed();
}
void GameData::SetIsTournamentTutorial(bool on) {
    mData.IsTournamentTutorial = on;
    Changed();
}
void GameData::SetLocalPushHeroClaimed(bool claimed) {
    mData.LocalPushHeroClaimed = claimed;
    Changed();
}
void GameData::SetActiveCommingSoonPopup(bool active) {
    mData.IsActiveCommingSoonPopup = active;
    Changed();
}
void GameData::IncreaseCurrentSession() {
    mData.SessionNumber = AddSaturated(mData.SessionNumber, 1);
    Changed();
}

void GameData::CompleteTutorial(int32_t step, bool skip) {
    if (mData.TutorialStep <= 4) {
        // Stores the step to show next. Finishing step 1 stores 2; finishing step 3 stores 4 and,
        // being above 2, also reports the whole tutorial as completed.
        mData.TutorialStep = step + 1;
        ProfileServices& services = ProfileServices::Current();
        services.TutorialStepEnded(step, skip);
        if (step > 2) services.TutorialCompleted();
    }
    Changed();
}

// ---- timers ------------------------------------------------------------------------------

void GameData::UseFreeCasino(int32_t cooldownSeconds) {
    // Widened before multiplying because the clock is in milliseconds: 3000000 seconds would
    // overflow 32 bits. The runtime time and its saved text are set together so that a reload
    // restores the same moment.
    mNextCasinoTime = framework::Utility::GetCurrentTime() + int64_t(cooldownSeconds) * 1000;
    mData.NextCasinoTime = FormatDateTime(mNextCasinoTime);
    Changed();
}

void GameData::UseFreeGold(int32_t cooldownSeconds) {
    mNextFreeGoldTime = framework::Utility::GetCurrentTime() + int64_t(cooldownSeconds) * 1000;
    mData.NextFreeGoldTime = FormatDateTime(mNextFreeGoldTime);
    Changed();
}

void GameData::UseFreeDiamond(int32_t cooldownSeconds) {
    mNextFreeDiamondTime = framework::Utility::GetCurrentTime() + int64_t(cooldownSeconds) * 1000;
    mData.NextFreeDiamondTime = FormatDateTime(mNextFreeDiamondTime);
    Changed();
}

void GameData::UseSpecialOffer(int32_t cooldownHours) {
    // This cooldown is in hours, unlike the gift timers: 24 gives 24 * 3600 * 1000 = 86400000 ms.
    mSpecialOfferTime = framework::Utility::GetCurrentTime() + int64_t(cooldownHours) * 3600 * 1000;
    mData.SpecialOfferTime = FormatDateTime(mSpecialOfferTime);
    Changed();
}

// ---- free chests -------------------------------------------------------------------------

int32_t GameData::GetFreeChestAmount(CharacterRarity rarity) const {
    size_t i = size_t(rarity);
    if (!mData.FreeChests || i >= mData.FreeChests->size()) return 0;
    int32_t stored = (*mData.FreeChests)[i];
    // A Common chest becomes available again by time alone. Once the cooldown has passed, 0 stored
    // is reported as 1 without writing it to the record.
    if (rarity == CharacterRarity::Common && stored <= 0)
        return mNextChestTime <= framework::Utility::GetCurrentTime() ? 1 : stored;
    return stored;
}

void GameData::UseFreeChest(CharacterRarity rarity) {
    size_t i = size_t(rarity);
    if (i >= size_t(CharacterRarity::NUM)) return;
    int32_t& count = Chests()[i];
    // The chest granted by time is not stored, so opening it finds 0 here and the floor keeps the
    // count from going negative.
    count = std::max(0, count - 1);
    // The cooldown starts when the last Common chest is used: from 2 to 1 leaves the timer alone,
    // from 1 to 0 starts it.
    if (rarity == CharacterRarity::Common && count <= 0) {
        count = 0;
        mNextChestTime = framework::Utility::GetCurrentTime() + int64_t(FreeChestCooldownTime) * 1000;
        mData.NextFreeChestTime = FormatDateTime(mNextChestTime);
    }
    Changed();
}

void GameData::AddFreeChest(CharacterRarity rarity, int32_t amount) {
    size_t i = size_t(rarity);
    if (i >= size_t(CharacterRarity::NUM)) return;
    int32_t& count = Chests()[i];
    // A negative amount removes chests, down to 0. The Common cooldown is not touched here.
    count = int32_t(std::clamp<int64_t>(int64_t(count) + amount, 0, std::numeric_limits<int32_t>::max()));
    Changed();
}

// ---- lucky wheel -------------------------------------------------------------------------

void GameData::AddCasinoSpinTime(int32_t amount) {
    // Also used for spending: a negative amount takes spins away and stops at 0.
    mData.CasinoSpinTime =
        int32_t(std::clamp<int64_t>(int64_t(mData.CasinoSpinTime) + amount, 0, std::numeric_limits<int32_t>::max()));
    Changed();
    EventOnCasinoSpinUpdated().Emit();
}

// Replaces the whole list, so prizes still pending are lost unless the caller pays them first.
void GameData::SetPendingCasinoPrizes(std::vector<CasinoPrize> prizes) {
    mData.PendingCasinoPrizes = std::move(prizes);
    Changed();
}

std::optional<CasinoPrize> GameData::TakePendingCasinoPrize() {
    if (mData.PendingCasinoPrizes.empty()) return std::nullopt;
    CasinoPrize prize = std::move(mData.PendingCasinoPrizes.front());
    // The prize leaves the record before the caller pays it, so a repeated call cannot hand out
    // the same one twice. Prizes come out in the order they were stored.
    mData.PendingCasinoPrizes.erase(mData.PendingCasinoPrizes.begin());
    Changed();
    return prize;
}

void GameData::PayPendingCasinoPrizes() {
    // Pays until the list is empty, without popups or callbacks, so several prizes can be credited
    // in one go.
    while (std::optional<CasinoPrize> prize = TakePendingCasinoPrize())
        ClaimReward(prize->type, prize->amount, prize->reason, prize->location, false, {});
}

void GameData::AddCasinoSpecialStepClaim() {
    mData.CasinoSpecialStepClaim = AddSaturated(mData.CasinoSpecialStepClaim, 1);
    Changed();
}

// ---- advert gifts ------------------------------------------------------------------------

void GameData::ClaimOneAdsGift() {
    mData.AdsGiftClaimed = AddSaturated(mData.AdsGiftClaimed, 1);
    Changed();
    EventOnAdsGiftClaimed().Emit();
}

void GameData::ResetClaimADSGift() {
    mData.AdsGiftClaimed = 0;
    Changed();
    EventOnAdsGiftClaimed().Emit();
}

void GameData::AddTimeToRewardADSGift(int32_t value) {
    // Sets the remaining time outright instead of adding to it; a negative value becomes 0.
    mData.timeToRewardADSGift = std::max(0, value);
    Changed();
}

void GameData::UseTimeToRewardADSGift(int32_t value) {
    // Using more time than is left gives 0, and a negative value lengthens the wait, up to the
    // int32 maximum.
    mData.timeToRewardADSGift =
        int32_t(std::clamp<int64_t>(int64_t(mData.timeToRewardADSGift) - value, 0, std::numeric_limits<int32_t>::max()));
    Changed();
}

// ---- purchases ---------------------------------------------------------------------------

int32_t GameData::GetPurchaseTime(const std::string& packName) const { return mData.PurchaseData.Get(packName, 0); }

void GameData::PurchasePackage(const std::string& packName) {
    int32_t& count = mData.PurchaseData[packName];
    count = AddSaturated(count, 1);
    Changed();
}

// ---- advert-paid pack promotion ----------------------------------------------------------

void GameData::RecheckAdPack() {
    const AdsPackSwitches remote = ProfileServices::Current().AdsPack();
    AdsPackProgress& promo = mData.PromoAdsPackProgress;
    // While the remote switch is off the state is frozen, though the end time keeps approaching;
    // an ended promotion does not start again.
    if (!remote.available || promo.ended) return;
    if (!promo.started) {
        if (DailyTaskManager::I()->PlayedDay() < remote.availableDay) return;
        promo.startTime = ToFileTimeUtc(framework::TimeServer::CurrentDateTime());
        promo.started = true;
        Changed();
    }
    // Computed once per loaded record, so a later change of hourLimit has no effect until the next
    // load. A limit of 48 hours adds 172800000 ms to the start.
    if (!mHasParseAdsPromoDate) {
        mAdsPromoEndDate = FromFileTimeUtc(promo.startTime) + int64_t(remote.hourLimit) * 3600 * 1000;
        mHasParseAdsPromoDate = true;
    }
    // The exact end moment already counts as over, matching the strict comparison in
    // IsAdsPromoRunning.
    if (framework::TimeServer::CurrentDateTime() >= mAdsPromoEndDate) {
        promo.ended = true;
        Changed();
    }
}

bool GameData::IsAdsPromoRunning() const {
    const AdsPackProgress& promo = mData.PromoAdsPackProgress;
    // Stays false after a load until RecheckAdPack has worked out the end date, even if the saved
    // promotion is running.
    return promo.started && !promo.ended && mHasParseAdsPromoDate &&
           framework::TimeServer::CurrentDateTime() < mAdsPromoEndDate;
}

int32_t GameData::GetAdsPromoPackWatched(const std::string& packName) const {
    return mData.PromoAdsPackProgress.adsWatched.Get(packName, 0);
}

void GameData::OnWatchAdsPromoPack(const std::string& packName) {
    int32_t& watched = mData.PromoAdsPackProgress.adsWatched[packName];
    watched = AddSaturated(watched, 1);
    Changed();
}

bool GameData::ClaimAdsPromoPack(const std::string& packName, const std::string& location) {
    ProfileServices& services = ProfileServices::Current();
    const std::optional<PromoPack> package = services.UnownedActivePack(packName);
    const std::optional<int32_t> price = services.AdsPackPrice(packName);
    // The pack must be active, not yet owned, and have a price in videos that the watched count
    // has reached. Nothing is granted or reset on failure.
    if (!package || !price || GetAdsPromoPackWatched(packName) < *price) return false;

    // Only the first claim of a gold or diamond pack is doubled. This is decided before
    // PurchasePackage below, which raises the count being tested.
    const bool doubled = (package->packageName.find("diamondpack") != std::string::npos ||
                          package->packageName.find("goldpack") != std::string::npos) &&
                         GetPurchaseTime(packName) <= 0;
    for (const PromoPack::Reward& reward : package->rewards) {
        // A first-time reward of 500 becomes 1000; the saturating sum keeps a very large one
        // within int32.
        const int32_t amount = doubled ? AddSaturated(reward.amount, reward.amount) : reward.amount;
        if (reward.name == "removeads") {
            services.RemoveAds();
        } else if (reward.name == "doublegold") {
            services.GrantDoubleGold();
        } else if (reward.name == "doublediamond") {
            services.GrantDoubleDiamond();
        } else if (reward.name == "character") {
            // Uses the raw reward.amount because it is a fighter id, and doubling it would name
            // another fighter.
            UnlockFighter(reward.amount, FighterUnlockReason::ADS, location);
        } else if (reward.name == "diamond") {
            ClaimReward(RewardType::DIAMOND, amount, "ads_pack", location, true, {});
        } else if (reward.name == "gold") {
            ClaimReward(RewardType::GOLD, amount, "ads_pack", location, true, {});
        } else if (reward.name == "boosterpack") {
            // Grants a very large number of each booster and leaves GainBooster to cut it to its
            // cap.
            for (BoosterType b : {BoosterType::POWER, BoosterType::HP, BoosterType::KI}) GainBooster(b, 9999999);
        }
    }
    PurchasePackage(packName);
    // Starts the video count over, so another claim needs the full price again.
    mData.PromoAdsPackProgress.adsWatched[packName] = 0;
    services.ClaimedAdsPack(packName);
    // Comes after the purchase has been counted, so that the refresh works from the updated
    // profile.
    services.RefreshOwnedPacks();
    Changed();
    return true;
}

}  // namespace core
