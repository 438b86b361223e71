/*
 * Resolves anchors, pivot, anchored position and size delta into a local rectangle and a position
 * for the plain Transform, and turns outside moves back into an anchored position. Setters store
 * the values, mark what is stale through shared epoch counters and call Sync, which climbs to the
 * root and then writes positions on the way down. GetRect is worked out on demand and cached per
 * epoch. The world getters sync first, because their matrices depend on positions that may still
 * be owed.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"

namespace eng {

SceneObject::TransformFactory RectTransform::Factory() {
    return [](SceneObject* o) { return std::make_unique<RectTransform>(o); };
}

RectTransform* RectTransform::Create(std::string name, Transform* parent) {
    SceneObject* o = SceneObject::CreateWith(std::move(name), parent, Factory());
    auto* rt = static_cast<RectTransform*>(&o->GetTransform());
    rt->Sync();
    return rt;
}

void RectTransform::SetAnchorMin(Vec2 v) { SetAnchors(v, mAnchorMax); }
void RectTransform::SetAnchorMax(Vec2 v) { SetAnchors(mAnchorMin, v); }
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (!(min == mAnchorMin) || !(max == mAnchorMax)) {
        mAnchorMin = min;
        mAnchorMax = max;
        Resized();
    }
    Sync();
}
void RectTransform::SetPivot(Vec2 v) {
    if (!(v == mPivot)) {
        mPivot = v;
        Resized();
    }
    Sync();
}
void RectTransform::SetAnchoredPosition(Vec2 v) {
    if (!(v == mAnchoredPos)) {
        mAnchoredPos = v;
        // Zero matches no epoch, as sRectEpoch starts at 1 and grows, so the next sync recomputes
        // this position. The epoch itself stays, because a move resizes no rectangle.
        mSyncedEpoch = 0;
        ++sLayoutStamp;
    }
    Sync();
}
void RectTransform::SetSizeDelta(Vec2 v) {
    if (!(v == mSizeDelta)) {
        mSizeDelta = v;
        Resized();
    }
    Sync();
}

// Solves GetRect for the size delta: anchors 0 to 1 in a parent 800 wide with a wanted width of
// 600 give 600 - 800 = -200.
void RectTransform::SetSize(Vec2 size) {
    Rect p = ParentRect();
    SetSizeDelta({size.x - (mAnchorMax.x - mAnchorMin.x) * p.w, size.y - (mAnchorMax.y - mAnchorMin.y) * p.h});
}

void RectTransform::Stretch(float left, float bottom, float right, float top) {
    mAnchorMin = {0, 0};
    mAnchorMax = {1, 1};
    // With margins left 10 and right 30 in a parent 400 wide, the width is 360. With pivot 0.5 the
    // anchored x is 5 - 15 = -10, which puts the left edge at 190 - 180 = 10.
    mSizeDelta = {-(left + right), -(bottom + top)};
    // The pivot sits at the same fraction of the inset rectangle as of the parent.
    mAnchoredPos = {left * (1 - mPivot.x) - right * mPivot.x, bottom * (1 - mPivot.y) - top * mPivot.y};
    Resized();
    Sync();
}

// Without a rectangle parent this is all zeros, so anchors add nothing and the size is the size
// delta alone.
Rect RectTransform::ParentRect() const {
    if (const Transform* t = Parent())
        if (const RectTransform* p = t->AsRect()) return p->GetRect();
    return {};
}

Rect RectTransform::GetRect() const {
    if (mRectEpoch != sRectEpoch) {
        Rect p = ParentRect();
        float w = (mAnchorMax.x - mAnchorMin.x) * p.w + mSizeDelta.x;
        float h = (mAnchorMax.y - mAnchorMin.y) * p.h + mSizeDelta.y;
        mRect = {-mPivot.x * w, -mPivot.y * h, w, h};
        mRectEpoch = sRectEpoch;
    }
    return mRect;
}

// The pivot's fraction is also applied to the anchors' span: for a parent from -400 to 400,
// anchors 0 and 0.5 and pivot 0.5 give a reference x of -200, to which the anchored position is
// added.
Vec2 RectTransform::LocalPivotPosition() const {
    Rect p = ParentRect();
    Vec2 amin{p.x + p.w * mAnchorMin.x, p.y + p.h * mAnchorMin.y};
    Vec2 amax{p.x + p.w * mAnchorMax.x, p.y + p.h * mAnchorMax.y};
    Vec2 ref = amin + Vec2{(amax.x - amin.x) * mPivot.x, (amax.y - amin.y) * mPivot.y};
    return ref + mAnchoredPos;
}

void RectTransform::Sync() const {
    if (mSyncing) return;
    if (const Transform* t = Parent())
        if (const RectTransform* p = t->AsRect()) p->Sync();
    SyncSelf();
}

void RectTransform::SyncSelf() const {
    if (mSyncing) return;
    Vec3 cur = LocalPosition();
    // Up to date: no rectangle changed since, and nobody moved the plain transform behind its back.
    if (mHasSynced && mSyncedEpoch == sRectEpoch && cur.x == mSynced.x && cur.y == mSynced.y) return;
    auto* self = const_cast<RectTransform*>(this);
    // A position that differs from the last one written was set from outside and wins: the
    // anchored position is recomputed to lead to the same place.
    if (mHasSynced && (std::fabs(cur.x - mSynced.x) > 1e-4f || std::fabs(cur.y - mSynced.y) > 1e-4f)) {
        Vec2 ref = LocalPivotPosition() - mAnchoredPos;
        self->mAnchoredPos = {cur.x - ref.x, cur.y - ref.y};
    }
    Vec2 want = LocalPivotPosition();
    mSynced = want;
    mHasSynced = true;
    mSyncedEpoch = sRectEpoch;
    if (std::fabs(cur.x - want.x) < 1e-5f && std::fabs(cur.y - want.y) < 1e-5f) return;
    // Makes OnChanged return early during this write, so it isn't taken for an outside move.
    mSyncing = true;
    self->SetLocalPosition({want.x, want.y, cur.z});
    mSyncing = false;
}

const RectTransform::Parts& RectTransform::UiParts() const {
    const uint32_t version = Object().ComponentsVersion();
    if (!mHasParts || mPartsVersion != version) {
        // Refilled in place: the lists keep their room when components come and go.
        mParts.graphics.clear();
        mParts.groups.clear();
        mParts.layouts.clear();
        Object().ForEach<Graphic>([this](Graphic& g) { mParts.graphics.push_back(&g); });
        Object().ForEach<CanvasGroup>([this](CanvasGroup& g) { mParts.groups.push_back(&g); });
        Object().ForEach<LayoutGroup>([this](LayoutGroup& g) { mParts.layouts.push_back(&g); });
        mParts.mask = Object().Get<RectMask>();
        mPartsVersion = version;
        mHasParts = true;
    }
    return mParts;
}

void RectTransform::OnChanged() {
    if (mSyncing) return;
    ++sLayoutStamp;
    Vec3 lp = LocalPosition();
    // A scale, rotation or sibling change leaves the place where it was, which may still be the
    // one of a parent rectangle that has changed since (the layout has not caught up): only a
    // moved plain transform says where the rectangle should be.
    if (mHasSynced && lp.x == mSynced.x && lp.y == mSynced.y) return;
    // Someone moved the plain transform: keep that place by rewriting the anchored position.
    Vec2 ref = LocalPivotPosition() - mAnchoredPos;
    // The position is reference plus anchored position: with a reference of 200, a move to 230
    // stores 30.
    mAnchoredPos = {lp.x - ref.x, lp.y - ref.y};
    mSynced = lp.XY();
    mHasSynced = true;
}

Vec2 RectTransform::WorldPosition() const {
    Sync();
    return Position().XY();
}

void RectTransform::SetWorldPosition(Vec2 p) {
    Sync();
    Vec3 cur = Position();
    SetPosition({p.x, p.y, cur.z});  // OnChanged writes the anchored position back
}

void RectTransform::WorldCorners(Vec2 out[4]) const {
    Sync();
    Rect r = GetRect();
    const Mat4& m = LocalToWorld();
    out[0] = m.MultiplyPoint({r.x, r.y, 0}).XY();
    out[1] = m.MultiplyPoint({r.x, r.y + r.h, 0}).XY();
    out[2] = m.MultiplyPoint({r.x + r.w, r.y + r.h, 0}).XY();
    out[3] = m.MultiplyPoint({r.x + r.w, r.y, 0}).XY();
}

Rect RectTransform::WorldRect() const {
    Vec2 c[4];
    WorldCorners(c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // Taking the extremes of all four corners covers rotation: a 100 by 100 square turned 45
    // degrees gives about 141 by 141.
    for (auto& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 RectTransform::WorldToLocal2(Vec2 p) const {
    Sync();
    return WorldToLocal().MultiplyPoint({p.x, p.y, 0}).XY();
}

// The point is taken into local space, where the rectangle is axis-aligned whatever its rotation.
bool RectTransform::ContainsWorld(Vec2 p) const { return GetRect().Contains(WorldToLocal2(p)); }

}  // namespace eng
