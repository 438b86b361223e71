#pragma once
// The analytics hub: every analytics event of the game passes through it to each backend. The
// game's subclass GameTracking is the object placed in the boot scene; both accessors reach it.
//
// Until the online services are wired in, the full backends are one RecordingAnalytics sink
// (Recorder()), so every event the game sends can be read back.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/SingletonMono.h"
#include "services/IAnalytic.h"
#include "services/RecordingAnalytics.h"

namespace services {

class TrackingManager : public framework::SingletonMono<TrackingManager> {
public:
    static constexpr const char* EVENT_IAP_CLICK = "IAP_CLICKED";
    static constexpr const char* EVENT_IAP_BOUGHT = "IAP_BOUGHT";

    // Full backends (every ordinary event) and limited ones (derived and explicitly limited events).
    std::vector<std::unique_ptr<IAnalytic>> Analytics;
    std::vector<std::unique_ptr<IAnalytic>> LimitedAnalytics;
    // The attribution service's device identifier, when that backend initialised.
    std::optional<std::string> AttributionId;

    // Sends to every full backend, with "appsflyer_id" added when an attribution identifier is set.
    void TrackEvent(const std::string& eventName);
    void TrackEvent(const std::string& eventName, TrackingParams parameters);
    void TrackEvent(const std::string& eventName, const std::string& key, TrackingParams value);
    void TrackLimitedEvent(const std::string& eventName, const TrackingParams& parameters = TrackingParams::object());

    // "MENU" with "name" and "time" (seconds), then the additional entries.
    virtual void TrackMenuActiveTime(std::string menuName, float time,
                                     const TrackingParams& additionalParams = TrackingParams());
    virtual void CloudTutorialBegin(const TrackingParams& additionalParams = TrackingParams());
    virtual void CloudTutorialComplete(const TrackingParams& additionalParams = TrackingParams());
    // "earn_virtual_currency" with "virtual_currency_name", "value", "reason" and the extra entries.
    virtual void CloudEarnVirtualCurrency(const std::string& type, int amount, const std::string& reason,
                                          TrackingParams additionalParams = TrackingParams());
    // "spend_virtual_currency" with "virtual_currency_name", "value", "item_name" and the extra entries.
    virtual void CloudSpendVirtualCurrency(const std::string& type, int amount, const std::string& reason,
                                           TrackingParams additionalParams = TrackingParams());
    // "select_content" with "content_type", "item_id" and the extra entries.
    virtual void CloudSelectContent(const std::string& contentType, const std::string& itemId,
                                    const TrackingParams& additionalParams = TrackingParams());

    // The recording sink among the full backends (null when another set of backends is installed).
    RecordingAnalytics* Recorder() const;

protected:
    // Builds the backends.
    virtual void InitTracking();
    void OnAwake() override;
    void OnAppPause(bool paused) override;

private:
    static void Append(TrackingParams& into, const TrackingParams& extra);
    bool mTrackingInited = false;
};

}  // namespace services
