#pragma once
// Base of every behaviour attached to a scene object. The hooks below are called by the engine
// in the fixed frame order documented in engine/platform/Engine.h.
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {

class SceneObject;
class Transform;
struct Contact2D;

class Component : public Object {
public:
    Component();
    ~Component() override;

    SceneObject& Owner() const { return *mOwner; }
    Transform& GetTransform() const;
    const std::string& Name() const;

    bool Enabled() const { return mEnabled; }
    void SetEnabled(bool enabled);
    // Enabled, awake, not being destroyed, and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool Started() const { return mStarted; }
    // Asked to be destroyed (it goes at the end-of-frame flush).
    bool DestroyRequested() const { return mDestroyRequested; }

    // Routines belong to this component: deactivating or destroying its object ends them;
    // disabling only the component does not. Refused (empty handle, logged) when the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle& handle);
    void StopAllRoutines();

    // Lifecycle hooks.
    virtual void OnAwake() {}       // once, when the object is first active (the creation hook)
    virtual void OnEnable() {}
    virtual void OnStart() {}       // once, in the frame after the first enable
    virtual void OnFixedStep() {}   // once per physics step
    virtual void OnFrame() {}       // once per frame
    virtual void OnLateFrame() {}   // after routines and tweens
    virtual void OnDisable() {}
    virtual void OnDestroyed() {}   // the destroy hook, at the end-of-frame flush
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppFocus(bool /*focused*/) {}
    virtual void OnAppQuit() {}
    virtual void OnContactBegin(const Contact2D& /*contact*/) {}
    virtual void OnContactEnd(const Contact2D& /*contact*/) {}

private:
    friend class SceneObject;
    friend class ObjectTable;
    SceneObject* mOwner = nullptr;
    bool mEnabled = true;
    bool mAwake = false;
    bool mStarted = false;
    bool mStartQueued = false;
    bool mDestroyRequested = false;
    bool mLiveEnabled = false;  // whether OnEnable ran without a matching OnDisable
    uint64_t mEnabledPhase = 0;
    uint64_t mEnabledFrame = 0;
};

}  // namespace eng
