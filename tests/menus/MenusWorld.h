#pragma once
// An engine (headless, or a window of a chosen size) with the shipped tables, the screen stack,
// the menus' templates and the flying-coin layer, without the boot scene's start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../TestEngine.h"
#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "core/GameSetup.h"
#include "core/GlobalInfo.h"
#include "engine/core/Clock.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "menus/EffectMoneyJumps.h"

namespace menus_test {

// Keeps the parameters of every open (stand-in for screens other issues build).
class RecordingScreen : public framework::BaseUIMenu {
public:
    std::vector<framework::UIParams> opens;
    void Init(const framework::UIParams& p) override { opens.push_back(p); }
    void HandleSafeChoice() override { Pop(); }
};

inline void RegisterRecordingScreen(const std::string& id, framework::eUILayer layer = framework::eUILayer::Popup) {
    eng::ui::RegisterScreen(id, [layer](eng::ui::Node root) { root.Add<RecordingScreen>()->_UILayer = layer; });
}

inline RecordingScreen* Recorded(const std::string& id) {
    return dynamic_cast<RecordingScreen*>(framework::CanvasManager::GetMenu(id, false));
}

struct World {
    std::string dataDir = testing_support::MakeTempDir("kiclash-menus");
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>(1773144000000LL);  // 2026-03-10 12:00 UTC
    std::unique_ptr<eng::Engine> engine;

    explicit World(bool window = false, int width = 1280, int height = 720) {
        eng::EngineConfig cfg = testing_support::WindowConfig("menus", dataDir);
        cfg.headless = !window;
        cfg.fixedDelta = 1.0 / 30;
        cfg.screenWidth = width;
        cfg.screenHeight = height;
        cfg.clock = clock;
        cfg.deviceId = "0123456789abcdef0123456789abcdef";
        engine = std::make_unique<eng::Engine>(cfg);
        core::SetupGame(*engine);
        framework::CanvasManager::Create();
        core::GlobalInfo::I();
        bool ready = false;
        core::ConfigDataManager::I()->Init([&] { ready = true; });
        engine->RunUntil([&] { return ready; }, 10);
        effect = menus::EffectMoneyJumps::Create();
        core::GlobalInfo::isActiveBackButton = true;
    }
    ~World() {
        core::GlobalInfo::isActiveBackButton = true;
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    bool Headless() const { return engine->IsHeadless(); }
    void Frames(int n) { engine->Frames(n); }
    void Seconds(double s) { engine->Frames(int(s * 30 + 0.5)); }
    core::GameData& Profile() { return core::GameData::I(); }

    menus::EffectMoneyJumps* effect = nullptr;
};

}  // namespace menus_test
