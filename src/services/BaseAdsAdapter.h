#pragma once
// The base of one advert network behind the advert facade: a table of ad handlers (one per
// loadable advert), the handler being loaded and the full-screen advert on screen, availability
// answered from cached, rate-limited status, and the request loop that loads missing adverts one
// at a time with a download time-out and an error back-off.
//
// Every clock here is unscaled engine time: the status polls, the loop's waits, the download
// time-out and the back-off all go on while the game's time scale is 0.
#include <array>
#include <cfloat>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "services/AdsTypes.h"

namespace services {

// The configuration asset of an advert adapter ("DataTable/AdsConfig").
struct BaseAdapterConfig {
    struct PlatformConfig {
        std::string AppId;
        std::string BannerlId;
        std::string InterstitialId;
        std::string RewardedVideoId;
        std::string OfferWallId;
        std::string MediationId;
        std::string NetworkSdkKey;
        std::string BannerAdPlacementConfig;
        std::string InterstitialAdPlacementConfig;
        std::string RewardAdPlacementConfig;
        std::string OfferWallPlacementConfig;
    };
    float AdsErrorRetryInterval = 3;
    float AdsDownloadTimeout = 30;
    PlatformConfig Android;
    PlatformConfig iOS;

    const PlatformConfig& Platform() const { return Android; }
    float GetErrorRetryInterval() const { return AdsErrorRetryInterval; }
    float GetDownloadTimeout() const { return AdsDownloadTimeout; }
};

ENG_JSON_RECORD(BaseAdapterConfig::PlatformConfig, AppId, BannerlId, InterstitialId, RewardedVideoId, OfferWallId,
                MediationId, NetworkSdkKey, BannerAdPlacementConfig, InterstitialAdPlacementConfig,
                RewardAdPlacementConfig, OfferWallPlacementConfig)
ENG_JSON_RECORD(BaseAdapterConfig, AdsErrorRetryInterval, AdsDownloadTimeout, Android, iOS)

// The cached status of one advert.
class AdStatusHandler {
public:
    static constexpr double MaxAvailableTime = DBL_MAX;

    AdStatusHandler(AdsType type, std::string id) : _Type(type), _Id(std::move(id)) {}
    virtual ~AdStatusHandler() = default;

    AdsType _Type;
    std::string _Id;
    bool _Available = false;

    // Polls the network at most every 5 s while available and every 1 s while not; true when the
    // advert has been available for at least safeTime seconds.
    virtual bool IsAvailable(float safeTime);
    virtual bool BannerAdAvailable() { return false; }
    virtual bool InterstitialAdAvailable() { return false; }
    virtual bool RewardAdAvailable() { return false; }
    virtual bool OfferWallAvailable() { return false; }
    virtual void OnAdAvailabilityUpdate(bool result);

    double LastCheckTime() const { return mLastCheckTime; }
    double AvailableSince() const { return mAdAvailableTime; }

private:
    double mLastCheckTime = -1;
    double mAdAvailableTime = MaxAvailableTime;
};

class BaseAdsAdapter : public eng::Component {
public:
    // Class-wide events (per engine): an advert kind's availability changed.
    static eng::Signal<>& InternalEventOnBannerAdsChanged();
    static eng::Signal<>& InternalEventOnInterstitialAdsChanged();
    static eng::Signal<>& InternalEventOnRewardAdsChanged();
    static eng::Signal<>& InternalEventOnOfferWallChanged();

    static constexpr std::array<int, 4> sAdsErrorDelayTime{0, 2, 4, 6};
    static constexpr float AdsAvailableSafeTime = 1.0f;

    using ResultCallback = std::function<void(bool)>;
    using OfferWallCallback = std::function<void(const std::map<std::string, std::string>* credits)>;

