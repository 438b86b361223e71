#pragma once
// Curve points of the curved bullet flights. t is not limited to [0, 1].
#include "engine/core/Math.h"

namespace skills {

struct BezierMove {
    static eng::Vec3 CalculateQuadraticBezier03Point(float t, eng::Vec2 p0, eng::Vec2 p1, eng::Vec2 p2) {
        const float u = 1 - t;
        const eng::Vec2 p = p0 * (u * u) + p1 * (2 * u * t) + p2 * (t * t);
        return {p.x, p.y, 0};
    }
    // The cubic point of p0..p3; pFinal is not used.
    static eng::Vec3 CalculateQuadraticBezier04Point(float t, eng::Vec2 p0, eng::Vec2 p1, eng::Vec2 p2, eng::Vec2 p3,
                                                     eng::Vec2 /*pFinal*/) {
        const float u = 1 - t;
        const eng::Vec2 p = p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t);
        return {p.x, p.y, 0};
    }
};

}  // namespace skills
