/*
 * Turns events into the form each backend keeps and passes them to one shared Record, which stores
 * them in memory and queues them for the file. The backends differ in what they do first: one
 * converts values to text, one adds an experiment id, and one drops events until the cloud
 * instance exists. Init may finish later through a callback, so those callbacks check that the
 * backend still lives.
 */
#include "services/AnalyticsBackends.h"

#include "engine/core/Crypto.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/Utility.h"
#include "services/CloudInstance.h"
#include "services/CloudMessaging.h"
#include "services/CustomRuleEvent.h"

namespace services {

namespace {

// Held per runtime, so one experiment id serves every SocialAnalytics object in it.
struct SocialState {
    std::string experimentId;
};

}  // namespace

LocalAnalyticsBackend::LocalAnalyticsBackend(std::string backendName, std::shared_ptr<AnalyticsFile> file)
    : mBackendName(std::move(backendName)), mFile(std::move(file)) {}

// The time is taken here, at the call, so a delayed write does not shift it. With a null file the
// event is kept in memory only.
void LocalAnalyticsBackend::Record(const std::string& eventName, const TrackingParams& parameters) {
    Keep(eventName, parameters);
    if (mFile) mFile->Append(framework::Utility::GetCurrentTime(), mBackendName, eventName, parameters);
}

// ---- attribution ----

AttributionAnalytics::AttributionAnalytics(std::shared_ptr<AnalyticsFile> file)
    : LocalAnalyticsBackend("attribution", std::move(file)) {}

void AttributionAnalytics::Init(const std::vector<std::string>& args) {
    const std::string key = args.size() > 0 ? args[0] : std::string();
    const std::string appId = args.size() > 1 ? args[1] : std::string();
    if (key.empty() || appId.empty()) {
        eng::Log::Info("[Analytics] The attribution service is not configured in this build");
        return;
    }
    // The service's own device identifier: stable per device and application.
    auto digest = eng::Sha1(appId + "|" + framework::Utility::GetUDID());
    // Takes 10 of the digest's 20 bytes, which gives an identifier of 20 hexadecimal digits.
    mUDID = eng::ToHex(std::span<const uint8_t>(digest.data(), 10));
    mInitSuccess = true;
    std::optional<std::string> token = CloudMessaging::MessagingToken();
    if (token && !token->empty()) {
        mUninstallToken = *token;
    } else {
        // The subscription can outlast this object. mAlive is destroyed with it, so the weak
        // pointer then fails to lock and the handler does not touch the dead object.
        std::weak_ptr<bool> alive = mAlive;
        CloudMessaging::EventOnTokenReceived().Connect([this, alive](const TokenReceivedEventArgs& received) {
            if (alive.lock()) mUninstallToken = received.Token;
        });
    }
}

std::optional<std::string> AttributionAnalytics::UDID() const {
    if (!mInitSuccess) return std::nullopt;
    return mUDID;
}

void AttributionAnalytics::TrackEvent(const std::string& eventName, const TrackingParams& parameters) {
    // Parameters that are not an object are recorded as an empty object, and the event is still
    // kept.
    TrackingParams values = TrackingParams::object();
    if (parameters.is_object())
        for (auto it = parameters.begin(); it != parameters.end(); ++it) values[it.key()] = ParamText(it.value());
    Record(eventName, values);
}

// ---- social ----

SocialAnalytics::SocialAnalytics(std::shared_ptr<AnalyticsFile> file) : LocalAnalyticsBackend("social", std::move(file)) {}

void SocialAnalytics::SetExperimentId(const std::string& id) { eng::Runtime::Current().Slot<SocialState>().experimentId = id; }

std::string SocialAnalytics::ExperimentId() {
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    SocialState* s = rt ? rt->FindSlot<SocialState>() : nullptr;
    return s ? s->experimentId : std::string();
}

void SocialAnalytics::Init(const std::vector<std::string>& /*args*/) {
    ++mActivations;
    mInitSuccess = true;
}

void SocialAnalytics::ApplicationOnPause(bool paused) {
    RecordingAnalytics::ApplicationOnPause(paused);
    // Each return from pause counts as a further activation, but only after Init: Init and two
    // resumes give 3.
    if (!paused && mInitSuccess) ++mActivations;
}

void SocialAnalytics::TrackEvent(const std::string& eventName, const TrackingParams& parameters) {
    TrackingParams own = parameters.is_object() ? parameters : TrackingParams::object();
    const std::string experiment = ExperimentId();
    // Added to a copy, so the caller's parameters stay unchanged; an "experiment_id" the caller
    // passed is overwritten.
    if (!experiment.empty()) own["experiment_id"] = experiment;
    Record(eventName, own);
}

// ---- cloud ----

CloudAnalytics::CloudAnalytics(std::shared_ptr<AnalyticsFile> file) : LocalAnalyticsBackend("cloud", std::move(file)) {}

void CloudAnalytics::Init(const std::vector<std::string>& /*args*/) {
    mUDID = framework::Utility::GetUDID();
    std::weak_ptr<bool> alive = mAlive;
    CloudInstance::ChecAndTryInit([this, alive] {
        if (!alive.lock()) return;
        mUserId = mUDID;
        mCollectionEnabled = true;
        TrackingParams login = TrackingParams::object();
        login["method"] = "device";
        // Goes straight to Record, past the instance check in TrackEvent. The user id and the
        // collection flag are set before it, and success is reported only after it.
        Record("login", login);
        mInitSuccess = true;
    });
}

void CloudAnalytics::TrackEvent(const std::string& eventName, const TrackingParams& parameters) {
    if (!CloudInstance::HasInstance()) return;
    TrackingParams typed = TrackingParams::object();
    if (parameters.is_object()) {
        for (auto it = parameters.begin(); it != parameters.end(); ++it) {
            // Reals are tested before integers so that each keeps its own type: 2.0 stays a double
            // and 2 becomes a 64-bit integer. Booleans, nulls, arrays and objects reach the last
            // branch and become text.
            const eng::Json& v = it.value();
            if (v.is_string()) typed[it.key()] = v;
            else if (v.is_number_float()) typed[it.key()] = v.get<double>();
            else if (v.is_number_integer()) typed[it.key()] = v.get<int64_t>();
            else typed[it.key()] = ParamText(v);
        }
    }
    Record(eventName, typed);
}

}  // namespace services
