#pragma once
// The player profile: currencies, owned fighters and their levels, story progress and stars, mode
// and difficulties, boosters, tutorial progress, settings, and the timers and counters of the free
// gifts and promotions. One save module ("SaveGameData", mandatory group); its whole state is one
// plain record written as JSON. Every write marks the module changed; main thread only.
//
// Gold and diamonds are credited the moment a reward is granted, popup or not, so the balance is
// saved together with the claim that earned it; reward popups and flying coins only animate.
// Amounts to add or spend must not be negative (refused and logged); balances saturate at the
// 32-bit maximum. Counts that go down (boosters, chests, timed gifts, spins, pieces) stop at 0.
// Date-times are stored as ISO-8601 UTC text ("2026-12-26T05:04:00Z").
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ConfigStoryMode.h"
#include "core/Enums.h"
#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "framework/ISaveData.h"
#include "framework/Singleton.h"
#include "framework/Utility.h"

namespace core {

// One fighter's saved level (0 = locked, 1..MaxLevel owned) and upgrade pieces.
class CharacterSaveInfo {
public:
    static constexpr int32_t MaxLevel = 30;

    CharacterSaveInfo() = default;
    CharacterSaveInfo(int32_t id, int32_t level, int32_t piece) : _Id(id), _CurrentLevel(level), _CurrentPiece(piece) {}

    int32_t Id() const { return _Id; }
    int32_t CurrentLevel() const { return _CurrentLevel; }
    int32_t CurrentPiece() const { return _CurrentPiece; }
    void AddPiece(int32_t n);
    // Never below 0 pieces.
    void UsePiece(int32_t n);
    void LevelUp() {
        if (_CurrentLevel < MaxLevel) ++_CurrentLevel;
    }

    int32_t _Id = 0;
    int32_t _CurrentLevel = 0;
    int32_t _CurrentPiece = 0;
};
ENG_JSON_RECORD(CharacterSaveInfo, _Id, _CurrentLevel, _CurrentPiece)

// Progress of the advert-paid pack promotion.
struct AdsPackProgress {
    int64_t startTime = 0;  // window start, UTC file time (100 ns ticks since 1601-01-01)
    bool started = false;
    bool ended = false;
    eng::JsonMap<std::string, int32_t> adsWatched;
};
ENG_JSON_RECORD(AdsPackProgress, startTime, started, ended, adsWatched)

// A lucky-wheel prize that has been paid for but not handed over yet: the wheel records it the
// moment the spin is bought, shows it with the spin, and then claims it. A record left over
// (the game closed during the spin) is claimed at the next start.
struct CasinoPrize {
    RewardType type = RewardType::GOLD;
    int32_t amount = 0;
    std::string reason;
    std::string location;
    bool operator==(const CasinoPrize&) const = default;
};
ENG_JSON_RECORD(CasinoPrize, type, amount, reason, location)

class GameData : public framework::Singleton<GameData>, public framework::ISaveData {
public:
    static constexpr int32_t CURRENT_SAVE_VERSION = 4;
    static constexpr int32_t DayCooldownTime = 24;          // hours
    static constexpr int32_t FreeChestCooldownTime = 86400;  // seconds
    static constexpr int32_t MaxAdsGift = 3;
    static constexpr int32_t MinStoryMissions = 72;
    static constexpr int32_t PermanentBoosterCount = 999999;
    static constexpr const char* SaveKey = "SaveGameData";

    struct SaveGameData {
        int32_t SAVE_VERSION = CURRENT_SAVE_VERSION;
        int32_t SoftCurrency = 0;
        int32_t HardCurrency = 0;
        int32_t WinRecord = 0;
        int32_t LostRecord = 0;
        std::optional<std::vector<int32_t>> BoosterNum;
        std::vector<CharacterSaveInfo> CharacterProgress;
        std::optional<std::vector<int32_t>> FreeChests;
        std::string NextFreeChestTime;
        int32_t MatchCount = 0;
        int32_t LastBuySingleFighter = -1;
        eng::JsonMap<int32_t, int32_t> AdsUnlockProgress;
        int32_t StoryModeProgress = 0;
        std::optional<std::vector<uint8_t>> StoryModeCompleteRank;
        std::optional<std::vector<int16_t>> StoryModePlayTime;
        int32_t StoryBonusClaimed = 0;
        std::vector<int32_t> UnlockedFighter;
        bool RateStatus = false;
        float SoundVolumeStatus = 0.5f;
        float MusicVolumeStatus = 0.5f;
        bool VibrationStatus = true;
        GameMode CurrentGameMode = GameMode::STORY;
        std::optional<std::vector<GameDifficult>> ModeDifficult;
        std::optional<std::vector<int32_t>> LastSelectFighters;
        bool IsDoneTutorial = false;
        bool IsTournamentTutorial = true;
        int32_t TutorialStep = 0;
        int32_t SessionNumber = 0;
        eng::JsonMap<std::string, int32_t> PurchaseData;
        std::string NextFreeGoldTime;
        std::string NextFreeDiamondTime;
        int32_t AdsGiftClaimed = 0;
        int32_t timeToRewardADSGift = 2;
        std::string NextCasinoTime;
        int32_t CasinoSpinTime = 0;
        int32_t CasinoSpecialStepClaim = 0;
        bool LocalPushHeroClaimed = false;
        bool IsActiveCommingSoonPopup = false;
        std::string SpecialOfferTime;
        AdsPackProgress PromoAdsPackProgress;
        std::vector<CasinoPrize> PendingCasinoPrizes;
    };

