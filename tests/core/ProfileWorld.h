#pragma once
// A headless engine with the shipped configuration loaded, a manual UTC clock, the screen stack,
// and recording screens for the popups the profile opens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../TestEngine.h"
#include "core/ConfigDataManager.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "app/GameSetup.h"
#include "core/GlobalInfo.h"
#include "engine/core/Clock.h"
#include "engine/ui/UIBuilder.h"
#include "framework/CanvasManager.h"
#include "services/GameTracking.h"

namespace profile_test {

// Keeps the parameters of every open.
class RecordingScreen : public framework::BaseUIMenu {
public:
    std::vector<framework::UIParams> opens;
    void Init(const framework::UIParams& p) override { opens.push_back(p); }
};

inline void RegisterRecordingScreen(const std::string& id, framework::eUILayer layer) {
    eng::ui::RegisterScreen(id, [layer](eng::ui::Node root) { root.Add<RecordingScreen>()->_UILayer = layer; });
}

// The open (or idle) recording screen of an identifier, null when it never opened.
inline RecordingScreen* Screen(const std::string& id) {
    return dynamic_cast<RecordingScreen*>(framework::CanvasManager::GetMenu(id, false));
}

// 2026-03-10 12:00:00 UTC.
inline constexpr int64_t kStartMs = 1773144000000LL;
inline constexpr int64_t kDayMs = 86400000LL;

struct World {
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>(kStartMs);
    std::unique_ptr<testing_support::TestEngine> te;

    explicit World(std::string dataDir = "") {
        eng::EngineConfig cfg;
        cfg.clock = clock;
        cfg.dataFolder = std::move(dataDir);
        te = std::make_unique<testing_support::TestEngine>(1.0 / 30, cfg);
    }
    // The tables, the story and daily-reward configurations and the popups, without the boot scene.
    void LoadTables() {
        app::SetupGame(*te->engine);
        framework::CanvasManager::Create();
        for (const char* id : {"Popup/RewardPopup", "Popup/GoldIAPPopup", "Popup/DiamondIAPPopup"})
            RegisterRecordingScreen(id, framework::eUILayer::Popup);
        core::GlobalInfo::I();
        bool ready = false;
        core::ConfigDataManager::I()->Init([&] { ready = true; });
        ASSERT_TRUE(te->engine->RunUntil([&] { return ready; }, 10));
    }
    services::RecordingAnalytics& Analytics() { return *services::GameTracking::I()->Recorder(); }
    core::GameData& Profile() { return core::GameData::I(); }
};

}  // namespace profile_test
