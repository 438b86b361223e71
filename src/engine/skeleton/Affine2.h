#pragma once
// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty. Bones, attachments and the
// view of the world renderer compose these.
#include <cmath>

#include "engine/core/Math.h"

namespace eng {

struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2 Translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2 Scale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Translation * rotation (degrees) * scale.
    static Affine2 TRS(Vec2 t, float deg, Vec2 s) {
        float r = deg * kDeg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    // The xy part of a 3D world matrix.
    static Affine2 FromMat4(const Mat4& m) { return {m.m[0], m.m[1], m.m[4], m.m[5], m.m[12], m.m[13]}; }

    Affine2 operator*(const Affine2& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
                a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vec2 ApplyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Vec2 Origin() const { return {tx, ty}; }
    float Determinant() const { return a * d - b * c; }
    // Angle of the transformed x axis, degrees.
    float Angle() const { return std::atan2(b, a) * kRad2Deg; }
    // Length of the transformed axes.
    float ScaleX() const { return std::sqrt(a * a + b * b); }
    float ScaleY() const { return std::sqrt(c * c + d * d); }
    Affine2 Inverse() const {
        float det = Determinant();
        if (std::fabs(det) < 1e-12f) return {};
        float i = 1.0f / det;
        Affine2 o{d * i, -b * i, -c * i, a * i, 0, 0};
        o.tx = -(o.a * tx + o.c * ty);
        o.ty = -(o.b * tx + o.d * ty);
        return o;
    }
};

}  // namespace eng
