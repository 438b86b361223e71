#include "engine/ui/Theme.h"

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/SdfCanvas.h"

namespace eng::ui {

namespace {
using Px = SdfCanvas;

struct ThemeMade {
    bool made = false;
};

// A rounded panel: gradient body, rim, a soft top highlight. Sliced with borders of radius + rim.
std::unique_ptr<Sprite> MakePanel(Color top, Color bottom, Color rim, float radius, float rimW, bool lip) {
    const int S = 96;
    Px p(S, S);
    float hw = S / 2.0f - 1, hh = S / 2.0f - 1;
    if (lip) {  // a darker base under the body: the pressable 3D look of mobile buttons
        p.Fill([&](float x, float y) { return RoundBox(x, y, S / 2.0f, S / 2.0f, hw, hh, radius); }, bottom * 0.55f + Color(0, 0, 0, 0.45f));
        p.Layer([&](float x, float y) { return RoundBox(x, y, S / 2.0f, S / 2.0f - 3, hw, hh - 3, radius); },
                [&](float, float v, float) { return Mix(top, bottom, v); });
    } else {
        p.Fill([&](float x, float y) { return RoundBox(x, y, S / 2.0f, S / 2.0f, hw, hh, radius); }, rim);
        p.Layer([&](float x, float y) { return RoundBox(x, y, S / 2.0f, S / 2.0f, hw - rimW, hh - rimW, radius - rimW); },
                [&](float, float v, float) { return Mix(top, bottom, v); });
    }
    // Glossy top band.
    p.Layer([&](float x, float y) { return RoundBox(x, y, S / 2.0f, S * 0.27f, hw - rimW - 3, S * 0.17f, radius * 0.7f); },
            [&](float, float v, float) { return Color(1, 1, 1, 0.16f * (1 - v * 2.2f)); });
    return p.Make(radius + rimW + 4);
}
}  // namespace

void EnsureTheme() {
    auto& made = Runtime::Current().Slot<ThemeMade>();
    if (made.made) return;
    made.made = true;
    using namespace palette;
    {
        Px p(4, 4);
        p.Fill([](float, float) { return -1.0f; }, Color::White());
        Sprite::Register("white", p.Make(0));
    }
    Sprite::Register("panel", MakePanel(Color::Hex(0x2B3A80), Color::Hex(0x161E48), Color::Hex(0x6C8EF0), 22, 3, false));
    Sprite::Register("panel_light", MakePanel(Color::Hex(0x4A5FC4), Color::Hex(0x2D3A8A), Color::Hex(0xA8C2FF), 18, 3, false));
    Sprite::Register("header", MakePanel(Color::Hex(0xFFB347), Color::Hex(0xE0661A), Color::Hex(0xFFE0A0), 18, 3, false));
    Sprite::Register("pill", MakePanel(Color::Hex(0x0B1030), Color::Hex(0x1A2352), Color::Hex(0x3A4C9A), 44, 3, false));
    Sprite::Register("button_orange", MakePanel(Color::Hex(0xFFC24A), Color::Hex(0xF06A12), Color(), 26, 0, true));
    Sprite::Register("button_blue", MakePanel(Color::Hex(0x6FD0FF), Color::Hex(0x2F63E8), Color(), 26, 0, true));
    Sprite::Register("button_green", MakePanel(Color::Hex(0x9BF06A), Color::Hex(0x1FA84A), Color(), 26, 0, true));
    Sprite::Register("button_grey", MakePanel(Color::Hex(0xB8BED6), Color::Hex(0x6A7194), Color(), 26, 0, true));
    {
        Px p(128, 128);
        p.Fill([](float x, float y) { return Circle(x, y, 64, 64, 62); }, Color::White());
        Sprite::Register("circle", p.Make());
    }
    {
        Px p(128, 128);
        p.Fill([](float x, float y) { return std::fabs(Circle(x, y, 64, 64, 56)) - 6; }, Color::White());
        Sprite::Register("ring", p.Make());
    }
    {
        Px p(128, 128);
        p.Layer([](float x, float y) { return Circle(x, y, 64, 64, 63); },
                [](float, float, float d) { float t = Clamp01(-d / 63); return Color(1, 1, 1, t * t); });
        Sprite::Register("glow", p.Make());
    }
    {
        Px p(64, 64);
        p.Layer([](float x, float y) { return RoundBox(x, y, 32, 32, 31, 31, 24); },
                [](float, float, float d) { float t = Clamp01(-d / 24); return Color(0, 0, 0, 0.5f * t); });
        Sprite::Register("shadow", p.Make(26));
    }
    {  // gold coin
        Px p(128, 128);
        p.Fill([](float x, float y) { return Circle(x, y, 64, 68, 58); }, Color::Hex(0xB8660A));
        p.Layer([](float x, float y) { return Circle(x, y, 64, 62, 58); },
                [](float u, float v, float) { return Mix(Color::Hex(0xFFF08A), Color::Hex(0xF0A01E), (u + v) * 0.6f); });
        p.Layer([](float x, float y) { return std::fabs(Circle(x, y, 64, 62, 42)) - 4; },
                [](float, float, float) { return Color::Hex(0xD98A12); });
        std::vector<Vec2> star;
        for (int i = 0; i < 10; ++i) {
            float a = -kPi / 2 + i * kPi / 5, r = (i % 2) ? 13.0f : 28.0f;
            star.push_back({64 + std::cos(a) * r, 63 + std::sin(a) * r});
        }
        p.Fill([&](float x, float y) { return Polygon(x, y, star); }, Color::Hex(0xFFF6C0));
        p.Layer([](float x, float y) { return Circle(x, y, 44, 38, 14); },
                [](float, float, float d) { return Color(1, 1, 1, 0.55f * Clamp01(-d / 14)); });
        Sprite::Register("coin", p.Make());
    }
    {  // diamond
        Px p(128, 128);
        std::vector<Vec2> outer = {{24, 44}, {44, 20}, {84, 20}, {104, 44}, {64, 110}};
        p.Layer([&](float x, float y) { return Polygon(x, y, outer) - 3; }, [](float, float, float) { return Color::Hex(0x1B3F9A); });
        p.Layer([&](float x, float y) { return Polygon(x, y, outer); },
                [](float u, float v, float) { return Mix(Color::Hex(0xB8F6FF), Color::Hex(0x2C8CF0), v * 1.1f - u * 0.2f); });
        std::vector<Vec2> table = {{24, 44}, {44, 20}, {84, 20}, {104, 44}};
        p.Fill([&](float x, float y) { return Polygon(x, y, table); }, Color(0.85f, 0.98f, 1, 0.9f));
        std::vector<Vec2> facetL = {{24, 44}, {50, 44}, {64, 110}};
        p.Fill([&](float x, float y) { return Polygon(x, y, facetL); }, Color(1, 1, 1, 0.25f));
        std::vector<Vec2> facetR = {{78, 44}, {104, 44}, {64, 110}};
        p.Fill([&](float x, float y) { return Polygon(x, y, facetR); }, Color(0, 0.1f, 0.4f, 0.25f));
        std::vector<Vec2> spark = {{44, 24}, {52, 24}, {40, 40}, {32, 40}};
        p.Fill([&](float x, float y) { return Polygon(x, y, spark); }, Color(1, 1, 1, 0.8f));
        Sprite::Register("diamond", p.Make());
    }
    auto starShape = [](float cx, float cy, float r1, float r2) {
        std::vector<Vec2> s;
        for (int i = 0; i < 10; ++i) {
            float a = -kPi / 2 + i * kPi / 5, r = (i % 2) ? r2 : r1;
            s.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
        }
        return s;
    };
    {
        Px p(128, 128);
        auto s = starShape(64, 68, 60, 27);
        p.Layer([&](float x, float y) { return Polygon(x, y, s) - 4; }, [](float, float, float) { return Color::Hex(0xB85A00); });
        p.Layer([&](float x, float y) { return Polygon(x, y, s); },
                [](float, float v, float) { return Mix(Color::Hex(0xFFF39A), Color::Hex(0xFFA81E), v); });
        auto in = starShape(64, 64, 30, 13);
        p.Fill([&](float x, float y) { return Polygon(x, y, in); }, Color(1, 1, 1, 0.35f));
        Sprite::Register("star", p.Make());
        Px q(128, 128);
        q.Layer([&](float x, float y) { return Polygon(x, y, s) - 4; }, [](float, float, float) { return Color::Hex(0x0C1230); });
        q.Fill([&](float x, float y) { return Polygon(x, y, s); }, Color::Hex(0x2E3866));
        Sprite::Register("star_empty", q.Make());
    }
    {  // lock
        Px p(128, 128);
        p.Fill([](float x, float y) { return std::max(std::fabs(Circle(x, y, 64, 50, 26)) - 8, y - 56); }, Color::Hex(0xC8D0E8));
        p.Layer([](float x, float y) { return RoundBox(x, y, 64, 82, 40, 32, 10); },
                [](float, float v, float) { return Mix(Color::Hex(0xFFD76A), Color::Hex(0xE08A10), (v - 0.4f) * 2); });
        p.Fill([](float x, float y) { return std::min(Circle(x, y, 64, 76, 9), RoundBox(x, y, 64, 92, 4, 12, 3)); }, Color::Hex(0x5A3200));
        Sprite::Register("lock", p.Make());
    }
    {  // fighter silhouette: head, spiky hair, shoulders
        Px p(128, 128);
        std::vector<Vec2> hair = {{34, 50}, {40, 16}, {52, 34}, {60, 6}, {70, 30}, {86, 10}, {88, 36}, {100, 28}, {94, 56}};
        auto body = [&](float x, float y) {
            float head = Circle(x, y, 64, 50, 26);
            float torso = RoundBox(x, y, 64, 120, 50, 30, 26);
            return std::min(std::min(head, torso), Polygon(x, y, hair));
        };
        p.Fill(body, Color::White());
        Sprite::Register("silhouette", p.Make());
    }
    {  // on-screen controls
        Px p(256, 256);
        p.Layer([](float x, float y) { return Circle(x, y, 128, 128, 124); },
                [](float, float, float d) { return Color(0.55f, 0.7f, 1, 0.1f + 0.25f * Clamp01(1 + d / 40)); });
        p.Fill([](float x, float y) { return std::fabs(Circle(x, y, 128, 128, 120)) - 3; }, Color(0.75f, 0.85f, 1, 0.7f));
        for (int i = 0; i < 4; ++i) {
            float a = i * kPi / 2;
            float cx = 128 + std::cos(a) * 96, cy = 128 + std::sin(a) * 96;
            Vec2 d{std::cos(a), std::sin(a)}, n{-d.y, d.x};
            std::vector<Vec2> tri = {{cx + d.x * 12, cy + d.y * 12}, {cx + n.x * 12, cy + n.y * 12}, {cx - n.x * 12, cy - n.y * 12}};
            p.Fill([&](float x, float y) { return Polygon(x, y, tri); }, Color(0.85f, 0.92f, 1, 0.6f));
        }
        Sprite::Register("joystick_base", p.Make());
        Px k(128, 128);
        k.Fill([](float x, float y) { return Circle(x, y, 64, 66, 60); }, Color(0.05f, 0.1f, 0.3f, 0.6f));
        k.Layer([](float x, float y) { return Circle(x, y, 64, 62, 58); },
                [](float, float v, float) { return Mix(Color::Hex(0xEAF2FF), Color::Hex(0x7E9BE0), v); });
        k.Layer([](float x, float y) { return Circle(x, y, 54, 44, 24); },
                [](float, float, float d) { return Color(1, 1, 1, 0.5f * Clamp01(-d / 24)); });
        Sprite::Register("joystick_knob", k.Make());
        Px b(160, 160);
        b.Fill([](float x, float y) { return Circle(x, y, 80, 84, 76); }, Color(0, 0, 0, 0.45f));
        b.Layer([](float x, float y) { return Circle(x, y, 80, 78, 74); },
                [](float, float v, float) { return Mix(Color(1, 1, 1, 1), Color(0.72f, 0.72f, 0.78f, 1), v); });
        b.Fill([](float x, float y) { return std::fabs(Circle(x, y, 80, 78, 66)) - 2.5f; }, Color(1, 1, 1, 0.55f));
        b.Layer([](float x, float y) { return Circle(x, y, 62, 52, 34); },
                [](float, float, float d) { return Color(1, 1, 1, 0.45f * Clamp01(-d / 34)); });
        Sprite::Register("round_button", b.Make());
    }
}

Sprite* ThemeSprite(const std::string& name) {
    EnsureTheme();
    return Sprite::Find(name);
}

Sprite* InlineSprite(int index) {
    switch (index) {
        case 0: return ThemeSprite("star");
        case 1: return ThemeSprite("lock");
        case 2:
        case 4: return ThemeSprite("coin");
        case 3:
        case 5: return ThemeSprite("diamond");
        default: return nullptr;
    }
}

}  // namespace eng::ui
