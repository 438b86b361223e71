#include "services/GameIAP.h"

#include <memory>

#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "core/RewardDoubling.h"
#include "framework/SaveGameManager.h"
#include "services/AdsManager.h"

namespace services {

namespace {

// Reads the saved flags of whichever GameIAP lives in the running engine.
class IAPDoubling final : public core::RewardDoubling {
public:
    bool IsDoubleGold() const override {
        return GameIAP::IsInstanceValid() && GameIAP::I()->IsDoubleGold();
    }
    bool IsDoubleDiamond() const override {
        return GameIAP::IsInstanceValid() && GameIAP::I()->IsDoubleDiamond();
    }
};

}  // namespace

void GameIAP::OnAwake() {
    core::RewardDoubling::Install(std::make_shared<IAPDoubling>());
    StartRoutine(CRDelayedOwnedPack());
}

eng::Routine GameIAP::CRDelayedOwnedPack() {
    co_await eng::WaitSeconds{3};
    UpdateOwnedPack();
}

eng::Json GameIAP::GetData() { return eng::ToJson(mSaveData); }

void GameIAP::RegisterSaveData() { framework::SaveGameManager::I().RegisterMandatoryData(SaveKey, this); }

bool GameIAP::SetData(const std::string& data) {
    SaveData record;
    if (!data.empty() && !eng::FromJsonText(data, record)) return false;
    mSaveData = record;
    return true;
}

void GameIAP::UpdateOwnedPack() {
    std::lock_guard<std::mutex> lock(mPackagesLock);
    for (const auto& [name, active] : ActivePackages) {
        IAPPackOwnedList.Set(name, false);
        const PackageInfo& package = active.CurrentActivePackage;
        if (package.Type != PackageType::NonConsumable) continue;
        bool all = true;
        for (const RewardInfo& reward : package.Rewards)
            if (!IsRewardClaimed(reward.Name, reward.Amount)) {
                all = false;
                break;
            }
        IAPPackOwnedList.Set(name, all);
    }
}

bool GameIAP::IsRewardClaimed(const std::string& rewardName, int32_t rewardValue) const {
    core::GameData& profile = core::GameData::I();
    if (rewardName == "removeads") return AdsManager::I()->IsAdsRemoved();
    if (rewardName == "doublegold") return mSaveData.DoubleGold;
    if (rewardName == "doublediamond") return mSaveData.DoubleDiamond;
    if (rewardName == "universalpack") {
        for (int32_t id : core::ConfigDataManager::availableFighters())
            if (!profile.IsUnlockedFighter(id)) return false;
        return true;
    }
    if (rewardName == "character" || rewardName == "singlefighter") return profile.IsUnlockedFighter(rewardValue);
    if (rewardName == "boosterpack") return profile.IsPermanentBooster(core::BoosterType::POWER);
    return false;
}

}  // namespace services
