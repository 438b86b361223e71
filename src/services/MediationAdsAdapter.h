#pragma once
// The game's advert adapter over the ad-mediation service (AdMediation()). It initialises the
// service, registers for its events and hands every event to the main thread through the
// main-thread dispatcher, where they become load completions, availability changes, show
// results, muting of the game's sound and advert-click analytics.
//
// Time-outs, all on unscaled time: a show that neither opens nor fails within 7 s (and more than
// 90 frames) fails with "timeout"; a rewarded video closed before its reward waits up to 1 s for
// it; a full-screen advert that opened and never reports closed is ended after 30 s (the
// callback gets false), so nothing waits on it for ever.
#include "services/AdMediationService.h"
#include "services/BaseAdsAdapter.h"

namespace services {

class MediationAdStatusHandler : public AdStatusHandler {
public:
    using AdStatusHandler::AdStatusHandler;
    bool BannerAdAvailable() override { return _Available; }
    bool InterstitialAdAvailable() override;
    bool RewardAdAvailable() override;
    bool OfferWallAvailable() override;
};

class MediationAdsAdapter : public BaseAdsAdapter {
public:
    static constexpr const char* RewardAdId = "rewardad";
    static constexpr const char* OfferWallAdId = "offerwall";
    static constexpr const char* InterstitialAdId = "interstitialad0";
    static constexpr const char* BannerAdId = "bannerad0";
    static constexpr double kShowTimeoutSeconds = 7;
    static constexpr uint64_t kShowTimeoutFrames = 90;
    static constexpr double kLateRewardSeconds = 1;
    static constexpr double kCloseWatchdogSeconds = 30;

    const BaseAdapterConfig* Config() const { return mConfig.get(); }
    bool HaveRewarded() const { return mHaveRewarded; }

    void Init(const BaseAdapterConfig& config) override;
    void SetBannerPosition(BannerPosition position) override;
    void ShowAdsBanner() override;
    void HideAdsBanner() override;
    bool ShowAdsInterstitial(ResultCallback callback, const std::string& adId) override;
    bool ShowAdsReward(ResultCallback callback, const std::string& adId) override;
    bool ShowOfferWall(const std::string& placementName) override;
    void CheckOfferwallReward() override;
    std::unique_ptr<AdStatusHandler> CreateAdHandler(AdsType type, const std::string& id) override;
    void UpdateDownloadList() override;
    void DownloadAd(AdStatusHandler* ad) override;

    // The event handling of the main thread (public for the dispatcher's actions).
    void HandleEvent(AdsType kind, AdEvent event, const AdEventArgs& args);

protected:
    void OnAppPause(bool paused) override;

private:
    void OnInterstitialFailed();
    void OnInterstitialClosed(bool result);
    void OnRewardedFailed();
    void OnRewardedClosed();
    void OnAvailability(AdsType kind, bool available);
    void RestartDelayedChange(AdsType kind);
    static void SetGameVolume(float volume);

    eng::Routine CRShowTimeout(AdsType kind, uint64_t showFrame);
    eng::Routine CRDelayRewardCheck();
    eng::Routine CRDelayedChange(AdsType kind);
    eng::Routine CRCloseWatchdog(AdsType kind);

    bool mHaveRewarded = false;
    eng::RoutineHandle mAdsInterstitialTimeoutThread;
    eng::RoutineHandle mDelayRewardCheckThread;
    eng::RoutineHandle mRewardedVideoDelayEventChanged;
    eng::RoutineHandle mAdsRewardTimeoutThread;
    eng::RoutineHandle mOfferWallDelayEventChanged;
    eng::RoutineHandle mCloseWatchdog;
    bool mShowingInterstitial = false;
};

}  // namespace services
