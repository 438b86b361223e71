/*
 * Paints the sprites of the story map and the tutorial from signed distance shapes, where a
 * negative value lies inside and later shapes cover earlier ones. EnsureStoryArt is the way in: it
 * readies the UI theme and then registers the sprites by name, once per runtime. Painting is put
 * off until a sprite is first drawn, so each drawing function only hands over a closure.
 * Coordinates are canvas pixels with y growing downwards; min joins two shapes, max intersects
 * them, and subtracting a number grows a shape outwards. MapThemes stands apart as a fixed table
 * of colours.
 */
#include "modes/StoryMapArt.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/SdfCanvas.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Theme.h"

namespace modes {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::Circle;
using eng::ui::Mix;
using eng::ui::Polygon;
using eng::ui::RoundBox;
using Canvas = eng::ui::SdfCanvas;

// Kept in a slot of the current runtime instead of a plain static, so another runtime registers
// its sprites anew.
struct StoryArtMade {
    bool made = false;
};

// An approximate distance: the sign and the outline are exact, but the value is scaled by the
// smaller radius. With radii 9 and 4, a point 13.5 to the side gives (1.5 - 1) * 4 = 2, although
// it is 4.5 away. Fades and rims based on it therefore reach further along the longer axis. Both
// radii must be above zero.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry) {
    const float dx = (x - cx) / rx, dy = (y - cy) / ry;
    return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
}

// A shape with a dark rim and a vertical gradient body.
void Solid(Canvas& p, const Canvas::Sdf& sdf, Color top, Color bottom, Color rim, float rimW) {
    // The rim is the whole shape grown by rimW and has to be painted first; the body then covers
    // all but the outer band. The canvas needs that much room around the shape.
    p.Fill([&](float x, float y) { return sdf(x, y) - rimW; }, rim);
    p.Layer(sdf, [&](float, float v, float) { return Mix(top, bottom, v); });
}

// Registered at once with its size, painted the first time it is drawn: a run that never shows the
// map or the tutorial (headless) paints nothing.
void Register(const std::string& name, int w, int h, std::function<void(Canvas&)> draw, float border = 0) {
    // The closure runs after the calling function has returned, so it must not refer to that
    // function's locals. A border other than 0 marks a sliced sprite, whose edges keep their size
    // when it is stretched.
    eng::Sprite::Register(name, Canvas::Later(w, h, std::move(draw), border));
}

// The mission medallion: a dark rim, a carved stone ring and a recessed socket for the face.
void NodeBase() {
    Register("story_node_base", 160, 160, [](Canvas& p) {
        // The shadow sits 6 pixels below the medallion's centre, and its lower edge, 86 + 74 =
        // 160, just meets the canvas edge.
        p.Fill([](float x, float y) { return Circle(x, y, 80, 86, 74); }, Color(0, 0, 0, 0.35f));
        p.Fill([](float x, float y) { return Circle(x, y, 80, 80, 76); }, Color::Hex(0x1b1430));
        p.Layer([](float x, float y) { return Circle(x, y, 80, 80, 70); },
                [](float u, float v, float) { return Mix(Color::Hex(0xf3e3c0), Color::Hex(0x9b7b52), (v + u * 0.3f) * 0.9f); });
        // Notches around the ring.
        for (int i = 0; i < 12; ++i) {
            // Twelve notches at steps of 30 degrees. Radius 62 puts them about midway between the
            // socket's edge at 55 and the ring's edge at 70.
            const float a = i * eng::kPi / 6;
            const float cx = 80 + std::cos(a) * 62, cy = 80 + std::sin(a) * 62;
            p.Fill([=](float x, float y) { return Circle(x, y, cx, cy, 3.5f); }, Color::Hex(0x6b4f30));
        }
        p.Fill([](float x, float y) { return Circle(x, y, 80, 80, 55); }, Color::Hex(0x3a2a1a));
        // Lies 2 pixels higher than the dark disc beneath it, so that disc shows 1 pixel at the
        // top and 5 at the bottom, which makes the socket look sunken.
        p.Layer([](float x, float y) { return Circle(x, y, 80, 78, 52); },
                [](float, float v, float) { return Mix(Color::Hex(0x2a1d12), Color::Hex(0x5a4028), v); });
    });
}

