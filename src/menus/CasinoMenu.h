#pragma once
// The lucky wheel ("CasinoMenu", Menu layer): eight prize slots on a wheel the player spins free
// once every ten minutes, for 30 gold, for a rewarded video, or ten times at once for 60 diamonds.
//
// Prize tables. Three built-in tables of eight slots live with the running engine: the wheel's own
// (sCharacterCasino, with a fighter and remove-ads on it), the free random gift's
// (sCharacterFreeRandom, never rewritten) and the currency-only one (sCurrencyCasino). A prize the
// player can no longer use (a fighter owned, adverts removed) is rewritten to the currency table's
// prize of that slot, and once no fighter or remove-ads prize is left the wheel draws from the
// currency table. The remote configuration's wheel rates replace the chances of sCharacterCasino
// (the tables follow GameRemoteConfig::EventOnCasinoRatesChanged and its last CasinoRates).
// Draws take a whole number in [0, 100000) from the engine's seeded generator and walk the chances.
//
// Paying. A spin's prize is drawn and recorded in the profile (GameData::PendingCasinoPrizes) the
// moment the spin is paid for, so the save holds the spend and the prize together; the eight
// seconds of the spin only show it. The prize is then claimed (doubled after a video for gold and
// diamonds when a video is available). A record left by a game closed during a spin is paid at
// the next start, or when this screen closes. The spin flag (every button and the back key wait)
// stays set until the payout is done.
//
// Ten-spin. Ten draws at once under per-slot limits (DiamondLimit, GoldLimit), paid together
// without popups and listed in "Popup/Casino10XSpinPopup". Milestones pay diamonds at 10, 30 and
// 80 counted spins and the special fighter at 150.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ConfigFighter.h"
#include "core/Enums.h"
#include "core/GameData.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "engine/tween/TweenRef.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class AudioSource;
class Button;
class Image;
class RectTransform;
class SceneObject;
class Text;
class UIAnimator;
}  // namespace eng

namespace fighter {
class FighterPortrait;
}

namespace menus {

class CasinoRewardItem;
class CasinoSpecialRewardItem;

class CasinoMenu : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "CasinoMenu";
    static constexpr int kSlotCount = 8;
    static constexpr int32_t kChanceTotal = 100000;
    static constexpr int32_t kFreeSpinCooldown = 600;
    static constexpr int32_t kGoldSpinPrice = 30;
    static constexpr int32_t kTenSpinPrice = 60;
    static constexpr int kTenSpinCount = 10;
    static constexpr float kSpinSeconds = 8;
    static constexpr float kStopJitter = 12;
    static constexpr int32_t kSpinMissionId = 4;
    static constexpr int32_t kSpecialFighterId = 10;
    static constexpr int32_t kNoNextCondition = 999999999;
    static constexpr const char* TenSpinReason = "casino_diamond";

    enum class SpinType : int32_t { FreeSpin = 0, DiamondSpin = 1, VideoSpin = 2, ZenniSpin = 3 };
    // The reason text of a spin's claims ("casino_free", "casino_diamond", "casino_ads",
    // "casino_coin", else "casino_unknown").
    static std::string SpinCode(SpinType type);
    // "FreeSpin", "DiamondSpin", "VideoSpin", "ZenniSpin".
    static std::string SpinTypeName(SpinType type);

    // One prize slot.
    class CasinoRewardConfig {
    public:
        CasinoRewardConfig() = default;
        CasinoRewardConfig(core::RewardType rewardType, int32_t amount, int32_t weight)
            : type(rewardType), chance(weight), mOriginAmount(amount) {}
        core::RewardType type = core::RewardType::GOLD;
        int32_t chance = 0;
        // The amount shown and paid: gold and diamonds doubled while their double pack is owned.
        int32_t amount() const;
        int32_t originAmount() const { return mOriginAmount; }
        void SetOriginAmount(int32_t amount) { mOriginAmount = amount; }
        void ChangeReward(core::RewardType newType, int32_t amount) {
            type = newType;
            mOriginAmount = amount;
        }

    private:
        int32_t mOriginAmount = 0;
    };
    using RewardTable = std::array<CasinoRewardConfig, kSlotCount>;

    // ---- the tables (per engine, built on first use) ----
    static RewardTable& sCharacterCasino();
    static RewardTable& sCharacterFreeRandom();
    static RewardTable& sCurrencyCasino();
    // The table the wheel shows and draws from; null until the wheel screen is first created.
    static RewardTable* sCurrentRewards();
    static void SetCurrentRewards(RewardTable* table);
    // A slot of sCurrentRewards (sCharacterCasino before the wheel exists).
    static int RandomReward();
    // The slot a draw r in [0, 100000) picks from a table: the walk over the chances, the last
    // slot when it passes them all.
    static int PickSlot(const RewardTable& table, int32_t r);
    // Replaces the chances of sCharacterCasino slot by slot (at most eight). A negative rate
    // refuses the whole list (logged) and changes nothing.
    static bool UpdatePercentage(const std::vector<int32_t>& newRates);
    // Rewrites the used-up prizes of sCurrentRewards and switches to sCurrencyCasino when no
    // fighter or remove-ads prize is left (no screen refresh).
    static void RewriteUsedUpRewards();
    // The same, then the prize items of this screen show the current table.
    void UpdateReward();

