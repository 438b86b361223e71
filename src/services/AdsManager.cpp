#include "services/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/SaveGameManager.h"

namespace services {

namespace {
struct AdsEvents {
    eng::Signal<bool> banner;
};
}  // namespace

eng::Signal<bool>& AdsManager::EventOnBannerAdsChanged() { return eng::Runtime::Current().Slot<AdsEvents>().banner; }

eng::Json AdsManager::GetData() { return eng::ToJson(mSaveData); }

void AdsManager::RegisterSaveData() { framework::SaveGameManager::I().RegisterMandatoryData(SaveKey, this); }

bool AdsManager::SetData(const std::string& data) {
    SaveData record;
    if (data.empty()) {
        record.UseInterstitialForReward = _UseInterstitialForRewardAd;
        SetDataChanged(true);
    } else {
        if (!eng::FromJsonText(data, record)) return false;
        _UseInterstitialForRewardAd = record.UseInterstitialForReward;
    }
    for (const std::string& name : OfferwallCreditNames)
        if (!record.TotalOfferwallCreditRewarded.Contains(name)) record.TotalOfferwallCreditRewarded.Set(name, 0);
    mSaveData = std::move(record);
    return true;
}

void AdsManager::OnAllDataLoaded() { Init(); }

void AdsManager::Init() {
    if (mInited) return;
    mInited = true;
    eng::Log::Error("AdsManager does not have correct Ads Config");
}

void AdsManager::UpdateAdThread() {
    if (!HasAdapter()) {
        eng::Log::Error("AdsManager is not inited correctly!");
        return;
    }
}

void AdsManager::PurchaseRemoveAds() {
    mSaveData.RemoveAds = true;
    SetDataChanged(true);
    UpdateAdThread();
}

void AdsManager::OnRewardAdsViewed(bool result) {
    if (!result) return;
    mSaveData.RewardAdsViewed++;
    SetDataChanged(true);
}

void AdsManager::ShowBanner() {}

void AdsManager::HideBanner() {}

bool AdsManager::ShowInterstitial(std::function<void(bool)> callback, const std::string& /*reason*/,
                                  const std::string& /*placement*/) {
    if (callback) callback(false);
    return false;
}

bool AdsManager::ShowRewardVideo(std::function<void(bool)> /*callback*/, const std::string& /*location*/,
                                 const std::string& /*itemType*/, const std::string& /*placement*/,
                                 bool /*rewardAdOnly*/) {
    return false;
}

bool AdsManager::IsRewardAvailable(const std::string& /*location*/, const std::string& /*placement*/,
                                   bool /*rewardAdOnly*/) {
    return false;
}

}  // namespace services
