#pragma once
// The state of one running engine: every live object and component, the routine scheduler,
// scenes, assets, clocks, input and the per-engine services. The platform's Engine owns one and
// drives its phases; everything else reaches it through Runtime::Current().
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/Device.h"
#include "engine/core/Input.h"
#include "engine/core/Layers.h"
#include "engine/core/Phases.h"
#include "engine/core/Rng.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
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

    // ---- phases, in frame order (the platform's Engine calls these) ----
    void ProcessSceneLoads();
    void BeginFrame(double unscaledDelta);
    void RunStarts();
    void RunFixedSteps();
    void RunFrame();
    void RunRoutines();
    void RunHooks(Phase phase);
    void RunLateFrame();
    void RunEndOfFrame();
    void SendAppFocus(bool focused);
    void SendAppPause(bool paused);
    void SendAppQuit();
    // Destroys every object (engine shutdown).
    void DestroyEverything();

    // ---- phase hooks of other engine modules (their orders are named in Phases.h) ----
    using HookId = uint64_t;
    HookId AddHook(Phase phase, std::function<void()> fn, int order);
    void RemoveHook(HookId id);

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

    // ---- object model internals ----
    SceneObject* NewObject(std::string name, Transform* parent, const SceneObject::TransformFactory* make);
    void OnComponentAdded(Component* c);
    void SetComponentEnabled(Component* c, bool enabled);
    void RefreshActive(SceneObject& obj);
    void RequestDestroy(SceneObject* obj);
    void RequestDestroy(Component* c);
    void RequestDestroyAfter(SceneObject* obj, float seconds);
    void FlushDestroys();
    void RootAdded(SceneObject* obj);
    void RootRemoved(SceneObject* obj);
    Scene* TargetScene();
    uint64_t NextSerial() { return ++mSerial; }
    size_t LiveObjectCount() const { return mObjects.size(); }
    size_t LiveComponentCount() const { return mComponents.size(); }

    template <class T>
    T* FindFirstActive() {
        T* found = nullptr;
        ForEachLoadedObject([&](SceneObject& o) {
            if (found || !o.ActiveInHierarchy() || o.DestroyRequested()) return;
            found = o.Get<T>();
        });
        return found;
    }
    void ForEachLoadedObject(const std::function<void(SceneObject&)>& fn);
    // The root objects alone, in the same order; fn must not add or remove roots.
    template <class F>
    void ForEachLoadedRoot(F&& fn) const {
        for (SceneObject* r : mDefaultScene->Roots()) fn(*r);
        for (Scene* s : mLoadOrder)
            for (SceneObject* r : s->Roots()) fn(*r);
        for (SceneObject* r : mKeepScene->Roots()) fn(*r);
    }
    SceneObject* FindWithTag(std::string_view tag);

    // ---- routines ----
    RoutineHandle StartRoutine(Component* owner, Routine routine);
    std::shared_ptr<RoutineState> StartRoutineState(Component* owner, Routine routine);
    void Suspend(Routine::Handle h, WaitKind kind, double duration, std::function<bool()> pred);
    void StopRoutine(const std::shared_ptr<RoutineState>& s);
    void StopRoutinesOf(Component* owner);
    size_t WaitingRoutineCount() const;

    // ---- scenes ----
    void RegisterScene(int index, std::string name, ScenePopulate populate);
    std::shared_ptr<SceneLoad> LoadScene(int index, bool additive);
    std::shared_ptr<SceneLoad> UnloadScene(int index);
    Scene* ActiveScene() { return mActiveScene; }
    void SetActiveScene(Scene* s) { mActiveScene = s; }
    Scene* LoadedScene(int index);
    std::vector<Scene*> LoadedScenes();
    void KeepAcrossScenes(SceneObject* root);

    // ---- assets ----
    Asset* LoadAsset(std::string_view path);
    Asset* AddAsset(std::string path, std::unique_ptr<Asset> asset);
    void AddLoader(std::string prefix, Assets::Loader loader);
    const std::string& AssetsFolder() const { return mAssetsFolder; }

    // ---- clocks and app state (read through Time, App and Screen) ----
    struct TimeState {
        float delta = 0, unscaledDelta = 0, scale = 1, fixedStep = 0.02f;
        double gameTime = 0, realTime = 0, accumulator = 0;
        uint64_t frame = 0;
        bool inFixedStep = false;
    } time;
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
    struct Hook {
        HookId id;
        int order;
        std::function<void()> fn;
    };
    struct TimedDestroy {
        Ref<SceneObject> obj;
        double remaining;
    };
    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void QueueStart(Component* c);
    void CollectTree(SceneObject* obj, std::vector<SceneObject*>& out);
    void FreeObject(SceneObject* obj);
    bool RoutineReady(const RoutineState& s) const;
    void ResumeRoutine(const std::shared_ptr<RoutineState>& s);
    void FinishRoutine(RoutineState& s);

    static Runtime* sCurrent;
    uint64_t mSerial = 0;
    uint64_t mPhaseSerial = 0;
    std::vector<std::unique_ptr<SceneObject>> mObjects;
    std::vector<Component*> mComponents;
    std::vector<Component*> mPendingStart;
    std::vector<SceneObject*> mDestroyObjects;
    std::vector<Component*> mDestroyComponents;
    std::vector<TimedDestroy> mTimedDestroys;
    bool mFlushing = false;

    std::vector<std::shared_ptr<RoutineState>> mWaiting;
    std::vector<std::shared_ptr<RoutineState>> mEndOfFrame;
    std::vector<std::shared_ptr<RoutineState>> mRunningStack;

    struct SceneEntry {
        std::unique_ptr<Scene> scene;
        ScenePopulate populate;
    };
    std::unordered_map<int, SceneEntry> mSceneTable;
    std::vector<Scene*> mLoadOrder;
    std::unique_ptr<Scene> mKeepScene;
    std::unique_ptr<Scene> mDefaultScene;
    Scene* mActiveScene = nullptr;
    Scene* mPopulating = nullptr;
    std::vector<std::shared_ptr<SceneLoad>> mPendingLoads;

    // Looked up by string_view without building a key.
    struct PathHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::unique_ptr<Asset>, PathHash, std::equal_to<>> mAssets;
    // Paths that no loader and no file could give, so a repeated lookup (a sound a fighter does
    // not have, say) does not search the disk again; forgotten when a loader or the asset is added.
    std::unordered_set<std::string, PathHash, std::equal_to<>> mMissingAssets;
    std::vector<std::pair<std::string, Assets::Loader>> mLoaders;
    std::string mAssetsFolder;

    std::vector<Hook> mHooks[size_t(Phase::Count)];
    HookId mNextHook = 0;
    std::unordered_map<std::type_index, std::shared_ptr<void>> mSlots;
};

// Shorthands over the current runtime.
template <class T>
T* FindFirstActive() {
    return Runtime::Current().FindFirstActive<T>();
}
inline SceneObject* FindWithTag(std::string_view tag) { return Runtime::Current().FindWithTag(tag); }

}  // namespace eng
