/*
 * Builds the main menu's and shop's pictures from signed distance functions, where a value below
 * zero lies inside the shape. Each builder hands a drawing to Later, and EnsureMainMenuArt
 * registers the resulting sprite under its name, guarded by a flag kept per engine. Inside a
 * drawing, shapes are laid on the canvas in order, so later ones cover earlier ones. Shape
 * functions take pixels with y growing downwards, while Layer's shading functions take u and v as
 * fractions of the picture and, third, the shape's distance.
 */
#include "menus/MainMenuArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/GlobalArt.h"
#include "engine/core/Runtime.h"
#include "engine/ui/PaintAhead.h"
#include "engine/ui/SdfCanvas.h"
#include "engine/ui/Theme.h"

namespace menus {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::Circle;
using eng::ui::Mix;
using eng::ui::Polygon;
using eng::ui::RoundBox;
using Canvas = eng::ui::SdfCanvas;
using core::art::Gloss;
using core::art::Solid;

// The slot in the runtime is chosen by this type, so it stays private to this file's namespace and
// no other module's flag can share it.
struct Made {
    bool made = false;
};

// Distance to a line with round ends: the point is projected on a-b, clamped to the ends, and r is
// taken off. With a = (0,0), b = (10,0), r = 2, the point (13,4) clamps to b, leaves (3,4) of
// length 5, and gives 3. The 1e-6 floor keeps a zero-length segment from dividing by zero.
float Segment(float x, float y, Vec2 a, Vec2 b, float r) {
    const Vec2 e = b - a, w{x - a.x, y - a.y};
    const float t = eng::Clamp01(Vec2::Dot(w, e) / std::max(1e-6f, e.SqrLength()));
    return (w - e * t).Length() - r;
}

// Painted the first time it is drawn: a run that never shows the menu (headless) paints nothing.
// The drawings use nothing but their own values, so painting them ahead runs on a worker thread.
std::unique_ptr<eng::Sprite> Later(int w, int h, std::function<void(Canvas&)> draw) {
    // The drawing can run after the builder has returned, so whatever it needs must be captured by
    // value or created inside it.
    return eng::ui::LaterOffThread(w, h, std::move(draw));
}
// The icon drawings below use literal coordinates for this 128 by 128 square; another size here
// would not rescale them.
std::unique_ptr<eng::Sprite> Icon(std::function<void(Canvas&)> draw) { return Later(128, 128, std::move(draw)); }

// An open map scroll with a dotted road to a red cross.
std::unique_ptr<eng::Sprite> StoryIcon() {
    return Icon([](Canvas& p) {
        const std::vector<Vec2> sheet = {{14, 30}, {50, 20}, {80, 32}, {114, 22}, {114, 100}, {80, 110}, {50, 98}, {14, 108}};
        Solid(p, [&](float x, float y) { return Polygon(x, y, sheet); }, Color::Hex(0xfff0c4), Color::Hex(0xe0b870),
              Color::Hex(0x4a2a08));
        // The minimum of two distances is their union. Both creases run between corners of the
        // sheet, at x = 50 and x = 80, so they must move with it.
        p.Fill([](float x, float y) { return std::min(Segment(x, y, {50, 20}, {50, 98}, 1.5f), Segment(x, y, {80, 32}, {80, 110}, 1.5f)); },
               Color(0.55f, 0.35f, 0.1f, 0.5f));
        // t runs from 0 to 1 over six dots. The first sits at (26, 88), the last near (88, 52),
        // just short of the cross centred on (96, 46).
        for (int i = 0; i < 6; ++i) {
            const float t = i / 5.0f;
            const float cx = 26 + t * 62, cy = 88 - t * 34 + std::sin(t * 6) * 8;
            p.Fill([=](float x, float y) { return Circle(x, y, cx, cy, 3.2f); }, Color::Hex(0x2a6ad8));
        }
        p.Fill([](float x, float y) { return std::min(Segment(x, y, {88, 38}, {104, 54}, 4), Segment(x, y, {104, 38}, {88, 54}, 4)); },
               Color::Hex(0xe02a2a));
    });
}

// A lucky wheel: coloured wedges, a gold rim and the pointer on top.
std::unique_ptr<eng::Sprite> CasinoIcon() {
    return Icon([](Canvas& p) {
        // Shrinking discs leave rings: radius 54 under 50 shows a 4 pixel dark edge, and 50 under
        // the wedges' 42 shows an 8 pixel gold rim.
        p.Fill([](float x, float y) { return Circle(x, y, 64, 68, 54); }, Color::Hex(0x5a2a00));
        p.Fill([](float x, float y) { return Circle(x, y, 64, 68, 50); }, Color::Hex(0xffc93c));
        const Color wedges[] = {Color::Hex(0xff4d5e), Color::Hex(0x4fb4ff), Color::Hex(0x5be37a), Color::Hex(0xb05cff)};
        p.Layer([](float x, float y) { return Circle(x, y, 64, 68, 42); },
                [&](float u, float v, float) {
                    // Adding pi moves the angle to 0..2 pi, and dividing by pi/4 gives eight
                    // sectors. The % 8 folds an angle of exactly 2 pi back to sector 0. At 22.5
                    // degrees below the right-hand axis the quotient is 4.5, so k = 4 and the
                    // colour is wedges[0]; opposite sectors therefore match.
                    const float a = std::atan2(v * 128 - 68, u * 128 - 64) + eng::kPi;
                    const int k = int(a / (eng::kPi / 4)) % 8;
                    return wedges[k % 4];
                });
        p.Fill([](float x, float y) { return Circle(x, y, 64, 68, 10); }, Color::Hex(0xfff4c0));
        const std::vector<Vec2> pin = {{52, 6}, {76, 6}, {64, 30}};
        Solid(p, [&](float x, float y) { return Polygon(x, y, pin); }, Color::Hex(0xfff4c0), Color::Hex(0xffb020),
              Color::Hex(0x5a2a00), 3);
        Gloss(p, 46, 48, 20, 0.3f);
    });
}

// A shopping bag with a coin on it.
std::unique_ptr<eng::Sprite> ShopIcon() {
    return Icon([](Canvas& p) {
        // The handle is a ring 5 pixels to each side of radius 20. Below y = 40 the last term adds
        // y - 40, so even the middle of the ring reaches distance 0 at y = 45 and the lower half
        // vanishes.
        p.Fill([](float x, float y) { return std::fabs(Circle(x, y, 64, 44, 20)) - 5 + std::min(0.0f, 40 - y) * -1; },
               Color::Hex(0x4a1a08));
        Solid(p, [](float x, float y) { return RoundBox(x, y, 64, 80, 42, 38, 10); }, Color::Hex(0xff8a4a),
              Color::Hex(0xd0401a), Color::Hex(0x4a1a08));
        // This darker disc and the coin share their top at y = 67, but its bottom is at 101
        // against the coin's 97, which leaves a thick lower edge.
        p.Fill([](float x, float y) { return Circle(x, y, 64, 84, 17); }, Color::Hex(0x7a4a00));
        p.Layer([](float x, float y) { return Circle(x, y, 64, 82, 15); },
                [](float u, float v, float) { return Mix(Color::Hex(0xfff2a0), Color::Hex(0xf0a21e), (u + v) * 0.6f); });
        Gloss(p, 44, 60, 16, 0.3f);
    });
}

// A clipboard with two ticked lines.
std::unique_ptr<eng::Sprite> TasksIcon() {
    return Icon([](Canvas& p) {
        Solid(p, [](float x, float y) { return RoundBox(x, y, 64, 70, 40, 50, 8); }, Color::Hex(0xc08a5a),
              Color::Hex(0x8a5a2a), Color::Hex(0x3a1a00));
        p.Fill([](float x, float y) { return RoundBox(x, y, 64, 74, 31, 40, 4); }, Color::Hex(0xfdfaf0));
        Solid(p, [](float x, float y) { return RoundBox(x, y, 64, 22, 18, 9, 4); }, Color::Hex(0xd8dce8),
              Color::Hex(0x8a90a8), Color::Hex(0x2a2e3a), 3);
        // Rows fall at y0 = 52, 74 and 96. The first two get a tick made of two joined strokes,
        // the last an empty box drawn as the outline of a rounded square.
        for (int i = 0; i < 3; ++i) {
            const float y0 = 52 + i * 22;
            p.Fill([=](float x, float y) { return RoundBox(x, y, 78, y0, 14, 3, 2); }, Color::Hex(0xa0a8c0));
            if (i < 2)
                p.Fill([=](float x, float y) {
                    return std::min(Segment(x, y, {40, y0}, {47, y0 + 6}, 3), Segment(x, y, {47, y0 + 6}, {58, y0 - 8}, 3));
                }, Color::Hex(0x2ab04a));
            else
                p.Fill([=](float x, float y) { return std::fabs(RoundBox(x, y, 48, y0, 7, 7, 2)) - 1.5f; }, Color::Hex(0xa0a8c0));
        }
    });
}

// A gear.
std::unique_ptr<eng::Sprite> SettingsIcon() {
    return Icon([](Canvas& p) {
        auto gear = [](float x, float y) {
            const float a = std::atan2(y - 64, x - 64);
            const float r = std::hypot(x - 64, y - 64);
            // Eight teeth reach radius 52 and the gaps stop at 42. The max with 20 - r cuts out
            // the hub: at r = 47 the result is -5 on a tooth and 5 in a gap.
            const float tooth = std::cos(a * 8) > 0.2f ? 52.0f : 42.0f;
            return std::max(r - tooth, 20 - r);
        };
        Solid(p, gear, Color::Hex(0xe8eefc), Color::Hex(0x8a96b8), Color::Hex(0x1a2040));
        Gloss(p, 48, 44, 18, 0.35f);
    });
}

// A play mark on a round badge: the video sign on advert offers.
std::unique_ptr<eng::Sprite> VideoIcon() {
    return Icon([](Canvas& p) {
        Solid(p, [](float x, float y) { return Circle(x, y, 64, 64, 54); }, Color::Hex(0xff8a8a), Color::Hex(0xd01a3a),
              Color::Hex(0x4a0010));
        // The corners average to x = 64.7, y = 64, so the mark looks centred on the badge although
        // its box spans 50 to 94.
        const std::vector<Vec2> play = {{50, 36}, {94, 64}, {50, 92}};
        p.Fill([&](float x, float y) { return Polygon(x, y, play) - 2; }, Color::Hex(0xfff4f4));
    });
}

// A treasure chest with a star: the starter pack.
std::unique_ptr<eng::Sprite> ChestIcon() {
    return Icon([](Canvas& p) {
        Solid(p, [](float x, float y) { return RoundBox(x, y, 64, 84, 48, 28, 6); }, Color::Hex(0xb0622a),
              Color::Hex(0x6a3210), Color::Hex(0x2a1000));
        // The max with y - 60 keeps the part above y = 60, which gives the lid a flat lower edge.
        Solid(p, [](float x, float y) { return std::max(RoundBox(x, y, 64, 58, 48, 26, 18), y - 60.0f); },
              Color::Hex(0xd07a3a), Color::Hex(0x9a4a1a), Color::Hex(0x2a1000));
        p.Fill([](float x, float y) { return std::min(RoundBox(x, y, 64, 74, 50, 5, 2), RoundBox(x, y, 64, 80, 6, 34, 2)); },
               Color::Hex(0xffc93c));
        p.Fill([](float x, float y) { return RoundBox(x, y, 64, 72, 10, 12, 3); }, Color::Hex(0xfff0a0));
        Gloss(p, 42, 44, 14, 0.3f);
    });
}

// The menu's backdrop: a dusk sky with a ki aura where the fighter stands, mountains and a
// floating plateau.
std::unique_ptr<eng::Sprite> Backdrop() {
    return Later(480, 270, [](Canvas& p) {
        const int W = 480, H = 270;
        // A constant distance of -1 covers the whole canvas. Both halves of the gradient use the
        // same violet at v = 0.55, so no seam shows, and the orange is reached at v = 0.85.
        p.Layer([](float, float) { return -1.0f; }, [](float, float v, float) {
            return v < 0.55f ? Mix(Color::Hex(0x120c3a), Color::Hex(0x5a2a8a), v / 0.55f)
                             : Mix(Color::Hex(0x5a2a8a), Color::Hex(0xff8a4a), (v - 0.55f) / 0.3f);
        });
        // Remainders scatter the stars the same way on each paint, with no random source. Star 5
        // lands at 485 % 480 = 5 across and 265 % 110 + 4 = 49 down, with radius 1.4 and alpha
        // 0.8.
        for (int i = 0; i < 40; ++i) {
            const float sx = float((i * 97) % W), sy = float((i * 53) % 110) + 4, r = 0.6f + (i % 3) * 0.4f;
            p.Fill([=](float x, float y) { return Circle(x, y, sx, sy, r); }, Color(1, 1, 1, 0.5f + (i % 2) * 0.3f));
        }
        // Rays from behind the fighter.
        p.Layer([](float, float) { return -1.0f; }, [](float u, float v, float) {
            const float a = std::atan2(v * H - 180, u * W - 150);
            // The max drops the negative half of the cosine; without it the even power would turn
            // nine rays into eighteen. The power itself narrows each ray.
            const float ray = std::pow(std::max(0.0f, std::cos(a * 9)), 6.0f);
            const float fall = eng::Clamp01(1 - std::hypot(u * W - 150, v * H - 180) / 260);
            return Color(1, 0.85f, 0.5f, ray * fall * 0.28f);
        });
        // The aura shares its centre (150, 180) with the rays. Its alpha is 0.45 there, where d is
        // -120, and falls to 0 at the rim.
        p.Layer([](float x, float y) { return Circle(x, y, 150, 180, 120); },
                [](float, float, float d) { return Color(0.4f, 0.85f, 1, 0.45f * eng::Clamp01(-d / 120)); });
        // Gives the height of the skyline minus y, so whatever lies below the line is filled. The
        // inner function copies the parameters because it is used after ridge has returned. The
        // highest peak possible is base - 1.4 * amp, which is 130 for the far range.
        auto ridge = [](float base, float amp, float f, float ph) {
            return [=](float x, float y) {
                return (base - amp * std::fabs(std::sin(x * f + ph)) - amp * 0.4f * std::sin(x * f * 3.1f + ph)) - y;
            };
        };
        p.Fill(ridge(200, 50, 0.018f, 0.6f), Color::Hex(0x3a1a5a));
        p.Fill(ridge(228, 30, 0.03f, 2.1f), Color::Hex(0x24103e));
        p.Layer([](float, float y) { return 236 - y; }, [](float, float v, float) { return Mix(Color::Hex(0x1a0c2e), Color::Hex(0x0a0618), (v - 0.87f) * 8); });
    });
}

// The glowing disc the menu's fighter stands on.
std::unique_ptr<eng::Sprite> Platform() {
    return Later(256, 96, [](Canvas& p) {
        // The scaled distance is true along the shorter axis and too small along the longer one.
        // With radii 100 and 30, a point 10 pixels past the side gives 0.1 * 30 = 3, so the ring
        // below is about 20 pixels wide at the sides and 6 at front and back.
        auto ellipse = [](float x, float y, float cx, float cy, float rx, float ry) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
        };
        p.Layer([&](float x, float y) { return ellipse(x, y, 128, 48, 126, 46); },
                [&](float, float, float d) { return Color(0.35f, 0.85f, 1, 0.55f * eng::Clamp01(-d / 30)); });
        p.Fill([&](float x, float y) { return std::fabs(ellipse(x, y, 128, 48, 100, 30)) - 3; }, Color(0.75f, 0.95f, 1, 0.9f));
        p.Layer([&](float x, float y) { return ellipse(x, y, 128, 48, 96, 27); },
                [](float, float v, float) { return Color(0.1f, 0.25f, 0.55f, 0.55f + v * 0.2f); });
    });
}

