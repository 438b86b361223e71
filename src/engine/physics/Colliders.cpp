/*
 * Turns the local values of the colliders into world-space shapes and keeps enabled colliders
 * listed with the physics world. Queries and bounds go through Shape(), which calls BuildShape and
 * then Finish when the transform or a local value has changed, and otherwise returns the cached
 * shape. The BuildShape overrides fill in kind, count, points and radius but not the bounds, which
 * are left to Finish.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/WorldShape.h"

namespace eng {

using physics::WorldShape;

static_assert(PolygonCollider2D::kMaxPoints == b2_maxPolygonVertices);

namespace {

Vec2 Apply(const Mat4& m, Vec2 p) { return {m.m[0] * p.x + m.m[4] * p.y + m.m[12], m.m[1] * p.x + m.m[5] * p.y + m.m[13]}; }
// The length of a matrix column is the scale along that local axis without its sign, so a mirrored
// parent still gives a positive radius.
float AxisScale(const Mat4& m, int column) { return Vec2{m.m[column * 4], m.m[column * 4 + 1]}.Length(); }

}  // namespace

Transform* RaycastHit2D::GetTransform() const {
    Collider2D* c = collider.Get();
    return c ? &c->GetTransform() : nullptr;
}

Collider2D::Collider2D() = default;

// A collider can be destroyed when there is no runtime or no physics world left, so both are
// checked before unregistering.
Collider2D::~Collider2D() {
    if (mRegistered)
        if (Runtime* rt = Runtime::CurrentOrNull())
            if (auto* w = rt->FindSlot<physics::PhysicsWorld>()) w->Unregister(this);
}

void Collider2D::OnEnable() {
    if (mRegistered) return;
    physics::PhysicsWorld::Get().Register(this);
    mRegistered = true;
}

void Collider2D::OnDisable() {
    if (!mRegistered) return;
    if (auto* w = Runtime::Current().FindSlot<physics::PhysicsWorld>()) w->Unregister(this);
    mRegistered = false;
}

const WorldShape& Collider2D::Shape() const {
    const Mat4& m = GetTransform().LocalToWorld();
    Key k;
    // The key holds just the six matrix entries that Apply reads, so a change of z alone does not
    // rebuild the shape.
    k.m[0] = m.m[0], k.m[1] = m.m[1], k.m[2] = m.m[4], k.m[3] = m.m[5], k.m[4] = m.m[12], k.m[5] = m.m[13];
    k.version = mVersion;
    if (!mShape) mShape = std::make_unique<WorldShape>();
    if (!mHasShape || !(k == mKey)) {
        *mShape = WorldShape{};
        BuildShape(m, *mShape);
        mShape->Finish();
        mKey = k;
        mHasShape = true;
    }
    return *mShape;
}

Bounds2D Collider2D::Bounds() const { return Shape().bounds; }

void BoxCollider2D::BuildShape(const Mat4& m, WorldShape& out) const {
    Vec2 h = mSize * 0.5f;
    Vec2 c[4] = {Offset() + Vec2{-h.x, -h.y}, Offset() + Vec2{h.x, -h.y}, Offset() + Vec2{h.x, h.y}, Offset() + Vec2{-h.x, h.y}};
    out.kind = WorldShape::Kind::Polygon;
    out.count = 4;
    for (int i = 0; i < 4; ++i) {
        Vec2 w = Apply(m, c[i]);
        out.v[i] = {w.x, w.y};
    }
}

void CircleCollider2D::BuildShape(const Mat4& m, WorldShape& out) const {
    Vec2 c = Apply(m, Offset());
    out.kind = WorldShape::Kind::Circle;
    out.count = 1;
    out.v[0] = {c.x, c.y};
    out.radius = std::fabs(mRadius) * std::max(AxisScale(m, 0), AxisScale(m, 1));
}

void CapsuleCollider2D::BuildShape(const Mat4& m, WorldShape& out) const {
    Vec2 c = Apply(m, Offset());
    float sx = AxisScale(m, 0), sy = AxisScale(m, 1);
    float w = std::fabs(mSize.x) * sx, h = std::fabs(mSize.y) * sy;
    float r = w * 0.5f;
    // A size of 0.5 x 1 at scale 1 gives r = 0.25 and half = 0.25, so the total height is 1. A
    // size of 2 x 1 gives r = 1 and half = 0: a circle taller than the box.
    float half = std::max(h * 0.5f - r, 0.0f);
    // A zero y scale has no direction to normalize, so the world's up is used instead of dividing
    // by zero.
    Vec2 up = sy > 0 ? Vec2{m.m[4], m.m[5]} / sy : Vec2{0, 1};
    Vec2 a = c - up * half, b = c + up * half;
    out.kind = WorldShape::Kind::Capsule;
    out.count = 2;
    out.v[0] = {a.x, a.y};
    out.v[1] = {b.x, b.y};
    out.radius = r;
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
    if (points.size() > size_t(kMaxPoints)) points.resize(kMaxPoints);
    mPoints = std::move(points);
    ShapeChanged();
}

void PolygonCollider2D::BuildShape(const Mat4& m, WorldShape& out) const {
    out.kind = WorldShape::Kind::Polygon;
    // With fewer than three points the count is 0, and the queries skip such a polygon.
    out.count = mPoints.size() >= 3 ? int(mPoints.size()) : 0;
    for (int i = 0; i < out.count; ++i) {
        Vec2 w = Apply(m, Offset() + mPoints[i]);
        out.v[i] = {w.x, w.y};
    }
}

}  // namespace eng
