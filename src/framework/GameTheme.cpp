/*
 * Draws the game's sprites and hands them to the engine's theme. InstallGameTheme does not draw:
 * it passes the sprite function, the inline icon names and the text colour in one ThemeArt record.
 * The sprite function registers panels and buttons from MakePanel, and icons as drawing callbacks
 * given to ArtCanvas::Later. Each callback paints from back to front, with shapes given as
 * distance functions that are negative inside. So std::min joins two shapes, std::max keeps their
 * overlap, and subtracting a number grows the outline by that much.
 */
#include "framework/GameTheme.h"

#include <cmath>
#include <vector>

#include "engine/ui/Theme.h"

namespace framework {

namespace {
using eng::Clamp01;
using eng::Color;
using eng::Sprite;
using eng::Vec2;
using eng::ui::ArtCanvas;
using eng::ui::Circle;
using eng::ui::MakePanel;
using eng::ui::Mix;
using eng::ui::Polygon;
using eng::ui::RoundBox;
using eng::ui::StarPoints;

void MakeGameSprites() {
    Sprite::Register("panel", MakePanel(Color::Hex(0x2B3A80), Color::Hex(0x161E48), Color::Hex(0x6C8EF0), 22, 3, false));
    Sprite::Register("panel_light", MakePanel(Color::Hex(0x4A5FC4), Color::Hex(0x2D3A8A), Color::Hex(0xA8C2FF), 18, 3, false));
    Sprite::Register("header", MakePanel(Color::Hex(0xFFB347), Color::Hex(0xE0661A), Color::Hex(0xFFE0A0), 18, 3, false));
    Sprite::Register("pill", MakePanel(Color::Hex(0x0B1030), Color::Hex(0x1A2352), Color::Hex(0x3A4C9A), 44, 3, false));
    Sprite::Register("button_orange", MakePanel(Color::Hex(0xFFC24A), Color::Hex(0xF06A12), Color(), 26, 0, true));
    Sprite::Register("button_blue", MakePanel(Color::Hex(0x6FD0FF), Color::Hex(0x2F63E8), Color(), 26, 0, true));
    Sprite::Register("button_green", MakePanel(Color::Hex(0x9BF06A), Color::Hex(0x1FA84A), Color(), 26, 0, true));
    Sprite::Register("button_grey", MakePanel(Color::Hex(0xB8BED6), Color::Hex(0x6A7194), Color(), 26, 0, true));
    {  // gold coin
        Sprite::Register("coin", ArtCanvas::Later(128, 128, [](ArtCanvas& p) {
            // The y axis points down, so this darker disc sits 6 below the face of equal radius,
            // and a crescent of it stays visible as the coin's lower edge.
            p.Fill([](float x, float y) { return Circle(x, y, 64, 68, 58); }, Color::Hex(0xB8660A));
            p.Layer([](float x, float y) { return Circle(x, y, 64, 62, 58); },
                    [](float u, float v, float) { return Mix(Color::Hex(0xFFF08A), Color::Hex(0xF0A01E), (u + v) * 0.6f); });
            // The absolute distance to a circle of radius 42, less 4, is negative between radii 38
            // and 46, which makes a ring 8 wide.
            p.Layer([](float x, float y) { return std::fabs(Circle(x, y, 64, 62, 42)) - 4; },
                    [](float, float, float) { return Color::Hex(0xD98A12); });
            // The shape below captures this local by reference, so it may be evaluated only while
            // this callback runs. The same holds for the other point lists.
            std::vector<Vec2> star = StarPoints(64, 63, 28, 13);
            p.Fill([&](float x, float y) { return Polygon(x, y, star); }, Color::Hex(0xFFF6C0));
            p.Layer([](float x, float y) { return Circle(x, y, 44, 38, 14); },
                    [](float, float, float d) { return Color(1, 1, 1, 0.55f * Clamp01(-d / 14)); });
        }));
    }
    {  // diamond
        Sprite::Register("diamond", ArtCanvas::Later(128, 128, [](ArtCanvas& p) {
            std::vector<Vec2> outer = {{24, 44}, {44, 20}, {84, 20}, {104, 44}, {64, 110}};
            // The same polygon grown by 3 goes underneath, so that a dark border is left around
            // the next layer.
            p.Layer([&](float x, float y) { return Polygon(x, y, outer) - 3; }, [](float, float, float) { return Color::Hex(0x1B3F9A); });
            p.Layer([&](float x, float y) { return Polygon(x, y, outer); },
                    [](float u, float v, float) { return Mix(Color::Hex(0xB8F6FF), Color::Hex(0x2C8CF0), v * 1.1f - u * 0.2f); });
            // The outer polygon without its bottom tip, which leaves the part above y = 44.
            std::vector<Vec2> table = {{24, 44}, {44, 20}, {84, 20}, {104, 44}};
            p.Fill([&](float x, float y) { return Polygon(x, y, table); }, Color(0.85f, 0.98f, 1, 0.9f));
            // The two facets take x 24 to 50 and 78 to 104 along y = 44 and meet at the tip. The
            // left one is lightened and the right one darkened, while the middle keeps the
            // gradient.
            std::vector<Vec2> facetL = {{24, 44}, {50, 44}, {64, 110}};
            p.Fill([&](float x, float y) { return Polygon(x, y, facetL); }, Color(1, 1, 1, 0.25f));
            std::vector<Vec2> facetR = {{78, 44}, {104, 44}, {64, 110}};
            p.Fill([&](float x, float y) { return Polygon(x, y, facetR); }, Color(0, 0.1f, 0.4f, 0.25f));
            std::vector<Vec2> spark = {{44, 24}, {52, 24}, {40, 40}, {32, 40}};
            p.Fill([&](float x, float y) { return Polygon(x, y, spark); }, Color(1, 1, 1, 0.8f));
        }));
    }
    {
        Sprite::Register("star", ArtCanvas::Later(128, 128, [](ArtCanvas& p) {
            auto s = StarPoints(64, 68, 60, 27);
            p.Layer([&](float x, float y) { return Polygon(x, y, s) - 4; }, [](float, float, float) { return Color::Hex(0xB85A00); });
            p.Layer([&](float x, float y) { return Polygon(x, y, s); },
                    [](float, float v, float) { return Mix(Color::Hex(0xFFF39A), Color::Hex(0xFFA81E), v); });
            auto in = StarPoints(64, 64, 30, 13);
            p.Fill([&](float x, float y) { return Polygon(x, y, in); }, Color(1, 1, 1, 0.35f));
        }));
        Sprite::Register("star_empty", ArtCanvas::Later(128, 128, [](ArtCanvas& q) {
            // Same points and border as "star", so the two sprites line up when one replaces the
            // other.
            auto s = StarPoints(64, 68, 60, 27);
            q.Layer([&](float x, float y) { return Polygon(x, y, s) - 4; }, [](float, float, float) { return Color::Hex(0x0C1230); });
            q.Fill([&](float x, float y) { return Polygon(x, y, s); }, Color::Hex(0x2E3866));
        }));
    }
    {  // lock
        Sprite::Register("lock", ArtCanvas::Later(128, 128, [](ArtCanvas& p) {
            // The arch: a circle outline of radius 26 widened by 8 each way covers radii 18 to 34,
            // and the maximum with y - 56 cuts off everything below y = 56. It comes first because
            // the body is painted over its ends.
            p.Fill([](float x, float y) { return std::max(std::fabs(Circle(x, y, 64, 50, 26)) - 8, y - 56); }, Color::Hex(0xC8D0E8));
            p.Layer([](float x, float y) { return RoundBox(x, y, 64, 82, 40, 32, 10); },
                    [](float, float v, float) { return Mix(Color::Hex(0xFFD76A), Color::Hex(0xE08A10), (v - 0.4f) * 2); });
            // The keyhole is a round hole joined with a narrow slot below it.
            p.Fill([](float x, float y) { return std::min(Circle(x, y, 64, 76, 9), RoundBox(x, y, 64, 92, 4, 12, 3)); }, Color::Hex(0x5A3200));
        }));
    }
    {  // fighter silhouette: head, spiky hair, shoulders
        Sprite::Register("silhouette", ArtCanvas::Later(128, 128, [](ArtCanvas& p) {
            std::vector<Vec2> hair = {{34, 50}, {40, 16}, {52, 34}, {60, 6}, {70, 30}, {86, 10}, {88, 36}, {100, 28}, {94, 56}};
            // Head, shoulders and hair are joined into one distance and filled once, so no edges
            // show where they overlap.
            auto body = [&](float x, float y) {
                float head = Circle(x, y, 64, 50, 26);
                float torso = RoundBox(x, y, 64, 120, 50, 30, 26);
                return std::min(std::min(head, torso), Polygon(x, y, hair));
            };
            p.Fill(body, Color::White());
        }));
    }
}
}  // namespace

void InstallGameTheme() {
    eng::ui::ThemeArt art;
    art.makeSprites = MakeGameSprites;
    // An icon's number is its position here, so inserting or reordering names changes the icons in
    // existing texts.
    art.inlineSprites = {"star", "lock", "coin", "diamond", "coin", "diamond"};
    art.text = palette::TextLight;
    eng::ui::SetThemeArt(std::move(art));
}

}  // namespace framework