    // ---- class-wide events (per engine), raised after the state changed ----
    static eng::Signal<>& EventOnSoftCurrencyChanged();
    static eng::Signal<>& EventOnHardCurrencyChanged();
    static eng::Signal<>& EventOnCharacterUnlocked();
    static eng::Signal<>& EventOnCasinoSpinUpdated();
    static eng::Signal<>& EventOnAdsGiftClaimed();
    static eng::Signal<>& EventOnPackOwnedUpdated();
    // Raised by the reward popup when it closes: gold (true) or diamonds, amount, reason. The amount
    // is already credited; handlers only animate.
    static eng::Signal<bool, int32_t, std::string>& EventOnMoneyJumpsUpdated();
    static eng::Signal<>& EventOnFirework();

    // ---- save module ----
    eng::Json GetData() override;
    bool SetData(const std::string& data) override;
    // Hands over the wheel prizes a closed game left unclaimed.
    void OnAllDataLoaded() override { PayPendingCasinoPrizes(); }
    void RegisterSaveData() override;
    // Sizes the two story arrays to the current story exactly.
    void SetConfigStory(bool dataChange);
    // The record (valid after SetData).
    SaveGameData& Data() { return mData; }
    const SaveGameData& Data() const { return mData; }
    bool HasData() const { return mHasData; }

    // Sum of the stars of every story mission.
    int32_t TotalStoryStar = 0;

    // ---- currencies ----
    int32_t GetSoftCurrency() const { return mData.SoftCurrency; }
    int32_t GetHardCurrency() const { return mData.HardCurrency; }
    void AddSoftCurrency(int32_t amount, const std::string& reason);
    void AddHardCurrency(int32_t amount, const std::string& reason);
    // False (opening the shop popup) when the balance is short.
    bool UseSoftCurrency(int32_t amount, const std::string& reason);
    bool UseHardCurrency(int32_t amount, const std::string& reason);

    // ---- fighters ----
    // The fighter's entry, appended (locked) when missing. The reference is valid until the next
    // entry is appended.
    CharacterSaveInfo& GetCharacterProgress(int32_t id);
    bool IsUnlockedFighter(int32_t id);
    bool UnlockFighter(int32_t id, FighterUnlockReason reason, const std::string& location);
    std::vector<int32_t> GetUnlockedFighters() const;
    bool AddAdsUnlockProgress(int32_t id, const std::string& location);
    int32_t GetAdsUnlockProgress(int32_t id) const;

    // ---- rewards ----
    using Callback = std::function<void()>;
    void ClaimReward(RewardType rewardType, int32_t amount, const std::string& reason, const std::string& location,
                     bool hasPopup, Callback callback);

    // ---- boosters ----
    int32_t GetBoosterNum(BoosterType type) const;
    bool HasBooster(BoosterType type) const { return GetBoosterNum(type) > 0; }
    bool IsPermanentBooster(BoosterType type) const { return GetBoosterNum(type) > PermanentBoosterCount - 1; }
    void GainBooster(BoosterType type, int32_t amount);
    void UseBooster(BoosterType type);
    bool IsBoosterEnabled(BoosterType type) const;
    void ResetCurrentBooster();

    // ---- story ----
    int32_t GetStoryModeProgress() const { return mData.StoryModeProgress; }
    void SetStoryModeProgress(int32_t progress);
    uint8_t GetStoryMissionRank(int32_t missionId) const;
    void SetStoryMissionRank(int32_t missionId, uint8_t rank);
    int16_t GetStoryMissionPlayTime(int32_t missionId) const;
    void AddStoryMissionPlayTime(int32_t missionId);

