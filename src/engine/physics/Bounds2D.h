#pragma once
// An axis-aligned box in world space: the bounds of a collider or of a query shape.
#include <algorithm>

#include "engine/core/Math.h"

namespace eng {

struct Bounds2D {
    Vec2 center;
    Vec2 size;

    static Bounds2D FromMinMax(Vec2 lo, Vec2 hi) { return {(lo + hi) * 0.5f, hi - lo}; }
    Vec2 Min() const { return center - size * 0.5f; }
    Vec2 Max() const { return center + size * 0.5f; }
    Vec2 Extents() const { return size * 0.5f; }
    bool Contains(Vec2 p) const {
        Vec2 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
    }
    // Touching boxes intersect.
    bool Intersects(const Bounds2D& o, float skin = 0) const {
        Vec2 d = center - o.center;
        return std::fabs(d.x) <= (size.x + o.size.x) * 0.5f + skin && std::fabs(d.y) <= (size.y + o.size.y) * 0.5f + skin;
    }
    // The overlap of two boxes; when they do not overlap, the box between their nearest edges.
    static Bounds2D Intersection(const Bounds2D& a, const Bounds2D& b) {
        Vec2 alo = a.Min(), ahi = a.Max(), blo = b.Min(), bhi = b.Max();
        Vec2 lo{std::max(alo.x, blo.x), std::max(alo.y, blo.y)};
        Vec2 hi{std::min(ahi.x, bhi.x), std::min(ahi.y, bhi.y)};
        if (lo.x > hi.x) std::swap(lo.x, hi.x);
        if (lo.y > hi.y) std::swap(lo.y, hi.y);
        return FromMinMax(lo, hi);
    }
    bool operator==(const Bounds2D&) const = default;
};

}  // namespace eng
