#pragma once
// The analytics hub: every analytics event of the game passes through it. It runs the remotely
// configured custom rules (which send derived events to the attribution service), adds the
// attribution device identifier to ordinary events and hands each event to every full backend.
// The game's subclass GameTracking is the object placed in the boot scene; both accessors reach it.
//
// Backends (built by InitTracking): limited = the attribution service; full = the social
// network's app events, then the cloud analytics. All three record into analytics.jsonl in the
// data folder (AnalyticsFile).
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/SingletonMono.h"
#include "services/AdsTypes.h"
#include "services/AnalyticsFile.h"
#include "services/CustomRuleEvent.h"
#include "services/IAnalytic.h"
#include "services/RecordingAnalytics.h"

namespace services {

// A pack as the store presents it, for the purchase events.
struct StorePackInfo {
    std::string storeId;       // the store identifier on this platform
    double price = 0;          // in the store's currency, as a decimal
    std::string currencyCode;  // "USD"
    std::string productType;   // "Consumable", "NonConsumable", "Subscription"
};

class TrackingManager : public framework::SingletonMono<TrackingManager> {
public:
    static constexpr const char* EVENT_IAP_CLICK = "IAP_CLICKED";
    static constexpr const char* EVENT_IAP_BOUGHT = "IAP_BOUGHT";

    ~TrackingManager() override;

    // Full backends (every ordinary event) and limited ones (derived and explicitly limited events).
    std::vector<std::unique_ptr<IAnalytic>> Analytics;
    std::vector<std::unique_ptr<IAnalytic>> LimitedAnalytics;
    // The attribution service's device identifier, when that backend initialised.
    std::optional<std::string> AttributionId;

    // The install-attribution credentials (base: empty, so that service stays uninitialised).
    virtual std::string AttributionKey() const { return ""; }
    virtual std::string AttributionAppId() const { return ""; }

    // Custom rules of the event first (they may send derived events), then "appsflyer_id" when an
    // attribution identifier is set, then every full backend in order, each with its own copy.
    void TrackEvent(const std::string& eventName);
    void TrackEvent(const std::string& eventName, TrackingParams parameters);
    // Parameters from a list read in pairs: key, value, key, value...
    void TrackEvent(const std::string& eventName, const std::vector<std::string>& list);
    void TrackEvent(const std::string& eventName, const std::string& key, TrackingParams value);
    // To every limited backend only: no custom rules, no attribution identifier.
    void TrackLimitedEvent(const std::string& eventName, const TrackingParams& parameters = TrackingParams::object());
    // Runs the custom rules of the event; every rule that matches sends its derived event (no parameters).
    void TrackCustomRuleLimitedEvent(const std::string& eventName, const TrackingParams* parameters);
    // Replaces the rule map as a whole (empty data: no rules).
    virtual void UpdateCustomRuleData(const std::string& data);
    // The rules in force (shared, never changed once published).
    std::shared_ptr<const CustomRuleMap> CustomRules() const;

    // ---- purchases ----
    // "IAP_CLICKED" with "pack" and "screen".
    void TrackIAPClick(const std::string& packageId, const std::string& location);
    // "IAP_BOUGHT" with "pack" and "screen", then the limited "af_purchase" with the revenue
    // (price x 0.69), currency, product type, store id, price and quantity 1. Nothing when the
    // pack is unknown.
    void TrackIAPPurchase(const std::string& packageId, const std::string& receipt, bool validated,
                          const std::string& location);
    // How the purchase layer finds a pack (by its identifier, then with `true` once more).
    using PackageLookup = std::function<std::optional<StorePackInfo>(const std::string& packageId, bool secondTry)>;
    void SetPackageLookup(PackageLookup lookup) { mPackageLookup = std::move(lookup); }

    // ---- adverts ----
    virtual void TrackAdsView(AdsType adsType, const TrackingParams& args);
    virtual void TrackAdsClick(AdsType adsType);
    virtual void TrackAdsReady(AdsType adsType, const TrackingParams& args);

    // ---- standard events: fixed entries, then the additional ones over them ----
    // "MENU" with "name" and "time" (seconds).
    virtual void TrackMenuActiveTime(std::string menuName, float time,
                                     const TrackingParams& additionalParams = TrackingParams());
    virtual void CloudTutorialBegin(const TrackingParams& additionalParams = TrackingParams());
    virtual void CloudTutorialComplete(const TrackingParams& additionalParams = TrackingParams());
    virtual void CloudLevelUp(const std::string& character, int level, const TrackingParams& additionalParams = TrackingParams());
    virtual void CloudPostScore(const std::string& character, int level, int score,
                                const TrackingParams& additionalParams = TrackingParams());
    // "earn_virtual_currency" with "virtual_currency_name", "value", "reason" and the extra entries.
    virtual void CloudEarnVirtualCurrency(const std::string& type, int amount, const std::string& reason,
                                          TrackingParams additionalParams = TrackingParams());
    // "spend_virtual_currency" with "virtual_currency_name", "value", "item_name" and the extra entries.
    virtual void CloudSpendVirtualCurrency(const std::string& type, int amount, const std::string& reason,
                                           TrackingParams additionalParams = TrackingParams());
    // "select_content" with "content_type", "item_id" and the extra entries.
    virtual void CloudSelectContent(const std::string& contentType, const std::string& itemId,
                                    const TrackingParams& additionalParams = TrackingParams());

    // The social backend, which keeps every ordinary event as sent (null when another set of
    // backends is installed).
    RecordingAnalytics* Recorder() const;
    // The analytics file the backends write (null before InitTracking).
    AnalyticsFile* File() const { return mFile.get(); }

protected:
    // Builds the backends.
    virtual void InitTracking();
    void OnAwake() override;
    void OnAppPause(bool paused) override;

private:
    static void Append(TrackingParams& into, const TrackingParams& extra);
    bool mTrackingInited = false;
    std::optional<TrackingParams> mRewardAdsTrackingCacheData;
    PackageLookup mPackageLookup;
    mutable std::mutex mRulesMutex;
    std::shared_ptr<const CustomRuleMap> mRules = std::make_shared<CustomRuleMap>();
    std::shared_ptr<AnalyticsFile> mFile;
};

}  // namespace services
