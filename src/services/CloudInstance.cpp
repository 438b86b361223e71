/*
 * Turns requests for the cloud into at most one check at a time. A request runs at once when the
 * cloud is up, otherwise it joins a waiting list and may post a check to the worker. The worker
 * reads the scenario file and queues OnCheckDone on the main thread, which updates the flags and
 * runs the list. The worker leaves the shared state alone, so it needs no lock.
 */
#include "services/CloudInstance.h"

#include <memory>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/Utility.h"
#include "services/ServiceWorker.h"

namespace services {

namespace {

struct CloudState {
    bool instance = false;
    // Set from the posting of a check until OnCheckDone, so requests in between just wait.
    bool checking = false;
    std::vector<std::function<void()>> waiting;
    // Last member: destroyed first, so a check still running finishes before the rest goes.
    std::unique_ptr<ServiceWorker> worker;
};

// Worker thread: the status the scenario file asks for, Available when there is none.
CloudInstance::DependencyStatus ScenarioStatus(const std::string& path) {
    using S = CloudInstance::DependencyStatus;
    if (!eng::Files::Exists(path)) return S::Available;
    std::optional<eng::Json> json;
    try {
        json = eng::ParseJson(eng::Files::ReadAll(path));
    } catch (const eng::FileError& e) {
        eng::Log::Warn("[CloudInstance] {}", e.what());
    }
    // An unreadable or malformed file, or one such as {"dependencies": 3}, counts as no scenario.
    if (!json || !json->is_object() || !json->contains("dependencies") || !(*json)["dependencies"].is_string())
        return S::Available;
    const std::string wanted = (*json)["dependencies"].get<std::string>();
    for (S s : {S::UnavailableDisabled, S::UnavailableMissing, S::UnavailableOther})
        if (wanted == CloudInstance::StatusName(s)) return s;
    return S::Available;
}

CloudState& State() { return eng::Runtime::Current().Slot<CloudState>(); }

void OnCheckDone(CloudInstance::DependencyStatus status) {
    CloudState& s = State();
    // Cleared on failure too, otherwise no later call could check again.
    s.checking = false;
    if (status != CloudInstance::DependencyStatus::Available) {
        eng::Log::Error("[CloudInstance] Could not resolve the cloud's dependencies: {}",
                        CloudInstance::StatusName(status));
        return;
    }
    // Set before the callbacks run, so one that calls ChecAndTryInit again is served at once and
    // starts no new check.
    s.instance = true;
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(s.waiting);
    for (auto& callback : callbacks)
        if (callback) callback();
}

}  // namespace

// Looks the state up without creating it, and answers false when no engine is current.
bool CloudInstance::HasInstance() {
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    if (!rt) return false;
    CloudState* s = rt->FindSlot<CloudState>();
    return s && s->instance;
}

std::string CloudInstance::StatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailableOther: break;
    }
    return "UnavailableOther";
}

void CloudInstance::ChecAndTryInit(std::function<void()> callback) {
    CloudState& s = State();
    if (s.instance) {
        if (callback) callback();
        return;
    }
    if (callback) s.waiting.push_back(std::move(callback));
    if (s.checking) return;
    s.checking = true;
    framework::MainThreadDispatcher::Resolve();
    if (!s.worker) s.worker = std::make_unique<ServiceWorker>("CloudInstance");
    // The path is built here and copied into the job, which then needs nothing from the caller.
    std::string scenario = framework::Utility::GetSavePath() + ScenarioFile;
    s.worker->Post([scenario] {
        DependencyStatus status = ScenarioStatus(scenario);
        framework::MainThreadDispatcher::Enqueue([status] { OnCheckDone(status); });
    });
}

}  // namespace services
