/*
 * Supplies plain value types and free functions for geometry, colours and rectangles. Angles enter
 * and leave in degrees and become radians only around the trigonometric calls. Rotations are built
 * as unit quaternions and baked with translation and scale into a matrix by Mat4::TRS; products of
 * quaternions and of matrices both apply the right operand first. Normalising falls back to a
 * fixed value for near-zero input, while interpolation does not clamp its factor.
 */
#pragma once
// Small vector, quaternion and matrix types shared by the whole engine.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace eng {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float s) { x *= s; y *= s; return *this; }
    constexpr bool operator==(const Vec2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float SqrLength() const { return x * x + y * y; }
    // A zero vector normalises to zero.
    Vec2 Normalized() const {
        float l = Length();
        return l > 1e-9f ? Vec2{x / l, y / l} : Vec2{};
    }
    static constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
    // The z part of the 3D cross product: positive when b lies counter-clockwise from a with y up.
    // (1, 0) and (0, 1) give 1, the swapped pair gives -1.
    static constexpr float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
    static float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
    static constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
};
constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // Not explicit, so a Vec2 converts silently wherever a Vec3 is expected and lands on the plane
    // z = 0.
    constexpr Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 XY() const { return {x, y}; }
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    Vec3 Normalized() const {
        float l = Length();
        return l > 1e-9f ? Vec3{x / l, y / l, z / l} : Vec3{};
    }
    static constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vec3 Cross(Vec3 a, Vec3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
    static constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    static constexpr Vec3 One() { return {1, 1, 1}; }
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    static constexpr Vec3 Up() { return {0, 1, 0}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }

// Unit quaternion (x, y, z, w).
struct Quat {
    // The default is no rotation. Rotating and inverting assume unit length and nothing
    // renormalises by itself, so long chains of products need Normalized to shed rounding drift.
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat Identity() { return {}; }
    static Quat AngleAxis(float deg, Vec3 axis) {
        Vec3 a = axis.Normalized();
        // The quaternion holds half the angle because rotating a vector applies it twice: 90
        // degrees gives h = 45 degrees, with sine and cosine both about 0.7071.
        float h = deg * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Rotation about z only: the common case of a 2D game.
    static Quat FromZ(float deg) {
        float h = deg * kDeg2Rad * 0.5f;
        return {0, 0, std::sin(h), std::cos(h)};
    }
    // Euler angles in degrees, applied z then x then y.
    static Quat Euler(float xDeg, float yDeg, float zDeg) {
        return AngleAxis(yDeg, {0, 1, 0}) * AngleAxis(xDeg, {1, 0, 0}) * AngleAxis(zDeg, {0, 0, 1});
    }
    // The result turns by b first and then by this rotation, which is why Euler lists its factors
    // in reverse order of application.
    constexpr Quat operator*(Quat b) const {
        return {w * b.x + x * b.w + y * b.z - z * b.y, w * b.y - x * b.z + y * b.w + z * b.x,
                w * b.z + x * b.y - y * b.x + z * b.w, w * b.w - x * b.x - y * b.y - z * b.z};
    }
    Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        // Expands q * v * inverse(q) into two cross products, valid only for unit length.
        // FromZ(90) on (1, 0, 0): t = (0, 1.414, 0), t * w = (0, 1, 0) and the last cross product
        // is (-1, 0, 0), which sum to (0, 1, 0).
        Vec3 t = Vec3::Cross(u, v) * 2.0f;
        return v + t * w + Vec3::Cross(u, t);
    }
    // Flipping the vector part inverts the rotation only at unit length; otherwise a division by
    // the squared length would be needed.
    constexpr Quat Inverse() const { return {-x, -y, -z, w}; }
    Quat Normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    // The z angle in degrees in (-180, 180] of the rotation's effect on the x axis.
    float ZAngle() const {
        // With tilt about x or y, this reads the turned x axis as projected on the xy plane.
        // FromZ(270) sends it to (0, -1), so the answer is -90.
        Vec3 r = (*this) * Vec3{1, 0, 0};
        return std::atan2(r.y, r.x) * kRad2Deg;
    }
    static Quat FromToRotation(Vec3 from, Vec3 to);
    constexpr bool operator==(const Quat&) const = default;
};

inline Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    Vec3 f = from.Normalized(), t = to.Normalized();
    float d = Vec3::Dot(f, t);
    if (d >= 1.0f - 1e-7f) return Identity();
    if (d <= -1.0f + 1e-7f) {
        // Opposite directions: half a turn about z whenever z is perpendicular, as a 2D game expects.
        Vec3 axis = std::fabs(f.z) < 0.999f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        // Removing the part along f makes the axis perpendicular to f; a half turn about a slanted
        // axis would not end on the opposite direction.
        axis = (axis - f * Vec3::Dot(axis, f)).Normalized();
        return AngleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::Cross(f, t);
    // Gets the half angle without trigonometry: (sin a, 1 + cos a) is proportional to (sin a/2,
    // cos a/2). Right to up gives (0, 0, 1, 1), normalised to 90 degrees about z. Near opposite
    // directions both parts vanish, hence the branch above. A zero input vector ends here as
    // identity.
    Quat q{c.x, c.y, c.z, 1.0f + d};
    return q.Normalized();
}

// Column-major affine 4x4 matrix.
struct Mat4 {
    // Column c, row r is at m[c * 4 + r], so the translation sits in 12 to 14. AffineInverse
    // relies on the identity default for its bottom row.
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Applies scale, then rotation, then translation. Each of the first three columns is a rotated
    // axis times its own scale factor; r must be of unit length.
    static Mat4 TRS(Vec3 t, Quat r, Vec3 s) {
        Mat4 o;
        float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
        float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z;
        float wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
        o.m[0] = (1 - 2 * (yy + zz)) * s.x;
        o.m[1] = (2 * (xy + wz)) * s.x;
        o.m[2] = (2 * (xz - wy)) * s.x;
        o.m[3] = 0;
        o.m[4] = (2 * (xy - wz)) * s.y;
        o.m[5] = (1 - 2 * (xx + zz)) * s.y;
        o.m[6] = (2 * (yz + wx)) * s.y;
        o.m[7] = 0;
        o.m[8] = (2 * (xz + wy)) * s.z;
        o.m[9] = (2 * (yz - wx)) * s.z;
        o.m[10] = (1 - 2 * (xx + yy)) * s.z;
        o.m[11] = 0;
        o.m[12] = t.x;
        o.m[13] = t.y;
        o.m[14] = t.z;
        o.m[15] = 1;
        return o;
    }
    Mat4 operator*(const Mat4& b) const {
        Mat4 o;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                float v = 0;
                // Row r of this matrix times column c of b, so a point meets b first: a parent's
                // matrix goes on the left of its child's.
                for (int k = 0; k < 4; ++k) v += m[k * 4 + r] * b.m[c * 4 + k];
                o.m[c * 4 + r] = v;
            }
        return o;
    }
    Vec3 MultiplyPoint(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
                m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
    }
    Vec3 MultiplyVector(Vec3 p) const {
        return {m[0] * p.x + m[4] * p.y + m[8] * p.z, m[1] * p.x + m[5] * p.y + m[9] * p.z,
                m[2] * p.x + m[6] * p.y + m[10] * p.z};
    }
    Vec3 Translation() const { return {m[12], m[13], m[14]}; }
    // Inverse of an affine matrix; a singular one gives identity.
    Mat4 AffineInverse() const {
        float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
        float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
        float det = a * A + b * B + c * C;
        Mat4 o;
        // An absolute limit on the determinant, which for a TRS matrix is the product of the
        // scales. A uniform scale of 0.00005 gives about 1.25e-13 and so returns identity, with
        // the translation dropped too.
        if (std::fabs(det) < 1e-12f) return o;
        float inv = 1.0f / det;
        o.m[0] = A * inv;
        o.m[1] = B * inv;
        o.m[2] = C * inv;
        o.m[4] = -(b * i - c * h) * inv;
        o.m[5] = (a * i - c * g) * inv;
        o.m[6] = -(a * h - b * g) * inv;
        o.m[8] = (b * f - c * e) * inv;
        o.m[9] = -(a * f - c * d) * inv;
        o.m[10] = (a * e - b * d) * inv;
        Vec3 t = Translation();
        // The old offset must be undone in the inverted axes. For scale 2 and translation (4, 0,
        // 0) the inverse has scale 0.5 and translation (-2, 0, 0).
        Vec3 it = o.MultiplyVector(t);
        o.m[12] = -it.x;
        o.m[13] = -it.y;
        o.m[14] = -it.z;
        return o;
    }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    static constexpr Color RGBA8(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // Red is in bits 16 to 23 and blue in the lowest byte: 0xFF8000 gives about (1, 0.502, 0).
    // Higher bits are ignored; alpha comes only from the second argument.
    static constexpr Color Hex(uint32_t rgb, float a = 1) {
        return {((rgb >> 16) & 0xff) / 255.0f, ((rgb >> 8) & 0xff) / 255.0f, (rgb & 0xff) / 255.0f, a};
    }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color WithAlpha(float na) const { return {r, g, b, na}; }
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color Lerp(Color x, Color y, float t) {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // x, y: minimum corner
    // All four edges count as inside, so a point on the border shared by two touching rectangles
    // is in both.
    constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    constexpr Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    constexpr Vec2 Min() const { return {x, y}; }
    constexpr Vec2 Max() const { return {x + w, y + h}; }
    constexpr bool operator==(const Rect&) const = default;
};

inline float Clamp(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float MoveTowards(float cur, float target, float maxDelta) {
    // Snapping within the last step prevents overshoot: from 0 to 10 by 3 the values are 3, 6, 9,
    // 10.
    if (std::fabs(target - cur) <= maxDelta) return target;
    return cur + (target > cur ? maxDelta : -maxDelta);
}
inline float Sign(float v) { return v >= 0 ? 1.0f : -1.0f; }
inline bool Approximately(float a, float b) {
    // The tolerance is relative for large values and never below 8e-6, so comparisons near zero
    // still work. Around 1000 it is 0.001; the relative part takes over above a magnitude of 8.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f * 8);
}
// Rounds to the nearest whole number, halves to the even neighbour.
inline double RoundHalfEven(double v) { return std::nearbyint(v); }

}  // namespace eng
