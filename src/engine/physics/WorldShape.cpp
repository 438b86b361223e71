/*
 * Answers ray, point and distance questions on shapes already in world coordinates. A shape gets
 * its kind, count, corners and radius first, then Finish, which derives the bounds and, for
 * polygons, the winding and normals that the ray and point tests rely on. RayShape picks a test by
 * kind and builds a capsule from two circles and a rectangle, keeping the nearest hit.
 * ShapeDistance hands the corners and radii to Box2D instead.
 */
#include "engine/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng::physics {

namespace {

Vec2 V(b2Vec2 v) { return {v.x, v.y}; }

// Projects p on the segment and clamps to its ends; a segment of zero length counts as the point
// a.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float len2 = ab.SqrLength();
    float t = len2 > 0 ? Clamp01(Vec2::Dot(p - a, ab) / len2) : 0;
    return (p - (a + ab * t)).Length();
}

// Solves |o + d*t - c| = r for the smaller t, which needs d of unit length. With c = (10, 0), r =
// 2 and a ray from the origin along +x: c2 = 96, b = -10, disc = 4, so t = 10 - 2 = 8. On a miss
// out stays untouched.
bool RayCircle(Vec2 c, float r, Vec2 o, Vec2 d, float maxT, RayResult& out) {
    Vec2 m = o - c;
    float c2 = m.SqrLength() - r * r;
    if (c2 <= 0) {
        out = {0, -d};
        return true;
    }
    float b = Vec2::Dot(m, d);
    // The origin is outside here, so a ray heading away from the centre cannot hit.
    if (b > 0) return false;
    float disc = b * b - c2;
    if (disc < 0) return false;
    float t = std::max(-b - std::sqrt(disc), 0.0f);
    if (t > maxT + 1e-4f) return false;
    Vec2 n = (o + d * t - c).Normalized();
    // With a radius of 0 the hit lies on the centre and gives no direction, so the normal falls
    // back to -d.
    out = {t, n.SqrLength() > 0 ? n : -d};
    return true;
}

// Clips the ray against each edge's half-plane: lower is the latest entry, upper the earliest
// exit. For a box over x 2 to 4 and a ray from the origin along +x, the left edge gives lower = 2
// and the right one upper = 4, so the hit is at t = 2 with normal (-1, 0).
bool RayPolygon(const WorldShape& s, Vec2 o, Vec2 d, float maxT, RayResult& out) {
    if (s.count < 3) return false;
    float lower = 0, upper = std::numeric_limits<float>::infinity();
    bool inside = true;
    Vec2 normal = -d;
    for (int i = 0; i < s.count; ++i) {
        Vec2 n = V(s.n[i]);
        float num = Vec2::Dot(n, V(s.v[i]) - o);
        float den = Vec2::Dot(n, d);
        if (num < 0) inside = false;
        if (std::fabs(den) < 1e-12f) {
            if (num < 0) return false;  // parallel to this edge and outside it
            continue;
        }
        float t = num / den;
        if (den < 0) {
            if (t > lower) {
                lower = t;
                normal = n;
            }
        } else {
            upper = std::min(upper, t);
        }
        // Also rejects a polygon behind the origin, where upper turns negative while lower starts
        // at 0.
        if (upper < lower) return false;
    }
    if (inside) {
        out = {0, -d};
        return true;
    }
    if (lower > maxT + 1e-4f) return false;
    out = {lower, normal};
    return true;
}

}  // namespace

void WorldShape::Finish() {
    if (kind == Kind::Polygon) {
        float area = 0;
        for (int i = 0; i < count; ++i) {
            b2Vec2 a = v[i], b = v[(i + 1) % count];
            area += a.x * b.y - a.y * b.x;
        }
        // The sum is twice the signed area, negative for clockwise corners. The reversal must come
        // before the normals, since (e.y, -e.x) points outward only in counter-clockwise order.
        if (area < 0) std::reverse(v, v + count);
        Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}, hi = -lo;
        for (int i = 0; i < count; ++i) {
            Vec2 a = V(v[i]), b = V(v[(i + 1) % count]);
            Vec2 e = b - a;
            Vec2 nn = Vec2{e.y, -e.x}.Normalized();
            n[i] = {nn.x, nn.y};
            lo = {std::min(lo.x, a.x), std::min(lo.y, a.y)};
            hi = {std::max(hi.x, a.x), std::max(hi.y, a.y)};
        }
        bounds = count > 0 ? Bounds2D::FromMinMax(lo, hi) : Bounds2D{};
    } else {
        Vec2 lo = V(v[0]), hi = V(v[0]);
        for (int i = 1; i < count; ++i) {
            lo = {std::min(lo.x, v[i].x), std::min(lo.y, v[i].y)};
            hi = {std::max(hi.x, v[i].x), std::max(hi.y, v[i].y)};
        }
        Vec2 r{radius, radius};
        bounds = Bounds2D::FromMinMax(lo - r, hi + r);
    }
}

