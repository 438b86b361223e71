/*
 * Keeps a tree of transforms whose world matrices are computed on demand. Setters store local
 * values and mark the subtree dirty, and LocalToWorld rebuilds a matrix when it is next read.
 * World-space setters convert through the parent and end in the local ones. Changes of parent are
 * passed on to the owning object.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace eng {

void Transform::MarkDirty() {
    mChangeStamp = ++sChangeCount;
    if (mDirty) return;  // every descendant of a dirty transform is already dirty
    mDirty = true;
    for (Transform* c : mChildren) c->MarkDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
    mLocalPos = p;
    // Clears the flag so MarkDirty doesn't stop early on an already dirty transform and still
    // gives the direct children a new change stamp.
    mDirty = false;
    MarkDirty();
    OnChanged();
}

void Transform::SetLocalRotation(Quat q) {
    mLocalRot = q.Normalized();
    mDirty = false;
    MarkDirty();
    OnChanged();
}

void Transform::SetLocalScale(Vec3 s) {
    mLocalScale = s;
    mDirty = false;
    MarkDirty();
    OnChanged();
}

const Mat4& Transform::LocalToWorld() const {
    if (mDirty) {
        Mat4 local = Mat4::TRS(mLocalPos, mLocalRot, mLocalScale);
        // Cleans the ancestors before this transform, which keeps the rule MarkDirty relies on: a
        // clean transform never sits below a dirty one.
        mWorld = mParent ? mParent->LocalToWorld() * local : local;
        mDirty = false;
    }
    return mWorld;
}

void Transform::SetPosition(Vec3 p) {
    SetLocalPosition(mParent ? mParent->InverseTransformPoint(p) : p);
}

Quat Transform::Rotation() const {
    Quat q = mLocalRot;
    for (Transform* t = mParent; t; t = t->mParent) q = t->mLocalRot * q;
    return q;
}

void Transform::SetRotation(Quat q) {
    // Under a parent turned 90 degrees about z, a wanted 120 about z becomes a local 30.
    SetLocalRotation(mParent ? mParent->Rotation().Inverse() * q : q);
}

Vec3 Transform::LossyScale() const {
    Vec3 s = mLocalScale;
    for (Transform* t = mParent; t; t = t->mParent) s = Vec3::Scale(s, t->mLocalScale);
    return s;
}

void Transform::SetRight(Vec3 dir) {
    if (dir.SqrLength() < 1e-12f) return;  // no direction: keep the orientation
    SetRotation(Quat::FromToRotation({1, 0, 0}, dir));
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    if (parent == mParent) return;
    // IsChildOf counts a transform as its own child, so this also rejects parenting to itself.
    if (parent && parent->IsChildOf(this)) return;  // would make a cycle
    // World values must be read before the links change, as they depend on the old parent chain.
    Vec3 worldPos = Position();
    Quat worldRot = Rotation();
    Vec3 worldScale = LossyScale();
    Transform* oldParent = mParent;
    if (mParent) {
        auto& v = mParent->mChildren;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    mParent = parent;
    if (parent) parent->mChildren.push_back(this);
    mDirty = false;
    MarkDirty();
    if (keepWorld) {
        mLocalPos = mParent ? mParent->InverseTransformPoint(worldPos) : worldPos;
        mLocalRot = (mParent ? mParent->Rotation().Inverse() * worldRot : worldRot).Normalized();
        if (mParent) {
            Vec3 ps = mParent->LossyScale();
            // A world scale of 6 under a parent scale of 2 gives a local 3; a zero parent scale
            // keeps the world value instead of dividing.
            auto div = [](float a, float b) { return b != 0 ? a / b : a; };
            mLocalScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            mLocalScale = worldScale;
        }
        mDirty = false;
        MarkDirty();
    }
    // The hooks run last, when links and local values are final.
    OnReparented();
    mOwner->OnParentChanged(oldParent);
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* c : mChildren)
        if (c->mOwner->Name() == name) return c;
    return nullptr;
}

size_t Transform::SiblingIndex() const {
    if (!mParent) return mOwner->RootIndex();
    auto& v = mParent->mChildren;
    return size_t(std::find(v.begin(), v.end(), this) - v.begin());
}

void Transform::SetSiblingIndex(size_t index) {
    if (!mParent) {
        mOwner->SetRootIndex(index);
        return;
    }
    auto& v = mParent->mChildren;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
    // The index counts places after removal: moving A to 1 in A, B, C gives B, A, C. Larger values
    // clamp to the end, which SetAsLastSibling uses for a child.
    index = std::min(index, v.size());
    v.insert(v.begin() + long(index), this);
    OnChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(size_t(-1)); }

Transform* Transform::Root() {
    Transform* t = this;
    while (t->mParent) t = t->mParent;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->mParent)
        if (t == other) return true;
    return false;
}

}  // namespace eng
