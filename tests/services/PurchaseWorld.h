#pragma once
// A profile world with the game's analytics (attribution configured), the purchase manager over
// the local store, and helpers to drive the store: a scenario file, frames until an answer comes
// back, and receipts signed with the store's own key (or another one).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "../core/ProfileWorld.h"
#include "engine/core/Crypto.h"
#include "engine/core/Files.h"
#include "engine/core/SceneObject.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/Utility.h"
#include "services/AnalyticsBackends.h"
#include "services/CloudInstance.h"
#include "services/GameIAP.h"
#include "services/GameTracking.h"
#include "services/LocalStore.h"

namespace purchase_test {

struct KeyedTracking : services::GameTracking {
    std::string AttributionKey() const override { return "devkey0123456789abcde"; }
};

// The manager with its protected hooks reachable.
struct OpenIAP : services::GameIAP {
    using services::GameIAP::HandleReward;
    using services::GameIAP::TrackPurchase;
};

struct Answer {
    bool ok = false;
    std::string text;
    std::thread::id thread;
};

struct PurchaseWorld {
    profile_test::World world;
    KeyedTracking* tracking = nullptr;
    OpenIAP* iap = nullptr;

    // starts: whether to bring the store up (frames until the prices came in).
    explicit PurchaseWorld(bool starts = true, std::string dataDir = "") : world(std::move(dataDir)) {
        world.LoadTables();
        framework::MainThreadDispatcher::Resolve();
        tracking = eng::SceneObject::Create("GameTracking")->Add<KeyedTracking>();
        Pump([] { return services::CloudInstance::HasInstance(); });
        if (starts) Start();
    }
    void Start() {
        iap = eng::SceneObject::Create("GameIAP")->Add<OpenIAP>();
        EXPECT_EQ(services::IAPManager::I(), iap);
        EXPECT_EQ(services::GameIAP::I(), iap);
        bool refreshed = false;
        eng::Connection c = services::IAPManager::EventOnIAPPackRefreshed().Connect([&] { refreshed = true; });
        EXPECT_TRUE(Pump([&] { return refreshed; })) << "the store's prices never came in";
        services::IAPManager::EventOnIAPPackRefreshed().Disconnect(c);
    }
    eng::Engine& Engine() { return *world.te->engine; }
    core::GameData& Profile() { return core::GameData::I(); }
    services::LocalStore& Store() {
        return *dynamic_cast<services::StorePackageWrapper*>(iap->BillingSystem())->System();
    }

    // Frames (with the wall clock running) until cond holds or wallSeconds pass.
    bool Pump(const std::function<bool()>& cond, double wallSeconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (std::chrono::steady_clock::now() < end) {
            Engine().Frame();
            if (cond()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    }
    // A number of frames, letting the store's worker finish between them.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            if (iap) Store().WaitIdle();
            Engine().Frame();
        }
    }

    void Scenario(const std::string& json) {
        eng::Files::WriteAll(framework::Utility::GetSavePath() + services::LocalStore::ScenarioFile, json);
    }

    // Buys through the manager and waits for its answer (nullopt: none came).
    std::optional<Answer> Buy(const std::string& pack, const std::string& location = "ShopMenu", double wallSeconds = 10) {
        std::optional<Answer> answer;
        iap->PurchaseItem(pack, [&](bool ok, const std::string& text) { answer = Answer{ok, text, std::this_thread::get_id()}; },
                          location);
        Pump([&] { return answer.has_value(); }, wallSeconds);
        Frames(2);
        return answer;
    }

    // A receipt as the store makes them, signed with its key file's key (or with `key`).
    std::string SignedReceipt(const std::string& product, std::optional<eng::Bytes> key = std::nullopt) {
        if (!key) {
            std::string hex = eng::Files::ReadAll(framework::Utility::GetSavePath() + services::LocalStore::KeyFile);
            key = *eng::FromHex(hex);
        }
        const std::string device = framework::Utility::GetUDID();
        const std::string payload = product + "\nLS-test\n2026-03-10T12:00:00Z\n" + device;
        eng::Json r = {{"store", "LocalStore"},    {"product", product}, {"transaction", "LS-test"},
                       {"time", "2026-03-10T12:00:00Z"}, {"device", device},
                       {"signature", eng::ToHex(eng::HmacSha256(*key, payload))}};
        return eng::DumpJson(r);
    }

    services::LocalAnalyticsBackend& Backend(const std::string& name) {
        for (auto* list : {&tracking->LimitedAnalytics, &tracking->Analytics})
            for (auto& b : *list)
                if (auto* l = dynamic_cast<services::LocalAnalyticsBackend*>(b.get()); l && l->BackendName() == name)
                    return *l;
        throw std::runtime_error("no backend " + name);
    }
};

}  // namespace purchase_test
