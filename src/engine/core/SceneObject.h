#pragma once
// An object in a scene: a name, tag, layer, active flag, a transform and its components.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SharedName.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

class SceneObject : public Object {
public:
    using TransformFactory = std::function<std::unique_ptr<Transform>(SceneObject*)>;

    // Creates an object under parent, or as a root of the active scene when parent is null.
    // Names are shared names: a template's objects, built again and again, share their name's
    // text instead of copying it.
    static SceneObject* Create(SharedName name, Transform* parent = nullptr);
    static SceneObject* Create(SharedName name, SceneObject* parent) {
        return Create(name, parent ? &parent->GetTransform() : nullptr);
    }
    // The same with a transform of another kind (the interface's rectangle transform).
    static SceneObject* CreateWith(SharedName name, Transform* parent, const TransformFactory& make);
    // A child of this object.
    SceneObject* CreateChild(SharedName name) { return Create(name, &GetTransform()); }

    ~SceneObject() override;

    const std::string& Name() const { return mName; }
    void SetName(SharedName n) { mName = n; }
    const std::string& Tag() const { return mTag; }
    void SetTag(std::string t) { mTag = std::move(t); }
    bool CompareTag(std::string_view t) const { return mTag == t; }
    int Layer() const { return mLayer; }
    void SetLayer(int layer) { mLayer = layer; }
    void SetLayerRecursive(int layer);

    bool ActiveSelf() const { return mActiveSelf; }
    bool ActiveInHierarchy() const { return mActiveInHierarchy; }
    // Runs the enable and disable hooks of the affected components synchronously.
    void SetActive(bool active);
    // Grows with every SetActive that changes an object (the interface's layout compares it).
    static uint64_t ActivationSerial() { return sActivationSerial; }

    Transform& GetTransform() const { return *mTransform; }
    Scene* GetScene() const { return mScene; }
    bool DestroyRequested() const { return mDestroyRequested; }

    template <class T, class... A>
    T* Add(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        AddComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* Get() const {
        for (auto& c : mComponents)
            if (!c->mDestroyRequested)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAll() const {
        std::vector<T*> out;
        for (auto& c : mComponents)
            if (!c->mDestroyRequested)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Calls fn for each of its components that is a T, in order, without building a list.
    template <class T, class F>
    void ForEach(F&& fn) const {
        for (auto& c : mComponents)
            if (!c->mDestroyRequested)
                if (auto* t = dynamic_cast<T*>(c.get())) fn(*t);
    }
    // Self first, then children depth-first in sibling order.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (!includeInactive && !mActiveInHierarchy) return nullptr;
        if (T* t = Get<T>()) return t;
        for (Transform* c : mTransform->Children())
            if (T* t = c->Object().template GetInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // The same into a buffer kept by the caller (emptied first).
    template <class T>
    void GetAllInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* GetInParent() const {
        for (Transform* t = mTransform.get(); t; t = t->Parent())
            if (T* c = t->Object().template Get<T>()) return c;
        return nullptr;
    }
    const PooledVector<std::unique_ptr<Component>>& Components() const { return mComponents; }
    // Changes whenever a component is added, asked to be destroyed or removed (caches of what an
    // object holds compare it).
    uint32_t ComponentsVersion() const { return mComponentsVersion; }

    // Depth-first pre-order walk of this object and its descendants.
    void ForEachInTree(const std::function<void(SceneObject&)>& fn);

private:
    friend class ObjectTable;
    friend class SceneTable;
    friend class Transform;
    // Called by the transform after a reparent.
    void OnParentChanged(Transform* oldParent);
    // The place among its scene's roots (the sibling index of a root).
    size_t RootIndex() const;
    void SetRootIndex(size_t index);
    SceneObject();
    void AddComponent(std::unique_ptr<Component> c);
    void RefreshActiveInHierarchy();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !mActiveInHierarchy) return;
        for (auto& c : mComponents)
            if (!c->mDestroyRequested)
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : mTransform->Children()) c->Object().template CollectInChildren<T>(out, includeInactive);
    }

    SharedName mName;
    std::string mTag = "Untagged";
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;
    bool mEverActive = false;
    bool mDestroyRequested = false;
    Scene* mScene = nullptr;
    std::unique_ptr<Transform> mTransform;
    PooledVector<std::unique_ptr<Component>> mComponents;
    uint32_t mComponentsVersion = 0;
    static inline uint64_t sActivationSerial = 0;
};

// Deferred, idempotent destruction at the end of the frame.
void Destroy(SceneObject* obj);
void Destroy(Component* component);
inline void Destroy(const Ref<SceneObject>& obj) { Destroy(obj.Get()); }
// Destroys after the given scaled seconds; when several requests are pending, the earliest wins.
void DestroyAfter(SceneObject* obj, float seconds);

}  // namespace eng
