/*
 * Keeps one advert network's handlers in a table and feeds them to a request loop. Init stores the
 * configuration and builds the table and its lists, and StartAdsThread then starts the loop. The
 * loop picks an unavailable handler, hands it to DownloadAd and waits each frame on mAdLoadState
 * until AdDownloadCallback or the time-out changes it. The result lands in the handler's cached
 * status, which the availability queries and the loop's next pick both read. The lists hold plain
 * pointers into the table, so the table must outlive their use.
 */
#include "services/BaseAdsAdapter.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "services/PackedText.h"

namespace services {

namespace {

struct AdapterEvents {
    eng::Signal<> banner, interstitial, reward, offerwall;
};

// The signals live in the engine's slot, so adapters running under the same engine share them.
AdapterEvents& Events() { return eng::Runtime::Current().Slot<AdapterEvents>(); }

double Now() { return eng::Time::RealTime(); }

}  // namespace

std::vector<std::string> SplitAdList(const std::string& text) {
    // An empty list names no advert (not one empty id).
    if (text.empty()) return {};
    return SplitSemicolons(text);
}

// ---------------------------------------------------------------- handler

bool AdStatusHandler::IsAvailable(float safeTime) {
    const double now = Now();
    const double period = _Available ? 5.0 : 1.0;
    if (now > mLastCheckTime + period) {
        bool answer = _Available;
        switch (_Type) {
            case AdsType::Banner: answer = BannerAdAvailable(); break;
            case AdsType::Interstitial: answer = InterstitialAdAvailable(); break;
            case AdsType::RewardedVideo: answer = RewardAdAvailable(); break;
            case AdsType::OfferWall: answer = OfferWallAvailable(); break;
            default: break;
        }
        // A changed answer restarts mAdAvailableTime; an unchanged one moves just the check time,
        // otherwise every poll would restart the safeTime wait.
        if (answer != _Available) OnAdAvailabilityUpdate(answer);
        else mLastCheckTime = now;
    }
    return _Available && now >= mAdAvailableTime + safeTime;
}

// Also called directly with a load's result, so a report counts as a fresh check and delays the
// next poll.
void AdStatusHandler::OnAdAvailabilityUpdate(bool result) {
    const double now = Now();
    mLastCheckTime = now;
    _Available = result;
    mAdAvailableTime = result ? now : MaxAvailableTime;
}

// ---------------------------------------------------------------- adapter

eng::Signal<>& BaseAdsAdapter::InternalEventOnBannerAdsChanged() { return Events().banner; }
eng::Signal<>& BaseAdsAdapter::InternalEventOnInterstitialAdsChanged() { return Events().interstitial; }
eng::Signal<>& BaseAdsAdapter::InternalEventOnRewardAdsChanged() { return Events().reward; }
eng::Signal<>& BaseAdsAdapter::InternalEventOnOfferWallChanged() { return Events().offerwall; }

// The plain pointers and lists go first, and the table that owns the handlers goes last.
void BaseAdsAdapter::OnDestroyed() {
    mCurrentDownload = nullptr;
    mCurrentFullscreenAd = nullptr;
    mAdHighPriorityList.clear();
    mAdLowPriorityList.clear();
    mDefaultBannerAdList.clear();
    mDefaultInterstitialAdList.clear();
    mDefaultRewardAdList.clear();
    mDefaultOfferWallList.clear();
    mAdDownloadHandler.clear();
}

AdStatusHandler* BaseAdsAdapter::Handler(const std::string& id) const {
    auto it = mAdDownloadHandler.find(id);
    return it == mAdDownloadHandler.end() ? nullptr : it->second.get();
}

// The configuration is copied before UpdateDownloadList, which does nothing without one.
void BaseAdsAdapter::Init(const BaseAdapterConfig& config) {
    mConfig = std::make_unique<BaseAdapterConfig>(config);
    UpdateDownloadList();
    mInited = true;
}

void BaseAdsAdapter::StartAdsThread() {
    // A call before Init leaves the started flag unset, so a later call can still start the loop;
    // once started, further calls do nothing.
    if (!mConfig || mAdsThreadStarted) return;
    mAdsThreadStarted = true;
    mAdsThreadHolder = StartRoutine(CRAutoRequestThread());
}

// Replaces the receivers left from an earlier show and reports false, since the base has nothing
// to show. Receivers added afterwards through AddInterstitialCallback join this one.
bool BaseAdsAdapter::ShowAdsInterstitial(ResultCallback callback, const std::string& /*adId*/) {
    mInterstitialAdCallback.clear();
    if (callback) mInterstitialAdCallback.push_back(std::move(callback));
    return false;
}

bool BaseAdsAdapter::ShowAdsReward(ResultCallback callback, const std::string& /*adId*/) {
    mRewardAdCallback.clear();
    if (callback) mRewardAdCallback.push_back(std::move(callback));
    return false;
}

bool BaseAdsAdapter::ShowOfferWall(const std::string& /*placementName*/) { return false; }

void BaseAdsAdapter::AddRewardCallback(ResultCallback callback) {
    if (callback) mRewardAdCallback.push_back(std::move(callback));
}

void BaseAdsAdapter::AddInterstitialCallback(ResultCallback callback) {
    if (callback) mInterstitialAdCallback.push_back(std::move(callback));
}

void BaseAdsAdapter::DropResultCallbacks(AdsType kind) {
    if (kind == AdsType::RewardedVideo) mRewardAdCallback.clear();
    else if (kind == AdsType::Interstitial) mInterstitialAdCallback.clear();
}

void BaseAdsAdapter::InvokeAndDrop(std::vector<ResultCallback>& callbacks, bool result) {
    // The list is emptied before the first call, so a receiver that registers another one adds it
    // for the next result and does not disturb this iteration.
    std::vector<ResultCallback> taken;
    taken.swap(callbacks);
    for (auto& cb : taken)
        if (cb) cb(result);
}

std::vector<AdStatusHandler*>& BaseAdsAdapter::DefaultList(AdsType type) {
    switch (type) {
        case AdsType::Banner: return mDefaultBannerAdList;
        case AdsType::RewardedVideo: return mDefaultRewardAdList;
        case AdsType::OfferWall: return mDefaultOfferWallList;
        default: return mDefaultInterstitialAdList;
    }
}

// An empty adId asks whether any handler in the kind's default list is ready; otherwise the named
// handler alone decides, whatever its kind.
bool BaseAdsAdapter::AnyDefaultAvailable(AdsType type, const std::string& adId) {
    if (adId.empty()) {
        for (AdStatusHandler* h : DefaultList(type))
            if (h->IsAvailable(AdsAvailableSafeTime)) return true;
        return false;
    }
    // An id that names no handler is not available.
    AdStatusHandler* h = Handler(adId);
    return h && h->IsAvailable(AdsAvailableSafeTime);
}

bool BaseAdsAdapter::IsInterstitialAdAvailable(const std::string& adId) { return AnyDefaultAvailable(AdsType::Interstitial, adId); }
bool BaseAdsAdapter::IsRewardAdAvailable(const std::string& adId) { return AnyDefaultAvailable(AdsType::RewardedVideo, adId); }
bool BaseAdsAdapter::IsOfferWallAvailable(const std::string& adId) { return AnyDefaultAvailable(AdsType::OfferWall, adId); }

std::unique_ptr<AdStatusHandler> BaseAdsAdapter::CreateAdHandler(AdsType type, const std::string& id) {
    return std::make_unique<AdStatusHandler>(type, id);
}

AdStatusHandler* BaseAdsAdapter::AddHandler(std::unique_ptr<AdStatusHandler> handler, bool highPriority, bool lowPriority,
                                            bool defaultList) {
    // Taken before the move empties the unique_ptr; the handler's address stays the same inside
    // the table, so the lists can hold it.
    AdStatusHandler* h = handler.get();
    mAdDownloadHandler[h->_Id] = std::move(handler);
    if (highPriority) mAdHighPriorityList.push_back(h);
    if (lowPriority) mAdLowPriorityList.push_back(h);
    if (defaultList) DefaultList(h->_Type).push_back(h);
    return h;
}

// Sorts the configured ids into lists. With ids "a;b;c", a becomes high priority and b and c low
// priority, all three in the default list. Placement ids enter the low-priority list alone, so a
// query with an empty adId does not consider them.
void BaseAdsAdapter::UpdateDownloadList() {
    if (!mConfig) return;
    const BaseAdapterConfig::PlatformConfig& p = mConfig->Platform();
    const std::array<std::pair<AdsType, std::vector<std::string>>, 4> ids{{
        {AdsType::RewardedVideo, SplitAdList(p.RewardedVideoId)},
        {AdsType::OfferWall, SplitAdList(p.OfferWallId)},
        {AdsType::Interstitial, SplitAdList(p.InterstitialId)},
        {AdsType::Banner, SplitAdList(p.BannerlId)},
    }};
    const std::array<std::pair<AdsType, std::vector<std::string>>, 4> placements{{
        {AdsType::RewardedVideo, SplitAdList(p.RewardAdPlacementConfig)},
        {AdsType::OfferWall, SplitAdList(p.OfferWallPlacementConfig)},
        {AdsType::Interstitial, SplitAdList(p.InterstitialAdPlacementConfig)},
        {AdsType::Banner, SplitAdList(p.BannerAdPlacementConfig)},
    }};
    for (const auto& [type, list] : ids)
        if (!list.empty() && !list[0].empty()) AddHandler(CreateAdHandler(type, list[0]), true, false, true);
    // A placement list is read in pairs whose second piece is the advert id: "p;x;q;y" has two
    // pairs and yields x and y. A last piece without a partner is ignored.
    size_t pairs = 0, longest = 0;
    for (const auto& [type, list] : placements) pairs = std::max(pairs, list.size() / 2);
    for (const auto& [type, list] : ids) longest = std::max(longest, list.size());
    // Taking one pair from each kind per round mixes the kinds in the low-priority list. Ids
    // already in the table are skipped, because replacing an entry would destroy a handler the
    // lists point to.
    for (size_t k = 0; k < pairs; ++k)
        for (const auto& [type, list] : placements)
            if (2 * k + 1 < list.size() && !mAdDownloadHandler.count(list[2 * k + 1]))
                AddHandler(CreateAdHandler(type, list[2 * k + 1]), false, true, false);
    // Starts at 1 because the first id of each kind was handled above.
    for (size_t j = 1; j < longest; ++j)
        for (const auto& [type, list] : ids)
            if (j < list.size() && !mAdDownloadHandler.count(list[j])) AddHandler(CreateAdHandler(type, list[j]), false, true, true);
}

// Marks the load as running and starts no request itself; the request loop waits on this state.
void BaseAdsAdapter::DownloadAd(AdStatusHandler* ad) {
    mAdLoadState = AdsLoadState::Downloading;
    mCurrentDownload = ad;
}

void BaseAdsAdapter::AdDownloadCallback(AdsType adType, bool result, const std::string& /*message*/) {
    // A report with no load current, or for another kind, is dropped, so a late one cannot end a
    // different kind's load.
    if (!mCurrentDownload || mCurrentDownload->_Type != adType) return;
    mAdLoadState = result ? AdsLoadState::Loaded : AdsLoadState::Error;
    AdStatusHandler* done = mCurrentDownload;
    // Cleared before the virtual status update, so an override already sees no load current.
    mCurrentDownload = nullptr;
    done->OnAdAvailabilityUpdate(result);
}

eng::Routine BaseAdsAdapter::CRAutoRequestThread() {
    // The loop works on copies, so handlers added to the lists after it starts are not requested.
    const std::vector<AdStatusHandler*> high = mAdHighPriorityList;
    const std::vector<AdStatusHandler*> low = mAdLowPriorityList;
    // Without a high-priority handler the loop ends, even when the low-priority list has entries.
    if (high.empty()) co_return;
    size_t offset = 0;
    int errors = 0;
    // Keeps one failing advert from being picked twice in a row while another needs loading. With
    // H high and L low, both unavailable, the picks go H, L, H, L. Two unavailable high-priority
    // handlers alternate and low ones wait.
    AdStatusHandler* lastTried = nullptr;
    while (true) {
        AdStatusHandler* selected = nullptr;
        while (!selected) {
            for (AdStatusHandler* h : high)
                if (!h->IsAvailable(0) && h != lastTried) {
                    selected = h;
                    break;
                }
            if (selected) {
                lastTried = selected;
            } else {
                for (size_t j = 0; j < low.size(); ++j) {
                    // The start moves on by one after each low-priority pass: with three handlers
                    // and offset 4 the scan begins at index 1.
                    AdStatusHandler* h = low[(j + offset) % low.size()];
                    if (!h->IsAvailable(0) && h != lastTried) {
                        selected = h;
                        break;
                    }
                }
                // Becomes null when nothing was found, which lets the last tried handler be picked
                // again on the next frame.
                lastTried = selected;
                ++offset;
            }
            if (!selected) co_await eng::NextFrame{};
        }
        while (FullscreenAdShowing()) co_await eng::NextFrame{};
        DownloadAd(selected);
        double downloadTime = 0;
        while (mAdLoadState == AdsLoadState::Downloading) {
            co_await eng::NextFrame{};
            downloadTime += eng::Time::UnscaledDelta();
            // The state is tested again because the report may have come during the frame just
            // waited.
            if (mAdLoadState == AdsLoadState::Downloading && mConfig && downloadTime >= mConfig->GetDownloadTimeout()) {
                mAdLoadState = AdsLoadState::Error;
                AdDownloadCallback(selected->_Type, false, "timeout");
                // A report that never came leaves no load current.
                if (mCurrentDownload == selected) mCurrentDownload = nullptr;
            }
        }
        if (mAdLoadState == AdsLoadState::Error) {
            const float retry = mConfig ? mConfig->GetErrorRetryInterval() : 3.0f;
            // With the default interval of 3 s, successive failures wait 3, 5, 7 and then 9 s
            // each; a success resets the count.
            co_await eng::WaitRealSeconds{retry + float(sAdsErrorDelayTime[size_t(std::min(errors, 3))])};
            ++errors;
        } else {
            errors = 0;
        }
        // Gives up a frame even when a load ends inside DownloadAd, where the waiting loop above
        // would not run at all.
        co_await eng::NextFrame{};
    }
}

}  // namespace services
