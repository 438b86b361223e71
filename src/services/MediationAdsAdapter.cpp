/*
 * Turns the mediation service's events into finished loads, availability news and show results.
 * Init registers a handler for the supported kinds; it queues the event for the main thread, where
 * HandleEvent acts on it. A full-screen show stores its callback, starts an opening time-out and
 * then asks the service to show; the open event swaps that time-out for the close watchdog. A
 * close, a failure or an expired timer clears mCurrentFullscreenAd before the result goes to
 * InvokeAndDrop. A rewarded close without a reward first waits in CRDelayRewardCheck.
 */
#include "services/MediationAdsAdapter.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/MainThreadDispatcher.h"
#include "services/AdsManager.h"
#include "services/TrackingManager.h"

namespace services {

namespace {

// Without an AdsManager the kind counts as supported. The enum value is the index, so
// SupportAdsType must follow the order of AdsType.
bool KindSupported(AdsType kind) {
    AdsManager* ads = AdsManager::I();
    return !ads || ads->SupportAdsType[size_t(kind)];
}

bool KindEnabled(AdsType kind) {
    AdsManager* ads = AdsManager::I();
    return !ads || ads->IsAdEnabled(kind);
}

void TrackClick(AdsType kind) {
    TrackingManager::I()->TrackAdsClick(kind);
}

const char* UnitName(AdsType kind) {
    switch (kind) {
        case AdsType::Banner: return "banner";
        case AdsType::Interstitial: return "interstitial";
        case AdsType::RewardedVideo: return "rewardedvideo";
        default: return "offerwall";
    }
}

}  // namespace

// ---------------------------------------------------------------- handler polls

bool MediationAdStatusHandler::InterstitialAdAvailable() { return AdMediation().IsInterstitialReady(_Id); }
bool MediationAdStatusHandler::RewardAdAvailable() { return AdMediation().IsRewardedVideoAvailable(_Id); }
bool MediationAdStatusHandler::OfferWallAvailable() { return AdMediation().IsOfferwallAvailable(); }

// ---------------------------------------------------------------- set-up

void MediationAdsAdapter::Init(const BaseAdapterConfig& config) {
    mConfig = std::make_unique<BaseAdapterConfig>(config);
    AdMediationService& service = AdMediation();
    std::vector<std::string> units;
    // The queued action may run after the adapter is gone, so the lambdas hold a Ref and test
    // Get() instead of capturing this.
    eng::Ref<MediationAdsAdapter> self(this);
    for (AdsType kind : {AdsType::Banner, AdsType::Interstitial, AdsType::RewardedVideo, AdsType::OfferWall}) {
        if (!KindSupported(kind)) continue;
        if (kind == AdsType::OfferWall) service.SetClientSideOfferwallCallbacks(true);
        units.push_back(UnitName(kind));
        // Any thread: the event only travels to the main thread.
        service.SetEventHandler(kind, [self, kind](AdEvent event, const AdEventArgs& args) {
            // The arguments are captured by value because the queued action outlives the service's
            // call.
            framework::MainThreadDispatcher::Enqueue([self, kind, event, args] {
                if (MediationAdsAdapter* adapter = self.Get()) adapter->HandleEvent(kind, event, args);
            });
        });
    }
    service.ShouldTrackNetworkState(true);
    // The handlers are registered first, so an event raised during the service's own Init already
    // has a receiver.
    service.Init(mConfig->Platform().MediationId, units);
    UpdateDownloadList();
    mInited = true;
}

void MediationAdsAdapter::UpdateDownloadList() {
    // The row order is also the order in which new handlers join mAdHighPriorityList: rewarded
    // video, offerwall, interstitial, banner.
    const std::pair<const char*, AdsType> table[] = {
        {RewardAdId, AdsType::RewardedVideo},
        {OfferWallAdId, AdsType::OfferWall},
        {InterstitialAdId, AdsType::Interstitial},
        {BannerAdId, AdsType::Banner},
    };
    for (const auto& [id, kind] : table) {
        // An id that already has a handler is skipped, so a repeated call adds just the kinds
        // enabled since then and puts no duplicates in the lists.
        if (!KindEnabled(kind) || Handler(id)) continue;
        // The handlers stand for the network's default adverts: their network id is empty.
        std::unique_ptr<AdStatusHandler> handler = CreateAdHandler(kind, "");
        // Ownership moves into mAdDownloadHandler while the two lists borrow the raw pointer, so a
        // handler must leave both lists before its map entry is destroyed.
        AdStatusHandler* h = handler.get();
        mAdDownloadHandler[id] = std::move(handler);
        mAdHighPriorityList.push_back(h);
        DefaultList(kind).push_back(h);
    }
}

std::unique_ptr<AdStatusHandler> MediationAdsAdapter::CreateAdHandler(AdsType type, const std::string& id) {
    return std::make_unique<MediationAdStatusHandler>(type, id);
}

void MediationAdsAdapter::OnAppPause(bool paused) {
    if (mInited) AdMediation().OnApplicationPause(paused);
}

void MediationAdsAdapter::SetGameVolume(float volume) { eng::Audio::Get().SetGlobalVolume(volume); }

// ---------------------------------------------------------------- loads and banner

void MediationAdsAdapter::DownloadAd(AdStatusHandler* ad) {
    BaseAdsAdapter::DownloadAd(ad);
    if (!ad) return;
    if (ad->_Type == AdsType::Interstitial) {
        AdMediation().LoadInterstitial();
    } else if (ad->_Type == AdsType::Banner) {
        // The position is read here, at load time; SetBannerPosition merely stores it, so a change
        // reaches the service with the next banner load. Any position outside the three top ones
        // passes false.
        const bool top = mBannerPosition == BannerPosition::Top || mBannerPosition == BannerPosition::TopLeft ||
                         mBannerPosition == BannerPosition::TopRight;
        AdMediation().LoadBanner(top);
    }
    // Rewarded videos and the offerwall load by themselves; their availability completes the load.
}

void MediationAdsAdapter::SetBannerPosition(BannerPosition position) {
    if (position != mBannerPosition) mBannerPosition = position;
}

void MediationAdsAdapter::ShowAdsBanner() {
    // The wish is recorded even when no banner is loaded yet; the BannerLoaded event reads it and
    // calls this method again. Listeners hear true only once the banner is really displayed.
    mBannerAdVisibility = true;
    AdStatusHandler* banner = DefaultList(AdsType::Banner).empty() ? nullptr : DefaultList(AdsType::Banner).front();
    if (banner && banner->_Available) {
        AdMediation().DisplayBanner();
        AdsManager::EventOnBannerAdsChanged().Emit(true);
    }
}

void MediationAdsAdapter::HideAdsBanner() {
    mBannerAdVisibility = false;
    // Listeners are told false whether or not a banner was on screen; the service is called just
    // for a loaded one.
    AdsManager::EventOnBannerAdsChanged().Emit(false);
    AdStatusHandler* banner = DefaultList(AdsType::Banner).empty() ? nullptr : DefaultList(AdsType::Banner).front();
    if (banner && banner->_Available) AdMediation().HideBanner();
}

// ---------------------------------------------------------------- full-screen shows

bool MediationAdsAdapter::ShowAdsInterstitial(ResultCallback callback, const std::string& adId) {
    if (!IsInterstitialAdAvailable(adId)) return false;
    // A callback left over from an earlier show is discarded without being called, so a result
    // can't reach the wrong requester.
    mInterstitialAdCallback.clear();
    if (callback) mInterstitialAdCallback.push_back(std::move(callback));
    mCurrentFullscreenAd = DefaultList(AdsType::Interstitial).empty() ? nullptr : DefaultList(AdsType::Interstitial).front();
    mShowingInterstitial = true;
    StopRoutine(mAdsInterstitialTimeoutThread);
    // The timer runs before the service is asked to show, so the open or failure event finds it in
    // place to stop.
    mAdsInterstitialTimeoutThread = StartRoutine(CRShowTimeout(AdsType::Interstitial, eng::Time::FrameCount()));
    AdMediation().ShowInterstitial();
    return true;
}

bool MediationAdsAdapter::ShowAdsReward(ResultCallback callback, const std::string& adId) {
    if (!IsRewardAdAvailable(adId)) return false;
    mRewardAdCallback.clear();
    if (callback) mRewardAdCallback.push_back(std::move(callback));
    mCurrentFullscreenAd = DefaultList(AdsType::RewardedVideo).empty() ? nullptr : DefaultList(AdsType::RewardedVideo).front();
    mShowingInterstitial = false;
    StopRoutine(mAdsRewardTimeoutThread);
    mAdsRewardTimeoutThread = StartRoutine(CRShowTimeout(AdsType::RewardedVideo, eng::Time::FrameCount()));
    AdMediation().ShowRewardedVideo();
    return true;
}

// Returns true without testing availability; a failed opening arrives later as an event, and no
// result callback is kept.
bool MediationAdsAdapter::ShowOfferWall(const std::string& placementName) {
    AdMediation().ShowOfferwall(placementName);
    return true;
}

void MediationAdsAdapter::CheckOfferwallReward() { AdMediation().GetOfferwallCredits(); }

// Both limits must pass: 14 waits of 0.5 s make the 7 s, then the frame count must exceed the
// start by 90. A show begun at frame 1000 that reaches 7 s at frame 1060 still waits until frame
// 1091, which gives a stalled game time to process a queued open event.
eng::Routine MediationAdsAdapter::CRShowTimeout(AdsType kind, uint64_t showFrame) {
    for (double waited = 0; waited < kShowTimeoutSeconds; waited += 0.5) co_await eng::WaitRealSeconds{0.5};
    eng::WaitUntil frames{[showFrame] { return eng::Time::FrameCount() > showFrame + kShowTimeoutFrames; }};
    co_await frames;
    eng::Log::Warn("[MediationAdsAdapter] The {} did not open in time", AdsTypeName(kind));
    if (kind == AdsType::Interstitial) {
        // The handle is dropped before the failure is reported: the callback may start another
        // show, whose StopRoutine on this handle would otherwise hit the routine still running
        // here.
        mAdsInterstitialTimeoutThread.Reset();
        OnInterstitialFailed();
    } else {
        mAdsRewardTimeoutThread.Reset();
        OnRewardedFailed();
    }
}

eng::Routine MediationAdsAdapter::CRCloseWatchdog(AdsType kind) {
    co_await eng::WaitRealSeconds{kCloseWatchdogSeconds};
    // Reset first, because OnInterstitialClosed stops mCloseWatchdog and would otherwise stop this
    // very routine before it finished.
    mCloseWatchdog.Reset();
    eng::Log::Warn("[MediationAdsAdapter] The {} never reported closed; ending it", AdsTypeName(kind));
    if (kind == AdsType::Interstitial) {
        OnInterstitialClosed(false);
    } else {
        SetGameVolume(1);
        // Saved before the flag is cleared below, so a player whose reward event came before the
        // watchdog fired still gets true; without that event the callback gets false.
        const bool rewarded = mHaveRewarded;
        if (mCurrentFullscreenAd) mCurrentFullscreenAd->OnAdAvailabilityUpdate(false);
        mCurrentFullscreenAd = nullptr;
        StopRoutine(mDelayRewardCheckThread);
        mHaveRewarded = false;
        mFullScreenAdShowing = false;
        InvokeAndDrop(mRewardAdCallback, rewarded);
    }
}

// Reached from the opening time-out and from the show-failed event. The current ad is cleared
// before the callback, since a callback that starts a new show sets it again and a later clear
// would wipe that.
void MediationAdsAdapter::OnInterstitialFailed() {
    StopRoutine(mCloseWatchdog);
    if (mCurrentFullscreenAd) mCurrentFullscreenAd->OnAdAvailabilityUpdate(false);
    mCurrentFullscreenAd = nullptr;
    InvokeAndDrop(mInterstitialAdCallback, false);
}

// The close event passes true and the watchdog false. The shown ad is marked unavailable because
// it has been used up.
void MediationAdsAdapter::OnInterstitialClosed(bool result) {
    StopRoutine(mCloseWatchdog);
    SetGameVolume(1);
    if (mCurrentFullscreenAd) mCurrentFullscreenAd->OnAdAvailabilityUpdate(false);
    mCurrentFullscreenAd = nullptr;
    mFullScreenAdShowing = false;
    InvokeAndDrop(mInterstitialAdCallback, result);
}

void MediationAdsAdapter::OnRewardedFailed() {
    StopRoutine(mCloseWatchdog);
    SetGameVolume(1);
    if (mCurrentFullscreenAd) mCurrentFullscreenAd->OnAdAvailabilityUpdate(false);
    mCurrentFullscreenAd = nullptr;
    InvokeAndDrop(mRewardAdCallback, false);
}

void MediationAdsAdapter::OnRewardedClosed() {
    StopRoutine(mCloseWatchdog);
    SetGameVolume(1);
    if (mCurrentFullscreenAd) mCurrentFullscreenAd->OnAdAvailabilityUpdate(false);
    mCurrentFullscreenAd = nullptr;
    // The reward event came before the close, so the result is known at once. The flag is cleared
    // before the callback so that it can't count for a following show.
    if (mHaveRewarded) {
        mHaveRewarded = false;
        mFullScreenAdShowing = false;
        InvokeAndDrop(mRewardAdCallback, true);
        return;
    }
    // Stopping an earlier check first keeps a repeated close event from leaving two routines that
    // would both report a result.
    StopRoutine(mDelayRewardCheckThread);
    mDelayRewardCheckThread = StartRoutine(CRDelayRewardCheck());
}

eng::Routine MediationAdsAdapter::CRDelayRewardCheck() {
    const double until = eng::Time::RealTime() + kLateRewardSeconds;
    bool result = false;
    while (true) {
        // The flag is tested before the deadline, so a reward that arrives during the last 0.03 s
        // wait still counts. After a close at 100.0 s, a reward at 100.2 s gives true at the next
        // poll; with none, the first poll at or after 101.0 s gives false.
        if (mHaveRewarded) {
            result = true;
            break;
        }
        if (eng::Time::RealTime() >= until) break;
        co_await eng::WaitRealSeconds{0.03};
    }
    mFullScreenAdShowing = false;
    mHaveRewarded = false;
    mDelayRewardCheckThread.Reset();
    InvokeAndDrop(mRewardAdCallback, result);
}

// ---------------------------------------------------------------- availability

void MediationAdsAdapter::RestartDelayedChange(AdsType kind) {
    eng::RoutineHandle& handle = kind == AdsType::OfferWall ? mOfferWallDelayEventChanged : mRewardedVideoDelayEventChanged;
    StopRoutine(handle);
    handle = StartRoutine(CRDelayedChange(kind));
}

eng::Routine MediationAdsAdapter::CRDelayedChange(AdsType kind) {
    co_await eng::WaitRealSeconds{AdsAvailableSafeTime};
    co_await eng::NextFrame{};
    if (kind == AdsType::OfferWall) {
        // The handle is released before the event goes out, so a listener that triggers another
        // restart doesn't stop the routine it is called from.
        mOfferWallDelayEventChanged.Reset();
        InternalEventOnOfferWallChanged().Emit();
    } else {
        mRewardedVideoDelayEventChanged.Reset();
        InternalEventOnRewardAdsChanged().Emit();
    }
}

// Good news is announced after a delay, bad news at once. A kind without a default handler, such
// as one disabled when the list was built, is ignored.
void MediationAdsAdapter::OnAvailability(AdsType kind, bool available) {
    std::vector<AdStatusHandler*>& list = DefaultList(kind);
    AdStatusHandler* handler = list.empty() ? nullptr : list.front();
    if (!handler) return;
    // Availability is what completes a pending load of this handler, so it goes through
    // AdDownloadCallback instead of a plain update.
    if (available && mCurrentDownload == handler) {
        AdDownloadCallback(kind, true, "");
        RestartDelayedChange(kind);
        return;
    }
    handler->OnAdAvailabilityUpdate(available);
    if (available) {
        RestartDelayedChange(kind);
        return;
    }
    eng::RoutineHandle& handle = kind == AdsType::OfferWall ? mOfferWallDelayEventChanged : mRewardedVideoDelayEventChanged;
    // Cancels a pending "available" announcement, which would be out of date by the time it fired.
    StopRoutine(handle);
    if (kind == AdsType::OfferWall) InternalEventOnOfferWallChanged().Emit();
    else InternalEventOnRewardAdsChanged().Emit();
}

// ---------------------------------------------------------------- events (main thread)

void MediationAdsAdapter::HandleEvent(AdsType kind, AdEvent event, const AdEventArgs& args) {
    switch (event) {
        case AdEvent::BannerLoaded:
            // The load is completed before the banner is shown, because ShowAdsBanner displays
            // only a handler marked _Available. A banner that loads while unwanted is hidden
            // explicitly.
            AdDownloadCallback(AdsType::Banner, true, "");
            if (mBannerAdVisibility) ShowAdsBanner();
            else HideAdsBanner();
            break;
        case AdEvent::BannerLoadFailed: AdDownloadCallback(AdsType::Banner, false, args.text); break;
        case AdEvent::BannerClicked: TrackClick(AdsType::Banner); break;
        case AdEvent::InterstitialReady: AdDownloadCallback(AdsType::Interstitial, true, ""); break;
        case AdEvent::InterstitialLoadFailed: AdDownloadCallback(AdsType::Interstitial, false, args.text); break;
        case AdEvent::InterstitialShowSucceeded:
            SetGameVolume(0);
            mFullScreenAdShowing = false;
            // Once the ad is open the 7 s limit no longer applies, and the 30 s watchdog takes
            // over until a close or failure stops it.
            StopRoutine(mAdsInterstitialTimeoutThread);
            StopRoutine(mCloseWatchdog);
            mCloseWatchdog = StartRoutine(CRCloseWatchdog(AdsType::Interstitial));
            break;
        case AdEvent::InterstitialClosed: OnInterstitialClosed(true); break;
        case AdEvent::InterstitialShowFailed:
            StopRoutine(mAdsInterstitialTimeoutThread);
            OnInterstitialFailed();
            break;
        case AdEvent::InterstitialClicked: TrackClick(AdsType::Interstitial); break;
        case AdEvent::RewardedVideoOpened:
            SetGameVolume(0);
            // Cleared on opening so that a reward left from an earlier video can't pay out for
            // this one.
            mHaveRewarded = false;
            mFullScreenAdShowing = false;
            StopRoutine(mAdsRewardTimeoutThread);
            StopRoutine(mCloseWatchdog);
            mCloseWatchdog = StartRoutine(CRCloseWatchdog(AdsType::RewardedVideo));
            break;
        // Only noted here; the callback waits for the close, or for the watchdog if no close
        // comes.
        case AdEvent::RewardedVideoRewarded: mHaveRewarded = true; break;
        case AdEvent::RewardedVideoClosed: OnRewardedClosed(); break;
        case AdEvent::RewardedVideoShowFailed:
            StopRoutine(mAdsRewardTimeoutThread);
            OnRewardedFailed();
            break;
        case AdEvent::RewardedVideoClicked: TrackClick(AdsType::RewardedVideo); break;
        case AdEvent::RewardedVideoAvailabilityChanged: OnAvailability(AdsType::RewardedVideo, args.available); break;
        case AdEvent::OfferwallOpened: SetGameVolume(0); break;
        case AdEvent::OfferwallClosed:
        case AdEvent::OfferwallShowFailed: SetGameVolume(1); break;
        case AdEvent::OfferwallCredited:
            // The pointer refers to this event's own arguments, so the callback must copy the
            // credits if it needs them later. A null pointer, sent below, means the credits
            // request failed.
            if (mOfferWallCallback) mOfferWallCallback(&args.credits);
            break;
        case AdEvent::OfferwallCreditsFailed:
            if (mOfferWallCallback) mOfferWallCallback(nullptr);
            break;
        case AdEvent::OfferwallAvailable: OnAvailability(AdsType::OfferWall, args.available); break;
        default: break;
    }
    (void)kind;
}

}  // namespace services