// The medallion's glossy face (tinted per state by the node).
void NodeFace() {
    Register("story_node_face", 128, 128, [](Canvas& p) {
        p.Layer([](float x, float y) { return Circle(x, y, 64, 64, 60); },
                [](float u, float v, float) { return Mix(Color::Hex(0xfff7e6), Color::Hex(0xb8b8b8), v * 0.9f + u * 0.1f); });
        // Intersecting the circle with the half plane above y 58 keeps the gloss on the upper part
        // of the face.
        p.Layer([](float x, float y) { return std::max(Circle(x, y, 64, 64, 54), y - 58.0f); },
                [](float, float v, float) { return Color(1, 1, 1, 0.45f * (1 - v * 1.6f)); });
        // The absolute value turns the disc into its outline, and subtracting 1.5 makes that a
        // ring 3 pixels wide around radius 57.
        p.Fill([](float x, float y) { return std::fabs(Circle(x, y, 64, 64, 57)) - 1.5f; }, Color(0, 0, 0, 0.25f));
    });
}

// The boss crest: a ring of blade-like spikes around the medallion (light, tinted by the node).
void BossFrame() {
    Register("story_boss_frame", 224, 224, [](Canvas& p) {
        std::vector<Vec2> spikes;
        for (int i = 0; i < 24; ++i) {
            // Starts at the top and goes round in steps of 15 degrees, with outer and inner points
            // taking turns, so 24 points give 12 spikes. The first lies at (112, 4), which leaves
            // just the 4 pixels the dark rim needs.
            const float a = -eng::kPi / 2 + i * eng::kPi / 12;
            const float r = (i % 2 == 0) ? 108.0f : 80.0f;
            spikes.push_back({112 + std::cos(a) * r, 112 + std::sin(a) * r});
        }
        // An open centre: the crest rings the medallion without covering it.
        p.Layer([&](float x, float y) { return std::max(Polygon(x, y, spikes) - 4, 70 - std::hypot(x - 112, y - 112)); },
                [](float, float, float) { return Color::Hex(0x202020); });
        // The dark layer reaches 4 pixels further out and opens at radius 70, this one at 74, so a
        // dark edge remains on both the outer and the inner side.
        p.Layer([&](float x, float y) { return std::max(Polygon(x, y, spikes), 74 - std::hypot(x - 112, y - 112)); },
                [](float u, float v, float) { return Mix(Color::Hex(0xffffff), Color::Hex(0x8a8a8a), (v + u) * 0.55f); });
        p.Layer([](float x, float y) { return std::fabs(Circle(x, y, 112, 112, 88)) - 2.5f; },
                [](float, float, float) { return Color(1, 1, 1, 0.6f); });
    });
}

// The player's marker: a red map pin with a white heart and a soft drop shadow.
void Pin() {
    Register("story_pin", 112, 144, [](Canvas& p) {
        auto pin = [](float x, float y) {
            const float head = Circle(x, y, 56, 50, 40);
            // The triangle's upper side lies inside the head circle's height, so the union below
            // has no gap between head and tip.
            const std::vector<Vec2> tip = {{24, 66}, {88, 66}, {56, 134}};
            return std::min(head, Polygon(x, y, tip));
        };
        // Sampling at x - 4, y - 4 moves the shape 4 pixels right and down, and the - 2 makes the
        // shadow slightly wider than the pin.
        p.Fill([&](float x, float y) { return pin(x - 4, y - 4) - 2; }, Color(0, 0, 0, 0.3f));
        Solid(p, pin, Color::Hex(0xff6a5a), Color::Hex(0xb01e28), Color::Hex(0x3a0810), 4);
        p.Fill([](float x, float y) { return Circle(x, y, 56, 50, 18); }, Color::Hex(0xfff4e0));
        // The highlight follows the depth inside its circle: alpha is 0 at the edge and 0.5 at the
        // centre, where d is -12.
        p.Layer([](float x, float y) { return Circle(x, y, 42, 34, 12); },
                [](float, float, float d) { return Color(1, 1, 1, 0.5f * eng::Clamp01(-d / 12)); });
    });
}

