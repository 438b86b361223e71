#pragma once
// A headless engine with its own temporary data folder, for tests.
#include "TestPaths.h"
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/Engine.h"

namespace testing_support {

inline std::string MakeTempDir(const std::string& tag = "kiclash") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    char* made = mkdtemp(tmpl.data());
    return made ? std::string(made) : tmpl;
}

inline bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// Where a window test keeps its screenshots: the folder named by envVar when set, else one
// folder per tag under the system's temporary folder, which each run overwrites (a fresh folder
// per run left thousands behind).
inline std::string ShotFolder(const char* envVar, const std::string& tag) {
    const char* keep = std::getenv(envVar);
    std::string dir = keep && *keep ? std::string(keep) : (std::filesystem::temp_directory_path() / tag).string();
    std::filesystem::create_directories(dir);
    return dir;
}

// A 1280x720 window at 1/45 s a frame, with its data in dataDir (empty: the test engine makes one).
inline eng::EngineConfig WindowConfig(const std::string& title, const std::string& dataDir = "") {
    eng::EngineConfig cfg;
    cfg.headless = false;
    cfg.followWindowFocus = false;  // other tests share the display
    cfg.fixedDelta = 1.0 / 45;
    cfg.dataFolder = dataDir;
    cfg.assetsFolder = testing_support::AssetsDir();
    cfg.screenWidth = 1280;
    cfg.screenHeight = 720;
    cfg.windowTitle = title;
    return cfg;
}

// Asks the test engine for the configuration as given (a window, when it asks for one).
struct AsConfigured {
    // The data folder outlives the engine, for a save that later engines start on; whoever made
    // the folder removes it.
    bool keepFolder = false;
    // An empty device id stays empty: the engine takes the one stored in its data folder.
    bool storedDeviceId = false;
};

// The engine of every test: its data folder (a fresh temporary one unless the configuration
// names one) goes with it unless kept, the shipped assets and a fixed device id unless given.
struct TestEngine {
    std::string dataDir;
    std::unique_ptr<eng::Engine> engine;

    // Headless, at fixedDelta seconds a frame.
    explicit TestEngine(double fixedDelta = 1.0 / 30, eng::EngineConfig cfg = {}) {
        cfg.headless = true;
        cfg.fixedDelta = fixedDelta;
        Start(std::move(cfg));
    }
    // The configuration as given: a window test's engine (WindowConfig), headless when no display
    // opens, which the test checks with IsHeadless() and skips on; or one start on a kept save.
    TestEngine(AsConfigured as, eng::EngineConfig cfg) : mKeepFolder(as.keepFolder) {
        Start(std::move(cfg), as.storedDeviceId);
    }
    ~TestEngine() {
        engine.reset();
        if (mKeepFolder) return;
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    TestEngine(const TestEngine&) = delete;
    TestEngine& operator=(const TestEngine&) = delete;
    eng::Engine* operator->() const { return engine.get(); }
    eng::Engine& operator*() const { return *engine; }
    eng::Runtime& rt() { return engine->GetRuntime(); }

private:
    bool mKeepFolder = false;

    void Start(eng::EngineConfig cfg, bool storedDeviceId = false) {
        dataDir = cfg.dataFolder.empty() ? MakeTempDir() : cfg.dataFolder;
        cfg.dataFolder = dataDir;
        if (cfg.assetsFolder.empty()) cfg.assetsFolder = testing_support::AssetsDir();
        if (cfg.deviceId.empty() && !storedDeviceId) cfg.deviceId = "0123456789abcdef0123456789abcdef";
        engine = std::make_unique<eng::Engine>(cfg);
    }
};

}  // namespace testing_support
