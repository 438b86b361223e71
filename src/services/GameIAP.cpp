/*
 * Grants what store purchases deliver and keeps the purchase flags that outlive a run. A delivered
 * purchase enters OnPurchaseSucceededEvent, which settles the count, the earlier ownership and the
 * currency doubling before the base class continues; TrackPurchase and HandleReward then rely on
 * those fields. Ownership is not saved: UpdateOwnedPack derives it from the claimed rewards and
 * announces it through a GameData event. The percent-off table is a separate matter, chosen at run
 * time and used for the price before the discount.
 */
#include "services/GameIAP.h"

#include <cmath>
#include <memory>

#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "core/RewardDoubling.h"
#include "engine/core/Log.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"
#include "services/AdsManager.h"
#include "services/GameTracking.h"

namespace services {

namespace {

// Reads the saved flags of whichever GameIAP lives in the running engine.
class IAPDoubling final : public core::RewardDoubling {
public:
    // The validity check comes first because I() can make the object when there is none. Without a
    // live GameIAP the answer is no doubling.
    bool IsDoubleGold() const override {
        return GameIAP::IsInstanceValid() && GameIAP::I()->IsDoubleGold();
    }
    bool IsDoubleDiamond() const override {
        return GameIAP::IsInstanceValid() && GameIAP::I()->IsDoubleDiamond();
    }
};

const eng::JsonMap<std::string, int32_t>& DefaultPercentOff() {
    static const eng::JsonMap<std::string, int32_t> table{
        {"universalpack", 70}, {"guardianpack", 50}, {"darkcitypack", 50}, {"outcastpack", 25},
        {"galaxypack", 40},    {"superpack", 50},    {"goldenpack", 30},   {"commonpack", 50},
        {"godpack", 30},       {"starterpack", 50},  {"shadowpack", 25}};
    return table;
}

// Swapped in whole for the default table, and not every figure falls: superpack goes from 50 to
// 20, starterpack rises from 50 to 75, and universalpack stays at 70.
const eng::JsonMap<std::string, int32_t>& AdsPackPercentOff() {
    static const eng::JsonMap<std::string, int32_t> table{
        {"universalpack", 70}, {"guardianpack", 50}, {"darkcitypack", 20}, {"outcastpack", 25},
        {"galaxypack", 40},    {"superpack", 20},    {"goldenpack", 20},   {"commonpack", 20},
        {"godpack", 20},       {"starterpack", 75},  {"shadowpack", 35}};
    return table;
}

}  // namespace

void GameIAP::OnAwake() {
    IAPManager::OnAwake();
    // The installed object holds no pointer to this one and looks GameIAP up on each question, so
    // it may outlive this instance.
    core::RewardDoubling::Install(std::make_shared<IAPDoubling>());
    StartRoutine(CRDelayedOwnedPack());
}

eng::Routine GameIAP::CRDelayedOwnedPack() {
    co_await eng::WaitSeconds{3};
    UpdateOwnedPack();
}

// ---- save module ----

eng::Json GameIAP::GetData() { return eng::ToJson(mSaveData); }

void GameIAP::RegisterSaveData() { framework::SaveGameManager::I().RegisterMandatoryData(SaveKey, this); }

bool GameIAP::SetData(const std::string& data) {
    SaveData record;
    // Parsing goes into a fresh record, so malformed text leaves the current data untouched. Empty
    // text is accepted and resets everything to the defaults.
    if (!data.empty() && !eng::FromJsonText(data, record)) return false;
    mSaveData = record;
    return true;
}

// Sets the same flag as the double-gold reward but bypasses the purchase path, so PurchaseTime and
// the profile's pack counts stay as they are.
void GameIAP::ExternalPurchaseDoubleGold() {
    mSaveData.DoubleGold = true;
    SetDataChanged(true);
}

void GameIAP::ExternalPurchaseDoubleDiamond() {
    mSaveData.DoubleDiamond = true;
    SetDataChanged(true);
}

// ---- owned packs ----

void GameIAP::UpdateOwnedPack() {
    {
        // The lock covers the walk over the pack groups and ends with this block. The event is
        // emitted after it, because std::mutex is not recursive and a listener that came back here
        // would block on it.
        std::lock_guard<std::mutex> lock(mPackagesLock);
        for (const auto& [name, group] : mActivePackages) {
            // Entered as not owned first, so consumable packs and groups without a current variant
            // still have an entry.
            IAPPackOwnedList.Set(name, false);
            const PackagePtr& pack = group.CurrentActivePackage();
            if (!pack || pack->Type != eProductType::NonConsumable) continue;
            // One unclaimed reward is enough to clear this; a non-consumable pack with an empty
            // reward list stays owned.
            bool all = true;
            for (const auto& reward : pack->Rewards)
                if (!IsRewardClaimed(reward->Name, reward->Amount)) {
                    all = false;
                    break;
                }
            IAPPackOwnedList.Set(name, all);
        }
    }
    core::GameData::EventOnPackOwnedUpdated().Emit();
}

// `rewardValue` matters only for the character and single-fighter rewards, where it is the
// fighter's id. Names not handled here, gold and diamonds among them, are never claimed, so a pack
// containing one does not count as owned.
bool GameIAP::IsRewardClaimed(const std::string& rewardName, int32_t rewardValue) const {
    core::GameData& profile = core::GameData::I();
    if (rewardName == Reward_RemoveAds) return AdsManager::I()->IsAdsRemoved();
    if (rewardName == Reward_DoubleGold) return mSaveData.DoubleGold;
    if (rewardName == Reward_DoubleDiamond) return mSaveData.DoubleDiamond;
    if (rewardName == Reward_Universal) {
        // Judged by the fighters themselves, however they were unlocked. A fighter added to the
        // available list later makes this reward unclaimed again until it too is unlocked.
        for (int32_t id : core::ConfigDataManager::availableFighters())
            if (!profile.IsUnlockedFighter(id)) return false;
        return true;
    }
    if (rewardName == Reward_Character || rewardName == Reward_SingleFighter) return profile.IsUnlockedFighter(rewardValue);
    // POWER answers for all three boosters, since HandleReward grants them together.
    if (rewardName == Reward_BoosterPack) return profile.IsPermanentBooster(core::BoosterType::POWER);
    return false;
}

// ---- percent off ----

int32_t GameIAP::GetPackPercentOff(const std::string& packName) {
    // The default table is copied in on the first lookup only, so a table chosen earlier by
    // UseAdsPackPercentOff is kept.
    if (!mPackPercentOff) mPackPercentOff = DefaultPercentOff();
    return mPackPercentOff->Get(packName, 0);
}

void GameIAP::UseAdsPackPercentOff() { mPackPercentOff = AdsPackPercentOff(); }

float GameIAP::GetFakePrice(const std::string& packName) {
    const int32_t p = GetPackPercentOff(packName);
    PackagePtr pack = CurrentPackage(packName);
    const double price = pack ? pack->Price : 0;
    // A pack given away whole has no price before the discount to show.
    if (p >= 100 || p < 0) return float(price);
    // Works in whole cents and drops the fraction: 3.00 at 25 percent gives 30000 / 75 = 400,
    // shown as 4.00, and 1.00 at 70 percent gives 333.33, cut to 3.33. An unknown pack has price 0
    // and stays at 0.
    const double before = std::trunc(price * 100.0 * 100.0 / double(float(100 - p)));
    return float(before) / 100.0f;
}

// ---- purchases ----

void GameIAP::OnPurchaseSucceededEvent(const std::string& packageId, const std::string& receipt, bool validated) {
    const ActivePackageInfo* group = PackageIdentifierToActivePackage(packageId);
    if (!group) {
        // Nothing is granted; the pending purchase is answered so the player can try again.
        if (_ShowSimpleLoadingScreen) framework::CanvasManager::ShowSystemLoadingPopup(false);
        eng::Log::Error("[GameIAP] The store delivered {}, which no pack group holds; nothing is granted", packageId);
        if (mPending) AnswerPending(false, UnknownPackageMessage);
        return;
    }
    core::GameData& profile = core::GameData::I();
    const bool restoring = PurchaseLocation() == "restore";
    // Sent before PurchaseTime is raised, so it carries the count of earlier purchases. A purchase
    // delivered at launch is left out here but is still counted below.
    if (!restoring && PurchaseLocation() != "launch")
        GameTracking::I()->TrackIAPProgress(packageId, mSaveData.PurchaseTime, profile.GetStoryModeProgress(),
                                            profile.GetSoftCurrency(), profile.GetHardCurrency());
    const std::string packName = PackageIdentifierToGroupName(packageId);
    // Must be read before the base call at the end grants the rewards, or a pack bought just now
    // could look as if it had been owned already.
    mOwnedBeforePurchase = IsPackOwned(packName);
    if (!restoring) {
        if (!mOwnedBeforePurchase) ++mSaveData.PurchaseTime;
        const PackagePtr& current = group->CurrentActivePackage();
        const std::string& variant = current ? current->PackageName : packName;
        // Doubling needs a gold or diamond variant and a group with no earlier purchase, so the
        // count is read before PurchasePackage records this one. The variant's name decides the
        // kind of pack, while the count belongs to the group.
        DoubleCurrency = (variant.find("diamondpack") != std::string::npos || variant.find("goldpack") != std::string::npos) &&
                         profile.GetPurchaseTime(packName) <= 0;
        profile.PurchasePackage(packName);
        SetDataChanged(true);
    } else {
        // Clears what an earlier purchase may have left, so restored rewards are not doubled.
        DoubleCurrency = false;
    }
    IAPManager::OnPurchaseSucceededEvent(packageId, receipt, validated);
}

void GameIAP::TrackPurchase(const std::string& packageId, const std::string& receipt, bool validated,
                            const std::string& location) {
    // Uses the ownership noted by OnPurchaseSucceededEvent, so a pack the player already had is
    // not reported as a new sale.
    if (!PackageIdentifierToActivePackage(packageId) || mOwnedBeforePurchase) return;
    IAPManager::TrackPurchase(packageId, receipt, validated, location);
}

// Gold, diamonds and the single fighter are left out: a restore would otherwise hand out currency
// again, and the single fighter's id comes from the last one bought, not from the reward.
bool GameIAP::CanRestoreReward(const std::string& rewardName) const {
    return rewardName == Reward_Universal || rewardName == Reward_Character || rewardName == Reward_RemoveAds ||
           rewardName == Reward_BoosterPack || rewardName == Reward_DoubleGold || rewardName == Reward_DoubleDiamond;
}

void GameIAP::OnIAPPackRefreshed() {
    UpdateOwnedPack();
    IAPManager::OnIAPPackRefreshed();
}

// The meaning of `rewardAmount` depends on the name: a fighter id for the universal and character
// rewards, a quantity for gold and diamonds, and unused for the rest.
void GameIAP::HandleReward(const std::string& rewardName, int32_t rewardAmount) {
    core::GameData& profile = core::GameData::I();
    const std::string& location = PurchaseLocation();
    if (rewardName == Reward_RemoveAds) {
        AdsManager::I()->PurchaseRemoveAds();
    } else if (rewardName == Reward_DoubleGold) {
        mSaveData.DoubleGold = true;
        SetDataChanged(true);
    } else if (rewardName == Reward_DoubleDiamond) {
        mSaveData.DoubleDiamond = true;
        SetDataChanged(true);
    } else if (rewardName == Reward_Universal || rewardName == Reward_Character) {
        profile.UnlockFighter(rewardAmount, core::FighterUnlockReason::IAP_PACK, location);
    } else if (rewardName == Reward_SingleFighter) {
        profile.UnlockFighter(profile.GetLastBuySingleFighter(), core::FighterUnlockReason::IAP_SINGLE, location);
    } else if (rewardName == Reward_BoosterPack) {
        for (core::BoosterType b : {core::BoosterType::POWER, core::BoosterType::HP, core::BoosterType::KI})
            profile.GainBooster(b, 9999999);
    } else if (rewardName == Reward_Gold || rewardName == Reward_Diamond) {
        // The bound keeps the product within int32_t: 1073741823 doubles to 2147483646, while
        // 1073741824 would overflow and is credited undoubled. An ordinary 500 becomes 1000.
        const int32_t amount = DoubleCurrency && rewardAmount < (1 << 30) ? rewardAmount * 2 : rewardAmount;
        // Credited here (and so in the save that follows); the popup only shows the amount.
        profile.ClaimReward(rewardName == Reward_Gold ? core::RewardType::GOLD : core::RewardType::DIAMOND, amount, "iap",
                            location, true, {});
    } else {
        eng::Log::Error("[IAPManager] UnHandle Reward");
    }
}

}  // namespace services