void Check() {
    Register("story_check", 72, 72, [](Canvas& p) {
        Solid(p, [](float x, float y) { return Circle(x, y, 36, 36, 30); }, Color::Hex(0x8af58a), Color::Hex(0x1f9a3a),
              Color::Hex(0x0b3a14), 4);
        // The corners follow the outline in order: along the upper edge through the inner bend
        // (30, 46) to the tip of the long arm, then back through the lower bend (30, 56). Another
        // order would make the edges cross.
        const std::vector<Vec2> tick = {{20, 36}, {30, 46}, {52, 24}, {56, 30}, {30, 56}, {16, 42}};
        p.Fill([&](float x, float y) { return Polygon(x, y, tick); }, Color::White());
    });
}

void Notice() {
    Register("story_notice", 64, 64, [](Canvas& p) {
        Solid(p, [](float x, float y) { return Circle(x, y, 32, 32, 26); }, Color::Hex(0xff7a6a), Color::Hex(0xd0182a),
              Color::Hex(0x3a0008), 4);
        // RoundBox takes a centre and half sizes, so the bar covers y 16 to 38; the dot below
        // starts at 40.5, which leaves a gap between them.
        p.Fill([](float x, float y) { return RoundBox(x, y, 32, 27, 4, 11, 3); }, Color::White());
        p.Fill([](float x, float y) { return Circle(x, y, 32, 45, 4.5f); }, Color::White());
    });
}

// ---- landscape pieces (drawn light, tinted per region) ----

void Sky() {
    // The picture changes only from top to bottom, so 4 pixels of width are enough.
    Register("map_sky", 4, 128, [](Canvas& p) {
        // The constant -1 puts every pixel inside. The alpha stays at 1 until v is about 0.12 and
        // reaches 0 at about 0.88, so the lower end is fully clear.
        p.Layer([](float, float) { return -1.0f; }, [](float, float v, float) { return Color(1, 1, 1, eng::Clamp01(1.15f - v * 1.3f)); });
    });
}

void Ground() {
    Register("map_ground", 256, 128, [](Canvas& p) {
        auto top = [](float x) { return 22 + 8 * std::sin(x * 0.05f) + 5 * std::sin(x * 0.13f + 1); };
        // Negative wherever y is below the crest line, which fills everything down to the bottom
        // edge. This is a vertical distance, not the nearest one.
        p.Layer([&](float x, float y) { return top(x) - y; },
                [](float, float v, float) { return Mix(Color::White(), Color(0.62f, 0.62f, 0.62f, 1), (v - 0.15f) * 1.2f); });
        // Tufts along the crest.
        for (int i = 0; i < 10; ++i) {
            // Ten tufts from x 12 to 237; each takes its height from the same crest function, so a
            // change to the crest moves them too.
            const float cx = 12.0f + i * 25.0f;
            p.Fill([=](float x, float y) { return Ellipse(x, y, cx, top(cx) + 6, 9, 4); }, Color(1, 1, 1, 0.35f));
        }
    });
}

void Hill() {
    Register("map_hill", 256, 112, [](Canvas& p) {
        // The centre lies below the 112 pixel canvas, so only the upper part of the ellipse shows,
        // as a dome that peaks at y 22.
        p.Layer([](float x, float y) { return Ellipse(x, y, 128, 118, 126, 96); },
                [](float u, float v, float) { return Mix(Color::White(), Color(0.6f, 0.6f, 0.6f, 1), v * 0.8f + u * 0.3f); });
        p.Layer([](float x, float y) { return Ellipse(x, y, 96, 60, 50, 20); },
                [](float, float, float d) { return Color(1, 1, 1, 0.25f * eng::Clamp01(-d / 14)); });
    });
}

void Mountain() {
    Register("map_mountain", 256, 176, [](Canvas& p) {
        const std::vector<Vec2> m = {{0, 176}, {70, 60}, {100, 82}, {150, 8}, {206, 74}, {256, 176}};
        p.Layer([&](float x, float y) { return Polygon(x, y, m); },
                [](float u, float v, float) { return Mix(Color::White(), Color(0.52f, 0.52f, 0.56f, 1), v * 0.7f + (1 - u) * 0.25f); });
        // The shaded flank.
        const std::vector<Vec2> shade = {{150, 8}, {206, 74}, {256, 176}, {160, 176}, {170, 90}};
        // The intersection with the mountain keeps the shade from spilling over its outline.
        p.Fill([&](float x, float y) { return std::max(Polygon(x, y, shade), Polygon(x, y, m)); }, Color(0, 0, 0, 0.16f));
    });
    // Snow caps drawn apart so they stay white under a dark tint.
    Register("map_snowcap", 256, 176, [](Canvas& s) {
        // The canvas has the mountain's size and the caps share its peaks (150, 8) and (70, 60),
        // so the two sprites match when laid on the same rectangle. Moving a peak means changing
        // both.
        const std::vector<Vec2> cap = {{124, 44}, {150, 8}, {178, 42}, {164, 36}, {152, 50}, {138, 38}};
        s.Fill([&](float x, float y) { return Polygon(x, y, cap); }, Color::Hex(0xf8fcff));
        const std::vector<Vec2> cap2 = {{58, 80}, {70, 60}, {84, 72}, {72, 76}};
        s.Fill([&](float x, float y) { return Polygon(x, y, cap2); }, Color::Hex(0xf8fcff));
    });
}