// A spiky energy burst behind the title.
std::unique_ptr<eng::Sprite> LogoBurst() {
    return Later(512, 256, [](Canvas& p) {
        std::vector<Vec2> spikes;
        for (int i = 0; i < 36; ++i) {
            // Corners come every 10 degrees: odd ones are valleys at 70, even ones tips at 108 or
            // 124 in turn. The longest tip, stretched by 1.9, reaches 235.6 pixels sideways,
            // within the 256 available.
            const float a = i * eng::kPi / 18, r = (i % 2) ? 70.0f : (i % 4 ? 124.0f : 108.0f);
            spikes.push_back({256 + std::cos(a) * r * 1.9f, 128 + std::sin(a) * r});
        }
        p.Layer([&](float x, float y) { return Polygon(x, y, spikes); }, [](float u, float v, float) {
            const float d = std::hypot((u - 0.5f) * 2, (v - 0.5f) * 2);
            return Mix(Color(1, 0.95f, 0.6f, 0.95f), Color(1, 0.45f, 0.1f, 0.75f), d * 1.2f);
        });
        p.Fill([&](float x, float y) { return std::fabs(Polygon(x, y, spikes)) - 2.5f; }, Color(0.45f, 0.12f, 0, 0.9f));
    });
}

// A slanted ribbon with "SOON" room: the mark of a button whose screen comes later.
std::unique_ptr<eng::Sprite> SoonRibbon() {
    return Later(160, 48, [](Canvas& p) {
        // The top corners lie 6 pixels right of the bottom ones, which makes the slant, and a 4
        // pixel margin is left on each side for the edge.
        const std::vector<Vec2> band = {{10, 4}, {156, 4}, {150, 44}, {4, 44}};
        Solid(p, [&](float x, float y) { return Polygon(x, y, band); }, Color::Hex(0x9aa4c0), Color::Hex(0x5a6480),
              Color::Hex(0x1a2030), 3);
    });
}

}  // namespace

// Cheap to call again: after the first call in an engine it returns at the flag. Call it before
// looking up a sprite by one of these names.
void EnsureMainMenuArt() {
    Made& made = eng::Runtime::Current().Slot<Made>();
    if (made.made) return;
    // Set before the work, so a nested call would return at once instead of registering the names
    // twice.
    made.made = true;
    eng::ui::EnsureTheme();
    eng::Sprite::Register("icon_story", StoryIcon());
    eng::Sprite::Register("icon_casino", CasinoIcon());
    eng::Sprite::Register("icon_shop", ShopIcon());
    eng::Sprite::Register("icon_tasks", TasksIcon());
    eng::Sprite::Register("icon_settings", SettingsIcon());
    eng::Sprite::Register("icon_video", VideoIcon());
    eng::Sprite::Register("icon_chest", ChestIcon());
    eng::Sprite::Register("mainmenu_backdrop", Backdrop());
    eng::Sprite::Register("fighter_platform", Platform());
    eng::Sprite::Register("logo_burst", LogoBurst());
    eng::Sprite::Register("soon_ribbon", SoonRibbon());
}

}  // namespace menus
