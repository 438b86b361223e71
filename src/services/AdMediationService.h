#pragma once
// The ad-mediation service as the advert adapter sees it: one shared agent per engine that loads
// and shows banners, interstitials, rewarded videos and the offerwall, answers readiness queries
// at once, and reports everything else through events that may arrive on any thread.
//
// This build has no outside advert network: the agent is the local advert network
// (LocalAdNetwork), unless a test installs its own with SetAdMediationService.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/AdsTypes.h"

namespace services {

enum class AdEvent {
    // banner
    BannerLoaded, BannerLoadFailed, BannerClicked, BannerScreenPresented, BannerScreenDismissed, BannerLeftApplication,
    // interstitial
    InterstitialReady, InterstitialLoadFailed, InterstitialShowSucceeded, InterstitialShowFailed, InterstitialClicked,
    InterstitialOpened, InterstitialClosed,
    // rewarded video
    RewardedVideoOpened, RewardedVideoClosed, RewardedVideoAvailabilityChanged, RewardedVideoStarted, RewardedVideoEnded,
    RewardedVideoRewarded, RewardedVideoShowFailed, RewardedVideoClicked,
    // offerwall
    OfferwallClosed, OfferwallOpened, OfferwallShowFailed, OfferwallCredited, OfferwallCreditsFailed, OfferwallAvailable,
};

// What an event carries: availability, an error or placement text, offerwall credits.
struct AdEventArgs {
    bool available = false;
    std::string text;
    std::map<std::string, std::string> credits;
};

class AdMediationService {
public:
    using EventHandler = std::function<void(AdEvent, const AdEventArgs&)>;

    virtual ~AdMediationService() = default;

    // Registers the receiver of one advert kind's events (any thread may call it back).
    virtual void SetEventHandler(AdsType kind, EventHandler handler) = 0;
    virtual void ShouldTrackNetworkState(bool on) = 0;
    virtual void SetClientSideOfferwallCallbacks(bool on) = 0;
    // The application key and the advert units ("banner", "interstitial", "rewardedvideo",
    // "offerwall") of the kinds the game uses.
    virtual void Init(const std::string& appKey, const std::vector<std::string>& units) = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    virtual void LoadInterstitial() = 0;
    virtual void LoadBanner(bool top) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    virtual void ShowInterstitial() = 0;
    virtual void ShowRewardedVideo() = 0;
    // Empty: no placement.
    virtual void ShowOfferwall(const std::string& placement) = 0;
    virtual void GetOfferwallCredits() = 0;

    // Readiness, answered at once (an instance id selects a single advert instance).
    virtual bool IsInterstitialReady(const std::string& instanceId = "") = 0;
    virtual bool IsRewardedVideoAvailable(const std::string& instanceId = "") = 0;
    virtual bool IsOfferwallAvailable() = 0;
};

// The engine's agent: the one installed, else a local advert network made on first use.
AdMediationService& AdMediation();
// Installs a service for the running engine (tests); null goes back to the local network.
void SetAdMediationService(std::shared_ptr<AdMediationService> service);

}  // namespace services
