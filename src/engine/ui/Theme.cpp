/*
 * Draws the interface's stock sprites from signed-distance shapes and registers them by name, with
 * a game's own look added on top. Two lifetimes meet here: the look is one static shared by the
 * whole process, while the "already made" flag sits in a slot of the current Runtime, so a second
 * engine registers its sprites again from the same look. Lookups go through ThemeSprite, which
 * runs EnsureTheme before searching. A look must therefore be set before the first lookup if its
 * makeSprites is to run for that engine.
 */
#include "engine/ui/Theme.h"

#include <cmath>

#include "engine/core/Runtime.h"

namespace eng::ui {

namespace {
// Kept per Runtime rather than as a static, so that one engine's registration does not suppress
// another's.
struct ThemeMade {
    bool made = false;
};

// A function-local static is built on first use, so the default look (white text, no icons) exists
// even when SetThemeArt was not called.
ThemeArt& Art() {
    static ThemeArt art;
    return art;
}
}  // namespace

std::vector<Vec2> StarPoints(float cx, float cy, float outer, float inner) {
    std::vector<Vec2> s;
    for (int i = 0; i < 10; ++i) {
        // Ten corners lie 36 degrees apart, starting at -90 degrees, which is up because y grows
        // downwards. Even indices take the outer radius: i = 0 gives (cx, cy - outer), i = 1 lies
        // at -54 degrees on the inner one.
        float a = -kPi / 2 + i * kPi / 5, r = (i % 2) ? inner : outer;
        s.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return s;
}


std::unique_ptr<Sprite> MakePanel(Color top, Color bottom, Color rim, float radius, float rimW, bool lip) {
    constexpr int S = 96;
    // The parameters are captured by value, so the drawing code stays valid after MakePanel has
    // returned.
    return ArtCanvas::Later(S, S, [=](ArtCanvas& p) {
        float hw = S / 2.0f - 1, hh = S / 2.0f - 1;
        if (lip) {
            p.Fill([&](float x, float y) { return RoundBox(x, y, S / 2.0f, S / 2.0f, hw, hh, radius); }, bottom * 0.55f + Color(0, 0, 0, 0.45f));
            // The body is moved up by 3 and its half height cut by 3, so its top edge stays at 1
            // while its bottom rises from 95 to 89. The 6 units of darker base left uncovered form
            // the lip; the rim colour plays no part in this branch.
            p.Layer([&](float x, float y) { return RoundBox(x, y, S / 2.0f, S / 2.0f - 3, hw, hh - 3, radius); },
                    [&](float, float v, float) { return Mix(top, bottom, v); });
        } else {
            p.Fill([&](float x, float y) { return RoundBox(x, y, S / 2.0f, S / 2.0f, hw, hh, radius); }, rim);
            // Taking rimW off the radius as well as the half sizes keeps the inner corners
            // concentric with the outer ones, so the rim has an even width around the bends.
            p.Layer([&](float x, float y) { return RoundBox(x, y, S / 2.0f, S / 2.0f, hw - rimW, hh - rimW, radius - rimW); },
                    [&](float, float v, float) { return Mix(top, bottom, v); });
        }
        // Glossy top band.
        p.Layer([&](float x, float y) { return RoundBox(x, y, S / 2.0f, S * 0.27f, hw - rimW - 3, S * 0.17f, radius * 0.7f); },
                [&](float, float v, float) { return Color(1, 1, 1, 0.16f * (1 - v * 2.2f)); });
    }, radius + rimW + 4);
}

void SetThemeArt(ThemeArt art) { Art() = std::move(art); }

Color DefaultTextColor() { return Art().text; }

// The flag is set before anything is registered, so a makeSprites that itself calls ThemeSprite
// returns from the nested call at once instead of recursing.
void EnsureTheme() {
    auto& made = Runtime::Current().Slot<ThemeMade>();
    if (made.made) return;
    made.made = true;
    {
        Sprite::Register("white", ArtCanvas::Later(4, 4, [](ArtCanvas& p) {
            // A constant negative distance counts every pixel as inside the shape, which fills the
            // whole square.
            p.Fill([](float, float) { return -1.0f; }, Color::White());
        }, 0));
    }
    {
        Sprite::Register("circle", ArtCanvas::Later(128, 128, [](ArtCanvas& p) {
            p.Fill([](float x, float y) { return Circle(x, y, 64, 64, 62); }, Color::White());
        }));
    }
    {
        Sprite::Register("ring", ArtCanvas::Later(128, 128, [](ArtCanvas& p) {
            // The absolute distance to a circle of radius 56, less 6, is negative between radii 50
            // and 62, which makes a band whose outer edge matches "circle".
            p.Fill([](float x, float y) { return std::fabs(Circle(x, y, 64, 64, 56)) - 6; }, Color::White());
        }));
    }
    {
        Sprite::Register("glow", ArtCanvas::Later(128, 128, [](ArtCanvas& p) {
            p.Layer([](float x, float y) { return Circle(x, y, 64, 64, 63); },
                    [](float, float, float d) { float t = Clamp01(-d / 63); return Color(1, 1, 1, t * t); });
        }));
    }
    {
        Sprite::Register("shadow", ArtCanvas::Later(64, 64, [](ArtCanvas& p) {
            p.Layer([](float x, float y) { return RoundBox(x, y, 32, 32, 31, 31, 24); },
                    [](float, float, float d) { float t = Clamp01(-d / 24); return Color(0, 0, 0, 0.5f * t); });
        }, 26));
    }
    {  // on-screen controls
        Sprite::Register("joystick_base", ArtCanvas::Later(256, 256, [](ArtCanvas& p) {
            p.Layer([](float x, float y) { return Circle(x, y, 128, 128, 124); },
                    [](float, float, float d) { return Color(0.55f, 0.7f, 1, 0.1f + 0.25f * Clamp01(1 + d / 40)); });
            p.Fill([](float x, float y) { return std::fabs(Circle(x, y, 128, 128, 120)) - 3; }, Color(0.75f, 0.85f, 1, 0.7f));
            for (int i = 0; i < 4; ++i) {
                float a = i * kPi / 2;
                float cx = 128 + std::cos(a) * 96, cy = 128 + std::sin(a) * 96;
                Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
                // An arrowhead pointing outwards: d is the outward direction and n its
                // perpendicular. For i = 0 the corners are (236, 128), (224, 140) and (224, 116).
                std::vector<Vec2> tri = {{cx + d.x * 12, cy + d.y * 12}, {cx + n.x * 12, cy + n.y * 12}, {cx - n.x * 12, cy - n.y * 12}};
                p.Fill([&](float x, float y) { return Polygon(x, y, tri); }, Color(0.85f, 0.92f, 1, 0.6f));
            }
        }));
        Sprite::Register("joystick_knob", ArtCanvas::Later(128, 128, [](ArtCanvas& k) {
            k.Fill([](float x, float y) { return Circle(x, y, 64, 66, 60); }, Color(0.05f, 0.1f, 0.3f, 0.6f));
            k.Layer([](float x, float y) { return Circle(x, y, 64, 62, 58); },
                    [](float, float v, float) { return Mix(Color::Hex(0xEAF2FF), Color::Hex(0x7E9BE0), v); });
            k.Layer([](float x, float y) { return Circle(x, y, 54, 44, 24); },
                    [](float, float, float d) { return Color(1, 1, 1, 0.5f * Clamp01(-d / 24)); });
        }));
        Sprite::Register("round_button", ArtCanvas::Later(160, 160, [](ArtCanvas& b) {
            b.Fill([](float x, float y) { return Circle(x, y, 80, 84, 76); }, Color(0, 0, 0, 0.45f));
            b.Layer([](float x, float y) { return Circle(x, y, 80, 78, 74); },
                    [](float, float v, float) { return Mix(Color(1, 1, 1, 1), Color(0.72f, 0.72f, 0.78f, 1), v); });
            b.Fill([](float x, float y) { return std::fabs(Circle(x, y, 80, 78, 66)) - 2.5f; }, Color(1, 1, 1, 0.55f));
            b.Layer([](float x, float y) { return Circle(x, y, 62, 52, 34); },
                    [](float, float, float d) { return Color(1, 1, 1, 0.45f * Clamp01(-d / 34)); });
        }));
    }
    // Calling an empty std::function throws, so a look without makeSprites has to be skipped.
    if (Art().makeSprites) Art().makeSprites();
}

Sprite* ThemeSprite(const std::string& name) {
    EnsureTheme();
    return Sprite::Find(name);
}

Sprite* InlineSprite(int index) {
    const auto& names = Art().inlineSprites;
    // Text runs use -1 for "no icon", which ends here as null, as does an index past the list:
    // with three names, 4 gives null.
    if (index < 0 || size_t(index) >= names.size() || names[size_t(index)].empty()) return nullptr;
    return ThemeSprite(names[size_t(index)]);
}

}  // namespace eng::ui
