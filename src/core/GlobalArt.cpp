/*
 * Paints the game's icons, piles, badges, words and arena thumbnails from signed-distance shapes
 * and registers them as sprites under fixed names. Ensure is the entry point: on its first call
 * per runtime it runs MakeAll, and later calls only add thumbnails. The painters are closures
 * handed to Canvas::Later, so whatever they need must be copied into them. The list getters paint
 * nothing: they look the names up again, so Ensure has to run first and a renamed sprite must
 * change in both places.
 */
#include "core/GlobalArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/SdfCanvas.h"
#include "engine/ui/Theme.h"

namespace core {

namespace art {

// Distances are negative inside a shape, so subtracting rimW grows it outward. With rimW 4, a
// point 3 px outside the body gives 3 - 4 = -1 and belongs to the rim. The rim is filled first
// because the body then covers its inner part; in the reverse order the rim colour would hide the
// gradient.
void Solid(eng::ui::SdfCanvas& p, const eng::ui::SdfCanvas::Sdf& sdf, eng::Color top, eng::Color bottom,
           eng::Color rim, float rimW) {
    p.Fill([&](float x, float y) { return sdf(x, y) - rimW; }, rim);
    p.Layer(sdf, [&](float, float v, float) { return eng::ui::Mix(top, bottom, v); });
}

// Opacity falls linearly from the centre to the edge: at the centre d is -r and the factor is 1,
// halfway out it is 0.5, at the edge 0. r must not be zero, since it divides.
void Gloss(eng::ui::SdfCanvas& p, float cx, float cy, float r, float a) {
    p.Layer([=](float x, float y) { return eng::ui::Circle(x, y, cx, cy, r); },
            [=](float, float, float d) { return eng::Color(1, 1, 1, a * eng::Clamp01(-d / r)); });
}

}  // namespace art

namespace {

using art::Gloss;
using art::Solid;

using eng::Color;
using eng::Vec2;
using eng::ui::Circle;
using eng::ui::Mix;
using eng::ui::Polygon;
using eng::ui::RoundBox;
using Canvas = eng::ui::SdfCanvas;

// Kept in a runtime slot, so a new runtime starts unpainted. maps is the number of thumbnails
// registered so far and therefore also the index of the next one to add.
struct ArtMade {
    bool made = false;
    int maps = 0;
};

// Walks points * 2 vertices around the centre in steps of pi / points, with even ones on radius r1
// and odd ones on r2. It starts at -pi / 2, which is straight up because y grows downward.
// StarPoints(64, 66, 34, 15) begins at (64, 32) and goes on to about (72.8, 53.9), 36 degrees
// further. A points value of 0 gives an empty list, as the dividing loop body never runs.
std::vector<Vec2> StarPoints(float cx, float cy, float r1, float r2, int points = 5) {
    std::vector<Vec2> s;
    for (int i = 0; i < points * 2; ++i) {
        const float a = -eng::kPi / 2 + i * eng::kPi / points, r = (i % 2) ? r2 : r1;
        s.push_back({cx + std::cos(a) * r, cy + std::sin(a) * r});
    }
    return s;
}

// One gold coin seen a little from above: a darker edge below a bright face.
void Coin(Canvas& p, float cx, float cy, float r) {
    // An approximate distance: the sign is right everywhere, but the size is true only along the
    // shorter axis. For radii 40 and 24.8, a point 3 px past the right end gives 0.075 * 24.8,
    // about 1.9. That is why the outline below enlarges the radii by 3 instead of subtracting 3
    // from the result, which would come out thicker at the sides.
    auto ellipse = [](float x, float y, float ex, float ey, float rx, float ry) {
        const float dx = (x - ex) / rx, dy = (y - ey) / ry;
        return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
    };
    // Outline and edge sit r * 0.18 lower than the face, 7.2 px for r = 40. The face is painted
    // after them, so only a strip below it stays visible and reads as the coin's thickness.
    p.Fill([=](float x, float y) { return ellipse(x, y, cx, cy + r * 0.18f, r + 3, r * 0.62f + 3); }, Color::Hex(0x5a2e00));
    p.Fill([=](float x, float y) { return ellipse(x, y, cx, cy + r * 0.18f, r, r * 0.62f); }, Color::Hex(0xc47a12));
    p.Layer([=](float x, float y) { return ellipse(x, y, cx, cy, r, r * 0.62f); },
            [](float u, float v, float) { return Mix(Color::Hex(0xfff2a0), Color::Hex(0xf0a21e), (u + v) * 0.7f); });
    // Taking fabs of the distance and subtracting 1.5 leaves a band around the inner ellipse. It
    // is 3 px thick at the top and bottom, and nearly 5 px at the sides because of the approximate
    // distance.
    p.Fill([=](float x, float y) { return std::fabs(ellipse(x, y, cx, cy, r * 0.68f, r * 0.42f)) - 1.5f; },
           Color::Hex(0xd98a12));
}

// One cut gem of width 2s.
void Gem(Canvas& p, float cx, float cy, float s) {
    // Corners run in order around the outline, from the left corner over the flat top to the right
    // corner and the bottom tip. For s = 44 at (64, 58) the gem spans x 20 to 108 and y 22.8 to
    // 99.8. The lambdas below hold these lists by reference, so they must not outlive this call.
    const std::vector<Vec2> outer = {{cx - s, cy - s * 0.35f}, {cx - s * 0.55f, cy - s * 0.8f}, {cx + s * 0.55f, cy - s * 0.8f},
                                     {cx + s, cy - s * 0.35f}, {cx, cy + s * 0.95f}};
    p.Fill([&](float x, float y) { return Polygon(x, y, outer) - 3; }, Color::Hex(0x0e2a6e));
    p.Layer([&](float x, float y) { return Polygon(x, y, outer); },
            [](float u, float v, float) { return Mix(Color::Hex(0xc8f8ff), Color::Hex(0x2c8cf0), v * 1.1f - u * 0.2f); });
    // The first four outline corners close into the trapezoid above the widest line, painted pale
    // as the gem's upper part. Reordering outer would change this shape too.
    const std::vector<Vec2> table = {outer[0], outer[1], outer[2], outer[3]};
    p.Fill([&](float x, float y) { return Polygon(x, y, table); }, Color(0.88f, 0.98f, 1, 0.85f));
    // A translucent dark triangle over the right of the lower half, so the gradient beneath still
    // shows and that side looks shaded.
    const std::vector<Vec2> facet = {{cx + s * 0.2f, cy - s * 0.35f}, {cx + s, cy - s * 0.35f}, {cx, cy + s * 0.95f}};
    p.Fill([&](float x, float y) { return Polygon(x, y, facet); }, Color(0, 0.1f, 0.4f, 0.25f));
}

// Every picture here is painted on its first draw, so a headless run paints none.
std::unique_ptr<eng::Sprite> Icon(std::function<void(Canvas&)> draw) { return Canvas::Later(128, 128, std::move(draw)); }

// The segments of the block letters H, I, T and S in a 56 x 80 cell (stroke 15).
std::vector<std::array<float, 4>> Letter(char c) {  // centre x, centre y, half width, half height
    // w and h are half the cell size and s is half the stroke. The right stem's centre is
    // therefore 2 * w - s = 48.5, which puts its outer edge exactly on the cell border at 56.
    constexpr float w = 28, h = 40, s = 7.5f;
    switch (c) {
        case 'H': return {{s, h, s, h}, {2 * w - s, h, s, h}, {w, h, w, s}};
        case 'I': return {{w, h, s, h}};
        case 'T': return {{w, s, w, s}, {w, h, s, h}};
        case 'S':
            // Top bar, upper left, middle bar, lower right, bottom bar. The two uprights are half
            // as tall as a stem: the left covers y 0 to 40 and the right y 40 to 80, meeting the
            // middle bar from opposite sides.
            return {{w, s, w, s}, {s, h / 2, s, h / 2}, {w, h, w, s}, {2 * w - s, h * 1.5f, s, h / 2}, {w, 2 * h - s, w, s}};
        // An unsupported letter has no segments, so Word leaves its cell blank but still reserves
        // the width.
        default: return {};
    }
}

// A comic-book word: slanted block letters, hot gradient, dark outline and a light drop edge.
std::unique_ptr<eng::Sprite> Word(const std::string& word) {
    constexpr float cellW = 56, gap = 10, pad = 16, slant = 0.22f;
    // Padding, cells, gaps between cells, and the 17.6 px that the slant pushes the top to the
    // right. "HIT" gives 32 + 168 + 20 + 17.6, cut to 237. The word needs at least one letter,
    // because size() - 1 is unsigned.
    const int W = int(pad * 2 + word.size() * cellW + (word.size() - 1) * gap + 80 * slant);
    // The word is copied into the painter because painting happens on the first draw, after this
    // function has returned.
    return Canvas::Later(W, 112, [word](Canvas& p) {
        auto sdf = [&](float x, float y) {
            // Starts far outside any shape, so a word without known letters paints nothing; each
            // segment can then only bring the distance down, which forms their union.
            float d = 1e9f;
            for (size_t i = 0; i < word.size(); ++i) {
                const float ox = pad + float(i) * (cellW + gap), oy = 16;
                // Undoes the slant by moving the sample back into an upright cell. 96 is the
                // letters' bottom line, where the shift is 0; at their top, y = 16, it is 80 *
                // 0.22 = 17.6 px.
                const float lx = x - ox - (96 - y) * slant, ly = y - oy;
                for (const auto& b : Letter(word[i])) d = std::min(d, RoundBox(lx, ly, b[0], b[1], b[2], b[3], 3));
            }
            return d;
        };
        // Reading the shape at y - 5 moves it 5 px down, and the - 6 gives it the same growth as
        // the outline. It has to come first so that outline and letters cover all but its lower
        // edge.
        p.Fill([&](float x, float y) { return sdf(x, y - 5) - 6; }, Color(0, 0, 0, 0.45f));
        p.Fill([&](float x, float y) { return sdf(x, y) - 6; }, Color::Hex(0x3a1300));
        // The letters cover y 16 to 96 of 112 rows, so v runs from about 0.14 to 0.86. The shift
        // and scale stretch that to roughly 0 to 1, which spends the whole gradient on the letters
        // rather than on the padding.
        p.Layer(sdf, [](float, float v, float) { return Mix(Color::Hex(0xfff3a6), Color::Hex(0xff6a1a), (v - 0.15f) * 1.4f); });
        // max intersects two shapes: the letters shrunk by 2 px and everything above y = 44. The
        // result is a faint white sheen on the upper third that stays clear of the outline.
        p.Layer([&](float x, float y) { return std::max(sdf(x, y) + 2, y - 44.0f); },
                [](float, float, float) { return Color(1, 1, 1, 0.28f); });
    });
}

// One arena's colours for MiniMap. light tints the disc in the sky, far and near are the two hill
// ridges, and night adds stars.
struct MapLook {
    Color skyTop, skyBottom, far, near, ground, light;
    bool night;
};
// The arenas' palettes in table order: grass plain, city rooftop at night, dusk wasteland,
// mountain temple, frozen lake.
const MapLook kMapLooks[] = {
    {Color::Hex(0x58b8ff), Color::Hex(0xc8ecff), Color::Hex(0x7fb37a), Color::Hex(0x4f9a48), Color::Hex(0x3e7a2e),
     Color::Hex(0xfff3b0), false},
    {Color::Hex(0x0c1030), Color::Hex(0x3a2a6a), Color::Hex(0x222a52), Color::Hex(0x161a38), Color::Hex(0x2a2c3a),
     Color::Hex(0xe8f0ff), true},
    {Color::Hex(0x5a2a6a), Color::Hex(0xff9a5a), Color::Hex(0x8a4a4a), Color::Hex(0x5a2e30), Color::Hex(0xb06a3a),
     Color::Hex(0xffe0a0), false},
    {Color::Hex(0x6a8ad8), Color::Hex(0xe8d8ff), Color::Hex(0x9aa0c0), Color::Hex(0x6a6a8a), Color::Hex(0x8a6a4a),
     Color::Hex(0xffffff), false},
    {Color::Hex(0x7ac8f0), Color::Hex(0xe8faff), Color::Hex(0xb8d8ea), Color::Hex(0x8ab8d8), Color::Hex(0xd8f0fa),
     Color::Hex(0xffffff), false},
};

// Paints from back to front: sky, disc, stars, far hills, near hills, ground, frame. The order
// matters because the hills and ground are filled down to the bottom edge and rely on the next
// layer to cover them. The look is copied into the painter.
std::unique_ptr<eng::Sprite> MiniMap(const MapLook& look) {
    constexpr int W = 192, H = 108;
    return Canvas::Later(W, H, [m = look](Canvas& p) {
        // A constant distance of -1 counts every pixel as inside, so this layer fills the whole
        // picture.
        p.Layer([](float, float) { return -1.0f; }, [&](float, float v, float) { return Mix(m.skyTop, m.skyBottom, v * 1.4f); });
        p.Layer([&](float x, float y) { return Circle(x, y, 146, 30, 13); },
                [&](float, float, float d) { return Color(m.light.r, m.light.g, m.light.b, d < -2 ? 1 : 0.8f); });
        if (m.night)
            for (int i = 0; i < 14; ++i) {
                // Multiplying and wrapping scatters the stars without random numbers, so a repaint
                // gives the same sky. Star 4 lands at x = 212 % 192 = 20 and y = 116 % 50 + 4 =
                // 20; y stays within 4 to 53, in the upper half.
                const float sx = float((i * 53) % W), sy = float((i * 29) % 50) + 4;
                p.Fill([=](float x, float y) { return Circle(x, y, sx, sy, 0.9f); }, Color(1, 1, 1, 0.8f));
            }
        // Returns ridge height minus y, which is negative below the ridge and so fills everything
        // under it. The second wave, half as high and 2.3 times as frequent, breaks up the regular
        // curve. For the far hills the ridge stays within 62 plus or minus 15. The inner lambda
        // copies the parameters because it is used after hills has returned.
        auto hills = [&](float base, float amp, float freq, float phase) {
            return [=](float x, float y) { return (base - amp * std::sin(x * freq + phase) - amp * 0.5f * std::sin(x * freq * 2.3f)) - y; };
        };
        p.Fill(hills(62, 10, 0.05f, 1.0f), m.far);
        p.Fill(hills(76, 7, 0.08f, 2.5f), m.near);
        // The ground begins at y = 84, and 84 / 108 is about 0.78, so subtracting 0.78 starts the
        // darkening at its top edge; the bottom reaches about 0.88 of the way to the darker tone.
        p.Layer([&](float, float y) { return 84 - y; }, [&](float, float v, float) { return Mix(m.ground, m.ground * 0.7f, (v - 0.78f) * 4); });
        // A thin frame so the thumbnail reads as a card.
        p.Fill([&](float x, float y) { return -RoundBox(x, y, W / 2.0f, H / 2.0f, W / 2.0f - 2, H / 2.0f - 2, 6); },
               Color(1, 1, 1, 0.9f));
    });
}

// The painters share a few idioms on a 128 x 128 grid with y growing downward: min joins shapes,
// max intersects them, and fabs(d) - w turns an outline into a band 2w wide. Later fills cover
// earlier ones, so the order inside a painter is part of the picture.
void MakeAll(int mapCount) {
    using eng::Sprite;
    Sprite::Register("reward_hp_boost", Icon([](Canvas& p) {  // a heart
        // Two lobes joined to a downward triangle. At y = 58 the left circle's edge is near x =
        // 22.2, so the triangle's corner at 22 continues it without a visible step.
        auto heart = [](float x, float y) {
            const std::vector<Vec2> tip = {{22, 58}, {106, 58}, {64, 112}};
            return std::min({Circle(x, y, 44, 48, 24), Circle(x, y, 84, 48, 24), Polygon(x, y, tip)});
        };
        Solid(p, heart, Color::Hex(0xff7a8a), Color::Hex(0xd01a3a), Color::Hex(0x4a0010));
        p.Fill([](float x, float y) { return std::min(RoundBox(x, y, 64, 66, 18, 5, 2), RoundBox(x, y, 64, 66, 5, 18, 2)); },
               Color(1, 1, 1, 0.95f));
        Gloss(p, 42, 40, 10);
    }));
    Sprite::Register("reward_dmg_boost", Icon([](Canvas& p) {  // a burst with a sword-like spike
        // Eight points give 16 corners, 22.5 degrees apart, alternating between radius 58 and 30.
        const auto burst = StarPoints(64, 64, 58, 30, 8);
        Solid(p, [&](float x, float y) { return Polygon(x, y, burst); }, Color::Hex(0xffd04a), Color::Hex(0xff4a1a),
              Color::Hex(0x4a1000));
        const std::vector<Vec2> blade = {{64, 22}, {76, 70}, {64, 104}, {52, 70}};
        p.Fill([&](float x, float y) { return Polygon(x, y, blade); }, Color(1, 1, 0.9f, 0.95f));
    }));
    Sprite::Register("reward_ki_boost", Icon([](Canvas& p) {  // a lightning bolt in a ki glow
        // The same centre-to-edge fade as Gloss, but coloured; it is painted first so that the
        // bolt lies on top of it.
        p.Layer([](float x, float y) { return Circle(x, y, 64, 64, 62); },
                [](float, float, float d) { return Color(0.3f, 0.85f, 1, 0.6f * eng::Clamp01(-d / 62)); });
        const std::vector<Vec2> bolt = {{74, 8}, {34, 70}, {60, 70}, {50, 120}, {96, 52}, {68, 52}, {84, 8}};
        Solid(p, [&](float x, float y) { return Polygon(x, y, bolt); }, Color::Hex(0xeafcff), Color::Hex(0x3fc8ff),
              Color::Hex(0x06305a));
    }));
    Sprite::Register("reward_character", Icon([](Canvas& p) {  // a fighter's head on a badge
        Solid(p, [](float x, float y) { return Circle(x, y, 64, 64, 56); }, Color::Hex(0x6fb0ff), Color::Hex(0x2a4fc8),
              Color::Hex(0x0a1850));
        const std::vector<Vec2> hair = {{38, 58}, {44, 26}, {56, 42}, {64, 18}, {72, 40}, {88, 24}, {90, 58}};
        // Head, shoulders and hair are joined, then cut by a circle of radius 54. Without the cut
        // the shoulders, which reach down to y = 138, would spill over the badge of radius 56; 2
        // px of badge remain around them.
        auto body = [&](float x, float y) {
            const float head = Circle(x, y, 64, 60, 22);
            const float torso = RoundBox(x, y, 64, 112, 40, 26, 22);
            return std::max(std::min({head, torso, Polygon(x, y, hair)}), Circle(x, y, 64, 64, 54));
        };
        p.Fill(body, Color::Hex(0xf4f7ff));
        Gloss(p, 44, 40, 16, 0.35f);
    }));
    Sprite::Register("gold_pile_0", Icon([](Canvas& p) { Coin(p, 64, 66, 40); }));
    // The back row is not first here: the two lower coins are painted before the upper one, which
    // overlaps them.
    Sprite::Register("gold_pile_1", Icon([](Canvas& p) {
        Coin(p, 44, 84, 30);
        Coin(p, 84, 84, 30);
        Coin(p, 64, 50, 30);
    }));
    Sprite::Register("gold_pile_2", Icon([](Canvas& p) {
        // Row r holds 3 - r coins centred on x = 64. Row 0 sits at x 28, 64 and 100, row 1 at 46
        // and 82, row 2 at 64. The division by 2.0f must stay floating point, or row 1 would lose
        // its half-step offset.
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i <= 2 - row; ++i) Coin(p, 64 + (i - (2 - row) / 2.0f) * 36, 96 - row * 28.0f, 22);
        Gloss(p, 50, 30, 8, 0.6f);
    }));
    Sprite::Register("gold_pile_3", Icon([](Canvas& p) {  // a heap in a golden glow
        p.Layer([](float x, float y) { return Circle(x, y, 64, 70, 62); },
                [](float, float, float d) { return Color(1, 0.85f, 0.3f, 0.55f * eng::Clamp01(-d / 62)); });
        // The same pyramid with four rows, ten coins in all: the lowest row is at x 22, 50, 78 and
        // 106, and the top coin at y = 38.
        for (int row = 0; row < 4; ++row)
            for (int i = 0; i <= 3 - row; ++i) Coin(p, 64 + (i - (3 - row) / 2.0f) * 28, 104 - row * 22.0f, 17);
        Gloss(p, 56, 34, 8, 0.7f);
    }));
    Sprite::Register("diamond_pile_0", Icon([](Canvas& p) { Gem(p, 64, 58, 44); }));
    Sprite::Register("diamond_pile_1", Icon([](Canvas& p) {
        Gem(p, 38, 76, 28);
        Gem(p, 90, 76, 28);
        Gem(p, 64, 50, 32);
    }));
    Sprite::Register("diamond_pile_2", Icon([](Canvas& p) {
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i <= 2 - row; ++i) Gem(p, 64 + (i - (2 - row) / 2.0f) * 38, 92 - row * 28.0f, 20);
    }));
    Sprite::Register("diamond_pile_3", Icon([](Canvas& p) {
        p.Layer([](float x, float y) { return Circle(x, y, 64, 70, 62); },
                [](float, float, float d) { return Color(0.4f, 0.85f, 1, 0.55f * eng::Clamp01(-d / 62)); });
        // Ten gems stacked like the largest coin heap, bottom row first, so higher gems overlap
        // lower ones.
        for (int row = 0; row < 4; ++row)
            for (int i = 0; i <= 3 - row; ++i) Gem(p, 64 + (i - (3 - row) / 2.0f) * 30, 100 - row * 22.0f, 16);
    }));
    Sprite::Register("node_locked", Icon([](Canvas& p) {
        Solid(p, [](float x, float y) { return Circle(x, y, 64, 64, 52); }, Color::Hex(0x8a90a8), Color::Hex(0x4a5068),
              Color::Hex(0x1a1e30), 6);
        // The shackle is a 10 px band around a circle, kept only above y = 60. The lock body
        // starts at y = 56 and hides the cut ends.
        p.Fill([](float x, float y) { return std::max(std::fabs(Circle(x, y, 64, 56, 16)) - 5, y - 60); }, Color::Hex(0xd8dcec));
        p.Fill([](float x, float y) { return RoundBox(x, y, 64, 74, 24, 18, 5); }, Color::Hex(0xd8dcec));
    }));
    Sprite::Register("node_open", Icon([](Canvas& p) {
        Solid(p, [](float x, float y) { return Circle(x, y, 64, 64, 52); }, Color::Hex(0x6fd0ff), Color::Hex(0x2f63e8),
              Color::Hex(0x0a1850), 6);
        p.Fill([](float x, float y) { return std::fabs(Circle(x, y, 64, 64, 34)) - 4; }, Color(1, 1, 1, 0.85f));
        Gloss(p, 46, 42, 16, 0.4f);
    }));
    Sprite::Register("node_won", Icon([](Canvas& p) {
        Solid(p, [](float x, float y) { return Circle(x, y, 64, 64, 52); }, Color::Hex(0xfff08a), Color::Hex(0xe8900e),
              Color::Hex(0x4a2400), 6);
        // Centred 2 px below the disc's middle: the top tip reaches 34 px up but the lower tips
        // only about 27.5 px down, so this brings the star's extent closer to the centre.
        const auto star = StarPoints(64, 66, 34, 15);
        p.Fill([&](float x, float y) { return Polygon(x, y, star); }, Color::Hex(0xfffbe0));
    }));
    Sprite::Register("node_lost", Icon([](Canvas& p) {
        Solid(p, [](float x, float y) { return Circle(x, y, 64, 64, 52); }, Color::Hex(0xa83a4a), Color::Hex(0x5a1424),
              Color::Hex(0x1a0008), 6);
        auto cross = [](float x, float y) {
            // Turns the sample by 45 degrees (0.7071 is both sine and cosine), so two upright
            // boxes come out as an X. The point (74, 74) becomes u = 14.1, v = 0, inside the first
            // bar.
            const float u = (x - 64) * 0.7071f + (y - 64) * 0.7071f, v = -(x - 64) * 0.7071f + (y - 64) * 0.7071f;
            return std::min(RoundBox(u, v, 0, 0, 28, 7, 3), RoundBox(u, v, 0, 0, 7, 28, 3));
        };
        p.Fill(cross, Color(1, 0.85f, 0.85f, 0.95f));
    }));
    Sprite::Register("tournament_trophy", Icon([](Canvas& p) {
        // The bowl is a circle cut flat at y = 14, and the handles are bands half hidden by it.
        // Bowl and stem are 2 px apart, from y 60 to 62, a space that the 4 px rim closes with a
        // dark line.
        auto cup = [](float x, float y) {
            const float bowl = std::max(Circle(x, y, 64, 22, 38), 14 - y);
            const float handles = std::min(std::fabs(Circle(x, y, 28, 32, 13)) - 5, std::fabs(Circle(x, y, 100, 32, 13)) - 5);
            const float stem = RoundBox(x, y, 64, 78, 8, 16, 2);
            const float base = RoundBox(x, y, 64, 102, 30, 10, 4);
            return std::min({bowl, handles, stem, base});
        };
        Solid(p, cup, Color::Hex(0xfff39a), Color::Hex(0xe08a10), Color::Hex(0x4a2400));
        const auto star = StarPoints(64, 34, 14, 6);
        p.Fill([&](float x, float y) { return Polygon(x, y, star); }, Color(1, 1, 1, 0.9f));
        Gloss(p, 46, 24, 10, 0.6f);
    }));
    // How a fighter is earned: small round badges that read at tile size.
    auto badge = [](Color top, Color bottom, const std::function<void(Canvas&)>& inner) {
        // Copies the colours and the inner painter, since badge has returned by the time the
        // picture is drawn. The gloss comes last so it also lies over the symbol.
        return Icon([=](Canvas& p) {
            Solid(p, [](float x, float y) { return Circle(x, y, 64, 64, 56); }, top, bottom, Color::Hex(0x0b1030), 6);
            inner(p);
            Gloss(p, 44, 40, 14, 0.3f);
        });
    };
    const Color ink = Color::Hex(0xfdfdff);
    Sprite::Register("status_video", badge(Color::Hex(0xff8a5a), Color::Hex(0xd42a3a), [=](Canvas& p) {
        p.Fill([](float x, float y) { return RoundBox(x, y, 58, 64, 28, 20, 6); }, ink);
        // The lens starts at x = 84, 2 px inside the camera body, so both read as one shape. The
        // play triangle uses the badge's lower colour and looks cut out.
        const std::vector<Vec2> lens = {{84, 58}, {100, 46}, {100, 82}, {84, 70}};
        p.Fill([&](float x, float y) { return Polygon(x, y, lens); }, ink);
        const std::vector<Vec2> play = {{50, 52}, {50, 76}, {68, 64}};
        p.Fill([&](float x, float y) { return Polygon(x, y, play); }, Color::Hex(0xd42a3a));
    }));
    Sprite::Register("status_win", badge(Color::Hex(0xffb45a), Color::Hex(0xc8501a), [=](Canvas& p) {  // a raised fist
        p.Fill([](float x, float y) { return RoundBox(x, y, 64, 56, 26, 20, 8); }, ink);
        p.Fill([](float x, float y) { return RoundBox(x, y, 64, 88, 16, 16, 4); }, ink);
        // Three thin bars at x 50, 64 and 78 divide the fist into four fingers.
        for (int i = 0; i < 3; ++i)
            p.Fill([i](float x, float y) { return RoundBox(x, y, 50 + i * 14.0f, 50, 1.5f, 12, 1); }, Color::Hex(0xc8501a));
    }));
    Sprite::Register("status_pack", badge(Color::Hex(0xd88aff), Color::Hex(0x7a2ac8), [=](Canvas& p) {  // a price tag
        const std::vector<Vec2> tag = {{36, 48}, {72, 34}, {98, 70}, {62, 98}};
        p.Fill([&](float x, float y) { return Polygon(x, y, tag) - 3; }, ink);
        p.Fill([](float x, float y) { return Circle(x, y, 56, 52, 7); }, Color::Hex(0x7a2ac8));
    }));
    Sprite::Register("status_wheel", badge(Color::Hex(0x7ae0ff), Color::Hex(0x1a7ad8), [=](Canvas& p) {
        p.Fill([](float x, float y) { return std::fabs(Circle(x, y, 64, 64, 32)) - 5; }, ink);
        // Four bars through the centre, 45 degrees apart, make eight spokes, because each one
        // reaches the ring on both sides. The sample is turned by the bar's angle so that one
        // upright box serves them all. The hub is painted afterwards to cover the crossing.
        for (int i = 0; i < 4; ++i) {
            const float a = i * eng::kPi / 4, c = std::cos(a), s = std::sin(a);
            p.Fill([=](float x, float y) {
                const float u = (x - 64) * c + (y - 64) * s, v = -(x - 64) * s + (y - 64) * c;
                return RoundBox(u, v, 0, 0, 32, 3, 1);
            }, ink);
        }
        p.Fill([](float x, float y) { return Circle(x, y, 64, 64, 9); }, Color::Hex(0xffd34d));
    }));
    Sprite::Register("status_map", badge(Color::Hex(0x9ae87a), Color::Hex(0x2a8a3a), [=](Canvas& p) {  // a folded map
        const std::vector<Vec2> map = {{30, 42}, {52, 34}, {76, 42}, {98, 34}, {98, 88}, {76, 96}, {52, 88}, {30, 96}};
        p.Fill([&](float x, float y) { return Polygon(x, y, map); }, ink);
        // The fold lines differ in height because the outline zigzags: the map's top edge is at y
        // = 34 for x = 52 and at y = 42 for x = 76.
        p.Fill([](float x, float y) { return std::min(RoundBox(x, y, 52, 62, 1.5f, 26, 1), RoundBox(x, y, 76, 68, 1.5f, 26, 1)); },
               Color::Hex(0x2a8a3a));
        p.Fill([](float x, float y) { return Circle(x, y, 86, 58, 6); }, Color::Hex(0xff4d5e));
    }));
    Sprite::Register("status_gift", badge(Color::Hex(0xff8ab0), Color::Hex(0xd0306a), [=](Canvas& p) {
        p.Fill([](float x, float y) { return RoundBox(x, y, 64, 76, 30, 22, 4); }, ink);
        p.Fill([](float x, float y) { return RoundBox(x, y, 64, 50, 34, 8, 3); }, ink);
        p.Fill([](float x, float y) { return RoundBox(x, y, 64, 72, 5, 30, 1); }, Color::Hex(0xd0306a));
        p.Fill([](float x, float y) { return std::min(Circle(x, y, 54, 36, 8), Circle(x, y, 74, 36, 8)); }, ink);
    }));
    Sprite::Register("status_dice", badge(Color::Hex(0xffe07a), Color::Hex(0xe0901a), [=](Canvas& p) {
        p.Fill([](float x, float y) { return RoundBox(x, y, 64, 64, 30, 30, 8); }, ink);
        for (Vec2 d : {Vec2{50, 50}, Vec2{78, 50}, Vec2{64, 64}, Vec2{50, 78}, Vec2{78, 78}})
            p.Fill([d](float x, float y) { return Circle(x, y, d.x, d.y, 5.5f); }, Color::Hex(0x8a4a00));
    }));
    Sprite::Register("status_owned", badge(Color::Hex(0x8af08a), Color::Hex(0x22a040), [=](Canvas& p) {  // a tick
        auto tick = [](float x, float y) {
            // Distance to a line segment less 9, giving a stroke 18 px wide. Clamping t keeps the
            // nearest point on the segment, which rounds the ends. For the middle (47, 75) of the
            // first stroke t is 0.5 and the result -9. The ends must differ, or the division is by
            // zero. Both strokes share (56, 84), so the corner closes.
            auto seg = [](float px, float py, Vec2 a, Vec2 b) {
                const Vec2 ab{b.x - a.x, b.y - a.y}, ap{px - a.x, py - a.y};
                const float t = eng::Clamp01((ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y));
                return std::hypot(ap.x - ab.x * t, ap.y - ab.y * t) - 9;
            };
            return std::min(seg(x, y, {38, 66}, {56, 84}), seg(x, y, {56, 84}, {92, 44}));
        };
        p.Fill(tick, ink);
    }));
    // A plain rounded frame to tint (the focused fighter's highlight).
    Sprite::Register("tile_frame", eng::ui::MakePanel(Color::White(), Color(0.92f, 0.92f, 0.92f, 1), Color::White(), 22, 2, false));
    Sprite::Register("hits_word_1", Word("HIT"));
    Sprite::Register("hits_word_2", Word("HITS"));
    // Looks repeat after the table's five entries, so index 5 uses look 0 again. Ensure continues
    // this numbering when more arenas appear.
    for (int i = 0; i < mapCount; ++i)
        Sprite::Register("minimap_" + std::to_string(i), MiniMap(kMapLooks[size_t(i) % std::size(kMapLooks)]));
}