    // ---- battles and choices ----
    void StartBattle();
    void WinBattle();
    void LoseBattle();
    int32_t GetMatchCount() const { return mData.MatchCount; }
    int32_t GetWinCount() const { return mData.WinRecord; }
    GameMode CurrentGameMode() const { return mData.CurrentGameMode; }
    void SetCurrentGameMode(GameMode mode);
    // The story mission of the next fight, kept beside the mode for the running engine (not saved);
    // the story map sets it. Nothing before one is chosen.
    static const std::optional<StoryModeMission>& CurrentStoryMission();
    static void SetCurrentStoryMission(const StoryModeMission& mission);
    // The story map's pack offer after a doubled story reward (for the running engine, not saved):
    // the story result adds 1 to TimeToShowPack and sets IsShowPack; the pack popups clear
    // IsShowPack when they open; the story map reads both when it opens.
    struct StoryPackCounter {
        int32_t TimeToShowPack = 0;
        bool IsShowPack = false;
    };
    static StoryPackCounter& StoryPackOffer();
    GameDifficult GetDifficulty(GameMode mode) const;
    void SetDifficulty(GameMode mode, GameDifficult newDifficulty);
    const std::vector<int32_t>& LastSelectFighter() const;
    void SetLastSelectFighter(const std::vector<int32_t>& fighters);
    int32_t GetLastBuySingleFighter() const { return mData.LastBuySingleFighter; }
    void SetLastBuySingleFighter(int32_t id);

    // ---- settings and flags ----
    float GetSoundStatus() const { return mData.SoundVolumeStatus; }
    void SetSoundStatus(float volume);
    float GetMusicStatus() const { return mData.MusicVolumeStatus; }
    void SetMusicStatus(float volume);
    bool GetVibrationStatus() const { return mData.VibrationStatus; }
    void SetVibrationStatus(bool on);
    bool RateStatus() const { return mData.RateStatus; }
    void SetRateStatus(bool rated);
    bool IsDoneTutorial() const { return mData.IsDoneTutorial; }
    void SetIsDoneTutorial(bool done);
    bool IsTournamentTutorial() const { return mData.IsTournamentTutorial; }
    void SetIsTournamentTutorial(bool on);
    bool LocalPushHeroClaimed() const { return mData.LocalPushHeroClaimed; }
    void SetLocalPushHeroClaimed(bool claimed);
    bool GetActiveCommingSoonPopup() const { return mData.IsActiveCommingSoonPopup; }
    void SetActiveCommingSoonPopup(bool active);
    int32_t GetCurrentSessionNumber() const { return mData.SessionNumber; }
    void IncreaseCurrentSession();

    // ---- tutorial ----
    int32_t GetTutorialStep() const { return mData.TutorialStep; }
    void CompleteTutorial(int32_t step, bool skip);

    // ---- timers (UTC) ----
    void UseFreeCasino(int32_t cooldownSeconds);
    void UseFreeGold(int32_t cooldownSeconds);
    void UseFreeDiamond(int32_t cooldownSeconds);
    void UseSpecialOffer(int32_t cooldownHours);
    framework::DateTime NextCasinoTime() const { return mNextCasinoTime; }
    void SetNextCasinoTime(framework::DateTime t) { mNextCasinoTime = t; }
    framework::DateTime NextFreeGoldTime() const { return mNextFreeGoldTime; }
    void SetNextFreeGoldTime(framework::DateTime t) { mNextFreeGoldTime = t; }
    framework::DateTime NextFreeDiamondTime() const { return mNextFreeDiamondTime; }
    void SetNextFreeDiamondTime(framework::DateTime t) { mNextFreeDiamondTime = t; }
    framework::DateTime NextChestTime() const { return mNextChestTime; }
    void SetNextChestTime(framework::DateTime t) { mNextChestTime = t; }
    framework::DateTime SpecialOfferTime() const { return mSpecialOfferTime; }
    void SetSpecialOfferTime(framework::DateTime t) { mSpecialOfferTime = t; }

    // ---- free chests ----
    int32_t GetFreeChestAmount(CharacterRarity rarity) const;
    void UseFreeChest(CharacterRarity rarity);
    void AddFreeChest(CharacterRarity rarity, int32_t amount);

