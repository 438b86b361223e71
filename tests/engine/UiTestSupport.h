#pragma once
// A headless (or windowed) engine with its own data folder for interface tests.
#include "TestPaths.h"
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "engine/platform/Engine.h"

namespace uitest {

inline std::string TempDir(const std::string& tag) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() / ("kiclash-" + tag + "-" + std::to_string(rd()) + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

struct EngineHolder {
    explicit EngineHolder(bool headless = true, int w = 1920, int h = 1080, std::shared_ptr<eng::InputSource> input = nullptr) {
        dir = TempDir("ui");
        eng::EngineConfig cfg;
        cfg.headless = headless;
        cfg.fixedDelta = 1.0 / 30;
        cfg.dataFolder = dir;
        cfg.assetsFolder = testing_support::AssetsDir();
        cfg.screenWidth = w;
        cfg.screenHeight = h;
        cfg.input = std::move(input);
        cfg.followWindowFocus = false;  // other tests share the display
        engine = std::make_unique<eng::Engine>(cfg);
    }
    ~EngineHolder() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    eng::Engine& operator*() { return *engine; }
    eng::Engine* operator->() { return engine.get(); }
    std::string dir;
    std::unique_ptr<eng::Engine> engine;
};

}  // namespace uitest
