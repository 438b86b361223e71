#include "services/CloudInstance.h"

#include <memory>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "framework/MainThreadDispatcher.h"
#include "services/ServiceWorker.h"

namespace services {

namespace {

struct CloudState {
    bool instance = false;
    bool checking = false;
    std::vector<std::function<void()>> waiting;
    std::function<CloudInstance::DependencyStatus()> check;
    // Last member: destroyed first, so a check still running finishes before the rest goes.
    std::unique_ptr<ServiceWorker> worker;
};

CloudState& State() { return eng::Runtime::Current().Slot<CloudState>(); }

void OnCheckDone(CloudInstance::DependencyStatus status) {
    CloudState& s = State();
    s.checking = false;
    if (status != CloudInstance::DependencyStatus::Available) {
        eng::Log::Error("[CloudInstance] Could not resolve the cloud's dependencies: {}",
                        CloudInstance::StatusName(status));
        return;
    }
    s.instance = true;
    std::vector<std::function<void()>> callbacks;
    callbacks.swap(s.waiting);
    for (auto& callback : callbacks)
        if (callback) callback();
}

}  // namespace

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

void CloudInstance::SetDependencyCheck(std::function<DependencyStatus()> check) { State().check = std::move(check); }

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
    auto check = s.check;
    s.worker->Post([check] {
        DependencyStatus status = check ? check() : DependencyStatus::Available;
        framework::MainThreadDispatcher::Enqueue([status] { OnCheckDone(status); });
    });
}

}  // namespace services
