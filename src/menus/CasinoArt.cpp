/*
 * Draws the pictures of the prize wheel in code and registers them as named sprites. Each builder
 * stacks layers on an SdfCanvas, later ones over earlier ones. Shape functions get pixel
 * coordinates with y down and return a distance that is negative inside; colour functions get
 * coordinates from 0 to 1, which is why several multiply by the canvas size before measuring.
 * EnsureCasinoArt runs the builders once per Runtime, and CasinoSprite goes through it before
 * looking up a name.
 */
#include "menus/CasinoArt.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/SdfCanvas.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Theme.h"

namespace menus {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::Circle;
using eng::ui::Mix;
using eng::ui::Polygon;
using eng::ui::RoundBox;
using eng::ui::SdfCanvas;

// Kept in a slot of the Runtime, so each Runtime has its own flag and makes the set once.
struct CasinoArtMade {
    bool made = false;
};

constexpr float kPi = 3.14159265f;
// Half the opening of a slice in radians: 22.5 degrees on either side of the middle makes 45, so
// eight slices fill the circle.
constexpr float kHalfSlice = 22.5f * kPi / 180;

constexpr Color kGoldLight = Color::Hex(0xFFF1A6);
constexpr Color kGold = Color::Hex(0xFFC93A);
constexpr Color kGoldDeep = Color::Hex(0xC9780C);
constexpr Color kGoldEdge = Color::Hex(0x7A3E05);

// Distance to a slice of radius r with its apex at (ax, ay) (y down), opening upwards.
float Slice(float x, float y, float ax, float ay, float r) {
    const float px = x - ax, py = ay - y;  // y up from the apex
    const float c = std::cos(kHalfSlice), s = std::sin(kHalfSlice);
    // For a point 100 straight above the apex, right and left are both about -38, so it lies
    // inside both edges. For a point 100 to the right of the apex, right is about 92, so it lies
    // outside.
    const float right = px * c - py * s;   // outside beyond the right edge
    const float left = -px * c - py * s;   // outside beyond the left edge
    // The largest value decides: a point is inside only if it is within the radius and behind both
    // straight edges.
    return std::max({std::hypot(px, py) - r, right, left});
}

std::unique_ptr<eng::Sprite> Sector(bool outline) {
    const float r = float(kWheelSectorRadius);
    // A slice is widest between the two ends of its arc, 2 * r * sin(22.5 degrees); the 4 extra
    // pixels are a margin at the sides.
    const int w = int(std::ceil(2 * r * std::sin(kHalfSlice))) + 4, h = kWheelSectorRadius + 2;
    SdfCanvas c(w, h);
    const float ax = w / 2.0f, ay = float(h) - 0.5f;
    if (outline) {
        // The absolute distance less 3 turns the edge of the shape into a stroke 6 pixels wide.
        // The radius is 3 smaller so that the stroke along the arc ends at r.
        c.Fill([&](float x, float y) { return std::fabs(Slice(x, y, ax, ay, r - 3)) - 3.0f; }, Color::White());
    } else {
        c.Layer([&](float x, float y) { return Slice(x, y, ax, ay, r - 1); },
                [&](float x, float y, float) {
                    // The share of the radius, 0 at the apex and 1 at the rim. Halfway out the
                    // grey is 0.78 + 0.15 + about 0.05 = 0.98, against 0.78 at the apex. Plain
                    // greys leave the hue to a tint.
                    const float d = std::hypot(x * w - ax, y * h - ay) / r;
                    // Brighter towards the rim, with a faint sheen band in the middle.
                    const float sheen = std::exp(-std::pow((d - 0.62f) / 0.18f, 2.0f)) * 0.08f;
                    const float v = 0.78f + 0.3f * d + sheen;
                    return Color(v, v, v, 1);
                });
    }
    auto s = c.Make();
    // The pivot sits at the bottom centre, by the apex, so rotating the sprite swings the slice
    // around the wheel's centre.
    s->pivot = {0.5f, 0};
    return s;
}

std::unique_ptr<eng::Sprite> Rim() {
    const int n = 820;
    const float cx = n / 2.0f, outer = 408, inner = 378;
    SdfCanvas c(n, n);
    // Drop shadow, then the gold band with a bevel.
    c.Layer([&](float x, float y) { return Circle(x, y, cx, cx + 8, outer) ; },
            [](float, float, float d) { return Color(0.02f, 0.02f, 0.08f, 0.45f * eng::Clamp01(-d / 12)); });
    // The maximum of one circle and the negated other keeps what is inside the outer and outside
    // the inner: a ring from 378 to 408, 30 pixels wide.
    c.Layer([&](float x, float y) { return std::max(Circle(x, y, cx, cx, outer), -Circle(x, y, cx, cx, inner)); },
            [&](float x, float y, float) {
                const float rr = std::hypot(x * n - cx, y * n - cx);
                const float t = (rr - inner) / (outer - inner);
                // Runs from 1 at the top of the ring to 0 at the bottom, so the gold looks lit
                // from above.
                const float light = 0.5f + 0.5f * (cx - y * n) / outer;
                Color base = Mix(kGoldDeep, kGoldLight, light * 0.8f + 0.1f);
                // Darker lips at both edges of the band.
                const float lip = std::min(t, 1 - t);
                // The edge colour gives way to the gold over the first sixth of the band from
                // either side, which is 5 of its 30 pixels.
                return Mix(kGoldEdge, base, eng::Clamp01(lip * 6));
            });
    // An inner shadow where the slices meet the rim.
    c.Layer([&](float x, float y) { return std::max(Circle(x, y, cx, cx, inner), -Circle(x, y, cx, cx, inner - 18)); },
            [&](float x, float y, float) {
                // The darkness grows outwards, from nothing at radius 360 to 0.4 at 378, where the
                // gold begins.
                const float rr = std::hypot(x * n - cx, y * n - cx);
                return Color(0.05f, 0.02f, 0.12f, 0.4f * eng::Clamp01((rr - (inner - 18)) / 18));
            });
    // Gold pegs between the slots.
    for (int i = 0; i < 8; ++i) {
        // Pegs go clockwise from the top in steps of 45 degrees, on a circle of radius 368: i = 0
        // gives (410, 42) and i = 2 gives (778, 410).
        const float a = i * kPi / 4;
        const float px = cx + std::sin(a) * (inner - 10), py = cx - std::cos(a) * (inner - 10);
        c.Fill([&](float x, float y) { return Circle(x, y, px, py + 2, 11); }, Color(0, 0, 0, 0.35f));
        c.Layer([&](float x, float y) { return Circle(x, y, px, py, 10); },
                [&](float, float y, float) {
                    const float t = eng::Clamp01((y * n - (py - 10)) / 20);
                    return Mix(kGoldLight, kGoldDeep, t);
                });
    }
    return c.Make();
}

std::unique_ptr<eng::Sprite> Hub() {
    const int n = 200;
    const float cx = n / 2.0f;
    SdfCanvas c(n, n);
    c.Fill([&](float x, float y) { return Circle(x, y, cx, cx + 5, 90); }, Color(0, 0, 0, 0.4f));
    c.Layer([&](float x, float y) { return Circle(x, y, cx, cx, 90); },
            [&](float, float y, float) { return Mix(kGoldLight, kGoldDeep, y * 1.1f); });
    c.Layer([&](float x, float y) { return Circle(x, y, cx, cx, 72); },
            [&](float, float y, float) { return Mix(Color::Hex(0xFF6A4D), Color::Hex(0xA3122A), y); });
    // A five-pointed star.
    std::vector<Vec2> star;
    // Ten corners 36 degrees apart alternate between radius 52 for the tips and 22 for the
    // notches. The start at -90 degrees points up because y runs down, so the first tip is at
    // (100, 51).
    for (int i = 0; i < 10; ++i) {
        const float a = -kPi / 2 + i * kPi / 5;
        const float r = i % 2 == 0 ? 52.0f : 22.0f;
        star.push_back({cx + std::cos(a) * r, cx + 3 + std::sin(a) * r});
    }
    c.Layer([&](float x, float y) { return Polygon(x, y, star); },
            [&](float, float y, float) { return Mix(kGoldLight, kGold, y * 1.4f - 0.3f); });
    c.Layer([&](float x, float y) { return std::fabs(Polygon(x, y, star)) - 1.5f; },
            [](float, float, float) { return Color::Hex(0x8A3A05, 0.8f); });
    return c.Make();
}

std::unique_ptr<eng::Sprite> Pointer() {
    const int w = 120, h = 160;
    SdfCanvas c(w, h);
    const float cx = w / 2.0f;
    // A rounded cap with a point below it.
    auto shape = [&](float x, float y, float grow) {
        std::vector<Vec2> tri = {{cx - 44, 52}, {cx + 44, 52}, {cx, 150}};
        // The minimum joins the cap and the point into one shape, and subtracting grow widens it
        // on all sides by that many pixels. The layers below use 4 for the gold and -3 for the
        // red, which leaves a gold border of about 7 pixels.
        return std::min(Circle(x, y, cx, 52, 46), Polygon(x, y, tri)) - grow;
    };
    // Sampling at x - 3, y - 5 moves the shadow 3 to the right and 5 down.
    c.Fill([&](float x, float y) { return shape(x - 3, y - 5, 2); }, Color(0, 0, 0, 0.4f));
    c.Layer([&](float x, float y) { return shape(x, y, 4); }, [&](float, float y, float) { return Mix(kGoldLight, kGoldDeep, y); });
    c.Layer([&](float x, float y) { return shape(x, y, -3); },
            [&](float x, float y, float) { return Mix(Color::Hex(0xFF7A5C), Color::Hex(0xB3142E), y * 0.9f + (x - 0.5f) * 0.3f); });
    c.Layer([&](float x, float y) { return Circle(x, y, cx, 50, 16); },
            [&](float, float y, float) { return Mix(kGoldLight, kGoldDeep, (y - 0.2f) * 4); });
    // A highlight on the cap.
    c.Layer([&](float x, float y) { return Circle(x, y, cx - 16, 30, 10); },
            [](float, float, float d) { return Color(1, 1, 1, 0.55f * eng::Clamp01(-d / 8)); });
    // The canvas counts y from the top but the pivot counts from the bottom, so 52 of 160 becomes
    // 1 - 0.325 = 0.675.
    auto s = c.Make();
    // Pinned at the cap's centre: the pointer swings from there.
    s->pivot = {0.5f, 1 - 52.0f / h};
    return s;
}

std::unique_ptr<eng::Sprite> Bulb() {
    const int n = 48;
    const float cx = n / 2.0f;
    SdfCanvas c(n, n);
    // The glow fades in from the disc's edge and reaches its full 0.5 alpha 14 pixels further in.
    c.Layer([&](float x, float y) { return Circle(x, y, cx, cx, 22); },
            [](float, float, float d) { return Color(1, 0.95f, 0.7f, 0.5f * eng::Clamp01(-d / 14)); });
    c.Layer([&](float x, float y) { return Circle(x, y, cx, cx, 10); },
            [&](float x, float y, float) {
                const float t = std::hypot(x - 0.42f, y - 0.4f) * 4;
                return Mix(Color::White(), Color::Hex(0xFFE066), t);
            });
    return c.Make();
}

std::unique_ptr<eng::Sprite> NoAds() {
    const int n = 160;
    const float cx = n / 2.0f;
    SdfCanvas c(n, n);
    // A screen with "AD" crossed out by a red ring.
    c.Layer([&](float x, float y) { return RoundBox(x, y, cx, cx, 50, 38, 10); },
            [](float, float y, float) { return Mix(Color::Hex(0xE9F1FF), Color::Hex(0x9DB3E8), y); });
    c.Fill([&](float x, float y) { return std::fabs(RoundBox(x, y, cx, cx, 50, 38, 10)) - 3; }, Color::Hex(0x2A3A78));
    // Letters A and D from strokes.
    auto seg = [](float x, float y, Vec2 a, Vec2 b, float r) {
        // Distance to a stroke with round ends: the point is projected onto the line from a to b,
        // t is clamped so that it stays between the ends, and r is half the stroke's width. The
        // 1e-6 prevents a division by zero when a and b coincide.
        Vec2 e = b - a, w{x - a.x, y - a.y};
        float t = eng::Clamp01(Vec2::Dot(w, e) / std::max(1e-6f, e.SqrLength()));
        return (w - e * t).Length() - r;
    };
    const Color ink = Color::Hex(0x22306A);
    c.Fill([&](float x, float y) {
        return std::min({seg(x, y, {52, 100}, {64, 60}, 4), seg(x, y, {64, 60}, {76, 100}, 4), seg(x, y, {57, 86}, {71, 86}, 3.5f)});
    }, ink);
    c.Fill([&](float x, float y) {
        const float bar = seg(x, y, {88, 60}, {88, 100}, 4);
        // The bowl of the D is a ring 8 pixels thick; taking the maximum with 88 - x cuts away
        // everything left of the bar.
        const float bowl = std::max(std::fabs(Circle(x, y, 90, 80, 18)) - 4, 88 - x);
        return std::min(bar, bowl);
    }, ink);
    c.Fill([&](float x, float y) { return std::fabs(Circle(x, y, cx, cx, 64)) - 8; }, Color::Hex(0xE8283F));
    // The slash ends about 63.6 pixels from the centre, close to the ring's middle line at 64, so
    // the two join up.
    c.Fill([&](float x, float y) { return seg(x, y, {cx - 45, cx - 45}, {cx + 45, cx + 45}, 8); }, Color::Hex(0xE8283F));
    return c.Make();
}

std::unique_ptr<eng::Sprite> Tile(bool outline) {
    const int n = 96;
    SdfCanvas c(n, n);
    if (outline) {
        // A white stroke 6 pixels wide around a box of half size 44, which reaches 47 and stays
        // inside the 48 available.
        c.Fill([&](float x, float y) { return std::fabs(RoundBox(x, y, 48, 48, 44, 44, 18)) - 3; }, Color::White());
    } else {
        c.Layer([&](float x, float y) { return RoundBox(x, y, 48, 48, 45, 45, 18); },
                [](float, float y, float) {
                    // The plate darkens from 1 at the top to 0.7 at the bottom, in grey so that it
                    // can be tinted.
                    const float v = 1 - 0.3f * y;
                    return Color(v, v, v, 1);
                });
    }
    return c.Make(30);
}

std::unique_ptr<eng::Sprite> Check() {
    const int n = 96;
    SdfCanvas c(n, n);
    auto seg = [](float x, float y, Vec2 a, Vec2 b, float r) {
        Vec2 e = b - a, w{x - a.x, y - a.y};
        float t = eng::Clamp01(Vec2::Dot(w, e) / std::max(1e-6f, e.SqrLength()));
        return (w - e * t).Length() - r;
    };
    // The two strokes share the point (40, 70), and their round ends close the corner of the tick.
    auto tick = [&](float x, float y) { return std::min(seg(x, y, {22, 50}, {40, 70}, 9), seg(x, y, {40, 70}, {76, 26}, 9)); };
    c.Fill([&](float x, float y) { return Circle(x, y, 48, 50, 44); }, Color(0, 0, 0, 0.3f));
    c.Layer([&](float x, float y) { return Circle(x, y, 48, 48, 42); },
            [](float, float y, float) { return Mix(Color::Hex(0x8CF29A), Color::Hex(0x1F9E45), y); });
    c.Fill([&](float x, float y) { return tick(x, y + 2); }, Color(0, 0.2f, 0, 0.35f));
    c.Fill(tick, Color::White());
    return c.Make();
}

}  // namespace

void EnsureCasinoArt() {
    auto& made = eng::Runtime::Current().Slot<CasinoArtMade>();
    if (made.made) return;
    // Set before the drawing starts, so a call that arrives here while the sprites are being made
    // returns at once.
    made.made = true;
    eng::ui::EnsureTheme();
    eng::Sprite::Register("wheel_sector", Sector(false));
    eng::Sprite::Register("wheel_sector_line", Sector(true));
    eng::Sprite::Register("wheel_rim", Rim());
    eng::Sprite::Register("wheel_hub", Hub());
    eng::Sprite::Register("wheel_pointer", Pointer());
    eng::Sprite::Register("wheel_bulb", Bulb());
    eng::Sprite::Register("wheel_noads", NoAds());
    eng::Sprite::Register("wheel_tile", Tile(false));
    eng::Sprite::Register("wheel_tile_line", Tile(true));
    eng::Sprite::Register("wheel_check", Check());
}

// Makes the art on first use, so a caller can ask for a sprite such as "wheel_check" without
// preparing anything.
eng::Sprite* CasinoSprite(const std::string& name) {
    EnsureCasinoArt();
    return eng::Sprite::Find(name);
}

}  // namespace menus
