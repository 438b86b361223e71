#pragma once
// The live objects and components of one runtime and their life: creation, the awake, enable,
// start and disable hooks, deferred destruction, and the per-component hooks of each frame phase.
// Objects and components are made and destroyed through SceneObject, Component and the Destroy
// functions; the runtime drives the phases. Only counts are open to everyone.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameTime.h"
#include "engine/core/SceneObject.h"

namespace eng {

class RoutineScheduler;
class SceneTable;

class ObjectTable {
public:
    ObjectTable(const FrameTime& time, RoutineScheduler& routines, SceneTable& scenes)
        : mTime(time), mRoutines(routines), mScenes(scenes) {}
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    size_t LiveObjectCount() const { return mObjects.size(); }
    size_t LiveComponentCount() const { return mComponents.size(); }

private:
    friend class Runtime;
    friend class SceneTable;
    friend class SceneObject;
    friend class Component;
    friend void Destroy(SceneObject* obj);
    friend void Destroy(Component* component);
    friend void DestroyAfter(SceneObject* obj, float seconds);

    struct TimedDestroy {
        Ref<SceneObject> obj;
        double remaining;
    };

    // ---- the object model ----
    SceneObject* NewObject(SharedName name, Transform* parent, const SceneObject::TransformFactory* make);
    void OnComponentAdded(Component* c);
    void SetComponentEnabled(Component* c, bool enabled);
    // Brings the object's (and its subtree's) active-in-hierarchy flag up to date, running hooks.
    void RefreshActive(SceneObject& obj);
    void RequestDestroy(SceneObject* obj);
    void RequestDestroy(Component* c);
    void RequestDestroyAfter(SceneObject* obj, float seconds);
    void FlushDestroys();
    void RootAdded(SceneObject* obj);
    void RootRemoved(SceneObject* obj);

    // ---- phase drivers (called by the runtime in frame order) ----
    // Every phase starts a new serial: a component enabled in a phase runs its hooks from the next.
    void BeginPhase() { ++mPhaseSerial; }
    void RunStarts();
    void RunFixedStep();
    void RunFrame();
    void RunLateFrame();
    // Counts the timed destroys down by the frame's scaled delta.
    void AdvanceTimedDestroys();
    void SendAppFocus(bool focused);
    void SendAppPause(bool paused);
    void SendAppQuit();
    // Destroys every object (engine shutdown); routines must be finished before.
    void DestroyEverything();

    void ActivateComponent(Component* c);
    void DeactivateComponent(Component* c);
    void QueueStart(Component* c);
    void CollectTree(SceneObject* obj, std::vector<SceneObject*>& out);
    void RunComponentHook(void (Component::*hook)());

    const FrameTime& mTime;
    RoutineScheduler& mRoutines;
    SceneTable& mScenes;
    uint64_t mPhaseSerial = 0;
    std::vector<std::unique_ptr<SceneObject>> mObjects;
    std::vector<Component*> mComponents;
    std::vector<Component*> mPendingStart;
    std::vector<SceneObject*> mDestroyObjects;
    std::vector<Component*> mDestroyComponents;
    std::vector<TimedDestroy> mTimedDestroys;
    bool mFlushing = false;
    // Scratch kept between frames: the flush's lists and the activation walk's child stack.
    std::vector<Component*> mFlushComponents;
    std::vector<SceneObject*> mFlushObjects, mFlushTree, mFlushDoomed;
    std::vector<Transform*> mActiveScratch;
};

}  // namespace eng
