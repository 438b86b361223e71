#pragma once
// The scenes of one runtime: registered by build index, loaded single or additively (a load
// completes at the start of the next frame), the scene new objects go to, and the two scenes
// that are always there (the untitled one before any load and the one kept across scenes).
// Read and changed through the Scenes facade; the walks over loaded objects are open to all.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace eng {

class ObjectTable;

class SceneTable {
public:
    explicit SceneTable(ObjectTable& objects);
    ~SceneTable();
    SceneTable(const SceneTable&) = delete;
    SceneTable& operator=(const SceneTable&) = delete;

    void Register(int index, std::string name, ScenePopulate populate);
    std::shared_ptr<SceneLoad> Load(int index, bool additive);
    std::shared_ptr<SceneLoad> Unload(int index);
    Scene* Active() { return mActive; }
    void SetActive(Scene* s) { mActive = s; }
    Scene* Loaded(int index);
    std::vector<Scene*> LoadedScenes() const { return mLoadOrder; }
    void KeepAcrossScenes(SceneObject* root);

    // Every object of the loaded scenes, depth first: the untitled scene, the loaded ones in load
    // order, then the one kept across scenes.
    void ForEachLoadedObject(const std::function<void(SceneObject&)>& fn);
    // The root objects alone, in the same order; fn must not add or remove roots.
    template <class F>
    void ForEachLoadedRoot(F&& fn) const {
        for (SceneObject* r : mDefault->Roots()) fn(*r);
        for (Scene* s : mLoadOrder)
            for (SceneObject* r : s->Roots()) fn(*r);
        for (SceneObject* r : mKeep->Roots()) fn(*r);
    }
    template <class T>
    T* FindFirstActive() {
        T* found = nullptr;
        ForEachLoadedObject([&](SceneObject& o) {
            if (found || !o.ActiveInHierarchy() || o.DestroyRequested()) return;
            found = o.Get<T>();
        });
        return found;
    }
    SceneObject* FindWithTag(std::string_view tag);

private:
    friend class Runtime;
    friend class ObjectTable;

    // Runs the loads and unloads asked since the last frame.
    void ProcessLoads();
    // Where a new root object goes: the scene being populated, else the active one.
    Scene* Target() { return mPopulating ? mPopulating : mActive; }

    struct Entry {
        std::unique_ptr<Scene> scene;
        ScenePopulate populate;
    };
    ObjectTable& mObjects;
    std::unordered_map<int, Entry> mTable;
    std::vector<Scene*> mLoadOrder;
    std::unique_ptr<Scene> mKeep;
    std::unique_ptr<Scene> mDefault;
    Scene* mActive = nullptr;
    Scene* mPopulating = nullptr;
    std::vector<std::shared_ptr<SceneLoad>> mPendingLoads;
};

}  // namespace eng