    // ---- lucky wheel ----
    int32_t CasinoSpinTime() const { return mData.CasinoSpinTime; }
    // Adds (or, negative, removes down to 0) spins, then raises EventOnCasinoSpinUpdated.
    void AddCasinoSpinTime(int32_t amount);
    int32_t CasinoSpecialStepClaim() const { return mData.CasinoSpecialStepClaim; }
    void AddCasinoSpecialStepClaim();
    // Prizes paid for and not yet claimed, in the order they are to be handed over. Setting them
    // replaces what is there (the wheel runs one spin at a time).
    const std::vector<CasinoPrize>& PendingCasinoPrizes() const { return mData.PendingCasinoPrizes; }
    void SetPendingCasinoPrizes(std::vector<CasinoPrize> prizes);
    // Removes and gives the first pending prize; nothing when none is left. The caller claims it
    // in the same frame, so a save holds either the record or its claim, never both or neither.
    std::optional<CasinoPrize> TakePendingCasinoPrize();
    // Claims every pending prize at once, without popups, and clears the list.
    void PayPendingCasinoPrizes();

    // ---- advert gifts ----
    int32_t GetAdsGiftClaimed() const { return mData.AdsGiftClaimed; }
    bool CanClaimAdsGift() const { return mData.AdsGiftClaimed < MaxAdsGift; }
    void ClaimOneAdsGift();
    void ResetClaimADSGift();
    bool CanClaimTimeAdsGift() const { return mData.timeToRewardADSGift > 0; }
    int32_t GetTimeToRewardADSGift() const { return mData.timeToRewardADSGift; }
    // Sets the count (it does not add).
    void AddTimeToRewardADSGift(int32_t value);
    void UseTimeToRewardADSGift(int32_t value);

    // ---- purchases ----
    int32_t GetPurchaseTime(const std::string& packName) const;
    void PurchasePackage(const std::string& packName);

    // ---- advert-paid pack promotion ----
    void RecheckAdPack();
    bool IsAdsPromoRunning() const;
    int32_t GetAdsPromoPackWatched(const std::string& packName) const;
    void OnWatchAdsPromoPack(const std::string& packName);
    bool ClaimAdsPromoPack(const std::string& packName, const std::string& location);
    framework::DateTime AdsPromoEndDate() const { return mAdsPromoEndDate; }
    void SetAdsPromoEndDate(framework::DateTime t) {
        mAdsPromoEndDate = t;
        mHasParseAdsPromoDate = true;
    }

    // ---- date-time text and file times ----
    static std::string FormatDateTime(framework::DateTime t);
    static std::optional<framework::DateTime> ParseDateTime(const std::string& text);
    static int64_t ToFileTimeUtc(framework::DateTime t);
    static framework::DateTime FromFileTimeUtc(int64_t fileTime);

private:
    friend class framework::Singleton<GameData>;
    GameData() = default;
    void Changed() { SetDataChanged(true); }
    static int32_t AddSaturated(int32_t balance, int32_t amount);
    std::vector<int32_t>& Boosters();
    std::vector<int32_t>& Chests();

    SaveGameData mData;
    bool mHasData = false;
    std::array<bool, 3> mBoosterStates{};
    framework::DateTime mNextCasinoTime = 0;
    framework::DateTime mNextFreeGoldTime = 0;
    framework::DateTime mNextFreeDiamondTime = 0;
    framework::DateTime mNextChestTime = 0;
    framework::DateTime mSpecialOfferTime = 0;
    framework::DateTime mAdsPromoEndDate = 0;
    bool mHasParseAdsPromoDate = false;
};

ENG_JSON_RECORD(GameData::SaveGameData, SAVE_VERSION, SoftCurrency, HardCurrency, WinRecord, LostRecord, BoosterNum,
                CharacterProgress, FreeChests, NextFreeChestTime, MatchCount, LastBuySingleFighter, AdsUnlockProgress,
                StoryModeProgress, StoryModeCompleteRank, StoryModePlayTime, StoryBonusClaimed, UnlockedFighter,
                RateStatus, SoundVolumeStatus, MusicVolumeStatus, VibrationStatus, CurrentGameMode, ModeDifficult,
                LastSelectFighters, IsDoneTutorial, IsTournamentTutorial, TutorialStep, SessionNumber, PurchaseData,
                NextFreeGoldTime, NextFreeDiamondTime, AdsGiftClaimed, timeToRewardADSGift, NextCasinoTime,
                CasinoSpinTime, CasinoSpecialStepClaim, LocalPushHeroClaimed, IsActiveCommingSoonPopup,
                SpecialOfferTime, PromoAdsPackProgress, PendingCasinoPrizes)

}  // namespace core
