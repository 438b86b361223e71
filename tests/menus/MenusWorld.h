#pragma once
// An engine (headless, or a window of a chosen size) with the shipped tables, the screen stack,
// the menus' templates and the flying-coin layer, without the boot scene's start-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../TestEngine.h"
#include "../core/ProfileWorld.h"
#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "app/GameSetup.h"
#include "core/GlobalInfo.h"
#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Window.h"
#include "TestPaths.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "menus/EffectMoneyJumps.h"
#include "services/GameAds.h"

namespace menus_test {

// Stand-ins for the screens other issues build.
using profile_test::RecordingScreen;
inline void RegisterRecordingScreen(const std::string& id) {
    profile_test::RegisterRecordingScreen(id, framework::eUILayer::Popup);
}
inline RecordingScreen* Recorded(const std::string& id) { return profile_test::Screen(id); }

struct World {
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>(1773144000000LL);  // 2026-03-10 12:00 UTC
    testing_support::TestEngine engine;

    explicit World(bool window = false, int width = 1280, int height = 720)
        : engine(testing_support::AsConfigured{}, Config(window, width, height, clock)) {
        app::SetupGame(*engine);
        framework::CanvasManager::Create();
        core::GlobalInfo::I();
        bool ready = false;
        core::ConfigDataManager::I()->Init([&] { ready = true; });
        engine->RunUntil([&] { return ready; }, 10);
        effect = menus::EffectMoneyJumps::Create();
        core::GlobalInfo::isActiveBackButton = true;
    }
    ~World() { core::GlobalInfo::isActiveBackButton = true; }
    bool Headless() const { return engine->IsHeadless(); }
    void Frames(int n) { engine->Frames(n); }
    void Seconds(double s) { engine->Frames(int(s * 30 + 0.5)); }
    core::GameData& Profile() { return core::GameData::I(); }

    menus::EffectMoneyJumps* effect = nullptr;

private:
    static eng::EngineConfig Config(bool window, int width, int height, std::shared_ptr<eng::Clock> clock) {
        eng::EngineConfig cfg = testing_support::WindowConfig("menus");
        cfg.headless = !window;
        cfg.fixedDelta = 1.0 / 30;
        cfg.screenWidth = width;
        cfg.screenHeight = height;
        cfg.clock = std::move(clock);
        return cfg;
    }
};

// An advert source whose rewarded videos are there (or not) and end watched (or not) at once.
// Made before anything asks for the advert facade, it is the facade.
class TestAds : public services::GameAds {
public:
    bool available = true;
    bool watch = true;
    std::vector<std::string> shown;  // location + " " + item type of every video shown
    bool IsRewardAvailable(const std::string&, const std::string&, bool) override { return available; }
    bool ShowRewardVideo(std::function<void(bool)> callback, const std::string& location, const std::string& itemType,
                         const std::string& = "", bool = false) override {
        shown.push_back(location + " " + itemType);
        callback(watch);
        return true;
    }
};

// The folder that keeps the window tests' screenshots: KICLASH_SHOT_DIR, else the build's
// "screenshots" folder.
inline std::string ShotDir() {
    const char* keep = std::getenv("KICLASH_SHOT_DIR");
    std::string dir = keep && *keep ? keep : std::string(testing_support::BinaryDir()) + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

// Saves screenshots of a window world as <prefix>_<name>_<width>x<height>.png in ShotDir().
struct Shots {
    World& world;
    std::string prefix;
    std::string tag;
    Shots(World& w, std::string p, int width, int height)
        : world(w), prefix(std::move(p)), tag(std::to_string(width) + "x" + std::to_string(height)) {}
    void operator()(const std::string& name) const {
        EXPECT_TRUE(world.engine->GetWindow()->SaveScreenshot(ShotDir() + "/" + prefix + "_" + name + "_" + tag + ".png")) << name;
    }
};

}  // namespace menus_test
