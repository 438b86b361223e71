#include "services/TrackingManager.h"

namespace services {

void TrackingManager::OnAwake() {
    if (mTrackingInited) return;
    mTrackingInited = true;
    AttributionId.reset();
    InitTracking();
}

void TrackingManager::InitTracking() {
    auto sink = std::make_unique<RecordingAnalytics>();
    sink->Init({});
    Analytics.push_back(std::move(sink));
}

void TrackingManager::OnAppPause(bool paused) {
    for (auto& backend : Analytics) backend->ApplicationOnPause(paused);
}

RecordingAnalytics* TrackingManager::Recorder() const {
    for (const auto& backend : Analytics)
        if (auto* r = dynamic_cast<RecordingAnalytics*>(backend.get())) return r;
    return nullptr;
}

void TrackingManager::Append(TrackingParams& into, const TrackingParams& extra) {
    if (!extra.is_object()) return;
    for (auto it = extra.begin(); it != extra.end(); ++it) into[it.key()] = it.value();
}

void TrackingManager::TrackEvent(const std::string& eventName) { TrackEvent(eventName, TrackingParams::object()); }

void TrackingManager::TrackEvent(const std::string& eventName, TrackingParams parameters) {
    if (!parameters.is_object()) parameters = TrackingParams::object();
    if (!mTrackingInited) OnAwake();
    if (AttributionId) parameters["appsflyer_id"] = *AttributionId;
    for (auto& backend : Analytics) backend->TrackEvent(eventName, parameters);
}

void TrackingManager::TrackEvent(const std::string& eventName, const std::string& key, TrackingParams value) {
    TrackingParams p = TrackingParams::object();
    p[key] = std::move(value);
    TrackEvent(eventName, std::move(p));
}

void TrackingManager::TrackLimitedEvent(const std::string& eventName, const TrackingParams& parameters) {
    for (auto& backend : LimitedAnalytics) backend->TrackEvent(eventName, parameters);
}

void TrackingManager::TrackMenuActiveTime(std::string menuName, float time, const TrackingParams& additionalParams) {
    TrackingParams p = TrackingParams::object();
    p["name"] = std::move(menuName);
    p["time"] = time;
    Append(p, additionalParams);
    TrackEvent("MENU", std::move(p));
}

void TrackingManager::CloudTutorialBegin(const TrackingParams& additionalParams) {
    TrackingParams p = TrackingParams::object();
    Append(p, additionalParams);
    TrackEvent("tutorial_begin", std::move(p));
}

void TrackingManager::CloudTutorialComplete(const TrackingParams& additionalParams) {
    TrackingParams p = TrackingParams::object();
    Append(p, additionalParams);
    TrackEvent("tutorial_complete", std::move(p));
}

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
