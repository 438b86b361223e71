#pragma once
// Position, rotation and scale of a scene object, local to its parent, with the world values
// derived on demand (cached until something above changes).
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SmallBlocks.h"

namespace eng {

class RectTransform;
class SceneObject;

class Transform : public detail::RecycledBlocks {
public:
    explicit Transform(SceneObject* owner) : mOwner(owner) {}
    virtual ~Transform() = default;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& Object() const { return *mOwner; }

    // Local values.
    Vec3 LocalPosition() const { return mLocalPos; }
    void SetLocalPosition(Vec3 p);
    Quat LocalRotation() const { return mLocalRot; }
    void SetLocalRotation(Quat q);
    Vec3 LocalScale() const { return mLocalScale; }
    void SetLocalScale(Vec3 s);
    float LocalEulerZ() const { return mLocalRot.ZAngle(); }
    void SetLocalEulerZ(float deg) { SetLocalRotation(Quat::FromZ(deg)); }

    // World values.
    Vec3 Position() const { return LocalToWorld().Translation(); }
    void SetPosition(Vec3 p);
    Quat Rotation() const;
    void SetRotation(Quat q);
    float EulerZ() const { return Rotation().ZAngle(); }
    void SetEulerZ(float deg) { SetRotation(Quat::FromZ(deg)); }
    // Product of the scales up the hierarchy (rotation ignored).
    Vec3 LossyScale() const;

    // Direction of the local x axis in world space (scale ignored).
    Vec3 Right() const { return Rotation() * Vec3{1, 0, 0}; }
    Vec3 Up() const { return Rotation() * Vec3{0, 1, 0}; }
    // Turns the object so that its x axis points along dir; exactly (-1,0,0) is half a turn about z.
    void SetRight(Vec3 dir);

    Vec3 TransformPoint(Vec3 p) const { return LocalToWorld().MultiplyPoint(p); }
    Vec3 InverseTransformPoint(Vec3 p) const { return WorldToLocal().MultiplyPoint(p); }
    Vec3 TransformDirection(Vec3 d) const { return Rotation() * d; }
    Vec3 TransformVector(Vec3 v) const { return LocalToWorld().MultiplyVector(v); }
    const Mat4& LocalToWorld() const;
    Mat4 WorldToLocal() const { return LocalToWorld().AffineInverse(); }

    // Hierarchy.
    Transform* Parent() const { return mParent; }
    // keepWorld keeps the world position, rotation and (approximately) scale.
    void SetParent(Transform* parent, bool keepWorld = true);
    const PooledVector<Transform*>& Children() const { return mChildren; }
    size_t ChildCount() const { return mChildren.size(); }
    Transform* Child(size_t i) const { return i < mChildren.size() ? mChildren[i] : nullptr; }
    // A direct child by exact name.
    Transform* Find(std::string_view name) const;
    size_t SiblingIndex() const;
    void SetSiblingIndex(size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* Root();
    bool IsChildOf(const Transform* other) const;

    void MarkDirty();
    // Grows with every change of any transform; caches of derived world values compare it.
    static uint64_t ChangeCount() { return sChangeCount; }
    // The change count when this transform's world values last changed (its own change or one
    // above it).
    uint64_t ChangeStamp() const { return mChangeStamp; }

    // This transform as an interface rectangle, null for a plain one.
    virtual RectTransform* AsRect() { return nullptr; }
    virtual const RectTransform* AsRect() const { return nullptr; }

protected:
    // Called after any local value or the sibling order changed (rectangle transforms listen).
    virtual void OnChanged() {}
    // Called after the parent changed.
    virtual void OnReparented() {}
    SceneObject* mOwner;

private:
    friend class SceneObject;
    friend class ObjectTable;
    Transform* mParent = nullptr;
    PooledVector<Transform*> mChildren;
    Vec3 mLocalPos;
    Quat mLocalRot;
    Vec3 mLocalScale{1, 1, 1};
    mutable Mat4 mWorld;
    mutable bool mDirty = true;
    uint64_t mChangeStamp = 0;
    static inline uint64_t sChangeCount = 0;
};

}  // namespace eng
