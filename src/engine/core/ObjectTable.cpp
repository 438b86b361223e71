/*
 * Drives scene objects and components from creation to destruction. Activity flows down the
 * hierarchy through RefreshActive, which wakes, enables or disables components; enabling also
 * queues the start hook, which RunStarts calls in a later frame. Destruction is only requested at
 * first and carried out by FlushDestroys, so pointers stay valid until then. State flags are set
 * before the matching hook is called, because hooks may re-enter these methods, and loops that
 * call hooks go by index because the lists may grow.
 */
#include "engine/core/ObjectTable.h"

#include <algorithm>

#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneTable.h"

namespace eng {

// ---------------------------------------------------------------- the object model

SceneObject* ObjectTable::NewObject(SharedName name, Transform* parent, const SceneObject::TransformFactory* make) {
    auto obj = std::unique_ptr<SceneObject>(new SceneObject());
    SceneObject* raw = obj.get();
    raw->mName = name;
    raw->mTransform = make ? (*make)(raw) : std::make_unique<Transform>(raw);
    mObjects.push_back(std::move(obj));
    // The parent link and scene must be in place before RefreshActive below, which derives the
    // object's activity from its parent.
    if (parent) {
        raw->mScene = parent->Object().mScene;
        raw->mTransform->mParent = parent;
        parent->mChildren.push_back(raw->mTransform.get());
    } else {
        raw->mScene = mScenes.Target();
        RootAdded(raw);
    }
    RefreshActive(*raw);
    return raw;
}

// Adding an object that is already a root changes nothing, so roots stay unique. An object without
// a scene joins the current target scene.
void ObjectTable::RootAdded(SceneObject* obj) {
    if (!obj->mScene) obj->mScene = mScenes.Target();
    auto& roots = obj->mScene->mRoots;
    if (std::find(roots.begin(), roots.end(), obj) == roots.end()) roots.push_back(obj);
}

void ObjectTable::RootRemoved(SceneObject* obj) {
    if (!obj->mScene) return;
    auto& roots = obj->mScene->mRoots;
    roots.erase(std::remove(roots.begin(), roots.end(), obj), roots.end());
}

// On an inactive object the component is only registered; RefreshActive wakes it when the object
// first becomes active.
void ObjectTable::OnComponentAdded(Component* c) {
    mComponents.push_back(c);
    if (c->mOwner->mActiveInHierarchy) {
        c->mAwake = true;
        c->OnAwake();
        // Everything is checked again because OnAwake may have disabled the component, requested
        // its destruction or deactivated its owner.
        if (c->mEnabled && !c->mDestroyRequested && c->mOwner->mActiveInHierarchy) ActivateComponent(c);
    }
}

// mLiveEnabled records that the enable hook has run, as opposed to mEnabled, which is the wish. It
// keeps OnEnable and OnDisable strictly alternating, even when several paths ask for the same
// change.
void ObjectTable::ActivateComponent(Component* c) {
    if (c->mLiveEnabled) return;
    c->mLiveEnabled = true;
    // The phase stamp makes RunComponentHook skip the component for the rest of this phase; the
    // frame stamp makes RunStarts hold its start back until a later frame.
    c->mEnabledPhase = mPhaseSerial;
    c->mEnabledFrame = mTime.frame;
    QueueStart(c);
    c->OnEnable();
}

void ObjectTable::DeactivateComponent(Component* c) {
    if (!c->mLiveEnabled) return;
    c->mLiveEnabled = false;
    c->OnDisable();
}

// A component starts once in its life and sits in the queue at most once. Disabling leaves it
// queued, so enabling it again before its start adds no second entry.
void ObjectTable::QueueStart(Component* c) {
    if (c->mStarted || c->mStartQueued) return;
    c->mStartQueued = true;
    mPendingStart.push_back(c);
}

void ObjectTable::SetComponentEnabled(Component* c, bool enabled) {
    if (c->mEnabled == enabled) return;
    c->mEnabled = enabled;
    // Without an awake component on an active owner only the wish is stored; OnComponentAdded or
    // RefreshActive acts on it later.
    if (!c->mAwake || c->mDestroyRequested || !c->mOwner->mActiveInHierarchy) return;
    if (enabled) ActivateComponent(c);
    else DeactivateComponent(c);
}

void ObjectTable::RefreshActive(SceneObject& obj) {
    Transform* parent = obj.mTransform->mParent;
    bool now = obj.mActiveSelf && (!parent || parent->Object().mActiveInHierarchy);
    // An unchanged flag ends the walk here: a child that is itself switched off stays inactive
    // under an activated parent, and its subtree is not visited.
    if (now == obj.mActiveInHierarchy) return;
    obj.mActiveInHierarchy = now;
    if (now) {
        obj.mEverActive = true;
        // Components added by a hook below run their own hooks; iterate by index.
        for (size_t i = 0; i < obj.mComponents.size(); ++i) {
            Component* c = obj.mComponents[i].get();
            if (c->mDestroyRequested) continue;
            if (!c->mAwake) {
                c->mAwake = true;
                c->OnAwake();
            }
            // Rechecked for each component, since a hook may have deactivated this object through
            // a nested call.
            if (c->mEnabled && obj.mActiveInHierarchy && !c->mDestroyRequested) ActivateComponent(c);
        }
    } else {
        for (size_t i = 0; i < obj.mComponents.size(); ++i) {
            Component* c = obj.mComponents[i].get();
            DeactivateComponent(c);
            // Deactivating the object stops its components' routines; disabling a single component
            // through SetComponentEnabled makes no such call.
            mRoutines.StopAllOf(c);
        }
    }
    // Children follow, from a copy (a hook may reparent) on a stack shared with the nested calls:
    // each appends its own children after the caller's and takes them off before it returns.
    const size_t from = mActiveScratch.size();
    mActiveScratch.insert(mActiveScratch.end(), obj.mTransform->mChildren.begin(), obj.mTransform->mChildren.end());
    const size_t to = mActiveScratch.size();
    for (size_t i = from; i < to; ++i) {
        Transform* t = mActiveScratch[i];
        // Skips children that a hook has moved to another parent. The index survives nested calls,
        // whose appends may reallocate the stack.
        if (t->mParent == obj.mTransform.get()) RefreshActive(t->Object());
    }
    mActiveScratch.resize(from);
}

// Only marks and queues, running no hook. Repeated requests are ignored, and the object stays
// alive until FlushDestroys.
void ObjectTable::RequestDestroy(SceneObject* obj) {
    if (!obj || obj->mDestroyRequested || !obj->IsAlive()) return;
    obj->mDestroyRequested = true;
    mDestroyObjects.push_back(obj);
}

void ObjectTable::RequestDestroy(Component* c) {
    if (!c || c->mDestroyRequested || !c->IsAlive()) return;
    c->mDestroyRequested = true;
    ++c->mOwner->mComponentsVersion;
    mDestroyComponents.push_back(c);
}

void ObjectTable::RequestDestroyAfter(SceneObject* obj, float seconds) {
    if (!obj || obj->mDestroyRequested) return;
    if (seconds <= 0) {
        RequestDestroy(obj);
        return;
    }
    for (auto& t : mTimedDestroys)
        if (t.obj.Get() == obj) {
            // The earliest deadline wins: requests for 5 and then 2 seconds leave 2, and so do 2
            // and then 5.
            t.remaining = std::min(t.remaining, double(seconds));
            return;
        }
    mTimedDestroys.push_back({Ref<SceneObject>(obj), seconds});
}

// Parents come before their children, so FlushDestroys runs a parent's hooks first.
void ObjectTable::CollectTree(SceneObject* obj, std::vector<SceneObject*>& out) {
    out.push_back(obj);
    for (Transform* c : obj->mTransform->mChildren) CollectTree(&c->Object(), out);
}

void ObjectTable::FlushDestroys() {
    // A flush called from a destroy hook returns at once; the outer loop picks up whatever that
    // hook requested.
    if (mFlushing) return;
    mFlushing = true;
    // The lists and scratch buffers are members that keep their capacity from flush to flush;
    // destroy hooks may ask for more destruction, which goes to the emptied request lists.
    std::vector<SceneObject*>& doomed = mFlushDoomed;
    doomed.clear();
    while (!mDestroyObjects.empty() || !mDestroyComponents.empty()) {
        // Components destroyed on their own.
        std::vector<Component*>& comps = mFlushComponents;
        comps.clear();
        comps.swap(mDestroyComponents);
        for (Component* c : comps) {
            if (!c->IsAlive()) continue;
            DeactivateComponent(c);
            mRoutines.StopAllOf(c);
            if (c->mAwake) c->OnDestroyed();
            c->MarkDead();
            auto& v = c->mOwner->mComponents;
            for (auto it = v.begin(); it != v.end(); ++it)
                if (it->get() == c) {
                    // Holds the component until the raw pointer lists below have dropped it; it is
                    // freed on leaving this block.
                    std::unique_ptr<Component> hold = std::move(*it);
                    v.erase(it);
                    ++c->mOwner->mComponentsVersion;
                    mComponents.erase(std::remove(mComponents.begin(), mComponents.end(), c), mComponents.end());
                    mPendingStart.erase(std::remove(mPendingStart.begin(), mPendingStart.end(), c),
                                        mPendingStart.end());
                    break;
                }
        }
        comps.clear();
        // Whole objects with their descendants.
        std::vector<SceneObject*>& objs = mFlushObjects;
        objs.clear();
        objs.swap(mDestroyObjects);
        for (SceneObject* o : objs) {
            // With parent and child both requested, the parent's pass may already have marked the
            // child dead, so its own entry is skipped.
            if (!o->IsAlive()) continue;
            std::vector<SceneObject*>& tree = mFlushTree;
            tree.clear();
            CollectTree(o, tree);
            // Two passes: the whole tree is disabled before the first OnDestroyed, so destroy
            // hooks find no enabled sibling or child among the collected objects. The tree is
            // still linked and alive at that point.
            for (SceneObject* t : tree) {
                t->mDestroyRequested = true;
                for (size_t i = 0; i < t->mComponents.size(); ++i) {
                    Component* c = t->mComponents[i].get();
                    DeactivateComponent(c);
                    mRoutines.StopAllOf(c);
                }
            }
            for (SceneObject* t : tree)
                for (size_t i = 0; i < t->mComponents.size(); ++i) {
                    Component* c = t->mComponents[i].get();
                    c->mDestroyRequested = true;
                    if (c->mAwake && c->IsAlive()) c->OnDestroyed();
                }
            // Detach the subtree's root.
            if (o->mTransform->mParent) {
                auto& v = o->mTransform->mParent->mChildren;
                v.erase(std::remove(v.begin(), v.end(), o->mTransform.get()), v.end());
                o->mTransform->mParent = nullptr;
            } else {
                // Detaching follows the hooks, which can therefore still see the parent or scene.
                RootRemoved(o);
            }
            for (SceneObject* t : tree) {
                for (auto& c : t->mComponents) c->MarkDead();
                t->MarkDead();
                doomed.push_back(t);
            }
        }
        objs.clear();
    }
    // Memory is released only after the loop, because request lists filled by hooks may still name
    // dead objects and components. The raw lists go first: their test reads each component, which
    // dies with its object.
    if (!doomed.empty()) {
        // Free the memory: drop dead components from the lists, then the objects.
        mComponents.erase(std::remove_if(mComponents.begin(), mComponents.end(),
                                         [](Component* c) { return !c->IsAlive(); }),
                          mComponents.end());
        mPendingStart.erase(std::remove_if(mPendingStart.begin(), mPendingStart.end(),
                                           [](Component* c) { return !c->IsAlive(); }),
                            mPendingStart.end());
        mObjects.erase(std::remove_if(mObjects.begin(), mObjects.end(),
                                      [](const std::unique_ptr<SceneObject>& o) { return !o->IsAlive(); }),
                       mObjects.end());
        doomed.clear();
    }
    mFlushing = false;
}

void ObjectTable::DestroyEverything() {
    std::vector<SceneObject*> roots;
    for (auto& o : mObjects)
        if (!o->mTransform->mParent && o->IsAlive()) roots.push_back(o.get());
    for (SceneObject* r : roots) {
        // Clears an earlier request, which would make RequestDestroy ignore the root. A root
        // queued twice this way is harmless, as the flush skips the second entry once it is dead.
        r->mDestroyRequested = false;
        RequestDestroy(r);
    }
    FlushDestroys();
    mTimedDestroys.clear();
}

// ---------------------------------------------------------------- phase drivers

void ObjectTable::RunStarts() {
    size_t n = mPendingStart.size();
    // Compacts the queue in place: waiting entries move down to keep, which never passes i. If
    // only B of A, B, C must wait and C's hook queues D, the queue ends as B, D.
    size_t keep = 0;
    for (size_t i = 0; i < n; ++i) {
        Component* c = mPendingStart[i];
        if (!c->IsAlive() || c->mDestroyRequested || c->mStarted) {
            if (c->IsAlive()) c->mStartQueued = false;
            continue;
        }
        // A component enabled in frame 10 starts in frame 11 at the earliest. A disabled one stays
        // queued until it is active again, and enabling renews the wait.
        if (c->mEnabledFrame >= mTime.frame || !c->IsActiveAndEnabled()) {
            mPendingStart[keep++] = c;
            continue;
        }
        c->mStarted = true;
        c->mStartQueued = false;
        c->OnStart();
    }
    // Components queued by the start hooks themselves sit after n.
    for (size_t i = n; i < mPendingStart.size(); ++i) mPendingStart[keep++] = mPendingStart[i];
    mPendingStart.resize(keep);
}

namespace {
// Most components have none of the frame hooks; calling the empty default (after looking at the
// object's activity) for each of them was most of a quiet frame. g++ gives the function a member
// pointer calls: the frame hooks skip the components whose function is the empty default.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using HookFn = void (*)(Component*);
HookFn DefaultHook(void (Component::*hook)()) {
    if (hook == &Component::OnFixedStep) return (HookFn)(&Component::OnFixedStep);
    if (hook == &Component::OnFrame) return (HookFn)(&Component::OnFrame);
    if (hook == &Component::OnLateFrame) return (HookFn)(&Component::OnLateFrame);
    // A null default tells HasOwnHook to accept every component, so a hook not listed here still
    // runs, just without the shortcut.
    return nullptr;
}
// The cast resolves the virtual call for c's real type and gives the function's address; equality
// with the default means it was not overridden.
bool HasOwnHook(Component* c, void (Component::*hook)(), HookFn none) { return !none || (HookFn)(c->*hook) != none; }
#pragma GCC diagnostic pop
#else
using HookFn = void*;
HookFn DefaultHook(void (Component::*)()) { return nullptr; }
bool HasOwnHook(Component*, void (Component::*)(), HookFn) { return true; }
#endif
}  // namespace

// A hook runs for started components that were not enabled during this very phase; the list is
// read by index up to its length at the start, so components added by a hook wait for the next.
void ObjectTable::RunComponentHook(void (Component::*hook)()) {
    const HookFn none = DefaultHook(hook);
    size_t n = mComponents.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = mComponents[i];
        // The cheap tests come first. A component enabled in phase 42 is skipped there and runs
        // from 43. Activity is read just before each call, so one disabled by an earlier hook is
        // left out.
        if (c->mStarted && c->mEnabledPhase != mPhaseSerial && HasOwnHook(c, hook, none) && c->IsActiveAndEnabled())
            (c->*hook)();
    }
}