void Tree() {
    Register("map_tree", 72, 112, [](Canvas& p) {
        p.Fill([](float x, float y) { return RoundBox(x, y, 36, 100, 5, 12, 2); }, Color(0.45f, 0.32f, 0.22f, 1));
        for (int tier = 0; tier < 3; ++tier) {
            // The tiers reach from y 6 to 46, 30 to 70 and 54 to 94, with half widths 18, 26 and
            // 34. They are painted from the top down, so each lower tier overlaps the foot of the
            // one above. The widest spans x 2 to 70, and its 2 pixel outline just fits the 72
            // pixel canvas.
            const float top = 6.0f + tier * 24, base = 46.0f + tier * 24, half = 18.0f + tier * 8;
            const std::vector<Vec2> tri = {{36, top}, {36 + half, base}, {36 - half, base}};
            p.Fill([&](float x, float y) { return Polygon(x, y, tri) - 2; }, Color(0.2f, 0.2f, 0.2f, 1));
            p.Layer([&](float x, float y) { return Polygon(x, y, tri); },
                    [](float u, float, float) { return Mix(Color::White(), Color(0.62f, 0.62f, 0.62f, 1), u * 1.2f); });
        }
    });
}

void Rock() {
    Register("map_rock", 80, 56, [](Canvas& p) {
        const std::vector<Vec2> r = {{6, 54}, {14, 24}, {34, 8}, {58, 14}, {74, 36}, {76, 54}};
        // Only white and greys are used, because the region's tint supplies the colour.
        Solid(p, [&](float x, float y) { return Polygon(x, y, r); }, Color::White(), Color(0.55f, 0.55f, 0.55f, 1),
              Color(0.25f, 0.25f, 0.25f, 1), 3);
    });
}

void Cloud() {
    Register("map_cloud", 224, 112, [](Canvas& p) {
        auto puff = [](float x, float y) {
            // One flat ellipse forms the base and three circles the puffs; taking the smallest
            // distance merges them into one outline without inner edges.
            float d = Ellipse(x, y, 112, 80, 96, 24);
            d = std::min(d, Circle(x, y, 70, 64, 30));
            d = std::min(d, Circle(x, y, 118, 50, 40));
            d = std::min(d, Circle(x, y, 160, 66, 28));
            return d;
        };
        // The alpha climbs from 0 at the outline to 0.95 where the distance reaches -6, which
        // gives the cloud its soft edge.
        p.Layer(puff, [](float, float v, float d) { return Color(1, 1, 1, 0.95f * eng::Clamp01(-d / 6)) * Mix(Color::White(), Color(0.86f, 0.9f, 0.96f, 1), v); });
    });
}

void Lake() {
    Register("map_lake", 224, 80, [](Canvas& p) {
        // The dark bank covers y 8 to 76 and the water y 10 to 70, so 2 pixels of bank show at the
        // top and 6 at the bottom.
        p.Fill([](float x, float y) { return Ellipse(x, y, 112, 42, 108, 34); }, Color(0.35f, 0.35f, 0.35f, 1));
        p.Layer([](float x, float y) { return Ellipse(x, y, 112, 40, 102, 30); },
                [](float, float v, float) { return Mix(Color::White(), Color(0.7f, 0.7f, 0.7f, 1), v); });
        for (int i = 0; i < 3; ++i)
            p.Fill([=](float x, float y) { return RoundBox(x, y, 80.0f + i * 36, 30.0f + i * 9, 16, 1.5f, 1.5f); }, Color(1, 1, 1, 0.8f));
    });
}

