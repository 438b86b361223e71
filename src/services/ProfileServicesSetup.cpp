/*
 * Connects the player profile in core to the game's analytics, remote configuration, adverts and
 * purchases. Core calls the abstract core::ProfileServices, and the object installed here forwards
 * to the service singletons, turning enums into names and purchase data into core types. It keeps
 * no state of its own, so answers reflect the services' values at the time of the call.
 */
#include "services/ProfileServicesSetup.h"

#include <memory>

#include "core/ProfileServices.h"
#include "services/AdsManager.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"

namespace services {

namespace {

class GameProfileServices final : public core::ProfileServices {
public:
    void EarnedCurrency(core::CurrencyType type, int32_t amount, const std::string& reason) override {
        GameTracking::I()->CloudEarnVirtualCurrency(core::EnumName(type), amount, reason);
    }
    void SpentCurrency(core::CurrencyType type, int32_t amount, const std::string& reason) override {
        GameTracking::I()->CloudSpendVirtualCurrency(core::EnumName(type), amount, reason);
    }
    void UnlockedFighter(int32_t id, core::FighterUnlockReason reason, const std::string& location) override {
        GameTracking::TrackUnlockFighter(id, reason, location);
    }
    void TutorialStepEnded(int32_t step, bool skipped) override {
        GameTracking::TrackUITutorial(step, skipped ? "skip" : "complete");
    }
    void TutorialCompleted() override { GameTracking::I()->CloudTutorialComplete(); }
    void ClaimedDailyMission(int32_t id, int32_t claimedToday) override {
        GameTracking::TrackDailyMission(id, claimedToday);
    }
    void ClaimedDailyReward(int32_t day, core::RewardType type, int32_t amount) override {
        GameTracking::TrackDailyReward(day, core::EnumName(type), amount);
    }
    void ClaimedAdsPack(const std::string& packName) override { GameTracking::I()->TrackAdsPack(packName); }

    int64_t MaxTrialPerDay() const override { return GameRemoteConfig::I()->MaxTrialPerDay; }
    core::AdsPackSwitches AdsPack() const override {
        const GameRemoteConfig* remote = GameRemoteConfig::I();
        // Filled by position, so the order must match the fields of core::AdsPackSwitches.
        return {remote->AdsPackFeatureAvailable, remote->AdsPackAvailableDay, remote->AdsPackHourLimit};
    }
    std::optional<int32_t> AdsPackPrice(const std::string& packName) const override {
        const GameRemoteConfig* remote = GameRemoteConfig::I();
        // A missing price table and a pack absent from it both give nullopt, which keeps "no
        // price" distinct from a price of 0.
        if (!remote->AdsPackPrice) return std::nullopt;
        const int32_t* price = remote->AdsPackPrice->Find(packName);
        return price ? std::optional<int32_t>(*price) : std::nullopt;
    }

    void RemoveAds() override { AdsManager::I()->PurchaseRemoveAds(); }
    std::optional<core::PromoPack> UnownedActivePack(const std::string& packName) const override {
        const GameIAP* iap = GameIAP::I();
        const bool* owned = iap->IAPPackOwnedList.Find(packName);
        const ActivePackageInfo* active = iap->ActivePackages().Find(packName);
        // An offer needs a known ownership entry that says not owned, and an active entry with a
        // current package. A pack missing from the ownership list therefore counts as unavailable,
        // not as unowned. The null tests come before the dereferences they protect.
        if (!owned || *owned || !active || !active->CurrentActivePackage()) return std::nullopt;
        const PackageInfo& package = *active->CurrentActivePackage();
        core::PromoPack pack;
        pack.packageName = package.PackageName;
        // Names and amounts are copied, so the result stays valid if the active package changes
        // later.
        for (const auto& reward : package.Rewards) pack.rewards.push_back({reward->Name, reward->Amount});
        return pack;
    }
    void GrantDoubleGold() override {
        GameIAP* iap = GameIAP::I();
        // The flag is set before the data is marked changed, so whatever reacts to the mark sees
        // the new value; GrantDoubleDiamond keeps the same order.
        iap->Data().DoubleGold = true;
        iap->SetDataChanged(true);
    }
    void GrantDoubleDiamond() override {
        GameIAP* iap = GameIAP::I();
        iap->Data().DoubleDiamond = true;
        iap->SetDataChanged(true);
    }
    void RefreshOwnedPacks() override { GameIAP::I()->UpdateOwnedPack(); }
};

}  // namespace

// The shared pointer is handed over without keeping a copy here, so core decides how long the
// object lives.
void InstallProfileServices() { core::ProfileServices::Install(std::make_shared<GameProfileServices>()); }

}  // namespace services
