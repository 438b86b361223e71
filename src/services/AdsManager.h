#pragma once
// The advert facade and owner of the "ads" save module: the remove-ads flag, the lifetime count of
// rewarded videos watched, the interstitial-for-reward switch and the offerwall credits. The
// game's subclass GameAds is the object placed in the boot scene; AdsManager::I() and
// GameAds::I() reach it.
//
// No ad-mediation service is wired into this build, so initialisation finds no advert
// configuration, creates no adapter, and every show fails quietly.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "framework/ISaveData.h"
#include "framework/SingletonMono.h"

namespace services {

enum class AdsType : int32_t { Banner = 0, Interstitial = 1, RewardedVideo = 2, InterstitialRewardedVideo = 3, OfferWall = 4, NUM = 5 };

class AdsManager : public framework::SingletonMono<AdsManager>, public framework::ISaveData {
public:
    static constexpr const char* SaveKey = "ads";

    struct SaveData {
        bool RemoveAds = false;
        int32_t RewardAdsViewed = 0;
        bool UseInterstitialForReward = false;
        eng::JsonMap<std::string, int32_t> TotalOfferwallCreditRewarded;
    };

    // Class-wide events (per engine): the banner shown (true) or hidden.
    static eng::Signal<bool>& EventOnBannerAdsChanged();

    bool AutoStartAdThread = true;
    std::vector<std::string> OfferwallCreditNames{"Credits"};
    bool _UseInterstitialForRewardAd = false;

    // ---- save module ----
    eng::Json GetData() override;
    bool SetData(const std::string& data) override;
    void OnAllDataLoaded() override;
    void RegisterSaveData() override;
    SaveData& Data() { return mSaveData; }

    // Creates the advert adapter once (not possible without an advert configuration: logged).
    void Init();
    // Starts the advert request loop once the adapter is ready; logged without an adapter.
    void UpdateAdThread();
    bool HasAdapter() const { return false; }
    bool IsAdsRemoved() const { return mSaveData.RemoveAds; }
    void PurchaseRemoveAds();
    int32_t GetRewardAdsViewNumber() const { return mSaveData.RewardAdsViewed; }
    // Completion hook of every rewarded video.
    virtual void OnRewardAdsViewed(bool result);

    // ---- showing adverts ----
    // The callback of a show gets true when the advert ran to its end (a rewarded video: the
    // reward was earned). Without an adapter the banner does nothing, interstitials fail (the
    // callback gets false at once), rewarded videos are refused (false, the callback is never
    // called) and nothing is available. Virtual so that an advert source can stand behind them.
    void ShowBanner();
    void HideBanner();
    virtual bool ShowInterstitial(std::function<void(bool)> callback, const std::string& reason,
                                  const std::string& placement = "");
    virtual bool ShowRewardVideo(std::function<void(bool)> callback, const std::string& location,
                                 const std::string& itemType, const std::string& placement = "",
                                 bool rewardAdOnly = false);
    virtual bool IsRewardAvailable(const std::string& location = "", const std::string& placement = "",
                                   bool rewardAdOnly = false);
    virtual bool IsFullscreenAdShowing() const { return false; }

private:
    SaveData mSaveData;
    bool mInited = false;
};

ENG_JSON_RECORD(AdsManager::SaveData, RemoveAds, RewardAdsViewed, UseInterstitialForReward, TotalOfferwallCreditRewarded)

}  // namespace services