WorldShape WorldShape::Box(Vec2 center, Vec2 size, float angleDeg) {
    WorldShape s;
    s.kind = Kind::Polygon;
    s.count = 4;
    float a = angleDeg * kDeg2Rad;
    Vec2 ax{std::cos(a), std::sin(a)}, ay{-ax.y, ax.x};
    Vec2 hx = ax * (std::fabs(size.x) * 0.5f), hy = ay * (std::fabs(size.y) * 0.5f);
    // Taking the size without its sign keeps these corners counter-clockwise for negative sizes
    // too.
    Vec2 c[4] = {center - hx - hy, center + hx - hy, center + hx + hy, center - hx + hy};
    for (int i = 0; i < 4; ++i) s.v[i] = {c[i].x, c[i].y};
    s.Finish();
    return s;
}

WorldShape WorldShape::Circle(Vec2 center, float radius) {
    WorldShape s;
    s.kind = Kind::Circle;
    s.count = 1;
    s.v[0] = {center.x, center.y};
    s.radius = std::fabs(radius);
    s.Finish();
    return s;
}

bool RayShape(const WorldShape& s, Vec2 o, Vec2 d, float maxT, RayResult& out) {
    switch (s.kind) {
        case WorldShape::Kind::Circle:
            return RayCircle(V(s.v[0]), s.radius, o, d, maxT, out);
        case WorldShape::Kind::Polygon:
            return RayPolygon(s, o, d, maxT, out);
        case WorldShape::Kind::Capsule: {
            Vec2 a = V(s.v[0]), b = V(s.v[1]);
            if (SegmentDistance(o, a, b) <= s.radius) {
                out = {0, -d};
                return true;
            }
            bool any = false;
            RayResult r;
            if (RayCircle(a, s.radius, o, d, maxT, r)) out = r, any = true;
            // r is read only after its own test hit, so a miss here cannot bring back the first
            // circle's result.
            if (RayCircle(b, s.radius, o, d, maxT, r) && (!any || r.t < out.t)) out = r, any = true;
            Vec2 ab = b - a;
            // When both ends coincide there is no side direction, and the circles already cover
            // the shape.
            if (ab.SqrLength() > 1e-12f) {
                Vec2 side = Vec2{ab.y, -ab.x}.Normalized() * s.radius;
                WorldShape box;
                box.kind = WorldShape::Kind::Polygon;
                box.count = 4;
                Vec2 c[4] = {a + side, b + side, b - side, a - side};
                for (int i = 0; i < 4; ++i) box.v[i] = {c[i].x, c[i].y};
                box.Finish();
                if (RayPolygon(box, o, d, maxT, r) && (!any || r.t < out.t)) out = r, any = true;
            }
            return any;
        }
    }
    return false;
}

bool PointInShape(const WorldShape& s, Vec2 p, float skin) {
    switch (s.kind) {
        case WorldShape::Kind::Circle:
            return (p - V(s.v[0])).Length() <= s.radius + skin;
        case WorldShape::Kind::Capsule:
            return SegmentDistance(p, V(s.v[0]), V(s.v[1])) <= s.radius + skin;
        case WorldShape::Kind::Polygon:
            if (s.count < 3) return false;
            // The skin moves each edge outward separately, so a corner reaches a little further
            // than the skin itself.
            for (int i = 0; i < s.count; ++i)
                if (Vec2::Dot(V(s.n[i]), p - V(s.v[i])) > skin) return false;
            return true;
    }
    return false;
}

float ShapeDistance(const WorldShape& a, const WorldShape& b) {
    b2DistanceInput in;
    in.proxyA = a.Proxy();
    in.proxyB = b.Proxy();
    // The corners are world coordinates already, so neither shape is moved.
    in.transformA.SetIdentity();
    in.transformB.SetIdentity();
    in.useRadii = true;
    b2SimplexCache cache;
    // b2Distance reads the cache as a starting guess; a count of 0 makes it start afresh.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    return out.distance;
}

}  // namespace eng::physics