    // ---- the ten-spin ----
    static constexpr std::array<int32_t, 8> DiamondLimit = {2, 1, 6, 1, 0, 2, 5, 99};
    static constexpr std::array<int32_t, 8> GoldLimit = {4, 1, 3, 2, 1, 4, 7, 99};
    // The cascades applied to drawn slots, diamonds first.
    static std::vector<int> ApplyLimits(std::vector<int> draws);
    static std::vector<int> Spin10X();
    // The prizes of drawn slots in order, read from sCurrentRewards as it will stand when each is
    // paid: a fighter or remove-ads prize already won in the same list reads as its rewrite.
    static std::vector<core::CasinoPrize> ResolvePrizes(const std::vector<int>& slots, const std::string& reason,
                                                        const std::string& location);

    // ---- milestones ----
    static std::array<core::ConfigFighterRecord, 4>& CasinoSpecialReward();
    // The next milestone to claim, null when all four are claimed.
    static const core::ConfigFighterRecord* CasinoNextSpecialReward();
    static int32_t NextRewardCondition();
    // Diamonds of a milestone step: 20, 50, 100, 200.
    static int32_t SpecialRewardDiamonds(int32_t step);

    // ---- the spin's geometry (degrees) ----
    // The wheel's target rotation for a slot: -(turns x 360 - 45 x slot - 22.5 + jitter).
    static float TargetAngle(int slot, float jitter, int turns);
    // Where a rotation leaves the wheel, in [0, 360).
    static float StopPosition(float angle);
    // The slot under the pointer at a rotation.
    static int SlotAt(float angle);

    // ---- template references ----
    std::array<eng::Ref<CasinoRewardItem>, kSlotCount> RewardItem;
    eng::Ref<eng::Button> BackButton, FreeButton, SoftCurrencyButton, HardCurrencyButton, AdsButton;
    eng::Ref<eng::Text> SoftCurrencyPrice, HardCurrencyPrice, FreeCountdown;
    eng::Ref<eng::SceneObject> RotateObject;
    // The wheel's frame (its object), shaken when a spin starts.
    eng::Ref<eng::SceneObject> SpinBG;
    float durationShake = 0.45f;
    float strengthShake = 14;
    int32_t vibratoShake = 24;
    std::vector<eng::Ref<eng::UIAnimator>> Alert;
    int32_t rewardAmound = 0;
    core::ConfigFighterRecord specialCurrentConfigFighter;
    std::array<eng::Ref<eng::Image>, 4> BonusCharImage;
    eng::Ref<fighter::FighterPortrait> BonusImage;
    std::array<eng::Ref<eng::SceneObject>, 4> BonusCharClaimed;
    std::array<eng::Ref<eng::SceneObject>, 4> BonusCharBackground;
    std::array<eng::Ref<eng::Text>, 4> BonusCharIndex;
    eng::Ref<eng::Text> SpecialRewardProgressText;
    eng::Ref<eng::Button> SpecialRewardClaimButton;
    eng::Ref<eng::Image> BonusProgressFill;
    std::array<eng::Ref<eng::UIAnimator>, 4> animSpecialReward;
    eng::Ref<CasinoSpecialRewardItem> SpecialRewardCard;
    bool isPlayAnimReward = true;
    // The pointer that flicks as the pegs pass, the burst behind a won slot, the spin's sounds.
    eng::Ref<eng::SceneObject> Pointer;
    eng::Ref<eng::SceneObject> WinBurst;
    eng::Ref<eng::AudioSource> TickSound, WinSound;

    // ---- operations ----
    void RequestSpin(SpinType spinType, int forceReward, bool fakeSpin);
    void UpdateButtons(bool unused = false);
    void UpdateSpecialRewardProgressOld();
    void FillSpecialProgress(float percent);
    void OnFreeSpin();
    void OnGoldSpin();
    void OnTenSpin();
    void ShowAds();
    void ShowAdsDoubleReward(core::RewardType type, int32_t amount);
    void OnClaimSpecialReward();

    bool IsSpinning() const { return mIsSpinning; }
    SpinType LastSpinType() const { return mLastSpinType; }
    int LastSlot() const { return mLastSlot; }
    float WheelAngle() const;
    float SpecialFill() const;

    static void RegisterTemplate();

    void Init(const framework::UIParams& params) override;
    void Pop() override;
    void HandleSafeChoice() override;
    void OnAwake() override;
    void OnFrame() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPress() const;
    void Shake();
    void SetLights(float speed);
    void LinesNormal();
    void OnSpinStopped(int slot, bool fakeSpin);
    void OnWheelTurned();
    eng::Routine CRGetReward();
    eng::Routine CRAfterMessage(uint64_t ticket);
    // Claims the pending prize, times the multiplier for gold and diamonds, with its popup.
    void ClaimPending(int32_t multiplier);
    void FinishSpin();
    void PayTenSpin();
    void SetSpinning(bool spinning);

    bool mIsSpinning = false;
    eng::TweenRef mSpinTween;
    SpinType mLastSpinType = SpinType::FreeSpin;
    int mLastSlot = -1;
    bool mTenSpinPending = false;
    int mLastTickSlot = 0;
    eng::RoutineHandle mPayout;
};

}  // namespace menus
