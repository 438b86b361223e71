/*
 * Fetches remote settings on a worker and applies them on the main thread. Once the cloud is up,
 * Init sets the defaults and asks for the first fetch; each resume asks again, and FetchDataAsync
 * turns down calls that come too early or during a fetch. FetchComplete stores the values, sets
 * the time the next fetch is measured from and passes the settings on to the ads and tracking
 * code. GetValue puts remote values before defaults.
 */
#include "services/CloudRemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <cctype>
#include <mutex>

#include "engine/core/Log.h"
#include "kiclash/ServiceSettings.h"
#include "engine/core/Ref.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/Utility.h"
#include "services/AdsManager.h"
#include "services/CloudInstance.h"
#include "services/ServiceWorker.h"
#include "services/AnalyticsBackends.h"
#include "services/TrackingManager.h"


namespace services {

namespace {

std::mutex gAddressMutex;
// Returns a reference to the shared text, so callers hold gAddressMutex while using it.
std::string& Address() {
    static std::string address = KICLASH_REMOTE_CONFIG_URL;
    return address;
}

// The unsigned char parameter matters: std::tolower is undefined for negative values other than
// EOF.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

// Ignores case, so "Yes" is true; text such as "2" gives nothing, which lets a caller tell an
// unreadable value from false.
std::optional<bool> RemoteValue::AsBool() const {
    std::string t = Lower(text);
    if (t == "true" || t == "1" || t == "yes" || t == "on") return true;
    if (t == "false" || t == "0" || t == "no" || t == "off") return false;
    return std::nullopt;
}

std::optional<int64_t> RemoteValue::AsLong() const {
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number in range: "12abc" stops at 'a' and gives nothing, as do
    // "+5" and " 5", because from_chars accepts neither a plus sign nor leading space.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void CloudRemoteConfig::SetServerAddress(std::string url) {
    std::lock_guard lock(gAddressMutex);
    Address() = std::move(url);
}

std::string CloudRemoteConfig::ServerAddress() {
    // The copy to return is made while the lock is held.
    std::lock_guard lock(gAddressMutex);
    return Address();
}

CloudRemoteConfig::~CloudRemoteConfig() {
    // Set before the worker is let go, so a fetch under way can notice it and its result is
    // dropped.
    mCancel->store(true);
    mWorker.reset();
}

void CloudRemoteConfig::OnStart() {
    framework::MainThreadDispatcher::Resolve();
    eng::Ref<CloudRemoteConfig> self(this);
    CloudInstance::ChecAndTryInit([self] {
        if (CloudRemoteConfig* config = self.Get()) config->Init();
    });
}

void CloudRemoteConfig::Init() {
    if (mInited) return;
    SetupDefaultConfig();
    // FetchDataAsync refuses while this is unset, so it comes before the first fetch.
    mInited = true;
    FetchDataAsync();
}

void CloudRemoteConfig::SetupDefaultConfig() { SetDefaults(eng::Json::object()); }

// Replaces all earlier defaults. Strings are kept as they are and other values as their JSON text,
// so true becomes "true", which AsBool can read.
void CloudRemoteConfig::SetDefaults(const eng::Json& defaults) {
    mDefaults.clear();
    if (!defaults.is_object()) return;
    for (auto it = defaults.begin(); it != defaults.end(); ++it)
        mDefaults[it.key()] = it.value().is_string() ? it.value().get<std::string>() : eng::DumpJson(it.value());
}

RemoteValue CloudRemoteConfig::GetValue(const std::string& key) const {
    if (auto it = mActive.find(key); it != mActive.end()) return {it->second, RemoteValueSource::Remote};
    if (auto it = mDefaults.find(key); it != mDefaults.end()) return {it->second, RemoteValueSource::Default};
    return {};
}

void CloudRemoteConfig::OnAppPause(bool paused) {
    if (!paused) FetchDataAsync();
}

bool CloudRemoteConfig::FetchDataAsync() {
    if (!mInited || mIsLoading) return false;
    // FetchComplete moves mLastLoadTime, which decides when this test next lets a call through.
    if (framework::Utility::GetCurrentTimeSecond() < mLastLoadTime + kFetchIntervalSeconds) return false;
    mIsLoading = true;
    if (!mFetcher) mFetcher = std::make_shared<HttpRemoteConfigFetcher>(ServerAddress(), FetchTimeoutSeconds);
    if (!mWorker) mWorker = std::make_unique<ServiceWorker>("CloudRemoteConfig");
    framework::MainThreadDispatcher::Resolve();
    eng::Ref<CloudRemoteConfig> self(this);
    // The job holds its own copies of the fetcher, the cancel flag and a Ref, so the worker does
    // not use the component itself; the Ref is resolved on the main thread.
    mWorker->Post([fetcher = mFetcher, cancel = mCancel, self] {
        FetchResult result = fetcher->Fetch(*cancel);
        if (cancel->load()) return;
        framework::MainThreadDispatcher::Enqueue([self, result = std::move(result)] {
            if (CloudRemoteConfig* config = self.Get()) config->FetchComplete(result);
        });
    });
    return true;
}

void CloudRemoteConfig::FetchComplete(const FetchResult& result) {
    const double now = framework::Utility::GetCurrentTimeSecond();
    switch (result.status) {
        case FetchStatus::Success:
            // The whole set is replaced, so a key missing from the new values falls back to its
            // default.
            mActive = result.values;
            mLastLoadTime = now;
            eng::Log::Info("[CloudRemoteConfig] Fetched {} remote values", mActive.size());
            UpdateGameParams();
            break;
        case FetchStatus::Failure: {
            const char* reason = FetchFailureReasonName(result.reason);
            eng::Log::Warn("[CloudRemoteConfig] Fetch failed ({}): {}", reason, result.detail);
            TrackingManager::I()->TrackEvent("REMOTE_CONFIG_FAIL", "reason", reason);
            // Reasons other than Throttled and Error leave mLastLoadTime alone and add no delay.
            if (result.reason == FetchFailureReason::Throttled) mLastLoadTime = now + result.throttleSeconds;
            else if (result.reason == FetchFailureReason::Error) mLastLoadTime = now + kRetryDelaySeconds;
            break;
        }
        case FetchStatus::Pending:
            eng::Log::Info("[CloudRemoteConfig] Fetch pending: {}", result.detail);
            mLastLoadTime = now + kRetryDelaySeconds;
            break;
    }
    // Cleared for every status, otherwise no further fetch could start.
    mIsLoading = false;
}

// Applies remote values alone; a key known just from the defaults changes nothing here.
void CloudRemoteConfig::UpdateGameParams() {
    RemoteValue forReward = GetValue(ADS_INTERSTITIAL_FOR_REWARD);
    if (forReward.IsRemote()) {
        if (std::optional<bool> on = forReward.AsBool()) {
            AdsManager* ads = AdsManager::I();
            // The running field and the stored data are set together so that they agree, and the
            // data is then marked as changed.
            ads->_UseInterstitialForRewardAd = *on;
            ads->Data().UseInterstitialForReward = *on;
            ads->SetDataChanged(true);
        } else {
            eng::Log::Warn("[CloudRemoteConfig] Ignored \"{}\": not a boolean", ADS_INTERSTITIAL_FOR_REWARD);
        }
    }
    RemoteValue rules = GetValue(ATTRIBUTION_CUSTOM_EVENT);
    if (rules.IsRemote()) TrackingManager::I()->UpdateCustomRuleData(rules.text);
    RemoteValue experiment = GetValue(CLOUD_EXPERIMENT_ID);
    // An empty experiment id is ignored, whereas an empty rules text above is still passed on.
    if (experiment.IsRemote() && !experiment.text.empty()) SocialAnalytics::SetExperimentId(experiment.text);
}

}  // namespace services
