/*
 * Connects objects, components and routines to the current runtime. Most calls change a field here
 * and then hand over to the object table or the routine scheduler, which do the wider work, so
 * they need a running engine; the free destroy functions do nothing without one. The routine
 * members at the end own a coroutine frame until the scheduler takes it, and let one routine wait
 * for another.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>

#include "engine/core/Runtime.h"

namespace eng {

SceneObject::SceneObject() = default;
SceneObject::~SceneObject() {
    // Components go first: their destructors may still look at the object.
    mComponents.clear();
}

SceneObject* SceneObject::Create(SharedName name, Transform* parent) {
    return Runtime::Current().Objects().NewObject(name, parent, nullptr);
}

SceneObject* SceneObject::CreateWith(SharedName name, Transform* parent, const TransformFactory& make) {
    return Runtime::Current().Objects().NewObject(name, parent, &make);
}

void SceneObject::SetLayerRecursive(int layer) {
    ForEachInTree([&](SceneObject& o) { o.mLayer = layer; });
}

void SceneObject::SetActive(bool active) {
    // An unchanged flag returns early, without a hierarchy refresh or a new serial.
    if (mActiveSelf == active) return;
    mActiveSelf = active;
    ++sActivationSerial;
    Runtime::Current().Objects().RefreshActive(*this);
}

void SceneObject::AddComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be in place before OnComponentAdded sees the component. c must not be null.
    raw->mOwner = this;
    mComponents.push_back(std::move(c));
    ++mComponentsVersion;
    Runtime::Current().Objects().OnComponentAdded(raw);
}

void SceneObject::ForEachInTree(const std::function<void(SceneObject&)>& fn) {
    // Parents are visited before their children, depth first.
    fn(*this);
    auto children = mTransform->Children();
    for (Transform* c : children) c->Object().ForEachInTree(fn);
}

void SceneObject::OnParentChanged(Transform* oldParent) {
    auto& objects = Runtime::Current().Objects();
    Transform* parent = mTransform->Parent();
    // Called while mScene still names the old scene. RootAdded below comes after the scene update
    // for the same reason: the object is then listed under its final scene.
    if (!oldParent && parent) objects.RootRemoved(this);
    // An object that loses its parent stays in the scene it was in.
    Scene* scene = parent ? parent->Object().mScene : mScene;
    if (scene != mScene) ForEachInTree([&](SceneObject& o) { o.mScene = scene; });
    if (oldParent && !parent) objects.RootAdded(this);
    objects.RefreshActive(*this);
}

size_t SceneObject::RootIndex() const {
    if (!mScene) return 0;
    auto& r = mScene->mRoots;
    // An object that is not a root is not found, and the result is then the number of roots.
    return size_t(std::find(r.begin(), r.end(), this) - r.begin());
}

void SceneObject::SetRootIndex(size_t index) {
    if (!mScene) return;
    auto& r = mScene->mRoots;
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // The index counts positions after removal: with roots A, B, C, moving A to 1 gives B, A, C,
    // and moving it to 9 is clamped to the end. Meant for roots, since the object is inserted even
    // if it was not listed before.
    index = std::min(index, r.size());
    r.insert(r.begin() + long(index), this);
}

void Destroy(SceneObject* obj) {
    // Without a runtime, as after shutdown, the request is dropped.
    if (auto* rt = Runtime::CurrentOrNull()) rt->Objects().RequestDestroy(obj);
}
void Destroy(Component* c) {
    if (auto* rt = Runtime::CurrentOrNull()) rt->Objects().RequestDestroy(c);
}
void DestroyAfter(SceneObject* obj, float seconds) {
    if (auto* rt = Runtime::CurrentOrNull()) rt->Objects().RequestDestroyAfter(obj, seconds);
}

// ---------------------------------------------------------------- Component

Component::Component() = default;
Component::~Component() = default;

Transform& Component::GetTransform() const { return mOwner->GetTransform(); }
const std::string& Component::Name() const { return mOwner->Name(); }

void Component::SetEnabled(bool enabled) { Runtime::Current().Objects().SetComponentEnabled(this, enabled); }

bool Component::IsActiveAndEnabled() const {
    return mEnabled && mAwake && !mDestroyRequested && mOwner && mOwner->ActiveInHierarchy() && IsAlive();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Runtime::Current().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle& handle) {
    if (auto s = handle.Lock()) Runtime::Current().Routines().Stop(s);
    // The handle is emptied even when the routine is running now and will end only at its next
    // suspension.
    handle.Reset();
}

void Component::StopAllRoutines() { Runtime::Current().Routines().StopAllOf(this); }

// ---------------------------------------------------------------- Routine

Routine& Routine::operator=(Routine&& o) noexcept {
    // Without this check, a self-move would destroy the frame and then keep a handle to it.
    if (this != &o) {
        if (mHandle) mHandle.destroy();
        mHandle = o.mHandle;
        o.mHandle = {};
    }
    return *this;
}

Routine::~Routine() {
    // Frees a routine that was never started. For a started one, Release has already cleared the
    // handle and the scheduler owns the frame.
    if (mHandle) mHandle.destroy();
}

Routine::ChildAwaiter Routine::promise_type::await_transform(Routine&& child) {
    Component* owner = state ? state->owner : nullptr;
    // The child runs here, before the parent decides whether to suspend. If it finishes at once or
    // cannot start, await_ready returns true and the parent carries on without waiting.
    return ChildAwaiter{Runtime::Current().Routines().StartState(owner, std::move(child))};
}

bool Routine::ChildAwaiter::await_ready() const noexcept { return !child || child->done; }

void Routine::ChildAwaiter::await_suspend(Handle h) {
    // Ready treats a missing child as finished, so this link is what makes the parent wait. It
    // also lets Finish stop the child along with its parent.
    if (h.promise().state) h.promise().state->child = child;
    Runtime::Current().Routines().Suspend(h, WaitKind::Child, 0, {});
}

bool RoutineHandle::IsRunning() const {
    auto s = mState.lock();
    return s && !s->done;
}

}  // namespace eng
