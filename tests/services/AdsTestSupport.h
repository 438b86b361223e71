#pragma once
// A headless engine with the shipped tables, the advert facade (the game's GameAds) over the
// built-in advert network with a given scenario, online. Step() runs one frame and then waits
// until the network's worker has delivered what that frame made due, so every run is the same.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "../core/ProfileWorld.h"
#include "engine/core/App.h"
#include "engine/core/Time.h"
#include "framework/MainThreadDispatcher.h"
#include "services/AdvertCard.h"
#include "services/GameAds.h"
#include "services/GameTracking.h"
#include "services/LocalAdNetwork.h"
#include "services/MediationAdsAdapter.h"

namespace ads_test {

inline services::AdScenario FastScenario() {
    services::AdScenario s;
    for (services::AdsType k : {services::AdsType::Banner, services::AdsType::Interstitial,
                                services::AdsType::RewardedVideo, services::AdsType::OfferWall}) {
        s.Of(k).loadDelay = 0.2;
        s.Of(k).openDelay = 0.1;
        s.Of(k).autoClose = true;
    }
    return s;
}

struct AdsWorld {
    profile_test::World world;
    std::shared_ptr<services::LocalAdNetwork> net;
    services::GameAds* ads = nullptr;

    explicit AdsWorld(const services::AdScenario& scenario = FastScenario(), bool tables = true,
                      const std::function<void(services::GameAds&)>& beforeLoad = {}) {
        if (tables) world.LoadTables();
        else framework::CanvasManager::Create();
        eng::App::SetInternetReachable(true);
        framework::MainThreadDispatcher::Resolve();
        eng::SceneObject::Create("GameTracking")->Add<services::GameTracking>();
        net = std::make_shared<services::LocalAdNetwork>(&scenario);
        services::SetAdMediationService(net);
        ads = eng::SceneObject::Create("GameAds")->Add<services::GameAds>();
        ads->SetData("");
        if (beforeLoad) beforeLoad(*ads);
        ads->OnAllDataLoaded();
    }
    eng::Engine& E() { return *world.te->engine; }
    services::MediationAdsAdapter* Adapter() { return ads->Adapter(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            E().Frame();
            net->WaitIdle();
        }
    }
    // Runs frames until cond holds; false after maxFrames.
    bool Until(const std::function<bool()>& cond, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (cond()) return true;
            Step();
        }
        return cond();
    }
    bool UntilRewardReady() {
        return Until([this] { return ads->IsRewardAvailable(); });
    }
    bool UntilInterstitialReady() {
        return Until([this] { return ads->IsInterstitialAvailabie(); });
    }
};

}  // namespace ads_test
