// Ki Clash: the game's entry point.
// SDL.h renames main on the platforms that need their own entry point (phones).
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "kiclash/BuildPaths.h"
#include "engine/core/Log.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/Engine.h"
#include "engine/platform/InputScript.h"
#include "framework/GameTheme.h"
#include "services/CloudRemoteConfig.h"
#include "services/LocalAdNetwork.h"
#include "services/LocalStore.h"

namespace {

constexpr const char* kGameName = "Ki Clash";
constexpr const char* kProgram = "kiclash";

// A variable that is set but empty counts as unset. XDG_DATA_HOME=/x gives /x/kiclash; with
// neither variable the folder is .kiclash, relative to the working directory.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/kiclash";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/kiclash";
    return ".kiclash";
}

// Resolves the running binary through /proc/self/exe, so a start through a symlink still finds the
// assets beside the real file. Where that link can't be read, argv0 made absolute stands in.
// Without an assets folder there, the build's own path is used.
std::string DefaultAssetsDir(const char* argv0) {
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) exe = std::filesystem::absolute(argv0, ec);
    auto beside = exe.parent_path() / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
    return KICLASH_BUILD_ASSETS;
}

// Reads only the environment and opens no connection, so a stale variable still counts as a
// display.
bool HasDisplay() {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cl = eng::ParseCommandLine(args, &error);
    // Bad arguments end with code 2 and the usage on stderr, while asked-for help goes to stdout
    // with code 0.
    if (!cl) {
        std::fprintf(stderr, "kiclash: %s\n\n%s", error.c_str(), eng::CommandLineUsage(kProgram).c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(eng::CommandLineUsage(kProgram).c_str(), stdout);
        return 0;
    }
    eng::Log::SetLevel(cl->logLevel);

    eng::EngineConfig cfg;
    cfg.windowTitle = kGameName;
    cfg.version = KICLASH_VERSION_TEXT;
    cfg.headless = cl->headless;
    if (!cfg.headless && !HasDisplay()) {
        std::fprintf(stderr, "kiclash: no display found; running headless\n");
        cfg.headless = true;
    }
    // Tested after the display fallback, so it catches a headless run that was asked for as well
    // as one forced above.
    if (cfg.headless && !cl->screenshots.empty()) {
        std::fprintf(stderr, "kiclash: --screenshot needs a window, and no display was found\n");
        return 2;
    }
    cfg.dataFolder = cl->dataDir.empty() ? DefaultDataDir() : cl->dataDir;
    cfg.assetsFolder = cl->assetsDir.empty() ? DefaultAssetsDir(argv[0]) : cl->assetsDir;
    cfg.deviceId = cl->deviceId;
    // A given seed wins. A windowed run takes the clock, and a headless run without a seed keeps
    // the config's default.
    if (cl->seed) cfg.seed = *cl->seed;
    else if (!cfg.headless) cfg.seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    cfg.screenshots = cl->screenshots;
    cfg.showStats = cl->showStats;
    if (!cl->inputScript.empty()) {
        auto script = eng::InputScript::Load(cl->inputScript, &error);
        if (!script) {
            std::fprintf(stderr, "kiclash: input script %s: %s\n", cl->inputScript.c_str(), error.c_str());
            return 2;
        }
        cfg.input = std::make_shared<eng::InputScript>(std::move(*script));
    }

    // These settings live on the service classes, not in cfg, so they are set before the engine
    // and the first scene exist.
    if (!cl->remoteConfigUrl.empty()) services::CloudRemoteConfig::SetServerAddress(cl->remoteConfigUrl);
    if (!cl->adsScenario.empty()) services::LocalAdNetwork::SetScenarioPath(cl->adsScenario);
    // A desktop counts as online (its outside services are local or on the local network).
    cfg.internetReachable = !cl->offline;
    if (!cl->storeScenario.empty()) services::LocalStore::SetScenarioPath(cl->storeScenario);

    framework::InstallGameTheme();
    eng::Engine engine(cfg);
    // The scenes must be registered before LoadFirstScene asks for one, and Run's result becomes
    // the exit code.
    app::SetupGame(engine);
    app::LoadFirstScene();
    return engine.Run(cl->frames, cl->seconds);
}
