#pragma once
// The three analytics backends, each a sink behind IAnalytic that records what it receives into
// the game's analytics file under its own name ("attribution", "social", "cloud"). No event
// leaves the machine.
//  - AttributionAnalytics, the install-attribution service: the limited backend; values sent as text.
//  - SocialAnalytics, the social network's app events: adds the remote experiment id.
//  - CloudAnalytics, the app-services cloud's analytics: typed values; drops events until the cloud is up.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/AnalyticsFile.h"
#include "services/RecordingAnalytics.h"

namespace services {

// A backend that keeps what it receives (RecordingAnalytics) and appends it to the analytics file.
class LocalAnalyticsBackend : public RecordingAnalytics {
public:
    LocalAnalyticsBackend(std::string backendName, std::shared_ptr<AnalyticsFile> file);
    const std::string& BackendName() const { return mBackendName; }

protected:
    void Record(const std::string& eventName, const TrackingParams& parameters);

private:
    std::string mBackendName;
    std::shared_ptr<AnalyticsFile> mFile;
};

class AttributionAnalytics final : public LocalAnalyticsBackend {
public:
    explicit AttributionAnalytics(std::shared_ptr<AnalyticsFile> file);
    // args: developer key, application identifier. Either empty: stays uninitialised. The key is
    // never logged or written.
    void Init(const std::vector<std::string>& args) override;
    using IAnalytic::TrackEvent;
    // Sent whether or not initialisation succeeded; every value as its text.
    void TrackEvent(const std::string& eventName, const TrackingParams& parameters) override;
    void ApplicationOnPause(bool) override {}
    // The service's device identifier once initialised.
    std::optional<std::string> UDID() const;
    // The push token handed over for uninstall tracking.
    const std::string& UninstallToken() const { return mUninstallToken; }

private:
    std::string mUDID;
    std::string mUninstallToken;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

class SocialAnalytics final : public LocalAnalyticsBackend {
public:
    explicit SocialAnalytics(std::shared_ptr<AnalyticsFile> file);
    // The remote experiment id added to every event as "experiment_id" (per engine).
    static void SetExperimentId(const std::string& id);
    static std::string ExperimentId();

    void Init(const std::vector<std::string>& args) override;
    using IAnalytic::TrackEvent;
    void TrackEvent(const std::string& eventName, const TrackingParams& parameters) override;
    void ApplicationOnPause(bool paused) override;
    int Activations() const { return mActivations; }

private:
    int mActivations = 0;
};

class CloudAnalytics final : public LocalAnalyticsBackend {
public:
    explicit CloudAnalytics(std::shared_ptr<AnalyticsFile> file);
    // Initialises once the cloud is up: user id = the device id, collection on, a "login" event.
    void Init(const std::vector<std::string>& args) override;
    using IAnalytic::TrackEvent;
    // Dropped until the cloud is up; text stays text, reals become doubles, integers 64-bit
    // integers, anything else its text.
    void TrackEvent(const std::string& eventName, const TrackingParams& parameters) override;
    void ApplicationOnPause(bool) override {}
    const std::string& UserId() const { return mUserId; }

private:
    std::string mUDID;
    std::string mUserId;
    bool mCollectionEnabled = false;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

}  // namespace services