// A small pagoda: stone base, red pillars, two curved green roofs and a gold spire.
void Temple() {
    Register("map_temple", 160, 184, [](Canvas& p) {
        p.Fill([](float x, float y) { return RoundBox(x, y, 80, 172, 70, 10, 3); }, Color::Hex(0x8a8070));
        p.Fill([](float x, float y) { return RoundBox(x, y, 80, 140, 46, 24, 2); }, Color::Hex(0xb22a2a));
        p.Fill([](float x, float y) { return RoundBox(x, y, 80, 146, 12, 18, 2); }, Color::Hex(0x3a1010));
        p.Fill([](float x, float y) { return RoundBox(x, y, 80, 84, 32, 18, 2); }, Color::Hex(0xc03a30));
        // Gives the outline from the left eave over the top to the right eave. The points at 0.6
        // of the half width have risen only 0.3 of the height, below the straight line to the
        // ridge, which bends the slopes inwards.
        auto roof = [](float cx, float cy, float hw, float h) {
            return std::vector<Vec2>{{cx - hw, cy}, {cx - hw * 0.6f, cy - h * 0.3f}, {cx - hw * 0.25f, cy - h},
                                     {cx + hw * 0.25f, cy - h}, {cx + hw * 0.6f, cy - h * 0.3f}, {cx + hw, cy}};
        };
        const std::vector<Vec2> low = roof(80, 118, 74, 22), high = roof(80, 64, 56, 22);
        // The roofs are painted after the walls, so the low one, y 96 to 118, hides the foot of
        // the upper wall, which reaches down to 102.
        for (const auto* r : {&low, &high}) {
            p.Fill([&](float x, float y) { return Polygon(x, y, *r) - 3; }, Color::Hex(0x10261a));
            p.Layer([&](float x, float y) { return Polygon(x, y, *r); },
                    [](float, float v, float) { return Mix(Color::Hex(0x5ad08a), Color::Hex(0x1f7a4a), v * 3); });
        }
        p.Fill([](float x, float y) { return RoundBox(x, y, 80, 28, 3, 16, 1); }, Color::Hex(0xffc93c));
        p.Fill([](float x, float y) { return Circle(x, y, 80, 12, 6); }, Color::Hex(0xffe27a));
    });
}

// ---- tutorial ----

// A white glove pointing up with its index finger, outlined so it reads on any background.
void Hand() {
    Register("tutorial_hand", 128, 160, [](Canvas& p) {
        auto glove = [](float x, float y) {
            float d = RoundBox(x, y, 64, 104, 34, 34, 18);                 // palm
            // Each finger reaches into the palm, here from y 10 down to 90 with the palm starting
            // at 70, so the union gets one outline and no lines between the parts.
            d = std::min(d, RoundBox(x, y, 56, 50, 11, 40, 11));           // index finger
            d = std::min(d, RoundBox(x, y, 80, 80, 10, 18, 10));           // middle
            d = std::min(d, RoundBox(x, y, 98, 88, 9, 16, 9));             // ring
            d = std::min(d, RoundBox(x, y, 30, 102, 9, 20, 9));            // thumb
            d = std::min(d, RoundBox(x, y, 64, 146, 26, 12, 5));           // cuff
            return d;
        };
        p.Fill([&](float x, float y) { return glove(x - 3, y - 4) - 4; }, Color(0, 0, 0, 0.35f));
        p.Fill([&](float x, float y) { return glove(x, y) - 4; }, Color::Hex(0x1a1a2a));
        p.Layer(glove, [](float u, float v, float) { return Mix(Color::White(), Color::Hex(0xd8dcea), u * 0.6f + v * 0.3f); });
        // Two pixels smaller than the cuff on each side and painted last, so a light edge stays
        // around the orange band.
        p.Fill([](float x, float y) { return RoundBox(x, y, 64, 146, 24, 10, 4); }, Color::Hex(0xff9a1f));
    });
}

// The glowing frame drawn around a highlighted control (sliced).
void Frame() {
    // The corners of both bands stop curving within 26 pixels of the edge, inside the slice border
    // of 36 passed at the end, so stretching the frame does not distort them.
    Register("tutorial_frame", 96, 96, [](Canvas& p) {
        p.Layer([](float x, float y) { return std::fabs(RoundBox(x, y, 48, 48, 40, 40, 18)) - 4; },
                [](float, float, float) { return Color::Hex(0xffe27a); });
        p.Layer([](float x, float y) { return std::fabs(RoundBox(x, y, 48, 48, 40, 40, 18)) - 10; },
                [](float, float, float d) { return Color(1, 0.85f, 0.3f, 0.35f * eng::Clamp01(-d / 6)); });
    }, 36);
}

