#pragma once
// The state of one running engine, in sections: the live objects (ObjectTable), the routines
// (RoutineScheduler), the scenes (SceneTable) and the assets (AssetStore), then the clocks,
// app state, input and the per-engine services. The platform's Engine owns one and drives its
// phases; everything else reaches it through Runtime::Current().
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/AssetStore.h"
#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/FrameTime.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/ObjectTable.h"
#include "engine/core/Phases.h"
#include "engine/core/Rng.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneTable.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"

namespace eng {

struct RuntimeConfig {
    bool headless = true;
    // Seconds of game time per physics step.
    double fixedStep = 0.02;
    std::string dataFolder;
    std::string assetsFolder;
    std::string deviceId;
    // The game's version text, read through App::Version.
    std::string version;
    uint64_t seed = 1;
    std::shared_ptr<Clock> clock;
    int screenWidth = 1280;
    int screenHeight = 720;
    float dpi = 160;
    // Whether the network can be reached (App::InternetReachable); tests start offline.
    bool internetReachable = false;
};

class Runtime {
public:
    explicit Runtime(const RuntimeConfig& cfg);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Current();
    static Runtime* CurrentOrNull() { return sCurrent; }

    // ---- phase hooks of other engine modules (their orders are named in Phases.h) ----
    using HookId = uint64_t;
    HookId AddHook(Phase phase, std::function<void()> fn, int order);
    void RemoveHook(HookId id);
    // Runs one phase's hooks in order (the frame runs them; a benchmark may run one alone).
    void RunHooks(Phase phase);

    // ---- per-engine storage: one T per engine, made on first use, destroyed with the engine ----
    template <class T>
    T& Slot() {
        auto it = mSlots.find(std::type_index(typeid(T)));
        if (it == mSlots.end())
            it = mSlots.emplace(std::type_index(typeid(T)), std::shared_ptr<void>(std::make_shared<T>())).first;
        return *static_cast<T*>(it->second.get());
    }
    template <class T>
    T* FindSlot() {
        auto it = mSlots.find(std::type_index(typeid(T)));
        return it == mSlots.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // ---- the sections ----
    // Live objects and components (made through SceneObject and Component).
    ObjectTable& Objects() { return mObjects; }
    // Routines (started through Component::StartRoutine).
    RoutineScheduler& Routines() { return mRoutines; }
    // Scenes and the walks over loaded objects (changed through the Scenes facade).
    SceneTable& SceneList() { return mScenes; }
    // Assets (read through the Assets facade).
    AssetStore& AssetFiles() { return mAssetStore; }

    // ---- clocks and app state (read through Time, App and Screen) ----
    FrameTime time;
    struct AppState {
        int targetFrameRate = 30;
        bool vsync = false;
        bool focus = true;
        bool paused = false;
        bool headless = true;
        bool quit = false;
        bool internet = false;
        int exitCode = 0;
        std::string version;
        std::string dataFolder;
        std::vector<std::string> openedUrls;
        std::function<void(const std::string&)> openUrl;
        int width = 1280, height = 720;
        float dpi = 160;
    } app;

    InputState input;
    LayerTable layers;
    Rng rng;
    Device device;
    Settings settings;
    std::shared_ptr<Clock> clock;

private:
    friend class Engine;

    // ---- phases, in frame order (the platform's Engine calls these) ----
    void ProcessSceneLoads();
    void BeginFrame(double unscaledDelta);
    void RunStarts();
    void RunFixedSteps();
    void RunFrame();
    void RunRoutines();
    void RunLateFrame();
    void RunEndOfFrame();
    void SendAppFocus(bool focused);
    void SendAppPause(bool paused);
    void SendAppQuit();
    // Ends every routine and destroys every object (engine shutdown).
    void DestroyEverything();

    struct Hook {
        HookId id;
        int order;
        std::function<void()> fn;
    };

    static Runtime* sCurrent;
    RoutineScheduler mRoutines{time};
    SceneTable mScenes{mObjects};
    ObjectTable mObjects{time, mRoutines, mScenes};
    AssetStore mAssetStore;

    std::vector<Hook> mHooks[size_t(Phase::Count)];
    HookId mNextHook = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> mSlots;
};

// Shorthands over the current runtime.
template <class T>
T* FindFirstActive() {
    return Runtime::Current().SceneList().FindFirstActive<T>();
}
inline SceneObject* FindWithTag(std::string_view tag) { return Runtime::Current().SceneList().FindWithTag(tag); }

}  // namespace eng
