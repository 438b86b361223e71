/*
 * Routes game events to two separate groups of analytics backends. TrackEvent sends to Analytics,
 * after custom rules have had the chance to derive further events from it, and TrackLimitedEvent
 * sends to LimitedAnalytics alone. The purchase, advert and standard event methods build their
 * parameters and go through these two. Backends are created on the first event if OnAwake has not
 * run yet, and all of them write through one shared AnalyticsFile.
 */
#include "services/TrackingManager.h"

#include <cmath>

#include "engine/core/Ref.h"
#include "framework/CanvasManager.h"
#include "framework/Utility.h"
#include "services/AnalyticsBackends.h"

namespace services {

TrackingManager::~TrackingManager() {
    // Backends go first; the file then writes what they queued.
    Analytics.clear();
    LimitedAnalytics.clear();
    mFile.reset();
}

void TrackingManager::OnAwake() {
    if (mTrackingInited) return;
    // Set before the setup, so a call that comes back here meanwhile returns at once instead of
    // creating the backends twice.
    mTrackingInited = true;
    AttributionId.reset();
    InitTracking();
    // Menu-layer screens that close themselves report how long they were open.
    eng::Ref<TrackingManager> self(this);
    // CanvasManager keeps this handler after the call, so it goes through a Ref that is tested on
    // each use instead of a plain `this`.
    framework::CanvasManager::SetMenuTimeTracker([self](const std::string& menu, float seconds) {
        if (TrackingManager* tracking = self.Get()) tracking->TrackMenuActiveTime(menu, seconds);
    });
}

void TrackingManager::InitTracking() {
    mFile = std::make_shared<AnalyticsFile>(framework::Utility::GetSavePath() + AnalyticsFile::FileName);
    auto attribution = std::make_unique<AttributionAnalytics>(mFile);
    // Taken before the move below, which leaves the unique_ptr empty. The list owns the backend
    // from then on.
    AttributionAnalytics* attributionPtr = attribution.get();
    LimitedAnalytics.push_back(std::move(attribution));
    attributionPtr->Init({AttributionKey(), AttributionAppId()});
    // Read only after Init. If that did not succeed there is no id, and TrackEvent leaves out
    // "appsflyer_id".
    AttributionId = attributionPtr->InitSuccess() ? attributionPtr->UDID() : std::nullopt;
    Analytics.push_back(std::make_unique<SocialAnalytics>(mFile));
    Analytics.back()->Init({});
    Analytics.push_back(std::make_unique<CloudAnalytics>(mFile));
    Analytics.back()->Init({});
}

void TrackingManager::OnAppPause(bool paused) {
    for (auto& backend : Analytics) backend->ApplicationOnPause(paused);
}

// Gives the first backend in list order that records its events, or null when there is none, as
// before the backends are created. The pointer is not owned and lasts only as long as the list
// keeps that backend.
RecordingAnalytics* TrackingManager::Recorder() const {
    for (const auto& backend : Analytics)
        if (auto* r = dynamic_cast<RecordingAnalytics*>(backend.get())) return r;
    return nullptr;
}

// An extra field replaces one of the same name: {"name": "Shop", "time": 3} with the extra
// {"time": 5} ends with time 5. Callers append last, so their additional parameters win over the
// standard ones. Anything but an object is ignored.
void TrackingManager::Append(TrackingParams& into, const TrackingParams& extra) {
    if (!extra.is_object()) return;
    for (auto it = extra.begin(); it != extra.end(); ++it) into[it.key()] = it.value();
}

// ---- the pipeline ----

void TrackingManager::TrackEvent(const std::string& eventName) { TrackEvent(eventName, TrackingParams::object()); }

void TrackingManager::TrackEvent(const std::string& eventName, TrackingParams parameters) {
    if (!parameters.is_object()) parameters = TrackingParams::object();
    if (!mTrackingInited) OnAwake();
    // Rules see the parameters before the attribution id is added. What they derive goes to
    // TrackLimitedEvent, which applies no rules, so a derived event cannot set off another rule.
    TrackCustomRuleLimitedEvent(eventName, &parameters);
    if (AttributionId) parameters["appsflyer_id"] = *AttributionId;
    for (auto& backend : Analytics) backend->TrackEvent(eventName, parameters);
}

void TrackingManager::TrackEvent(const std::string& eventName, const std::vector<std::string>& list) {
    TrackingParams p = TrackingParams::object();
    // The list alternates keys and values. Testing i + 1 drops an odd last entry and also handles
    // an empty list, where size() - 1 would wrap around. A repeated key keeps its last value.
    for (size_t i = 0; i + 1 < list.size(); i += 2) p[list[i]] = list[i + 1];
    TrackEvent(eventName, std::move(p));
}

void TrackingManager::TrackEvent(const std::string& eventName, const std::string& key, TrackingParams value) {
    TrackingParams p = TrackingParams::object();
    p[key] = std::move(value);
    TrackEvent(eventName, std::move(p));
}

void TrackingManager::TrackLimitedEvent(const std::string& eventName, const TrackingParams& parameters) {
    if (!mTrackingInited) OnAwake();
    for (auto& backend : LimitedAnalytics) backend->TrackEvent(eventName, parameters);
}

// ---- custom rules ----

std::shared_ptr<const CustomRuleMap> TrackingManager::CustomRules() const {
    std::lock_guard lock(mRulesMutex);
    return mRules;
}

void TrackingManager::UpdateCustomRuleData(const std::string& data) {
    // The rules are built before the lock is taken, so readers wait only for the pointer swap. A
    // reader that already holds the old map keeps it alive until it is done.
    auto rules = std::make_shared<const CustomRuleMap>(BuildCustomRules(data));
    std::lock_guard lock(mRulesMutex);
    mRules = std::move(rules);
}

void TrackingManager::TrackCustomRuleLimitedEvent(const std::string& eventName, const TrackingParams* parameters) {
    std::shared_ptr<const CustomRuleMap> rules = CustomRules();
    // The map is used without a null check, so mRules must always point to a map, even an empty
    // one.
    auto it = rules->find(eventName);
    if (it == rules->end()) return;
    for (const CustomRuleEvent& rule : it->second) {
        if (!rule.callbackMethod) continue;
        // A rule that returns nothing or an empty name sends no event. Derived events carry a name
        // but no parameters.
        if (std::optional<std::string> derived = rule.callbackMethod(parameters); derived && !derived->empty())
            TrackLimitedEvent(*derived);
    }
}

// ---- purchases ----

void TrackingManager::TrackIAPClick(const std::string& packageId, const std::string& location) {
    TrackEvent(EVENT_IAP_CLICK, std::vector<std::string>{"pack", packageId, "screen", location});
}

// Sends the purchase to both groups: a short event for Analytics and the revenue details for the
// limited one. Without a lookup, or when neither lookup knows the package, nothing is sent at all.
void TrackingManager::TrackIAPPurchase(const std::string& packageId, const std::string& /*receipt*/,
                                       bool /*validated*/, const std::string& location) {
    if (!mPackageLookup) return;
    std::optional<StorePackInfo> pack = mPackageLookup(packageId, false);
    if (!pack) pack = mPackageLookup(packageId, true);
    if (!pack) return;
    TrackEvent(EVENT_IAP_BOUGHT, std::vector<std::string>{"pack", pack->storeId, "screen", location});
    // Prices are decimals: work in hundredths so that 10.00 earns exactly 6.9.
    const double cents = std::round(pack->price * 100.0);
    TrackingParams p = TrackingParams::object();
    // Revenue is 69 percent of the price. For 4.99, cents is 499 and the revenue 499 * 69 / 10000
    // = 3.4431, while af_price goes out as 4.99.
    p["af_revenue"] = cents * 69.0 / 10000.0;
    p["af_currency"] = pack->currencyCode;
    p["af_content_type"] = pack->productType;
    p["af_content_id"] = pack->storeId;
    p["af_price"] = cents / 100.0;
    p["af_quantity"] = 1;
    TrackLimitedEvent("af_purchase", p);
}

// ---- adverts ----

void TrackingManager::TrackAdsView(AdsType adsType, const TrackingParams& args) {
    // Cleared for every kind of advert, so a later click cannot pick up the parameters of an
    // earlier rewarded view. Only the two rewarded kinds fill it again.
    mRewardAdsTrackingCacheData.reset();
    switch (adsType) {
        case AdsType::Banner: TrackEvent("ADS_BANNER_IMPRESSION", args); break;
        case AdsType::Interstitial:
            TrackEvent("ADS_INTERSTITIAL_IMPRESSION", args);
            TrackLimitedEvent("af_ad_view_interstitial");
            break;
        case AdsType::RewardedVideo:
            mRewardAdsTrackingCacheData = args;
            TrackEvent("ADS_REWARD_IMPRESSION", args);
            TrackLimitedEvent("af_ad_view_rewarded");
            break;
        case AdsType::InterstitialRewardedVideo:
            mRewardAdsTrackingCacheData = args;
            TrackEvent("ADS_REWARD_INTERSTITIAL_IMPRESSION", args);
            TrackLimitedEvent("af_ad_view_rewarded");
            break;
        case AdsType::OfferWall: TrackEvent("ADS_OFFERWALL_IMPRESSION", args); break;
        case AdsType::NUM: break;
    }
}

void TrackingManager::TrackAdsReady(AdsType adsType, const TrackingParams& args) {
    switch (adsType) {
        case AdsType::Banner: TrackEvent("ADS_BANNER_REQUEST", args); break;
        case AdsType::Interstitial: TrackEvent("ADS_INTERSTITIAL_REQUEST", args); break;
        case AdsType::RewardedVideo:
            // Fills the same cache as a view, so a click that follows without a view still carries
            // these parameters.
            mRewardAdsTrackingCacheData = args;
            TrackEvent("ADS_REWARD_REQUEST", args);
            break;
        case AdsType::OfferWall: TrackEvent("ADS_OFFERWALL_REQUEST", args); break;
        default: break;
    }
}

// Clicks bring no parameters of their own; those of rewarded adverts come from the cache. It is
// not cleared here, so a second click sends the same ones again.
void TrackingManager::TrackAdsClick(AdsType adsType) {
    switch (adsType) {
        case AdsType::RewardedVideo:
            TrackEvent("ADS_REWARD_CLICK", mRewardAdsTrackingCacheData.value_or(TrackingParams::object()));
            break;
        case AdsType::Interstitial:
            // A click on a rewarded interstitial is told apart by the cache: after an
            // InterstitialRewardedVideo view it is filled and the reward event goes out, while a
            // plain Interstitial view leaves it empty.
            if (mRewardAdsTrackingCacheData) TrackEvent("ADS_REWARD_INTERSTITIAL_CLICK", *mRewardAdsTrackingCacheData);
            else TrackEvent("ADS_INTERSTITIAL_CLICK");
            break;
        case AdsType::Banner: TrackEvent("ADS_BANNER_CLICK"); break;
        default: break;
    }
    // Reached for every kind, including those without a case above, such as OfferWall, which send
    // only this limited event.
    TrackingParams p = TrackingParams::object();
    p["af_adrev_ad_type"] = AdsTypeName(adsType);
    TrackLimitedEvent("af_ad_click", p);
}

// ---- standard events ----

void TrackingManager::TrackMenuActiveTime(std::string menuName, float time, const TrackingParams& additionalParams) {
    TrackingParams p = TrackingParams::object();
    p["name"] = std::move(menuName);
    p["time"] = time;
    Append(p, additionalParams);
    TrackEvent("MENU", std::move(p));
}

void TrackingManager::CloudTutorialBegin(const TrackingParams& additionalParams) {
    TrackEvent("tutorial_begin", additionalParams.is_object() ? additionalParams : TrackingParams::object());
}

void TrackingManager::CloudTutorialComplete(const TrackingParams& additionalParams) {
    TrackEvent("tutorial_complete", additionalParams.is_object() ? additionalParams : TrackingParams::object());
}

void TrackingManager::CloudLevelUp(const std::string& character, int level, const TrackingParams& additionalParams) {
    TrackingParams p = TrackingParams::object();
    p["character"] = character;
    p["level"] = level;
    Append(p, additionalParams);
    TrackEvent("level_up", std::move(p));
}

void TrackingManager::CloudPostScore(const std::string& character, int level, int score,
                                     const TrackingParams& additionalParams) {
    TrackingParams p = TrackingParams::object();
    p["character"] = character;
    p["level"] = level;
    p["score"] = score;
    Append(p, additionalParams);
    TrackEvent("post_score", std::move(p));
}

// The amount is sent as given, and the event name alone tells earning from spending. The reason
// goes out as "reason" here but as "item_name" in the spending event.
void TrackingManager::CloudEarnVirtualCurrency(const std::string& type, int amount, const std::string& reason,
                                               TrackingParams additionalParams) {
    TrackingParams p = TrackingParams::object();
    p["virtual_currency_name"] = type;
    p["value"] = amount;
    p["reason"] = reason;
    Append(p, additionalParams);
    TrackEvent("earn_virtual_currency", std::move(p));
}

void TrackingManager::CloudSpendVirtualCurrency(const std::string& type, int amount, const std::string& reason,
                                                TrackingParams additionalParams) {
    TrackingParams p = TrackingParams::object();
    p["virtual_currency_name"] = type;
    p["value"] = amount;
    p["item_name"] = reason;
    Append(p, additionalParams);
    TrackEvent("spend_virtual_currency", std::move(p));
}

void TrackingManager::CloudSelectContent(const std::string& contentType, const std::string& itemId,
                                         const TrackingParams& additionalParams) {
    TrackingParams p = TrackingParams::object();
    p["content_type"] = contentType;
    p["item_id"] = itemId;
    Append(p, additionalParams);
    TrackEvent("select_content", std::move(p));
}

}  // namespace services