    bool IsInited() const { return mInited; }
    bool FullscreenAdShowing() const { return mFullScreenAdShowing || mCurrentFullscreenAd != nullptr; }
    AdStatusHandler* CurrentDownload() const { return mCurrentDownload; }
    AdStatusHandler* CurrentFullscreenAd() const { return mCurrentFullscreenAd; }
    AdsLoadState LoadState() const { return mAdLoadState; }
    bool RequestLoopStarted() const { return mAdsThreadStarted; }
    bool BannerShouldShow() const { return mBannerAdVisibility; }
    AdStatusHandler* Handler(const std::string& id) const;
    const std::vector<AdStatusHandler*>& HighPriority() const { return mAdHighPriorityList; }
    const std::vector<AdStatusHandler*>& LowPriority() const { return mAdLowPriorityList; }

    // parameters[0] is the configuration.
    virtual void Init(const BaseAdapterConfig& config);
    virtual void StartAdsThread();
    virtual void SetBannerPosition(BannerPosition position) { mBannerPosition = position; }
    virtual void ShowAdsBanner() { mBannerAdVisibility = true; }
    virtual void HideAdsBanner() { mBannerAdVisibility = false; }
    virtual bool ShowAdsInterstitial(ResultCallback callback, const std::string& adId);
    virtual bool ShowAdsReward(ResultCallback callback, const std::string& adId);
    virtual bool ShowOfferWall(const std::string& placementName);
    virtual void CheckOfferwallReward() {}
    void SetOfferWallCallback(OfferWallCallback callback) { mOfferWallCallback = std::move(callback); }
    // Appends a receiver of the running advert's result (it runs after those already there).
    void AddRewardCallback(ResultCallback callback);
    void AddInterstitialCallback(ResultCallback callback);
    // Forgets the receivers of that kind's result without calling them (a show the facade refused).
    void DropResultCallbacks(AdsType kind);
    virtual bool IsInterstitialAdAvailable(const std::string& adId);
    virtual bool IsRewardAdAvailable(const std::string& adId);
    virtual bool IsOfferWallAvailable(const std::string& adId);
    virtual std::unique_ptr<AdStatusHandler> CreateAdHandler(AdsType type, const std::string& id);
    virtual void UpdateDownloadList();
    virtual void DownloadAd(AdStatusHandler* ad);
    virtual void AdDownloadCallback(AdsType adType, bool result, const std::string& message);

    // The whole loop as a routine (started by StartAdsThread).
    eng::Routine CRAutoRequestThread();

protected:
    void OnDestroyed() override;
    // Adds a handler to the table (and to the given lists); the table owns it.
    AdStatusHandler* AddHandler(std::unique_ptr<AdStatusHandler> handler, bool highPriority, bool lowPriority,
                                bool defaultList);
    std::vector<AdStatusHandler*>& DefaultList(AdsType type);
    bool AnyDefaultAvailable(AdsType type, const std::string& adId);
    // Runs and drops the stored callback.
    static void InvokeAndDrop(std::vector<ResultCallback>& callbacks, bool result);

    bool mInited = false;
    std::unique_ptr<BaseAdapterConfig> mConfig;
    BannerPosition mBannerPosition = BannerPosition::Bottom;
    std::vector<ResultCallback> mRewardAdCallback;
    OfferWallCallback mOfferWallCallback;
    std::vector<ResultCallback> mInterstitialAdCallback;
    eng::RoutineHandle mAdsThreadHolder;
    bool mAdsThreadStarted = false;
    bool mBannerAdVisibility = false;
    bool mFullScreenAdShowing = false;
    std::map<std::string, std::unique_ptr<AdStatusHandler>> mAdDownloadHandler;
    std::vector<AdStatusHandler*> mAdHighPriorityList;
    std::vector<AdStatusHandler*> mAdLowPriorityList;
    std::vector<AdStatusHandler*> mDefaultBannerAdList, mDefaultInterstitialAdList, mDefaultRewardAdList,
        mDefaultOfferWallList;
    AdsLoadState mAdLoadState = AdsLoadState::Idle;
    AdStatusHandler* mCurrentDownload = nullptr;
    AdStatusHandler* mCurrentFullscreenAd = nullptr;
};

// "a;b;c" split on ';' (empty pieces kept).
std::vector<std::string> SplitAdList(const std::string& text);

}  // namespace services