void ObjectTable::RunFixedStep() { RunComponentHook(&Component::OnFixedStep); }
void ObjectTable::RunFrame() { RunComponentHook(&Component::OnFrame); }
void ObjectTable::RunLateFrame() { RunComponentHook(&Component::OnLateFrame); }

void ObjectTable::AdvanceTimedDestroys() {
    for (auto& t : mTimedDestroys) {
        if (!t.obj) continue;
        t.remaining -= mTime.delta;
        // Requesting runs no hook, so the list cannot change under this loop. With 0.05 seconds
        // left and a delta of 0.016, the request comes on the fourth call.
        if (t.remaining <= 0) RequestDestroy(t.obj.Get());
    }
    mTimedDestroys.erase(std::remove_if(mTimedDestroys.begin(), mTimedDestroys.end(),
                                        [](const TimedDestroy& t) { return !t.obj || t.remaining <= 0; }),
                         mTimedDestroys.end());
}

// Unlike the frame hooks, this also reaches components that have not started yet; those added
// during the loop are not told.
void ObjectTable::SendAppFocus(bool focused) {
    size_t n = mComponents.size();
    for (size_t i = 0; i < n; ++i)
        if (mComponents[i]->IsActiveAndEnabled()) mComponents[i]->OnAppFocus(focused);
}

void ObjectTable::SendAppPause(bool paused) {
    size_t n = mComponents.size();
    for (size_t i = 0; i < n; ++i)
        if (mComponents[i]->IsActiveAndEnabled()) mComponents[i]->OnAppPause(paused);
}

void ObjectTable::SendAppQuit() {
    size_t n = mComponents.size();
    for (size_t i = 0; i < n; ++i)
        if (mComponents[i]->IsActiveAndEnabled()) mComponents[i]->OnAppQuit();
}

}  // namespace eng
