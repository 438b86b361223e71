#pragma once
// The menus' world with an advert network the test controls and recording stand-ins for the
// screens the main menu and the shop open.
#include <functional>
#include <string>
#include <vector>

#include "MenusWorld.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "services/GameAds.h"

namespace menus_test {

// Has a video whenever `videoAvailable`; reports it watched (or not) a moment later.
class FakeAds : public services::GameAds {
public:
    bool videoAvailable = true;
    bool videoSucceeds = true;
    std::vector<std::string> items, locations;
    bool IsRewardAvailable(const std::string&, const std::string&, bool) override { return videoAvailable; }
    bool ShowRewardVideo(std::function<void(bool)> callback, const std::string& location, const std::string& item,
                         const std::string&, bool) override {
        items.push_back(item);
        locations.push_back(location);
        const bool ok = videoSucceeds;
        eng::Tween::DelayedCall(0.1f, [this, callback, ok] {
            if (ok) OnRewardAdsViewed(true);
            callback(ok);
        }).SetUpdate(true);
        return true;
    }
};

struct MainMenuWorld : World {
    FakeAds* ads = nullptr;
    explicit MainMenuWorld(bool window = false) : World(window) {
        ads = eng::SceneObject::Create("FakeAds")->Add<FakeAds>();
        services::AdsManager::I();
        services::GameAds::I();
    }
    // The screen opened under `id` is a recording stand-in (layer Popup or Menu).
    static void Stand(const std::string& id, framework::eUILayer layer = framework::eUILayer::Popup) {
        profile_test::RegisterRecordingScreen(id, layer);
    }
    static bool Shown(const std::string& id) { return framework::CanvasManager::IsSpecificUIShown(id) != nullptr; }
};

}  // namespace menus_test
