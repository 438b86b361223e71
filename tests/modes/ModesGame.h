#pragma once
// The real game started on a returning player's save (headless or in a window), standing on the
// main menu, for tests that open the mode screens and press their buttons. The save is made once
// per run by a fresh start that chooses fighter 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "../TestEngine.h"
#include "TestPaths.h"
#include "app/GameSetup.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Window.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"
#include "menus/MainMenu.h"
#include "services/GameAds.h"

namespace modes_test {

namespace fs = std::filesystem;
using framework::CanvasManager;

// 2026-03-10 12:00:00 UTC.
inline constexpr int64_t kStartMs = 1773144000000LL;

inline eng::EngineConfig Config(bool window, const std::string& dir, std::shared_ptr<eng::Clock> clock) {
    eng::EngineConfig cfg = testing_support::WindowConfig("modes", dir);
    cfg.headless = !window;
    cfg.fixedDelta = 1.0 / 30;
    cfg.clock = std::move(clock);
    return cfg;
}

// The folder holding a returning player's save, made on first use.
inline const std::string& ReturningSaveDir() {
    // Removed when the test program ends.
    struct Folder {
        std::string path;
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder dir{[] {
        const std::string made = testing_support::MakeTempDir("kiclash-modes-save");
        auto clock = std::make_shared<eng::ManualClock>(kStartMs);
        testing_support::TestEngine engine(testing_support::AsConfigured{.keepFolder = true}, Config(false, made, clock));
        app::SetupGame(*engine);
        app::LoadBootScene();
        engine->RunUntil([] { return menus::MainMenu::HasVisitMainMenu(); }, 600);
        core::GameData::I().SetLastSelectFighter({0});
        framework::SaveGameManager::I().Save(true, true, true);
        return made;
    }()};
    return dir.path;
}

// An advert network that always has a video and reports it watched a moment later.
class FakeAds : public services::GameAds {
public:
    bool videoAvailable = true;
    bool videoSucceeds = true;
    int videos = 0;
    std::vector<std::string> locations, items;
    bool IsRewardAvailable(const std::string&, const std::string&, bool) override { return videoAvailable; }
    bool ShowRewardVideo(std::function<void(bool)> callback, const std::string& location, const std::string& item,
                         const std::string&, bool) override {
        ++videos;
        locations.push_back(location);
        items.push_back(item);
        const bool ok = videoSucceeds;
        eng::Tween::DelayedCall(0.1f, [callback, ok] { callback(ok); }).SetUpdate(true);
        return true;
    }
};

// A fresh folder holding a copy of the returning player's save.
inline std::string CopyOfReturningSave() {
    const std::string dir = testing_support::MakeTempDir("kiclash-modes");
    for (const auto& entry : fs::directory_iterator(ReturningSaveDir()))
        fs::copy(entry.path(), fs::path(dir) / entry.path().filename(), fs::copy_options::recursive);
    return dir;
}

struct Game {
    std::shared_ptr<eng::ManualClock> clock = std::make_shared<eng::ManualClock>(kStartMs);
    testing_support::TestEngine engine;  // on a copy of the returning player's save, removed with it
    FakeAds* ads = nullptr;

    // `fakeAds`: a video network that always delivers stands in for the advert facade.
    explicit Game(bool window = false, bool fakeAds = false, int width = 1280, int height = 720)
        : engine(testing_support::AsConfigured{}, SizedConfig(window, width, height, clock)) {
        app::SetupGame(*engine);
        if (fakeAds) {
            eng::SceneObject* obj = eng::SceneObject::Create("FakeAds");
            eng::Scenes::KeepAcrossScenes(obj);
            ads = obj->Add<FakeAds>();
            services::AdsManager::I();
            services::GameAds::I();
        }
        app::LoadBootScene();
        EXPECT_TRUE(Until([] { return CanvasManager::IsSpecificUIShown("MainMenu") != nullptr; }, 20));
        Frames(2);
    }
    bool Headless() const { return engine->IsHeadless(); }
    void Frames(int n) { engine->Frames(n); }
    bool Until(const std::function<bool()>& cond, double seconds) { return engine->RunUntil(cond, int(seconds * 30)); }
    core::GameData& Profile() { return core::GameData::I(); }
    core::GameManager* Manager() { return core::GameManager::I(); }
    static bool Shown(std::string_view id) { return CanvasManager::IsSpecificUIShown(id) != nullptr; }

private:
    static eng::EngineConfig SizedConfig(bool window, int width, int height, std::shared_ptr<eng::Clock> clock) {
        eng::EngineConfig cfg = Config(window, CopyOfReturningSave(), std::move(clock));
        cfg.screenWidth = width;
        cfg.screenHeight = height;
        return cfg;
    }
};

inline bool Visible(const eng::Button* b) { return b && b->Owner().ActiveInHierarchy(); }
template <class T>
bool Visible(const eng::Ref<T>& r) {
    if constexpr (std::is_same_v<T, eng::SceneObject>) return r && r->ActiveInHierarchy();
    else return r && r->Owner().ActiveInHierarchy();
}

// Where a window test keeps its screenshots (KICLASH_SHOT_DIR, else the build's "screenshots").
inline std::string ShotDir() {
    const char* keep = std::getenv("KICLASH_SHOT_DIR");
    std::string dir = keep && *keep ? keep : std::string(testing_support::BinaryDir()) + "/screenshots";
    fs::create_directories(dir);
    return dir;
}

// A window test at the parameter's size: the game, and its screenshots named "<name>_<w>x<h>.png".
// Skipped without a display.
class WindowTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    std::unique_ptr<Game> game;
    void SetUp() override {
        if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
        auto [w, h] = GetParam();
        game = std::make_unique<Game>(true, false, w, h);
        if (game->Headless()) GTEST_SKIP() << "no display";
    }
    void Shot(const std::string& name) {
        auto [w, h] = GetParam();
        const std::string path = ShotDir() + "/" + name + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        EXPECT_TRUE(game->engine->GetWindow()->SaveScreenshot(path)) << path;
    }
};

}  // namespace modes_test
