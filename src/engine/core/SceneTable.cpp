/*
 * Queues scene loads and unloads and settles them in one batch. Load only records a request, while
 * Unload takes the scene out of the load order and requests its objects' destruction at once,
 * leaving just the done flag to ProcessLoads. New roots go to mPopulating first and mActive
 * second, so ProcessLoads points mPopulating at a scene while its callback runs.
 */
#include "engine/core/SceneTable.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/ObjectTable.h"

namespace eng {

SceneTable::SceneTable(ObjectTable& objects)
    : mObjects(objects),
      mKeep(std::make_unique<Scene>(-2, "KeepAcrossScenes")),
      mDefault(std::make_unique<Scene>(-1, "Untitled")) {
    mDefault->mLoaded = true;
    mKeep->mLoaded = true;
    // Neither built-in scene enters mLoadOrder, so a single load never unloads them, and mActive
    // has a scene before the first load.
    mActive = mDefault.get();
}

SceneTable::~SceneTable() = default;

void SceneTable::Register(int index, std::string name, ScenePopulate populate) {
    auto& e = mTable[index];
    // Registering an index again keeps the Scene and its first name and replaces only the
    // callback, so pointers to the scene stay valid.
    if (!e.scene) e.scene = std::make_unique<Scene>(index, std::move(name));
    e.populate = std::move(populate);
}

std::shared_ptr<SceneLoad> SceneTable::Load(int index, bool additive) {
    auto op = std::make_shared<SceneLoad>();
    op->mIndex = index;
    op->mAdditive = additive;
    if (!mTable.count(index)) {
        Log::Error("scene {} is not registered", index);
        op->mDone = true;
        return op;
    }
    mPendingLoads.push_back(op);
    return op;
}

std::shared_ptr<SceneLoad> SceneTable::Unload(int index) {
    auto op = std::make_shared<SceneLoad>();
    op->mIndex = index;
    op->mUnload = true;
    Scene* s = Loaded(index);
    if (!s) {
        op->mDone = true;
        return op;
    }
    s->mLoaded = false;
    mLoadOrder.erase(std::remove(mLoadOrder.begin(), mLoadOrder.end(), s), mLoadOrder.end());
    for (SceneObject* r : std::vector<SceneObject*>(s->mRoots)) mObjects.RequestDestroy(r);
    // With A and B loaded and A active, unloading A makes B active; with A alone, the untitled
    // scene takes over.
    if (mActive == s) mActive = mLoadOrder.empty() ? mDefault.get() : mLoadOrder.front();
    mPendingLoads.push_back(op);
    return op;
}

void SceneTable::ProcessLoads() {
    if (mPendingLoads.empty()) return;
    // Moved out so that requests made by a callback go to another list than the one being walked.
    auto ops = std::move(mPendingLoads);
    mPendingLoads.clear();
    for (auto& op : ops) {
        if (op->mUnload) {
            op->mDone = true;
            continue;
        }
        auto& e = mTable[op->mIndex];
        if (!op->mAdditive) {
            // Walks a copy of the load order, because Unload erases from it.
            for (Scene* s : LoadedScenes())
                if (s != e.scene.get()) Unload(s->BuildIndex())->mDone = true;
            for (SceneObject* r : std::vector<SceneObject*>(mDefault->mRoots)) mObjects.RequestDestroy(r);
            mPendingLoads.clear();
            mObjects.FlushDestroys();
        }
        Scene* scene = e.scene.get();
        if (scene->mLoaded) {
            Log::Warn("scene {} is already loaded", op->mIndex);
        } else {
            scene->mLoaded = true;
            mLoadOrder.push_back(scene);
            // A single load always takes over as active; an additive one does so only while the
            // untitled scene is active.
            if (!op->mAdditive || mActive == mDefault.get()) mActive = scene;
            mPopulating = scene;
            if (e.populate) e.populate(*scene);
            mPopulating = nullptr;
        }
        op->mDone = true;
    }
}

Scene* SceneTable::Loaded(int index) {
    for (Scene* s : mLoadOrder)
        if (s->BuildIndex() == index) return s;
    return nullptr;
}

void SceneTable::KeepAcrossScenes(SceneObject* root) {
    if (!root) return;
    if (root->GetTransform().Parent()) root->GetTransform().SetParent(nullptr, true);
    // The root leaves its old scene's list before mScene changes on the whole tree, and joins the
    // new list after.
    mObjects.RootRemoved(root);
    root->ForEachInTree([&](SceneObject& o) { o.mScene = mKeep.get(); });
    mObjects.RootAdded(root);
}

void SceneTable::ForEachLoadedObject(const std::function<void(SceneObject&)>& fn) {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        fn(o);
        for (Transform* c : o.GetTransform().Children()) walk(c->Object());
    };
    auto visit = [&](Scene* s) {
        // A copy, so fn may change the root list during the walk; children are read after fn has
        // run on their parent.
        auto roots = s->mRoots;
        for (SceneObject* r : roots) walk(*r);
    };
    visit(mDefault.get());
    for (Scene* s : mLoadOrder) visit(s);
    visit(mKeep.get());
}

SceneObject* SceneTable::FindWithTag(std::string_view tag) {
    SceneObject* found = nullptr;
    ForEachLoadedObject([&](SceneObject& o) {
        if (!found && o.ActiveInHierarchy() && !o.DestroyRequested() && o.Tag() == tag) found = &o;
    });
    return found;
}

}  // namespace eng
