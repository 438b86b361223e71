/*
 * Gates advert requests between the game and the mediation adapter and keeps the advert save
 * record. OnAllDataLoaded leads to Init, which reads the configuration, creates the adapter, links
 * its signals to the game-facing ones and asks for the request loop. Shows and queries test the
 * adapter first, then hand it an ad id looked up by placement where one applies. Results come back
 * through callbacks: a completed reward raises a saved counter, and offerwall credits are added to
 * saved totals that wait there until they are consumed.
 */
#include "services/AdsManager.h"

#include <charconv>

#include "core/DataAssetLoader.h"
#include "core/FrameworkGlobalConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"
#include "framework/Utility.h"
#include "services/MediationAdsAdapter.h"
#include "services/TrackingManager.h"

namespace services {

namespace {

// Held in a slot of the current runtime instead of static variables, so the listeners belong to
// one engine.
struct AdsEvents {
    eng::Signal<bool> banner, interstitial, reward, offerwall;
};

AdsEvents& Events() { return eng::Runtime::Current().Slot<AdsEvents>(); }

// Can be null, so users of this test the pointer and the event is dropped when there is no
// tracking manager.
TrackingManager* Tracking() { return TrackingManager::I(); }

void TrackReady(AdsType type, TrackingParams params) {
    if (TrackingManager* t = Tracking()) t->TrackAdsReady(type, params);
}

void TrackView(AdsType type, TrackingParams params) {
    if (TrackingManager* t = Tracking()) t->TrackAdsView(type, params);
}

TrackingParams Location(const std::string& location) {
    TrackingParams p = TrackingParams::object();
    p["location"] = location;
    return p;
}

TrackingParams LocationAndType(const std::string& location, const std::string& itemType) {
    TrackingParams p = Location(location);
    p["type"] = itemType;
    return p;
}

struct ConfigLoader {
    std::string registered;
};

}  // namespace

eng::Signal<bool>& AdsManager::EventOnBannerAdsChanged() { return Events().banner; }
eng::Signal<bool>& AdsManager::EventOnInterstitialAdsChanged() { return Events().interstitial; }
eng::Signal<bool>& AdsManager::EventOnRewardAdsChanged() { return Events().reward; }
eng::Signal<bool>& AdsManager::EventOnOfferWallChanged() { return Events().offerwall; }

MediationAdsAdapter* AdsManager::Adapter() const { return mAdapter.Get(); }

// The signals live in the runtime, so they are touched only while one still exists. The list does
// not record which signal a connection came from, hence each is passed to all three.
void AdsManager::OnDestroyed() {
    if (eng::Runtime::CurrentOrNull()) {
        for (eng::Connection c : mAdapterConnections) {
            BaseAdsAdapter::InternalEventOnInterstitialAdsChanged().Disconnect(c);
            BaseAdsAdapter::InternalEventOnRewardAdsChanged().Disconnect(c);
            BaseAdsAdapter::InternalEventOnOfferWallChanged().Disconnect(c);
        }
    }
    mAdapterConnections.clear();
}

// ---------------------------------------------------------------- save module

eng::Json AdsManager::GetData() { return eng::ToJson(mSaveData); }

void AdsManager::RegisterSaveData() { framework::SaveGameManager::I().RegisterMandatoryData(SaveKey, this); }

// Empty text means no saved record: a fresh one takes the interstitial-for-reward switch from the
// field. With a saved record the copy goes the other way and the field follows the save. A parse
// failure returns before mSaveData is touched, so the previous data survives.
bool AdsManager::SetData(const std::string& data) {
    SaveData record;
    if (data.empty()) {
        record.UseInterstitialForReward = _UseInterstitialForRewardAd;
        SetDataChanged(true);
    } else {
        if (!eng::FromJsonText(data, record)) return false;
        _UseInterstitialForRewardAd = record.UseInterstitialForReward;
    }
    // Gives every configured credit name an entry, so a name added after the save was written
    // starts at 0 while existing totals are kept.
    for (const std::string& name : OfferwallCreditNames)
        if (!record.TotalOfferwallCreditRewarded.Contains(name)) record.TotalOfferwallCreditRewarded.Set(name, 0);
    mSaveData = std::move(record);
    return true;
}

// The mInited test also guards the routine: a second data load must not start another offerwall
// poll beside the first.
void AdsManager::OnAllDataLoaded() {
    if (mInited) return;
    Init();
    if (SupportAdsType[size_t(AdsType::OfferWall)]) StartRoutine(CRAutoCheckOfferwallReward());
}

// ---------------------------------------------------------------- configuration and start

void AdsManager::SetConfig(std::unique_ptr<BaseAdapterConfig> config) {
    mConfig = std::move(config);
    mConfigLoaded = true;
}

// The loaded flag is set before reading, so a missing or malformed asset is remembered as well:
// later calls return null without reading or logging again, until SetConfig supplies a
// configuration.
const BaseAdapterConfig* AdsManager::CurrentConfig() {
    if (mConfigLoaded) return mConfig.get();
    mConfigLoaded = true;
    eng::Ref<core::FrameworkGlobalConfig> global = core::FrameworkGlobalConfig::Load();
    const std::string path = global && !global->AdsConfig().empty() ? global->AdsConfig() : std::string(DefaultConfigPath);
    std::optional<eng::Json> json = core::ReadAssetJson(path);
    if (!json) return nullptr;
    auto config = std::make_unique<BaseAdapterConfig>();
    if (!eng::FromJson(*json, *config)) {
        eng::Log::Error("[AdsManager] \"{}\" is not an advert configuration", path);
        return nullptr;
    }
    mConfig = std::move(config);
    return mConfig.get();
}

std::map<std::string, std::string> AdsManager::ParsePlacements(const std::string& text) {
    std::map<std::string, std::string> map;
    const std::vector<std::string> parts = SplitAdList(text);
    // With five pieces a, 1, b, 2, c the loop runs for i = 0 and 2 and stops at 4, because 5 < 5
    // fails. Writing the test as i + 1 also keeps an empty list out, where size() - 1 would wrap
    // around.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) map[parts[i]] = parts[i + 1];
    return map;
}

// mInited is set before the configuration is checked, so a failed start is not repeated. The
// adapter then stays null, which is why the other methods test mAdapter and not mInited.
void AdsManager::Init() {
    if (mInited) return;
    mInited = true;
    const BaseAdapterConfig* config = CurrentConfig();
    if (!config || config->Platform().MediationId.empty()) {
        eng::Log::Error("AdsManager does not have correct Ads Config");
        return;
    }
    eng::SceneObject* object = eng::SceneObject::Create("AdsAdapter", &Owner());
    mAdapter = object->Add<MediationAdsAdapter>();
    mAdapter->Init(*config);
    mAdapter->SetBannerPosition(_DefaultBannerPosition);

    // The handlers capture a Ref and look it up on each call, so a late signal finds null instead
    // of a destroyed manager. The adapter's signals carry no value; availability is asked afresh,
    // and only if somebody listens.
    eng::Ref<AdsManager> self(this);
    mAdapterConnections.push_back(BaseAdsAdapter::InternalEventOnInterstitialAdsChanged().Connect([self] {
        AdsManager* ads = self.Get();
        if (ads && ads->mAdapter && !EventOnInterstitialAdsChanged().Empty())
            EventOnInterstitialAdsChanged().Emit(ads->mAdapter->IsInterstitialAdAvailable(""));
    }));
    mAdapterConnections.push_back(BaseAdsAdapter::InternalEventOnRewardAdsChanged().Connect([self] {
        AdsManager* ads = self.Get();
        if (ads && ads->mAdapter && !EventOnRewardAdsChanged().Empty())
            EventOnRewardAdsChanged().Emit(ads->mAdapter->IsRewardAdAvailable(""));
    }));
    mAdapterConnections.push_back(BaseAdsAdapter::InternalEventOnOfferWallChanged().Connect([self] {
        AdsManager* ads = self.Get();
        if (ads && ads->mAdapter && !EventOnOfferWallChanged().Empty())
            EventOnOfferWallChanged().Emit(ads->mAdapter->IsOfferWallAvailable(""));
    }));
    mAdapter->SetOfferWallCallback([self](const std::map<std::string, std::string>* credits) {
        if (AdsManager* ads = self.Get()) ads->onOfferwallRewardCallback(credits);
    });

    const BaseAdapterConfig::PlatformConfig& p = config->Platform();
    mBannerAdPlacementConfig = ParsePlacements(p.BannerAdPlacementConfig);
    mInterstitialAdPlacementConfig = ParsePlacements(p.InterstitialAdPlacementConfig);
    mRewardAdPlacementConfig = ParsePlacements(p.RewardAdPlacementConfig);
    mOfferWallPlacementConfig = ParsePlacements(p.OfferWallPlacementConfig);

    if (AutoStartAdThread) UpdateAdThread();
}

// The first call starts a routine that waits for the adapter to be ready; later calls go straight
// to the adapter, so at most one waiting routine is started.
void AdsManager::UpdateAdThread() {
    if (!mAdapter) {
        eng::Log::Error("AdsManager is not inited correctly!");
        return;
    }
    if (mAdThreadRequested) {
        mAdapter->StartAdsThread();
        return;
    }
    mAdThreadRequested = true;
    StartRoutine(CRUpdateAdThread());
}

eng::Routine AdsManager::CRUpdateAdThread() {
    eng::Ref<AdsManager> self(this);
    eng::WaitUntil ready{[self] {
        AdsManager* ads = self.Get();
        return ads && ads->mInited && ads->mAdapter && ads->mAdapter->IsInited();
    }};
    co_await ready;
    mAdapter->StartAdsThread();
}

// ---------------------------------------------------------------- queries

bool AdsManager::IsFullscreenAdShowing() const { return mAdapter && mAdapter->FullscreenAdShowing(); }

// An unknown placement gives the same empty id as no placement. With gold mapped to 42, "gold"
// gives "42" and "silver" gives "".
std::string AdsManager::AdIdFor(const std::map<std::string, std::string>& map, const std::string& placement) {
    if (placement.empty()) return {};
    auto it = map.find(placement);
    return it == map.end() ? std::string() : it->second;
}

// Rewarded videos and the offerwall ignore the remove-ads purchase. Interstitials stay enabled
// after it while the interstitial-for-reward switch is on, since ShowRewardVideo can fall back on
// them; ShowInterstitial and ShowBanner still test the purchase themselves.
bool AdsManager::IsAdEnabled(AdsType type) const {
    switch (type) {
        case AdsType::RewardedVideo:
        case AdsType::OfferWall: return SupportAdsType[size_t(type)];
        case AdsType::InterstitialRewardedVideo: return false;
        case AdsType::Banner:
        case AdsType::Interstitial:
            return SupportAdsType[size_t(type)] && (!IsAdsRemoved() || _UseInterstitialForRewardAd);
        default: return false;
    }
}

// Not a pure query: a non-empty location sends a ready event before the answer is known, so code
// that polls should leave the location empty. The interstitial fallback is asked without a
// placement.
bool AdsManager::IsRewardAvailable(const std::string& location, const std::string& placement, bool rewardAdOnly) {
    if (!mAdapter || !framework::Utility::HasInternet()) return false;
    if (!location.empty() && !IsFullscreenAdShowing()) TrackReady(AdsType::RewardedVideo, Location(location));
    const bool r = mAdapter->IsRewardAdAvailable(AdIdFor(mRewardAdPlacementConfig, placement));
    if (r || rewardAdOnly) return r;
    return _UseInterstitialForRewardAd && mAdapter->IsInterstitialAdAvailable("");
}

bool AdsManager::IsInterstitialAvailabie(const std::string& placement) {
    if (!mAdapter || !framework::Utility::HasInternet()) return false;
    return mAdapter->IsInterstitialAdAvailable(AdIdFor(mInterstitialAdPlacementConfig, placement));
}

bool AdsManager::IsOfferWallAvailable(const std::string& location, const std::string& placement) {
    if (!mAdapter || !framework::Utility::HasInternet()) return false;
    if (!location.empty() && !IsFullscreenAdShowing()) TrackReady(AdsType::OfferWall, Location(location));
    return mAdapter->IsOfferWallAvailable(AdIdFor(mOfferWallPlacementConfig, placement));
}

// ---------------------------------------------------------------- shows

void AdsManager::ShowBanner() {
    if (IsAdsRemoved() || !mAdapter) return;
    mAdapter->ShowAdsBanner();
}

void AdsManager::HideBanner() {
    if (mAdapter) mAdapter->HideAdsBanner();
}

void AdsManager::SetBannerPosition(BannerPosition position) {
    if (mAdapter) mAdapter->SetBannerPosition(position);
}

bool AdsManager::ShowInterstitial(std::function<void(bool)> callback, const std::string& reason, const std::string& placement) {
    // Each refusal goes through here, so the caller gets false both as the return value and, at
    // once, through the callback.
    auto fail = [&callback] {
        if (callback) callback(false);
        return false;
    };
    if (!framework::Utility::HasInternet()) return fail();
    if (!IsAdsRemoved() && !IsFullscreenAdShowing()) TrackReady(AdsType::Interstitial, Location(reason));
    if (IsAdsRemoved() || !mAdapter || IsFullscreenAdShowing()) return fail();
    // The adapter keeps the callback only when it accepts the show.
    std::function<void(bool)> held = callback;
    // A copy is handed over so that the original is still usable by fail() if the adapter refuses.
    if (!mAdapter->ShowAdsInterstitial(std::move(held), AdIdFor(mInterstitialAdPlacementConfig, placement))) return fail();
    if (IsFullscreenAdShowing()) TrackView(AdsType::Interstitial, Location(reason));
    return true;
}

// Tries a rewarded video first, then, if allowed, an interstitial in its place. The callback may
// already be stored in the adapter when a show fails, so the failing paths drop it to keep a false
// return silent. The remove-ads flag is not tested here.
bool AdsManager::ShowRewardVideo(std::function<void(bool)> callback, const std::string& location,
                                 const std::string& itemType, const std::string& placement, bool rewardAdOnly) {
    if (!mAdapter || IsFullscreenAdShowing()) return false;
    eng::Ref<AdsManager> self(this);
    auto hook = [self](bool result) {
        if (AdsManager* ads = self.Get()) ads->OnRewardAdsViewed(result);
    };
    if (mAdapter->ShowAdsReward(callback, AdIdFor(mRewardAdPlacementConfig, placement))) {
        if (!IsFullscreenAdShowing()) {
            // Refused after all: the adapter must not call back later.
            mAdapter->DropResultCallbacks(AdsType::RewardedVideo);
            return false;
        }
        if (_ShowSimpleLoadingScreen) framework::CanvasManager::ShowSystemLoadingPopup(true);
        // Added after acceptance, so a refused show can neither raise the counter nor touch the
        // popup.
        mAdapter->AddRewardCallback(hook);
        TrackView(AdsType::RewardedVideo, LocationAndType(location, itemType));
        return true;
    }
    // Must come before the fallback: a callback left under the rewarded kind could otherwise run
    // in addition to the interstitial's.
    mAdapter->DropResultCallbacks(AdsType::RewardedVideo);
    if (rewardAdOnly || !_UseInterstitialForRewardAd) return false;
    if (!mAdapter->ShowAdsInterstitial(callback, "") || !IsFullscreenAdShowing()) {
        mAdapter->DropResultCallbacks(AdsType::Interstitial);
        return false;
    }
    if (_ShowSimpleLoadingScreen) framework::CanvasManager::ShowSystemLoadingPopup(true);
    mAdapter->AddInterstitialCallback(hook);
    // Tracked under its own kind, which keeps these views apart from ordinary interstitials.
    TrackView(AdsType::InterstitialRewardedVideo, LocationAndType(location, itemType));
    return true;
}

// The count rises only for a completed view, but the popup raised by ShowRewardVideo is closed for
// either result. An override has to call this base version to keep both effects.
void AdsManager::OnRewardAdsViewed(bool result) {
    if (result) {
        mSaveData.RewardAdsViewed++;
        SetDataChanged(true);
    }
    if (_ShowSimpleLoadingScreen) framework::CanvasManager::ShowSystemLoadingPopup(false);
}

void AdsManager::PurchaseRemoveAds() {
    mSaveData.RemoveAds = true;
    SetDataChanged(true);
    // The banner goes at once; interstitials are refused from now on.
    HideBanner();
    UpdateAdThread();
}

// The switch lives twice, in the field that the checks read and in the saved record; both must
// change together or the next load would bring back the old value.
void AdsManager::SetUseInterstitialForReward(bool on) {
    _UseInterstitialForRewardAd = on;
    mSaveData.UseInterstitialForReward = on;
    SetDataChanged(true);
}

// ---------------------------------------------------------------- offerwall

void AdsManager::ShowOfferWall(const std::string& location, const std::string& placement) {
    if (!mAdapter || IsFullscreenAdShowing()) return;
    if (mAdapter->ShowOfferWall(placement)) TrackView(AdsType::OfferWall, Location(location));
}

void AdsManager::CheckOfferwallReward() {
    if (mAdapter && !IsFullscreenAdShowing()) mAdapter->CheckOfferwallReward();
}

// After three seconds it polls each second until the offerwall is available. The countdown starts
// at -1, so the first check comes on the first online, safe pass. It then falls from 300 to -1 in
// 301 passes and the next pass checks again, about 302 seconds apart; offline or unsafe time does
// not count.
eng::Routine AdsManager::CRAutoCheckOfferwallReward() {
    for (int i = 0; i < 3; ++i) co_await eng::WaitSeconds{1};
    while (!IsOfferWallAvailable()) co_await eng::WaitSeconds{1};
    int countdown = -1;
    while (true) {
        if (framework::Utility::HasInternet() && IsSafeState()) {
            if (countdown < 0) {
                CheckOfferwallReward();
                countdown = 300;
            } else {
                --countdown;
            }
        }
        co_await eng::WaitSeconds{1};
    }
}

// Credit keys are matched in lower case, so "Credits" looks up "credits". The amount is added to
// the saved total: 10 saved and "25" received give 35.
void AdsManager::onOfferwallRewardCallback(const std::map<std::string, std::string>* credits) {
    if (!credits) return;
    for (const std::string& name : OfferwallCreditNames) {
        std::string lower = name;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        auto it = credits->find(lower);
        if (it == credits->end()) continue;
        int32_t value = 0;
        const std::string& text = it->second;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be a positive number that fits 32 bits: "25x", "-5", "0" and an
        // empty text are all skipped.
        if (ec != std::errc() || end != text.data() + text.size() || value <= 0) continue;
        const int32_t before = mSaveData.TotalOfferwallCreditRewarded.Contains(name) ? mSaveData.TotalOfferwallCreditRewarded.Get(name) : 0;
        mSaveData.TotalOfferwallCreditRewarded.Set(name, before + value);
        SetDataChanged(true);
    }
    bool any = false;
    // Looks at all saved totals, not just this delivery, so credits left unclaimed earlier are
    // offered to the game again.
    for (const auto& [name, total] : mSaveData.TotalOfferwallCreditRewarded.Items()) any = any || total > 0;
    if (any) HandleOfferwallReward();
}

// An override grants the credits and then calls onConsumeAllOfferwallReward; while a total stays
// above zero, each further delivery of credits calls this again.
void AdsManager::HandleOfferwallReward() { eng::Log::Warn("Need to override and implement for each game!!!"); }

// Call it after the totals have been granted, because it clears them. Each positive total is
// reported before it is zeroed.
void AdsManager::onConsumeAllOfferwallReward() {
    for (const std::string& name : OfferwallCreditNames) {
        const int32_t total = mSaveData.TotalOfferwallCreditRewarded.Contains(name) ? mSaveData.TotalOfferwallCreditRewarded.Get(name) : 0;
        if (total > 0) {
            TrackingParams p = TrackingParams::object();
            p["type"] = name;
            p["value"] = total;
            if (TrackingManager* t = Tracking()) t->TrackEvent("ADS_OFFERWALL_CLAIM", p);
        }
        mSaveData.TotalOfferwallCreditRewarded.Set(name, 0);
    }
    SetDataChanged(true);
}

}  // namespace services
