/*
 * Answers ray, sweep and overlap queries against the colliders listed by the physics world. The
 * public functions build a world-space shape where one is needed and pack it into a Cast. The four
 * runners then walk the entries in creation order, drop most misses cheaply with Candidate and
 * give the rest to Test, which decides the hit and fills in its details. They differ in what they
 * keep: the sorted hits, the nearest hit, the overlapping colliders or the first of them.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/WorldShape.h"

namespace eng {

using physics::PhysicsWorld;
using physics::WorldShape;

namespace {

struct Cast {
    const WorldShape* shape = nullptr;  // null for a ray
    Vec2 origin;                        // ray origin or the shape's centre
    Vec2 dir;                           // unit, or zero for an overlap test
    float distance = 0;                 // >= 0, may be unlimited
    bool overlapOnly() const { return distance <= 0 || dir.SqrLength() == 0; }
};

// The id breaks ties because std::sort does not keep the order of equal elements. The collider is
// read unchecked, so this is for hits found in the running query.
bool Before(const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider.RawUnchecked()->Id() < b.collider.RawUnchecked()->Id();
}

// The query's reach, for the bounds pre-test.
Bounds2D Reach(const Cast& q) {
    Bounds2D b = q.shape ? q.shape->bounds : Bounds2D{q.origin, {0, 0}};
    // An unlimited cast returns just its starting bounds, since infinity times a zero direction
    // component would be NaN. Candidate uses Ahead for these casts.
    if (q.overlapOnly() || std::isinf(q.distance)) return b;
    Vec2 lo = b.Min(), hi = b.Max(), d = q.dir * q.distance;
    Vec2 lo2 = lo + d, hi2 = hi + d;
    // A 2 x 2 box at the origin cast by 5 along +x spans x from -1 to 6. Taking the minimum and
    // maximum of both ends makes this work for negative directions too.
    return Bounds2D::FromMinMax({std::min(lo.x, lo2.x), std::min(lo.y, lo2.y)}, {std::max(hi.x, hi2.x), std::max(hi.y, hi2.y)});
}

// Whether an unlimited cast can reach the bounds at all (they are not wholly behind it).
bool Ahead(const Cast& q, const Bounds2D& reach, const Bounds2D& b) {
    if (reach.Intersects(b, Physics2D::kSkin)) return true;
    // Growing the target by the half size of the moving bounds lets the sweep be treated as a ray
    // from their centre.
    Vec2 ext = b.Extents() + reach.Extents();
    Vec2 rel = b.center - reach.center;
    // Slab test of the cast's centre line against the bounds grown by the reach.
    float tmin = 0, tmax = std::numeric_limits<float>::infinity();
    // Each axis narrows the range of t in which the ray is inside the bounds. For a point cast
    // along +x, a box of size 2 centred 5 ahead gives about 4 to 6 and passes. Centred 5 behind it
    // gives -6 to -4, which leaves tmax below tmin = 0, so it is rejected.
    for (int axis = 0; axis < 2; ++axis) {
        float d = axis == 0 ? q.dir.x : q.dir.y;
        float r = axis == 0 ? rel.x : rel.y;
        float e = (axis == 0 ? ext.x : ext.y) + Physics2D::kSkin;
        // A ray parallel to this axis never enters or leaves the slab, so it either misses
        // outright or the axis sets no limit. This also avoids dividing by nearly zero.
        if (std::fabs(d) < 1e-12f) {
            if (std::fabs(r) > e) return false;
            continue;
        }
        float t1 = (r - e) / d, t2 = (r + e) / d;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    return tmin <= q.distance;
}

// Tests one collider; true with the hit filled.
// The broad phase: the bounds pre-test, then the layer.
inline bool Candidate(const Cast& q, bool finiteReach, const Bounds2D& reach, const PhysicsWorld::Entry& e, int mask) {
    if (finiteReach ? !reach.Intersects(e.bounds, Physics2D::kSkin) : !Ahead(q, reach, e.bounds)) return false;
    // The layer is read through the collider's owner, so that waits until the cached bounds have
    // passed.
    return (mask & Layers::Bit(e.collider->Owner().Layer())) != 0;
}

bool FiniteReach(const Cast& q) { return q.overlapOnly() || !std::isinf(q.distance); }

// The narrow phase of one candidate.
[[gnu::noinline]] bool Test(const Cast& q, const PhysicsWorld::Entry& e, RaycastHit2D& hit) {
    Collider2D* c = e.collider;
    const WorldShape& s = c->Shape();
    if (s.kind == WorldShape::Kind::Polygon && s.count < 3) return false;
    float dist = 0;
    // The normal defaults to facing back along the cast. Overlap hits keep this default, so it is
    // zero when there is no direction.
    Vec2 point, normal = -q.dir;
    if (!q.shape) {
        // Only a missing direction makes this a point test; a ray of distance 0 that has a
        // direction still goes to RayShape.
        if (q.dir.SqrLength() == 0) {
            if (!physics::PointInShape(s, q.origin, Physics2D::kSkin)) return false;
            point = q.origin;
        } else {
            physics::RayResult r;
            if (!physics::RayShape(s, q.origin, q.dir, q.distance, r)) return false;
            dist = r.t;
            point = q.origin + q.dir * r.t;
            normal = r.normal;
        }
    } else {
        float gap = physics::ShapeDistance(*q.shape, s);
        bool overlap = gap <= Physics2D::kSkin;
        // A sweep that already touches within the skin is reported here at distance 0 and never
        // reaches the shape cast.
        if (overlap || q.overlapOnly()) {
            if (!overlap) return false;
            point = Bounds2D::Intersection(q.shape->bounds, s.bounds).center;
        } else {
            // Sweep over no more than it takes to pass the collider entirely.
            Vec2 rel = s.bounds.center - q.shape->bounds.center;
            // The cap keeps the translation finite for unlimited casts. For two circles of radius
            // 1 with centres 10 apart, it is 10 + 1.41 + 1.41 + 1, about 13.8. They meet at a
            // lambda of about 0.58, which times 13.8 gives a distance of about 8.
            float pass = rel.Length() + s.bounds.Extents().Length() + q.shape->bounds.Extents().Length() + 1;
            float len = std::min(q.distance, pass);
            b2ShapeCastInput in;
            in.proxyA = s.Proxy();
            in.proxyB = q.shape->Proxy();
            // Both shapes are already in world space, so the transforms stay at identity and only
            // the query shape, proxy B, is moved.
            in.transformA.SetIdentity();
            in.transformB.SetIdentity();
            in.translationB = {q.dir.x * len, q.dir.y * len};
            b2ShapeCastOutput out;
            if (b2ShapeCast(&out, &in)) {
                dist = out.lambda * len;
                point = {out.point.x, out.point.y};
                normal = Vec2{out.normal.x, out.normal.y}.Normalized();
                // The reported normal must face against the sweep, so it is flipped if it points
                // along it. A zero normal falls back to the reversed direction.
                if (Vec2::Dot(normal, q.dir) > 0) normal = -normal;
                if (normal.SqrLength() == 0) normal = -q.dir;
            } else if (gap <= 4 * b2_linearSlop) {
                // Closer than Box2D's cast resolves: touching for our purposes when moving towards it.
                Vec2 toward = rel.Normalized();
                // Moving away from the collider, or sideways past it, is no hit even at this small
                // gap.
                if (Vec2::Dot(toward, q.dir) <= 0) return false;
                dist = gap;
                point = Bounds2D::Intersection(q.shape->bounds, s.bounds).center;
            } else {
                return false;
            }
            // The near-touch case takes the gap as its distance without regard to the cast's
            // length, so a gap of 0.01 on a cast of 0.001 is dropped here.
            if (dist > q.distance + Physics2D::kSkin) return false;
        }
    }
    hit.collider = c;
    hit.point = point;
    hit.normal = normal;
    hit.distance = dist;
    // Unlimited and zero-length casts have no meaningful fraction, so they report 0 instead of
    // dividing by infinity or zero.
    hit.fraction = (std::isinf(q.distance) || q.distance <= 0) ? 0 : dist / q.distance;
    return true;
}

size_t RunAll(const Cast& q, int mask, RaycastHits& out) {
    // Clearing comes before the runtime check, so the caller never keeps hits from an earlier
    // query.
    out.clear();
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return 0;
    Bounds2D reach = Reach(q);
    bool finite = FiniteReach(q);
    // One hit is reused for the whole loop: Test writes to it only when it returns true.
    RaycastHit2D hit;
    for (const auto& e : PhysicsWorld::Get().Entries()) {
        if (!Candidate(q, finite, reach, e, mask)) continue;
        if (Test(q, e, hit)) out.push_back(hit);
    }
    std::sort(out.begin(), out.end(), Before);
    return out.size();
}

std::optional<RaycastHit2D> RunOne(const Cast& q, int mask) {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return std::nullopt;
    Bounds2D reach = Reach(q);
    bool finite = FiniteReach(q);
    std::optional<RaycastHit2D> best;
    RaycastHit2D hit;
    // Colliders are kept in creation order, so the first of equal distances wins.
    for (const auto& e : PhysicsWorld::Get().Entries()) {
        if (!Candidate(q, finite, reach, e, mask)) continue;
        // Entries are ordered by creation and not by distance, so the loop cannot stop at the
        // first hit.
        if (Test(q, e, hit) && (!best || hit.distance < best->distance)) best = hit;
    }
    return best;
}

Cast MakeCast(const WorldShape* s, Vec2 origin, Vec2 dir, float distance) {
    Cast q;
    q.shape = s;
    q.origin = origin;
    q.dir = dir.Normalized();
    // Negative and NaN distances become 0, which turns a shape cast into an overlap test. Infinity
    // passes through unchanged.
    q.distance = (distance > 0 && !std::isnan(distance)) ? distance : 0;
    return q;
}

// The point p matters only when s is null, since a shape carries its own position. The results
// need no sort: they all lie at distance 0, and the entries are already in creation order.
size_t OverlapAll(const WorldShape* s, Vec2 p, int mask, std::vector<Collider2D*>& out) {
    out.clear();
    if (!Runtime::CurrentOrNull()) return 0;
    Cast q = MakeCast(s, p, {}, 0);
    Bounds2D reach = Reach(q);
    bool finite = FiniteReach(q);
    RaycastHit2D hit;
    for (const auto& e : PhysicsWorld::Get().Entries()) {
        if (!Candidate(q, finite, reach, e, mask)) continue;
        if (Test(q, e, hit)) out.push_back(e.collider);
    }
    return out.size();
}

Collider2D* OverlapOne(const WorldShape* s, Vec2 p, int mask) {
    if (!Runtime::CurrentOrNull()) return nullptr;
    Cast q = MakeCast(s, p, {}, 0);
    Bounds2D reach = Reach(q);
    bool finite = FiniteReach(q);
    RaycastHit2D hit;
    for (const auto& e : PhysicsWorld::Get().Entries()) {
        if (!Candidate(q, finite, reach, e, mask)) continue;
        // The first match is the earliest created collider, so the search can end here.
        if (Test(q, e, hit)) return e.collider;
    }
    return nullptr;
}

}  // namespace

std::optional<RaycastHit2D> Physics2D::Raycast(Vec2 o, Vec2 d, float distance, int mask) {
    return RunOne(MakeCast(nullptr, o, d, distance), mask);
}
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 o, Vec2 d, float distance, int mask) {
    // This form builds a new vector on each call; the overload with an out parameter lets frequent
    // callers reuse theirs.
    RaycastHits out;
    RaycastAll(o, d, distance, mask, out);
    return std::vector<RaycastHit2D>(out.begin(), out.end());
}
size_t Physics2D::RaycastAll(Vec2 o, Vec2 d, float distance, int mask, RaycastHits& out) {
    return RunAll(MakeCast(nullptr, o, d, distance), mask, out);
}

std::optional<RaycastHit2D> Physics2D::BoxCast(Vec2 c, Vec2 size, float angle, Vec2 d, float distance, int mask) {
    // The Cast keeps a pointer to this local shape, which works because the query is finished
    // before the function returns.
    WorldShape s = WorldShape::Box(c, size, angle);
    return RunOne(MakeCast(&s, c, d, distance), mask);
}
std::vector<RaycastHit2D> Physics2D::BoxCastAll(Vec2 c, Vec2 size, float angle, Vec2 d, float distance, int mask) {
    RaycastHits out;
    BoxCastAll(c, size, angle, d, distance, mask, out);
    return std::vector<RaycastHit2D>(out.begin(), out.end());
}
size_t Physics2D::BoxCastAll(Vec2 c, Vec2 size, float angle, Vec2 d, float distance, int mask,
                             RaycastHits& out) {
    WorldShape s = WorldShape::Box(c, size, angle);
    return RunAll(MakeCast(&s, c, d, distance), mask, out);
}

std::optional<RaycastHit2D> Physics2D::CircleCast(Vec2 c, float r, Vec2 d, float distance, int mask) {
    WorldShape s = WorldShape::Circle(c, r);
    return RunOne(MakeCast(&s, c, d, distance), mask);
}
std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 c, float r, Vec2 d, float distance, int mask) {
    RaycastHits out;
    CircleCastAll(c, r, d, distance, mask, out);
    return std::vector<RaycastHit2D>(out.begin(), out.end());
}
size_t Physics2D::CircleCastAll(Vec2 c, float r, Vec2 d, float distance, int mask, RaycastHits& out) {
    WorldShape s = WorldShape::Circle(c, r);
    return RunAll(MakeCast(&s, c, d, distance), mask, out);
}

Collider2D* Physics2D::OverlapBox(Vec2 c, Vec2 size, float angle, int mask) {
    WorldShape s = WorldShape::Box(c, size, angle);
    return OverlapOne(&s, c, mask);
}
size_t Physics2D::OverlapBoxAll(Vec2 c, Vec2 size, float angle, int mask, std::vector<Collider2D*>& out) {
    WorldShape s = WorldShape::Box(c, size, angle);
    return OverlapAll(&s, c, mask, out);
}
Collider2D* Physics2D::OverlapCircle(Vec2 c, float r, int mask) {
    WorldShape s = WorldShape::Circle(c, r);
    return OverlapOne(&s, c, mask);
}
size_t Physics2D::OverlapCircleAll(Vec2 c, float r, int mask, std::vector<Collider2D*>& out) {
    WorldShape s = WorldShape::Circle(c, r);
    return OverlapAll(&s, c, mask, out);
}
Collider2D* Physics2D::OverlapPoint(Vec2 p, int mask) { return OverlapOne(nullptr, p, mask); }
size_t Physics2D::OverlapPointAll(Vec2 p, int mask, std::vector<Collider2D*>& out) {
    return OverlapAll(nullptr, p, mask, out);
}

// Each step that runs the body world reads the gravity again, so a change also affects existing
// bodies.
void Physics2D::SetGravity(Vec2 g) { PhysicsWorld::Get().gravity = g; }
Vec2 Physics2D::Gravity() { return PhysicsWorld::Get().gravity; }
// SyncMirrors reads the mask anew, so a change adds or drops mirrors at the next step that runs
// the body world.
void Physics2D::SetObstacleLayers(int mask) { PhysicsWorld::Get().obstacleLayers = mask; }
int Physics2D::ObstacleLayers() { return PhysicsWorld::Get().obstacleLayers; }
size_t Physics2D::ColliderCount() { return PhysicsWorld::Get().Colliders().size(); }

}  // namespace eng