// Keeps one entry per name, in order, whatever Find returns for it, so callers can index the list
// by an enum or a size.
std::vector<eng::Sprite*> Named(std::initializer_list<const char*> names) {
    std::vector<eng::Sprite*> out;
    for (const char* n : names) out.push_back(eng::Sprite::Find(n));
    return out;
}

}  // namespace

// The first call paints the full set; a later call only adds thumbnails beyond those already made,
// and a smaller count does nothing. After Ensure(5), Ensure(7) registers minimap_5 and minimap_6
// with looks 0 and 1.
void GlobalArt::Ensure(int mapCount) {
    auto& made = eng::Runtime::Current().Slot<ArtMade>();
    eng::ui::EnsureTheme();
    if (!made.made) {
        made.made = true;
        MakeAll(mapCount);
        // Records what MakeAll has just registered, so the loop below finds nothing left to do on
        // the first call.
        made.maps = mapCount;
    }
    for (; made.maps < mapCount; ++made.maps)
        eng::Sprite::Register("minimap_" + std::to_string(made.maps), MiniMap(kMapLooks[size_t(made.maps) % std::size(kMapLooks)]));
}

std::vector<eng::Sprite*> GlobalArt::RewardIcons() {
    // In RewardType order: GOLD, DIAMOND, CHARACTER, CUSTOM, HPBOOST, DMGBOOST, KIBOOST.
    return Named({"coin", "diamond", "reward_character", "star", "reward_hp_boost", "reward_dmg_boost", "reward_ki_boost"});
}
std::vector<eng::Sprite*> GlobalArt::GoldPiles() { return Named({"gold_pile_0", "gold_pile_1", "gold_pile_2", "gold_pile_3"}); }
std::vector<eng::Sprite*> GlobalArt::DiamondPiles() { return Named({"diamond_pile_0", "diamond_pile_1", "diamond_pile_2", "diamond_pile_3"}); }
// The position is the meaning: 0 locked, 1 open, 2 won, 3 lost.
std::vector<eng::Sprite*> GlobalArt::TournamentNodes() { return Named({"node_locked", "node_open", "node_won", "node_lost"}); }
eng::Sprite* GlobalArt::TournamentTrophy() { return eng::Sprite::Find("tournament_trophy"); }
std::vector<eng::Sprite*> GlobalArt::HitWords() { return Named({"hits_word_1", "hits_word_2"}); }
// Thirteen entries, with the owned mark at index 12. The video and pack marks appear twice because
// two ways of earning share each picture.
std::vector<eng::Sprite*> GlobalArt::FighterStatusMarks() {
    // GOLD, DIAMOND, ADS, WIN, REAL_MONEY, CASINO, TOURNAMENT, STORY_MAP, DAILY_GIFT, ADS_02,
    // FREE_RANDOM_ADS, PERSONAL_HERO_PACK, then owned.
    return Named({"coin", "diamond", "status_video", "status_win", "status_pack", "status_wheel", "tournament_trophy",
                  "status_map", "status_gift", "status_video", "status_dice", "status_pack", "status_owned"});
}

// Only looks thumbnails up, so mapCount should not exceed the count last given to Ensure.
std::vector<eng::Sprite*> GlobalArt::MiniMaps(int mapCount) {
    std::vector<eng::Sprite*> out;
    for (int i = 0; i < mapCount; ++i) out.push_back(eng::Sprite::Find("minimap_" + std::to_string(i)));
    return out;
}

}  // namespace core
