#pragma once
// The remote configuration service: in-app defaults, a fetch at most every 12 hours (on start and
// on resume), activation of the fetched values and the framework's own three keys. The game's
// subclass GameRemoteConfig owns the game's keys.
//
// The fetch is an HTTP(S) GET on a worker thread (address from the build setting or the
// "--remote-config URL" option); its result, and all bookkeeping of fetch times, is handled on
// the main thread through the main-thread dispatcher.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Json.h"
#include "framework/SingletonMono.h"
#include "services/ServiceWorker.h"
#include "services/RemoteConfigFetch.h"

namespace services {

// Where a configuration value came from: nowhere (empty text), the in-app defaults, or the server.
enum class RemoteValueSource { Static, Default, Remote };

struct RemoteValue {
    std::string text;
    RemoteValueSource source = RemoteValueSource::Static;

    // nullopt when the text is not a boolean ("true"/"false", "1"/"0", "yes"/"no", "on"/"off").
    std::optional<bool> AsBool() const;
    // nullopt when the text is not a whole decimal number.
    std::optional<int64_t> AsLong() const;
    bool IsRemote() const { return source == RemoteValueSource::Remote; }
};

class CloudRemoteConfig : public framework::SingletonMono<CloudRemoteConfig> {
public:
    static constexpr const char* ATTRIBUTION_CUSTOM_EVENT = "af_custom_event_v2";
    static constexpr const char* ADS_INTERSTITIAL_FOR_REWARD = "ads_interstitial_for_reward";
    static constexpr const char* CLOUD_EXPERIMENT_ID = "firebase_experiment_id";
    static constexpr double kFetchIntervalSeconds = 43200;  // 12 hours
    static constexpr double kRetryDelaySeconds = 300;

    ~CloudRemoteConfig() override;

    // The address fetched by every configuration created afterwards (the command line sets it
    // over the build setting). Empty: no fetch succeeds; defaults and saved values stay.
    static void SetServerAddress(std::string url);
    static std::string ServerAddress();

    // Starts a fetch when the defaults are registered, none is running and 12 hours have passed
    // since the reference time. True when one started.
    bool FetchDataAsync();

    bool IsInited() const { return mInited; }
    bool IsLoading() const { return mIsLoading; }
    // Reference time of the fetch interval, in seconds on Utility::GetCurrentTimeSecond's clock.
    double LastLoadTime() const { return mLastLoadTime; }

    // The activated value of a key, or its default.
    RemoteValue GetValue(const std::string& key) const;
    // Registers the in-app defaults (an object of key to boolean, number or text).
    void SetDefaults(const eng::Json& defaults);

    // Replaces how fetches are made (tests); the default is an HTTP fetch of ServerAddress().
    void SetFetcher(std::shared_ptr<IRemoteConfigFetcher> fetcher) { mFetcher = std::move(fetcher); }
    // The timeout of the HTTP fetch made by default.
    double FetchTimeoutSeconds = HttpRemoteConfigFetcher::kDefaultTimeoutSeconds;

protected:
    void OnStart() override;
    void OnAppPause(bool paused) override;
    // Runs once the cloud is up: defaults, then the first fetch.
    void Init();
    virtual void SetupDefaultConfig();
    // Main thread, after each successful fetch: applies the framework's keys.
    virtual void UpdateGameParams();

private:
    void FetchComplete(const FetchResult& result);

    bool mInited = false;
    bool mIsLoading = false;
    double mLastLoadTime = -999999999.0;
    std::map<std::string, std::string> mDefaults;
    std::map<std::string, std::string> mActive;
    std::shared_ptr<IRemoteConfigFetcher> mFetcher;
    std::shared_ptr<std::atomic<bool>> mCancel = std::make_shared<std::atomic<bool>>(false);
    std::unique_ptr<ServiceWorker> mWorker;  // last: joined before the rest goes
};

}  // namespace services