// A rounded speech bubble with a small tail at the bottom left (sliced).
void Bubble() {
    Register("tutorial_bubble", 128, 112, [](Canvas& p) {
        auto body = [](float x, float y) {
            // The tail's top at y 80 lies inside the body, which ends at 84, so the two join
            // without a seam. It is also where the lower slice border of 32 begins in a height of
            // 112, so a taller bubble does not stretch the tail.
            const std::vector<Vec2> tail = {{26, 80}, {48, 80}, {20, 108}};
            return std::min(RoundBox(x, y, 64, 44, 60, 40, 22), Polygon(x, y, tail));
        };
        p.Fill([&](float x, float y) { return body(x, y) - 3; }, Color::Hex(0x1a2350));
        p.Layer(body, [](float, float v, float) { return Mix(Color::White(), Color::Hex(0xe4eaff), v); });
    }, 32);
}

}  // namespace

// The rows are filled by position, so their values follow the order of MapTheme's members, and
// reordering those would silently swap colours. The table is built on the first call and lives on,
// so the reference stays valid.
const std::array<MapTheme, 7>& MapThemes() {
    static const std::array<MapTheme, 7> themes = {{
        {Color::Hex(0x5fb4ff), Color::Hex(0xd4f0ff), Color::Hex(0x8aa0c8), Color::Hex(0x6cc24a), Color::Hex(0x8ad05a),
         Color::Hex(0x2f8a3a), Color::Hex(0x4ab4ff), Color::White(), true, true},
        {Color::Hex(0xff8a5a), Color::Hex(0xffe0a0), Color::Hex(0x9a5a7a), Color::Hex(0x6a9a3a), Color::Hex(0x9ab84a),
         Color::Hex(0x3a7a2a), Color::Hex(0x6ab0d0), Color::Hex(0xffe8d8), false, true},
        {Color::Hex(0x6ac0ff), Color::Hex(0xfff0c8), Color::Hex(0xc06a3a), Color::Hex(0xd8984a), Color::Hex(0xf0c070),
         Color::Hex(0x7a9a3a), Color::Hex(0x3aa0c8), Color::White(), false, false},
        {Color::Hex(0x8aaae8), Color::Hex(0xf2f8ff), Color::Hex(0x7a90c0), Color::Hex(0xd0e2f4), Color::Hex(0xf0f6fc),
         Color::Hex(0x2a5a4a), Color::Hex(0x9ad8f0), Color::White(), true, true},
        {Color::Hex(0x2a1224), Color::Hex(0xd0502a), Color::Hex(0x3a2628), Color::Hex(0x6a3a30), Color::Hex(0x5a3a34),
         Color::Hex(0x3a2a24), Color::Hex(0xff7a1a), Color::Hex(0x8a6a6a), false, false},
        {Color::Hex(0x0c1238), Color::Hex(0x5a4a9a), Color::Hex(0x1e2a50), Color::Hex(0x2e4070), Color::Hex(0x3e5078),
         Color::Hex(0x1e4a4a), Color::Hex(0x6a8aff), Color::Hex(0x9aa8d8), false, true},
        {Color::Hex(0xffc860), Color::Hex(0xfff8e4), Color::Hex(0xe8c890), Color::Hex(0xfff4dc), Color::Hex(0xfffaf0),
         Color::Hex(0xe0b040), Color::Hex(0xffe9a0), Color::White(), false, true},
    }};
    return themes;
}

void EnsureStoryArt() {
    // Stands before the test below, so it runs at every call, also when the sprites are already
    // registered.
    eng::ui::EnsureTheme();
    StoryArtMade& made = eng::Runtime::Current().Slot<StoryArtMade>();
    // Later calls in the same runtime stop here, so a screen can call this at each opening without
    // registering anything twice.
    if (made.made) return;
    made.made = true;
    NodeBase();
    NodeFace();
    BossFrame();
    Pin();
    Check();
    Notice();
    Sky();
    Ground();
    Hill();
    Mountain();
    Tree();
    Rock();
    Cloud();
    Lake();
    Temple();
    Hand();
    Frame();
    Bubble();
}

}  // namespace modes
