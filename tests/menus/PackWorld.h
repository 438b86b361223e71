#pragma once
// The menus' world with the game's analytics and the purchase manager over the local store, its
// prices in: the pack screens' fixture.
#include <chrono>
#include <functional>
#include <thread>

#include "MenusWorld.h"
#include "engine/core/Files.h"
#include "engine/core/SceneObject.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/Utility.h"
#include "services/CloudInstance.h"
#include "services/GameIAP.h"
#include "services/GameTracking.h"
#include "services/LocalStore.h"

namespace menus_test {

struct PackWorld : World {
    services::GameIAP* iap = nullptr;

    // beforeStore runs before the purchase manager starts (an advert stand-in made there is the one
    // the store's screens find).
    explicit PackWorld(bool window = false, int width = 1280, int height = 720,
                       const std::function<void()>& beforeStore = {})
        : World(window, width, height) {
        framework::MainThreadDispatcher::Resolve();
        if (beforeStore) beforeStore();
        eng::SceneObject::Create("GameTracking")->Add<services::GameTracking>();
        iap = eng::SceneObject::Create("GameIAP")->Add<services::GameIAP>();
        bool refreshed = false;
        eng::Connection c = services::IAPManager::EventOnIAPPackRefreshed().Connect([&] { refreshed = true; });
        EXPECT_TRUE(Pump([&] { return refreshed; })) << "the store's prices never came in";
        services::IAPManager::EventOnIAPPackRefreshed().Disconnect(c);
        iap->UpdateOwnedPack();
    }
    bool Pump(const std::function<bool()>& cond, double wallSeconds = 10) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (std::chrono::steady_clock::now() < end) {
            engine->Frame();
            if (cond()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cond();
    }
    void Scenario(const std::string& json) {
        eng::Files::WriteAll(framework::Utility::GetSavePath() + services::LocalStore::ScenarioFile, json);
    }
};

}  // namespace menus_test
