#pragma once
// A profile world with the game's remote configuration and analytics, a dispatcher, and helpers
// to wait for work that finishes on other threads.
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "../core/ProfileWorld.h"
#include "engine/core/SceneObject.h"
#include "framework/MainThreadDispatcher.h"
#include "services/AnalyticsBackends.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"

namespace remote_test {

// Keeps every event with the thread that delivered it.
struct ThreadProbe : services::IAnalytic {
    struct Seen {
        std::string name;
        services::TrackingParams params;
        std::thread::id thread;
    };
    std::shared_ptr<std::vector<Seen>> seen = std::make_shared<std::vector<Seen>>();
    bool InitSuccess() const override { return true; }
    void SetInitSuccess(bool) override {}
    void Init(const std::vector<std::string>&) override {}
    using IAnalytic::TrackEvent;
    void TrackEvent(const std::string& name, const services::TrackingParams& p) override {
        seen->push_back({name, p, std::this_thread::get_id()});
    }
    void ApplicationOnPause(bool) override {}
};

// The game's remote configuration, noting the thread of each application.
struct ProbeConfig : services::GameRemoteConfig {
    std::vector<std::thread::id> applied;
    using services::GameRemoteConfig::FetchDataAsync;
    void UpdateGameParams() override {
        applied.push_back(std::this_thread::get_id());
        services::GameRemoteConfig::UpdateGameParams();
    }
};

// Fetches that give scripted results, in order (the last one repeats).
struct ScriptedFetcher : services::IRemoteConfigFetcher {
    std::mutex mutex;
    std::deque<services::FetchResult> results;
    std::atomic<int> calls{0};
    services::FetchResult Fetch(const std::atomic<bool>&) override {
        ++calls;
        std::lock_guard lock(mutex);
        services::FetchResult r = results.front();
        if (results.size() > 1) results.pop_front();
        return r;
    }
    void Push(services::FetchResult r) {
        std::lock_guard lock(mutex);
        results.push_back(std::move(r));
    }
};

inline services::FetchResult Success(std::map<std::string, std::string> values) {
    services::FetchResult r;
    r.status = services::FetchStatus::Success;
    r.values = std::move(values);
    return r;
}

inline services::FetchResult Failure(services::FetchFailureReason reason, double throttleSeconds = 0) {
    services::FetchResult r;
    r.status = services::FetchStatus::Failure;
    r.reason = reason;
    r.throttleSeconds = throttleSeconds;
    return r;
}

struct RemoteWorld {
    profile_test::World world;
    ProbeConfig* remote = nullptr;
    ThreadProbe* probe = nullptr;
    std::thread::id mainThread = std::this_thread::get_id();

    // The configuration fetches through `fetcher`; it starts with the next frame.
    explicit RemoteWorld(std::shared_ptr<services::IRemoteConfigFetcher> fetcher) {
        world.LoadTables();
        framework::MainThreadDispatcher::Resolve();
        services::GameTracking* tracking = services::GameTracking::I();
        auto p = std::make_unique<ThreadProbe>();
        probe = p.get();
        tracking->Analytics.push_back(std::move(p));
        remote = eng::SceneObject::Create("GameRemoteConfig")->Add<ProbeConfig>();
        remote->SetFetcher(std::move(fetcher));
        EXPECT_EQ(services::GameRemoteConfig::I(), remote);
    }
    eng::Engine& E() { return *world.te->engine; }
    // Runs frames until `cond` holds or `wallSeconds` of real time pass.
    bool WaitFor(const std::function<bool()>& cond, double wallSeconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (std::chrono::steady_clock::now() < end) {
            E().Frame();
            if (cond()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return cond();
    }
    // Waits for the fetch under way (or the first one) to be handled.
    bool WaitFetched(double wallSeconds = 10) {
        return WaitFor([this] { return remote->IsInited() && !remote->IsLoading(); }, wallSeconds);
    }
    std::vector<ThreadProbe::Seen> Seen(const std::string& name) const {
        std::vector<ThreadProbe::Seen> out;
        for (const auto& s : *probe->seen)
            if (s.name == name) out.push_back(s);
        return out;
    }
    double Now() const { return framework::Utility::GetCurrentTimeSecond(); }
    void Resume() {
        E().AppEvent(eng::AppEventKind::Paused);
        E().AppEvent(eng::AppEventKind::Resumed);
    }
};

// The game's backend of that name ("attribution", "social", "cloud").
inline services::LocalAnalyticsBackend& Backend(services::TrackingManager& tracking, const std::string& name) {
    for (auto* list : {&tracking.LimitedAnalytics, &tracking.Analytics})
        for (auto& b : *list)
            if (auto* l = dynamic_cast<services::LocalAnalyticsBackend*>(b.get()); l && l->BackendName() == name) return *l;
    throw std::runtime_error("no backend " + name);
}

}  // namespace remote_test
