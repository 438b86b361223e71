#pragma once
// The transform of an interface object: a rectangle placed relative to its parent's rectangle by
// anchors (fractions of the parent), a pivot (fraction of itself), an anchored position (pivot
// offset from the anchor reference point) and a size delta (size beyond the anchors' span).
// The local position of the underlying Transform follows from these values; moving the object
// through the plain Transform setters (tweens, physics) writes the anchored position back.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {

class CanvasGroup;
class Graphic;
class LayoutGroup;
class RectMask;

class RectTransform : public Transform {
public:
    explicit RectTransform(SceneObject* owner) : Transform(owner) {}

    // The factory handed to SceneObject::CreateWith.
    static SceneObject::TransformFactory Factory();
    // Creates an interface object under parent (root when null).
    static RectTransform* Create(std::string name, Transform* parent = nullptr);
    // The rectangle transform of an object, null when it has a plain one.
    static RectTransform* Of(const SceneObject& obj) { return dynamic_cast<RectTransform*>(&obj.GetTransform()); }

    Vec2 AnchorMin() const { return mAnchorMin; }
    Vec2 AnchorMax() const { return mAnchorMax; }
    Vec2 Pivot() const { return mPivot; }
    Vec2 AnchoredPosition() const { return mAnchoredPos; }
    Vec2 SizeDelta() const { return mSizeDelta; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    // Size along both axes (sets the size delta so that the resolved size becomes this).
    void SetSize(Vec2 size);
    // Fills the parent, inset by the given margins (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);
    // Uniform scale and z rotation shorthands over the Transform.
    void SetScale(float s) { SetLocalScale({s, s, 1}); }
    void SetZRotation(float deg) { SetLocalEulerZ(deg); }

    // The resolved rectangle in local space (its origin is the pivot).
    Rect GetRect() const;
    Vec2 Size() const { Rect r = GetRect(); return {r.w, r.h}; }
    // World position of the pivot (canvas pixels, origin bottom left) and its setter, which moves
    // the anchored position.
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 p);
    // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
    void WorldCorners(Vec2 out[4]) const;
    // Axis-aligned bounds of the world corners.
    Rect WorldRect() const;
    // Whether a world point lies inside the (possibly rotated) rectangle.
    bool ContainsWorld(Vec2 p) const;
    // Local point (relative to the pivot) of a world point.
    Vec2 WorldToLocal2(Vec2 p) const;

    // Pushes the anchored position into the Transform's local position for the parent's current
    // rectangle (done by the setters, by world getters and by the interface's layout pass). The
    // ancestors are brought up to date first; nothing is redone while no rectangle changed.
    void Sync() const;
    // The same for this rectangle alone, its ancestors being up to date (the layout pass goes
    // from the root down).
    void SyncSelf() const;

    RectTransform* AsRect() override { return this; }
    const RectTransform* AsRect() const override { return this; }

    // Grows with every change that can move or resize a rectangle or change what a layout group
    // places: values, moves, reparents, destroyed rectangles, layout groups coming and going.
    // The interface lays out again only when it moved (or objects were shown or hidden).
    static uint64_t LayoutStamp() { return sLayoutStamp; }
    static void LayoutChanged() { ++sLayoutStamp; }
    ~RectTransform() override { ++sLayoutStamp; }

    // What the interface passes look for on this object, found again only when its components
    // change. Entries may be disabled; none is being destroyed.
    struct Parts {
        std::vector<Graphic*> graphics;
        std::vector<CanvasGroup*> groups;
        std::vector<LayoutGroup*> layouts;
        RectMask* mask = nullptr;
    };
    const Parts& UiParts() const;

protected:
    void OnChanged() override;
    void OnReparented() override {
        ++sRectEpoch;
        ++sLayoutStamp;
    }

private:
    Rect ParentRect() const;
    Vec2 LocalPivotPosition() const;
    // A size-giving value of this rectangle changed: every resolved rectangle below may differ.
    void Resized() {
        ++sRectEpoch;
        ++sLayoutStamp;
        mSyncedEpoch = 0;
    }
    Vec2 mAnchorMin{0.5f, 0.5f}, mAnchorMax{0.5f, 0.5f}, mPivot{0.5f, 0.5f};
    Vec2 mAnchoredPos{0, 0}, mSizeDelta{100, 100};
    // Grows with every change of any rectangle's size-giving values or of the hierarchy; the
    // resolved rectangle and the synced place are kept for the epoch they were made in.
    static inline uint64_t sRectEpoch = 1;
    static inline uint64_t sLayoutStamp = 1;
    mutable Rect mRect;
    mutable uint64_t mRectEpoch = 0;
    mutable uint64_t mSyncedEpoch = 0;
    mutable Parts mParts;
    mutable uint32_t mPartsVersion = 0;
    mutable bool mHasParts = false;
    mutable bool mSyncing = false;
    // The local position this rectangle last wrote; a different one was set behind its back
    // (a reparent that kept the world place) and becomes the new anchored position.
    mutable Vec2 mSynced;
    mutable bool mHasSynced = false;
};

// A weak reference to an interface object's rectangle (empty once the object is destroyed).
class RectRef {
public:
    RectRef() = default;
    RectRef(RectTransform* r) : mObj(r ? &r->Object() : nullptr) {}
    RectTransform* Get() const {
        SceneObject* o = mObj.Get();
        return o ? RectTransform::Of(*o) : nullptr;
    }
    RectTransform* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    Ref<SceneObject> mObj;
};

}  // namespace eng
