#pragma once
// Scenes hold root objects. They are registered by build index with a populate function and
// loaded single or additively; a load completes at the start of the next frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class SceneObject;

class Scene {
public:
    Scene(int buildIndex, std::string name) : mBuildIndex(buildIndex), mName(std::move(name)) {}
    int BuildIndex() const { return mBuildIndex; }
    const std::string& Name() const { return mName; }
    bool IsLoaded() const { return mLoaded; }
    const std::vector<SceneObject*>& Roots() const { return mRoots; }

private:
    friend class SceneTable;
    friend class ObjectTable;
    friend class SceneObject;
    int mBuildIndex;
    std::string mName;
    bool mLoaded = false;
    std::vector<SceneObject*> mRoots;
};

class SceneLoad {
public:
    bool IsDone() const { return mDone; }
    int BuildIndex() const { return mIndex; }

private:
    friend class SceneTable;
    int mIndex = -1;
    bool mAdditive = false;
    bool mUnload = false;
    bool mDone = false;
};

using ScenePopulate = std::function<void(Scene&)>;

class Scenes {
public:
    static void Register(int buildIndex, std::string name, ScenePopulate populate);
    // Starts loading; the scene is there at the start of the next frame. A single (non-additive)
    // load unloads every other scene except the one kept across scenes.
    static std::shared_ptr<SceneLoad> Load(int buildIndex, bool additive = false);
    static std::shared_ptr<SceneLoad> Unload(int buildIndex);
    static Scene* Active();
    static void SetActive(Scene* scene);
    static Scene* Get(int buildIndex);  // a loaded scene, or null
    static bool IsLoaded(int buildIndex) { return Get(buildIndex) != nullptr; }
    static std::vector<Scene*> Loaded();
    // Moves a root object into the scene that is never unloaded.
    static void KeepAcrossScenes(SceneObject* root);
};

}  // namespace eng
