/*
 * Paints the reward, booster and gift pictures in software and registers them by name.
 * EnsureMenuArt records a size and a builder function for each; when a picture is first drawn, its
 * builder creates an Art canvas, paints shapes back to front and turns the result into a sprite
 * with Make. The distance functions say where a shape is and a shade function says what colour it
 * has there. Pieces such as coins, gems and sparkles are shared between the builders, which work
 * in literal pixel positions with y growing downwards.
 */
#include "menus/MenuArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Theme.h"

namespace menus {

namespace {

using eng::Color;
using eng::Vec2;

// One instance lives in each runtime's slot and starts false, so a new engine registers its own
// pictures.
struct ArtMade {
    bool made = false;
};

// Eases from 0 at e0 to 1 at e1 with flat ends. Smooth(0, 40, 10) has t = 0.25 and gives 0.0625 *
// 2.5 = 0.156. The two edges must differ, as their difference is the divisor.
float Smooth(float e0, float e1, float x) {
    float t = eng::Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// A picture being drawn: straight-alpha pixels, rows from the top, shapes composited "over".
// Every shape is a signed distance (negative inside, in pixels) over a bounding box, so only the
// box is visited.
class Art {
public:
    using Dist = std::function<float(Vec2)>;
    using Shade = std::function<Color(Vec2)>;

    // The canvas starts fully transparent, so whatever no shape touches stays see-through in the
    // sprite.
    Art(int w, int h) : mW(w), mH(h), mPx(size_t(w) * size_t(h), Color::Clear()) {}
    int W() const { return mW; }
    int H() const { return mH; }

    // The box must enclose the shape, since pixels beyond its small padding are never tested. It
    // is clipped to the canvas, so shapes may hang over the edge. A box from x = 10, 20 wide,
    // visits pixels 8 to 32; the padding leaves room for the soft edge.
    void Paint(eng::Rect box, const Dist& dist, const Shade& shade) {
        int x0 = std::max(0, int(box.x) - 2), y0 = std::max(0, int(box.y) - 2);
        int x1 = std::min(mW, int(box.x + box.w) + 3), y1 = std::min(mH, int(box.y + box.h) + 3);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // Distances are taken at the pixel's centre, so a shape whose edge lies on a whole
                // coordinate comes out sharp.
                Vec2 p{x + 0.5f, y + 0.5f};
                // Turns distance into coverage across one pixel: -0.5 or less is full, 0 is half,
                // 0.5 or more is none. This holds if dist is measured in pixels, so a badly scaled
                // distance gives a blurred or jagged edge.
                float cover = eng::Clamp01(0.5f - dist(p));
                if (cover > 0) Over(x, y, shade(p), cover);
            }
    }
    void Paint(eng::Rect box, const Dist& dist, Color c) {
        Paint(box, dist, [c](Vec2) { return c; });
    }
    // A shade over the whole picture (its alpha is the coverage).
    void Wash(const Shade& shade) {
        // A distance of -1 clamps to full coverage, leaving the shade's own alpha to decide how
        // much is laid on.
        Paint({0, 0, float(mW), float(mH)}, [](Vec2) { return -1.0f; }, shade);
    }
    // Another sprite drawn centred at c, `size` pixels across, sampled bilinearly.
    void Blit(const eng::Sprite* s, Vec2 c, float size, float alpha = 1) {
        // A null sprite draws nothing. Size is the width; the height follows the source's
        // proportions, and size must not be 0 because it is a divisor.
        if (!s) return;
        const auto& src = s->Pixels();
        // Source pixels per canvas pixel, used on both axes so the picture is not distorted. A 128
        // pixel sprite drawn 100 across gives 1.28.
        float scale = float(s->Width()) / size;
        float half = size / 2;
        int x0 = std::max(0, int(c.x - half)), x1 = std::min(mW, int(c.x + half) + 1);
        int y0 = std::max(0, int(c.y - half * s->Height() / s->Width())), y1 = std::min(mH, int(c.y + half * s->Height() / s->Width()) + 1);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                // The first half steps to the canvas pixel's centre; the last one makes whole
                // values of u fall on source pixel centres. At equal sizes, with a 128 wide source
                // centred on 64, pixel 0 gives 0.5 - 64 + 64 - 0.5 = 0, an exact copy.
                float u = (x + 0.5f - c.x) * scale + s->Width() / 2.0f - 0.5f;
                float v = (y + 0.5f - c.y) * scale + s->Height() / 2.0f - 0.5f;
                Color col = Sample(src, s->Width(), s->Height(), u, v);
                // The alpha is passed as coverage and the colour made opaque, because Over
                // multiplies the two and would otherwise count the alpha twice.
                if (col.a > 0) Over(x, y, col.WithAlpha(1), col.a * alpha);
            }
    }
    // Rounds the float canvas to four bytes a pixel, still with straight alpha, and leaves the
    // canvas untouched. The builders here keep the border at 0; the ribbon's is set on its
    // registered sprite.
    std::unique_ptr<eng::Sprite> Make(float border = 0) const {
        auto s = std::make_unique<eng::Sprite>(mW, mH);
        auto& out = s->Pixels();
        for (size_t i = 0; i < mPx.size(); ++i) {
            const Color& c = mPx[i];
            out[i * 4 + 0] = uint8_t(std::lround(eng::Clamp01(c.r) * 255));
            out[i * 4 + 1] = uint8_t(std::lround(eng::Clamp01(c.g) * 255));
            out[i * 4 + 2] = uint8_t(std::lround(eng::Clamp01(c.b) * 255));
            out[i * 4 + 3] = uint8_t(std::lround(eng::Clamp01(c.a) * 255));
        }
        for (float& b : s->border) b = border;
        return s;
    }

private:
    // Straight-alpha "over". Half-covered white on opaque black gives grey 0.5 with alpha 1, while
    // on a clear pixel it stays pure white with alpha 0.5. The position is not checked here: the
    // loops in Paint and Blit have already clipped it to the canvas.
    void Over(int x, int y, Color s, float cover) {
        Color& d = mPx[size_t(y) * size_t(mW) + size_t(x)];
        float a = eng::Clamp01(s.a) * cover;
        float outA = a + d.a * (1 - a);
        // With both layers transparent there is nothing to add, and the mix below would divide by
        // zero.
        if (outA <= 0) return;
        auto mix = [&](float sc, float dc) { return (eng::Clamp01(sc) * a + dc * d.a * (1 - a)) / outA; };
        d = Color(mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), outA);
    }
    // Bilinear lookup in which positions outside the source count as transparent, so a blitted
    // sprite fades at its border instead of repeating its last row.
    static Color Sample(const std::vector<uint8_t>& px, int w, int h, float u, float v) {
        auto at = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= w || y >= h) return Color::Clear();
            const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            return Color::RGBA8(p[0], p[1], p[2], p[3]);
        };
        // Floor rather than a plain cast, which rounds towards zero: u = -0.3 must give x = -1 and
        // fx = 0.7, not x = 0 with a negative weight.
        int x = int(std::floor(u)), y = int(std::floor(v));
        float fx = u - x, fy = v - y;
        // Blend premultiplied so transparent neighbours do not darken the edge.
        auto pm = [](Color c) { return Color(c.r * c.a, c.g * c.a, c.b * c.a, c.a); };
        Color top = Color::Lerp(pm(at(x, y)), pm(at(x + 1, y)), fx);
        Color bottom = Color::Lerp(pm(at(x, y + 1)), pm(at(x + 1, y + 1)), fx);
        Color c = Color::Lerp(top, bottom, fy);
        if (c.a <= 0) return Color::Clear();
        // Undoes the premultiplying, since the canvas and Over work with straight alpha. The check
        // above keeps alpha from being 0 here.
        return Color(c.r / c.a, c.g / c.a, c.b / c.a, c.a);
    }

    int mW, mH;
    std::vector<Color> mPx;
};

// ---- distances ----
float DCircle(Vec2 p, Vec2 c, float r) { return (p - c).Length() - r; }
// An approximation, right along the shorter radius and too small along the longer. With radii 40
// and 20, a point 4 pixels past the side yields 0.1 * 20 = 2, so outlines made from it are wider
// at the long ends. Neither radius may be 0.
float DEllipse(Vec2 p, Vec2 c, float rx, float ry) {
    Vec2 q{(p.x - c.x) / rx, (p.y - c.y) / ry};
    return (q.Length() - 1) * std::min(rx, ry);
}
// The half sizes already include the corner radius r, so r should not exceed the smaller one. For
// half sizes (10, 5) and r = 2, a point 13 to the right has qx = 5 and qy = -3, which gives 5 + 0
// - 2 = 3; the centre gives -5.
float DBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    float qx = std::fabs(p.x - c.x) - half.x + r, qy = std::fabs(p.y - c.y) - half.y + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}
// A convex polygon given clockwise on screen (y down): the largest distance to its edge lines.
float DConvex(Vec2 p, const std::vector<Vec2>& pts) {
    // The start value loses to the first edge; with an empty list it would be returned as it is
    // and count as inside everywhere.
    float d = -1e9f;
    for (size_t i = 0; i < pts.size(); ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        // The floor avoids a division by zero for a repeated corner. Such an edge adds a distance
        // of 0, which limits the shape to half coverage, so corners should not be repeated.
        Vec2 e = (b - a) * (1.0f / std::max(1e-6f, (b - a).Length()));
        // Points inwards for clockwise corners: a top edge running right has e = (1, 0) and n =
        // (0, 1), which is down. With the order reversed the signs flip and the inside is no
        // longer painted.
        Vec2 n{-e.y, e.x};
        d = std::max(d, -Vec2::Dot(p - a, n));
    }
    // Beyond a corner this is less than the true distance: for a square from 0 to 10, the point
    // (13, 14) gives 4, not 5. Shapes grown by subtracting a margin therefore keep pointed
    // corners.
    return d;
}
eng::Rect Around(Vec2 c, float rx, float ry) { return {c.x - rx, c.y - ry, rx * 2, ry * 2}; }
eng::Rect Bounds(const std::vector<Vec2>& pts) {
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 q : pts) {
        x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
// The clamp lets the gradients below run past 0..1 at the ends of a shape without producing
// colours outside the pair.
Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, eng::Clamp01(t)); }

// ---- sizes of the pictures (pixels) ----
constexpr int kRewardSize = 256, kBadgeSize = 256, kRaysSize = 256, kSparkSize = 64;
// These sizes serve both the registration and the Art canvas, which must agree. The builders place
// shapes at fixed pixels, so changing a size crops or pads a picture instead of scaling it.
constexpr int kGiftW = 256, kGiftBoxH = 256, kGiftLidH = 160;
constexpr int kShineW = 96, kShineH = 256;
constexpr int kRibbonW = 256, kRibbonH = 112;

// ---- pieces ----
constexpr Color kGoldLight = Color::Hex(0xFFF3A0);
constexpr Color kGold = Color::Hex(0xFFC93A);
constexpr Color kGoldDeep = Color::Hex(0xD9860F);
constexpr Color kGoldEdge = Color::Hex(0x9A5206);

// A soft dark shadow on the ground under a picture.
void GroundShadow(Art& a, Vec2 c, float rx, float ry) {
    // The fade is measured with rx in both directions, so it reaches 0 at the left and right ends.
    // With radii 96 and 20, the alpha at the front edge is still 0.45 * (1 - 20/96), about 0.36.
    a.Paint(Around(c, rx + 4, ry + 4), [&](Vec2 p) { return DEllipse(p, c, rx, ry); },
            [&](Vec2 p) {
                float t = eng::Clamp01(1 - ((p - c) * (1.0f / rx)).Length());
                return Color(0.02f, 0.03f, 0.12f, 0.45f * t);
            });
}

// A coin seen face on (the theme's coin when there is one).
void CoinFace(Art& a, Vec2 c, float size) {
    if (eng::Sprite* coin = eng::ui::ThemeSprite("coin")) {
        a.Blit(coin, c, size);
        return;
    }
    // Fallback when the theme has no coin: a disc 92% of the asked size, with a darker edge left
    // showing by the smaller face on top.
    float r = size * 0.46f;
    a.Paint(Around(c, r, r), [&](Vec2 p) { return DCircle(p, c, r); }, kGoldEdge);
    a.Paint(Around(c, r, r), [&](Vec2 p) { return DCircle(p, c, r * 0.9f); }, [&](Vec2 p) { return Mix(kGoldLight, kGoldDeep, (p.y - c.y + r) / (2 * r)); });
}

// A coin lying flat, seen from a little above: its rim band and its top face.
void CoinFlat(Art& a, Vec2 c, float rx) {
    // For rx = 50 the face is 21 high from its centre and the rim 11 thick. The rim joins a
    // lowered ellipse to a box reaching up to the face's middle; the face, painted afterwards,
    // hides the box's upper part.
    float ry = rx * 0.42f, thick = rx * 0.22f;
    Vec2 low{c.x, c.y + thick};
    a.Paint(Around({c.x, c.y + thick / 2}, rx, ry + thick),
            [&](Vec2 p) { return std::min(DEllipse(p, low, rx, ry), DBox(p, {c.x, c.y + thick / 2}, {rx, thick / 2}, 0)); },
            [&](Vec2 p) { return Mix(kGoldDeep, kGoldEdge, (p.x - c.x + rx) / (2 * rx) * 0.6f + 0.3f); });
    a.Paint(Around(c, rx, ry), [&](Vec2 p) { return DEllipse(p, c, rx, ry); },
            [&](Vec2 p) { return Mix(kGoldLight, kGold, (p.x - c.x + rx) / (2 * rx) + (p.y - c.y) / ry * 0.3f); });
    a.Paint(Around(c, rx, ry), [&](Vec2 p) { return std::fabs(DEllipse(p, c, rx * 0.72f, ry * 0.72f)) - rx * 0.035f; },
            Color::Hex(0xE8A21E, 0.9f));
}

// Base is the centre of the lowest coin's face. Painting upwards lets each coin cover the one
// below. The step of 0.24 against a rim of 0.22 leaves a sliver of the lower face in view. The
// sideways shifts are fixed: the first five coins use -2, 0, 2, -1 and 1 times 2% of rx.
void CoinStack(Art& a, Vec2 base, float rx, int count) {
    float step = rx * 0.24f;
    for (int i = 0; i < count; ++i) CoinFlat(a, {base.x + ((i * 37) % 5 - 2) * rx * 0.02f, base.y - i * step}, rx);
}

// A cut gem: table, crown facets and a pointed pavilion; hue by the two colours.
void Gem(Art& a, Vec2 c, float s, Color light = Color::Hex(0xC8FBFF), Color deep = Color::Hex(0x2C7BEA)) {
    // Everything scales with s: the stone is s wide and 0.86 s high, with its widest line a little
    // above c.
    float w = s * 0.5f, top = c.y - s * 0.36f, girdle = c.y - s * 0.1f, tip = c.y + s * 0.5f;
    std::vector<Vec2> outline = {{c.x - w * 0.55f, top}, {c.x + w * 0.55f, top}, {c.x + w, girdle}, {c.x, tip}, {c.x - w, girdle}};
    eng::Rect box = Bounds(outline);
    // A dark outline, the body, then the facets.
    a.Paint(box, [&](Vec2 p) { return DConvex(p, outline) - s * 0.025f; }, Color::Hex(0x0E2A6E));
    a.Paint(box, [&](Vec2 p) { return DConvex(p, outline); }, [&](Vec2 p) { return Mix(light, deep, (p.y - top) / (tip - top) * 1.1f); });
    // The facets are see-through layers over the body's gradient, white on the left and dark blue
    // on the right, so light seems to come from the left whatever the two body colours are. Their
    // corners are clockwise too, as DConvex needs.
    std::vector<Vec2> crownL = {{c.x - w * 0.55f, top}, {c.x - w * 0.1f, top}, {c.x - w * 0.35f, girdle}, {c.x - w, girdle}};
    std::vector<Vec2> crownR = {{c.x + w * 0.1f, top}, {c.x + w * 0.55f, top}, {c.x + w, girdle}, {c.x + w * 0.35f, girdle}};
    std::vector<Vec2> pavL = {{c.x - w, girdle}, {c.x - w * 0.35f, girdle}, {c.x, tip}};
    std::vector<Vec2> pavR = {{c.x + w * 0.35f, girdle}, {c.x + w, girdle}, {c.x, tip}};
    a.Paint(Bounds(crownL), [&](Vec2 p) { return DConvex(p, crownL); }, Color(1, 1, 1, 0.42f));
    a.Paint(Bounds(crownR), [&](Vec2 p) { return DConvex(p, crownR); }, Color(0.05f, 0.2f, 0.6f, 0.22f));
    a.Paint(Bounds(pavL), [&](Vec2 p) { return DConvex(p, pavL); }, Color(1, 1, 1, 0.2f));
    a.Paint(Bounds(pavR), [&](Vec2 p) { return DConvex(p, pavR); }, Color(0.0f, 0.1f, 0.45f, 0.35f));
    // A glint on the table.
    Vec2 g{c.x - w * 0.2f, top + s * 0.08f};
    a.Paint(Around(g, s * 0.09f, s * 0.05f), [&](Vec2 p) { return DEllipse(p, g, s * 0.09f, s * 0.04f); }, Color(1, 1, 1, 0.85f));
}

// A four-pointed sparkle.
void Sparkle(Art& a, Vec2 c, float r, float alpha = 1) {
    a.Paint(Around(c, r, r), [&](Vec2 p) { return (p - c).Length() - r; },
            [&](Vec2 p) {
                Vec2 d = p - c;
                float ax = std::fabs(d.x) / r, ay = std::fabs(d.y) / r;
                // Each arm fades slowly along its axis and very quickly across it. Halfway along
                // an arm the value is 0.45, then 0.22 after the factor that brings it to 0 at r;
                // at the same distance on the diagonal almost nothing is left.
                float arms = std::max(std::exp(-ax * 1.6f) * std::exp(-ay * ay * 90), std::exp(-ay * 1.6f) * std::exp(-ax * ax * 90));
                float core = std::exp(-(ax * ax + ay * ay) * 18);
                return Color(1, 0.98f, 0.85f, alpha * eng::Clamp01(std::max(arms * (1 - std::max(ax, ay)), core)));
            });
}

// A wooden chest with gold bands, its lid thrown open behind.
void Chest(Art& a, Vec2 c, float w, float h, const std::function<void()>& fill) {
    Color wood = Color::Hex(0x8A4B1C), woodDark = Color::Hex(0x5A2C0C), band = Color::Hex(0xF2B636);
    // The open lid, behind the contents.
    Vec2 lidC{c.x, c.y - h * 0.62f};
    a.Paint(Around(lidC, w * 0.52f, h * 0.3f), [&](Vec2 p) { return DBox(p, lidC, {w * 0.5f, h * 0.26f}, h * 0.12f); }, woodDark);
    a.Paint(Around(lidC, w * 0.5f, h * 0.3f), [&](Vec2 p) { return DBox(p, lidC, {w * 0.46f, h * 0.22f}, h * 0.1f); },
            [&](Vec2 p) { return Mix(Color::Hex(0x4A220A), wood, (p.y - lidC.y + h * 0.22f) / (h * 0.44f)); });
    // Runs once, between the open lid and the front of the chest, so the contents cover the lid
    // while the body hides their lower parts. The callback paints on the same canvas, in canvas
    // positions.
    fill();
    Vec2 body{c.x, c.y};
    a.Paint(Around(body, w * 0.52f, h * 0.42f), [&](Vec2 p) { return DBox(p, body, {w * 0.5f, h * 0.4f}, h * 0.06f); }, woodDark);
    a.Paint(Around(body, w * 0.5f, h * 0.4f), [&](Vec2 p) { return DBox(p, body, {w * 0.47f, h * 0.37f}, h * 0.05f); },
            [&](Vec2 p) { return Mix(wood, woodDark, (p.y - body.y + h * 0.37f) / (h * 0.74f)); });
    // Planks, bands and the lock plate.
    for (float f : {-0.12f, 0.12f})
        a.Paint(Around({c.x, c.y + h * f}, w * 0.47f, 3), [&](Vec2 p) { return DBox(p, {c.x, c.y + h * f}, {w * 0.46f, 1.5f}, 0); }, Color(0, 0, 0, 0.25f));
    for (float f : {-0.33f, 0.33f}) {
        Vec2 bc{c.x + w * f, c.y};
        a.Paint(Around(bc, w * 0.06f, h * 0.4f), [&](Vec2 p) { return DBox(p, bc, {w * 0.05f, h * 0.39f}, 3); },
                [&](Vec2 p) { return Mix(Color::Hex(0xFFE58A), band, (p.x - bc.x + w * 0.05f) / (w * 0.1f)); });
    }
    Vec2 top{c.x, c.y - h * 0.36f};
    a.Paint(Around(top, w * 0.5f, h * 0.06f), [&](Vec2 p) { return DBox(p, top, {w * 0.49f, h * 0.05f}, 4); }, band);
    Vec2 lock{c.x, c.y - h * 0.12f};
    a.Paint(Around(lock, w * 0.1f, h * 0.14f), [&](Vec2 p) { return DBox(p, lock, {w * 0.08f, h * 0.12f}, 6); }, [&](Vec2 p) {
        return Mix(Color::Hex(0xFFF0A8), Color::Hex(0xD98A12), (p.y - lock.y + h * 0.12f) / (h * 0.24f));
    });
    a.Paint(Around(lock, w * 0.03f, h * 0.05f), [&](Vec2 p) { return DCircle(p, {lock.x, lock.y - h * 0.01f}, w * 0.022f); }, Color::Hex(0x4A2200));
}

// Higher tiers show a bigger heap. Values other than 0, 1 and 2 fall to the chest, which is how
// tier 3 gets it.
std::unique_ptr<eng::Sprite> GoldTier(int tier) {
    Art a(kRewardSize, kRewardSize);
    GroundShadow(a, {128, 214}, 96, 20);
    switch (tier) {
        case 0:
            CoinFace(a, {86, 150}, 100);
            CoinFace(a, {166, 160}, 96);
            CoinFace(a, {124, 112}, 112);
            Sparkle(a, {196, 80}, 26);
            break;
        case 1:
            CoinStack(a, {104, 196}, 56, 7);
            CoinFace(a, {178, 168}, 92);
            CoinFace(a, {64, 184}, 70);
            Sparkle(a, {60, 70}, 24);
            Sparkle(a, {206, 100}, 18);
            break;
        case 2:
            // The stacks go first so the loose coins painted next lie in front of their feet.
            CoinStack(a, {82, 196}, 48, 8);
            CoinStack(a, {170, 200}, 52, 6);
            CoinStack(a, {128, 210}, 44, 3);
            for (Vec2 p : {Vec2{60, 196}, Vec2{112, 186}, Vec2{196, 190}, Vec2{150, 176}}) CoinFace(a, p, 66);
            CoinFace(a, {128, 150}, 84);
            Sparkle(a, {46, 84}, 24);
            Sparkle(a, {210, 70}, 30);
            break;
        default:
            // The body's top edge is at 176 - 0.4 * 120 = 128. A 60 pixel coin centred at y = 98
            // therefore shows whole, and one at 128 is half sunk into the chest.
            Chest(a, {128, 176}, 210, 120, [&] {
                for (Vec2 p : {Vec2{70, 122}, Vec2{104, 104}, Vec2{140, 98}, Vec2{178, 110}, Vec2{90, 128}, Vec2{160, 126},
                               Vec2{196, 126}, Vec2{126, 118}})
                    CoinFace(a, p, 60);
            });
            Sparkle(a, {52, 70}, 28);
            Sparkle(a, {212, 58}, 22);
            Sparkle(a, {150, 60}, 16);
            break;
    }
    return a.Make();
}

// Follows the same tier rule as GoldTier, with gems in place of coins.
std::unique_ptr<eng::Sprite> DiamondTier(int tier) {
    Art a(kRewardSize, kRewardSize);
    GroundShadow(a, {128, 218}, 90, 18);
    switch (tier) {
        case 0:
            Gem(a, {128, 124}, 170);
            Sparkle(a, {194, 64}, 28);
            break;
        case 1:
            Gem(a, {88, 140}, 130, Color::Hex(0xD8C8FF), Color::Hex(0x6A3CE0));
            Gem(a, {160, 124}, 160);
            Sparkle(a, {48, 72}, 22);
            Sparkle(a, {214, 60}, 26);
            break;
        case 2:
            // The side stones are painted before the large middle one, so it overlaps both and
            // stays the main figure.
            Gem(a, {72, 156}, 110, Color::Hex(0xD8C8FF), Color::Hex(0x6A3CE0));
            Gem(a, {186, 158}, 106, Color::Hex(0xC8FFE6), Color::Hex(0x14A88A));
            Gem(a, {128, 118}, 160);
            Sparkle(a, {40, 80}, 22);
            Sparkle(a, {216, 64}, 28);
            break;
        default:
            Chest(a, {128, 176}, 210, 120, [&] {
                Gem(a, {84, 112}, 76, Color::Hex(0xD8C8FF), Color::Hex(0x6A3CE0));
                Gem(a, {172, 110}, 74, Color::Hex(0xC8FFE6), Color::Hex(0x14A88A));
                Gem(a, {128, 98}, 92);
                Gem(a, {108, 124}, 58);
                Gem(a, {150, 126}, 56, Color::Hex(0xFFD0E8), Color::Hex(0xD0307A));
            });
            Sparkle(a, {48, 64}, 26);
            Sparkle(a, {214, 70}, 24);
            break;
    }
    return a.Make();
}

// A round badge with a bright rim and a glossy top; `emblem` draws on top.
std::unique_ptr<eng::Sprite> Badge(Color light, Color deep, const std::function<void(Art&)>& emblem) {
    Art a(kBadgeSize, kBadgeSize);
    Vec2 c{128, 128};
    // A shadow 6 pixels lower, then the rim at radius 114 and the face at 104, which leaves a 10
    // pixel rim. The face's gradient starts at its top, y = 24, and spans its height of 208.
    a.Paint(Around(c, 120, 120), [&](Vec2 p) { return DCircle(p, {128, 134}, 114); }, Color(0, 0, 0, 0.35f));
    a.Paint(Around(c, 116, 116), [&](Vec2 p) { return DCircle(p, c, 114); }, Color::Hex(0xFFF3C8));
    a.Paint(Around(c, 110, 110), [&](Vec2 p) { return DCircle(p, c, 104); }, [&](Vec2 p) { return Mix(light, deep, (p.y - 24) / 208); });
    emblem(a);
    // The gloss comes after the emblem so that it shines over it as well. Its alpha falls from
    // 0.22 at y = 34 to 0 at y = 106, the lower end of the ellipse, so no edge shows there.
    a.Paint(Around({128, 70}, 80, 40), [&](Vec2 p) { return DEllipse(p, {128, 70}, 78, 36); },
            [&](Vec2 p) { return Color(1, 1, 1, 0.22f * eng::Clamp01(1 - (p.y - 34) / 72)); });
    return a.Make();
}

std::unique_ptr<eng::Sprite> BoosterHp() {
    return Badge(Color::Hex(0x7CF09A), Color::Hex(0x148A4A), [](Art& a) {
        // Two circles and a triangle joined by the minimum. Grow widens them for the dark outline:
        // at 6 the circles reach radius 46 and the tip drops from 204 to 212.4, still inside the
        // painted box.
        auto heart = [](Vec2 p, float grow) {
            std::vector<Vec2> tri = {{58 - grow, 124}, {198 + grow, 124}, {128, 204 + grow * 1.4f}};
            return std::min({DCircle(p, {94, 108}, 40 + grow), DCircle(p, {162, 108}, 40 + grow), DConvex(p, tri)});
        };
        a.Paint({40, 50, 176, 170}, [&](Vec2 p) { return heart(p, 6); }, Color::Hex(0x6A0A14));
        a.Paint({40, 50, 176, 170}, [&](Vec2 p) { return heart(p, 0); }, [](Vec2 p) { return Mix(Color::Hex(0xFF8A8A), Color::Hex(0xD0142A), (p.y - 68) / 130); });
        a.Paint({70, 80, 40, 40}, [](Vec2 p) { return DEllipse(p, {94, 98}, 18, 12); }, Color(1, 1, 1, 0.6f));
        a.Paint({96, 112, 64, 64}, [](Vec2 p) { return std::min(DBox(p, {128, 140}, {26, 8}, 3), DBox(p, {128, 140}, {8, 26}, 3)); }, Color::White());
    });
}

std::unique_ptr<eng::Sprite> BoosterDmg() {
    return Badge(Color::Hex(0xFFB05A), Color::Hex(0xD2401A), [](Art& a) {
        // A sword, point up: blade, fuller, crossguard, grip and pommel.
        std::vector<Vec2> blade = {{128, 34}, {146, 62}, {146, 160}, {110, 160}, {110, 62}};
        a.Paint(Bounds(blade), [&](Vec2 p) { return DConvex(p, blade) - 5; }, Color::Hex(0x2A0A00));
        a.Paint(Bounds(blade), [&](Vec2 p) { return DConvex(p, blade); }, [](Vec2 p) { return Mix(Color::Hex(0xFFFFFF), Color::Hex(0x9AA8C8), (p.x - 110) / 36); });
        a.Paint({124, 60, 8, 100}, [](Vec2 p) { return DBox(p, {128, 110}, {2.5f, 46}, 2); }, Color::Hex(0x7A88A8));
        a.Paint({70, 150, 116, 30}, [](Vec2 p) { return DBox(p, {128, 166}, {52, 10}, 8); }, Color::Hex(0x2A0A00));
        a.Paint({74, 154, 108, 24}, [](Vec2 p) { return DBox(p, {128, 166}, {48, 7}, 6); }, Color::Hex(0xFFD34D));
        a.Paint({114, 172, 28, 40}, [](Vec2 p) { return DBox(p, {128, 192}, {10, 20}, 4); }, Color::Hex(0x6A2A10));
        a.Paint({112, 200, 32, 32}, [](Vec2 p) { return DCircle(p, {128, 216}, 13); }, Color::Hex(0xFFD34D));
        Sparkle(a, {156, 52}, 26);
    });
}

std::unique_ptr<eng::Sprite> BoosterKi() {
    return Badge(Color::Hex(0x8AE6FF), Color::Hex(0x2A4FD8), [](Art& a) {
        Vec2 c{128, 130};
        a.Paint(Around(c, 80, 80), [&](Vec2 p) { return DCircle(p, c, 78); },
                [&](Vec2 p) { float t = (p - c).Length() / 78; return Color(0.6f, 0.95f, 1, 0.5f * (1 - t)); });
        // The gradient is centred on (112, 112), up and left of the orb's own centre, which makes
        // the ball look lit from that side.
        a.Paint(Around(c, 56, 56), [&](Vec2 p) { return DCircle(p, c, 54); },
                [&](Vec2 p) { return Mix(Color::Hex(0xFFFFFF), Color::Hex(0x3FC8FF), (p - Vec2{112, 112}).Length() / 70); });
        // Swirl arcs around the orb.
        for (int i = 0; i < 3; ++i) {
            // The three arcs start a third of a turn apart.
            float a0 = i * 2.094f;
            a.Paint(Around(c, 84, 84), [&](Vec2 p) {
                Vec2 d = p - c;
                // Angle past the arc's start, brought into 0..2 pi. It takes a loop because one
                // turn may not be enough: for the last arc it can be as low as -7.33, which needs
                // two.
                float ang = std::atan2(d.y, d.x) - a0;
                while (ang < 0) ang += 6.2831853f;
                // Each arc is 1.6 radians long; beyond that the huge distance wins the max and
                // nothing is painted.
                float arc = ang < 1.6f ? 0 : 1e3f;
                // The arc spirals outwards from radius 66 to 75.6 while its half width shrinks
                // from 4 to 0.8, giving it a tapered tail.
                return std::max(std::fabs(d.Length() - (66 + ang * 6)) - (4 - ang * 2), arc);
            }, Color(1, 1, 1, 0.85f));
        }
        Sparkle(a, {108, 108}, 30);
    });
}

void Bow(Art& a, Vec2 c, float s, Color ribbon, Color ribbonDark) {
    // Two mirrored loops, whose opposite tilts make both outer ends droop, and then a knot painted
    // last over the place where they meet.
    for (int side : {-1, 1}) {
        Vec2 lc{c.x + side * s * 0.34f, c.y - s * 0.08f};
        float rot = side * 0.45f, cs = std::cos(rot), sn = std::sin(rot);
        auto loop = [&](Vec2 p, float grow) {
            Vec2 d = p - lc;
            // Turns the point back by the loop's tilt so that an upright ellipse can be tested.
            // The centre is added again because DEllipse subtracts it.
            Vec2 q{d.x * cs + d.y * sn, -d.x * sn + d.y * cs};
            return DEllipse(q + lc, lc, s * 0.36f + grow, s * 0.2f + grow);
        };
        a.Paint(Around(lc, s * 0.45f, s * 0.4f), [&](Vec2 p) { return loop(p, 3); }, ribbonDark);
        a.Paint(Around(lc, s * 0.45f, s * 0.4f), [&](Vec2 p) { return loop(p, 0); }, [&](Vec2 p) { return Mix(ribbon, ribbonDark, (p.y - lc.y + s * 0.2f) / (s * 0.5f)); });
        // A negative grow shrinks the ellipse to the loop's opening: with s = 120 its radii go
        // from 43.2 and 24 to 31.2 and 12.
        a.Paint(Around(lc, s * 0.45f, s * 0.4f), [&](Vec2 p) { return loop(p, -s * 0.1f); }, Color(0.2f, 0.05f, 0, 0.35f));
    }
    a.Paint(Around(c, s * 0.14f, s * 0.14f), [&](Vec2 p) { return DCircle(p, c, s * 0.12f); }, ribbon);
}

std::unique_ptr<eng::Sprite> GiftBox() {
    Art a(kGiftW, kGiftBoxH);
    GroundShadow(a, {128, 236}, 100, 14);
    Color body = Color::Hex(0xC2308C), bodyDark = Color::Hex(0x6E1456);
    Color ribbonDark = Color::Hex(0xC98A10);
    Vec2 c{128, 172};
    a.Paint(Around(c, 96, 66), [&](Vec2 p) { return DBox(p, c, {94, 64}, 10); }, bodyDark);
    // Darkens mainly downwards and a little to the right. The sum passes 1 near the lower right
    // corner, where Mix holds it at the dark colour.
    a.Paint(Around(c, 92, 62), [&](Vec2 p) { return DBox(p, c, {89, 60}, 8); }, [&](Vec2 p) { return Mix(body, bodyDark, (p.y - 112) / 140 + (p.x - 40) / 400); });
    a.Paint(Around(c, 20, 62), [&](Vec2 p) { return DBox(p, c, {17, 60}, 2); }, [&](Vec2 p) { return Mix(Color::Hex(0xFFF0A0), ribbonDark, (p.x - 111) / 34); });
    // The shadow the lid throws on the box.
    a.Paint({40, 112, 176, 14}, [&](Vec2 p) { return DBox(p, {128, 118}, {88, 6}, 0); }, Color(0, 0, 0, 0.25f));
    return a.Make();
}

std::unique_ptr<eng::Sprite> GiftLid() {
    Art a(kGiftW, kGiftLidH);
    Color lid = Color::Hex(0xE04AA8), lidDark = Color::Hex(0x7A1660);
    Color ribbon = Color::Hex(0xFFD34D), ribbonDark = Color::Hex(0xC98A10);
    Bow(a, {128, 64}, 120, ribbon, ribbonDark);
    // The lid is 106 to each side of x = 128 and the box 94. Both pictures are equally wide, so
    // with their middles lined up the lid overhangs by 12 pixels at each end.
    Vec2 c{128, 122};
    a.Paint(Around(c, 110, 30), [&](Vec2 p) { return DBox(p, c, {106, 26}, 10); }, lidDark);
    a.Paint(Around(c, 106, 26), [&](Vec2 p) { return DBox(p, c, {102, 22}, 8); }, [&](Vec2 p) { return Mix(lid, lidDark, (p.y - 100) / 50); });
    a.Paint(Around(c, 20, 26), [&](Vec2 p) { return DBox(p, c, {18, 22}, 2); }, [&](Vec2 p) { return Mix(Color::Hex(0xFFF0A0), ribbonDark, (p.x - 110) / 36); });
    a.Paint({28, 100, 200, 10}, [&](Vec2 p) { return DBox(p, {128, 104}, {96, 3}, 2); }, Color(1, 1, 1, 0.3f));
    return a.Make();
}

std::unique_ptr<eng::Sprite> Rays() {
    Art a(kRaysSize, kRaysSize);
    a.Wash([](Vec2 p) {
        Vec2 d = p - Vec2{128, 128};
        float r = d.Length() / 128;
        float ang = std::atan2(d.y, d.x);
        // The cosine makes twelve beams, and Smooth flattens their tops and clears the gaps
        // between them.
        float ray = Smooth(0.35f, 0.9f, 0.5f + 0.5f * std::cos(ang * 12));
        // Squared for a quick fade that ends at radius 128. The core is negligible there too, so
        // the corners of the picture stay transparent.
        float fall = eng::Clamp01(1 - r) * eng::Clamp01(1 - r);
        float core = std::exp(-r * r * 14);
        return Color(1, 0.95f, 0.75f, eng::Clamp01(ray * fall * 0.9f + core * 0.8f));
    });
    return a.Make();
}

std::unique_ptr<eng::Sprite> Shine() {
    Art a(kShineW, kShineH);
    a.Wash([](Vec2 p) {
        // A band leaning right, bright at its spine, fading to the ends.
        float x = p.x - 48 - (p.y - 128) * 0.3f;
        // The wide main band, plus a thinner one of half the strength 22 pixels to its right.
        float band = std::exp(-x * x / 120) + 0.5f * std::exp(-(x - 22) * (x - 22) / 20);
        // Fades over 40 pixels at the top and bottom; the literal 256 is the picture's height and
        // has to follow kShineH.
        float ends = Smooth(0, 40, p.y) * Smooth(0, 40, 256 - p.y);
        return Color(1, 1, 1, eng::Clamp01(band * ends));
    });
    return a.Make();
}

std::unique_ptr<eng::Sprite> Spark() {
    Art a(kSparkSize, kSparkSize);
    // A soft halo under the star, so a spark reads as light.
    a.Wash([](Vec2 p) {
        // The halo ends 30 pixels from the centre, inside the 32 to the border, so it is not cut
        // off square.
        float r = (p - Vec2{32, 32}).Length() / 30;
        return Color(1, 0.95f, 0.8f, 0.45f * eng::Clamp01(1 - r) * eng::Clamp01(1 - r));
    });
    Sparkle(a, {32, 32}, 31);
    return a.Make();
}

std::unique_ptr<eng::Sprite> Ribbon() {
    Art a(kRibbonW, kRibbonH);
    Color face = Color::Hex(0xFF8A2A), faceDark = Color::Hex(0xB2400C), tail = Color::Hex(0xC84A12);
    // These outlines serve just to find the area to paint. Their notch makes them concave, which
    // DConvex cannot handle, so notched supplies the shape.
    std::vector<Vec2> tailL = {{0, 34}, {52, 34}, {52, 104}, {0, 104}, {20, 69}};
    std::vector<Vec2> tailR = {{204, 34}, {256, 34}, {236, 69}, {256, 104}, {204, 104}};
    // Tails are concave at the notch: each is two convex halves.
    auto notched = [](Vec2 p, bool left) {
        // The halves meet at y = 69, a border between pixel rows. The rows on either side have
        // their centres half a pixel inside, at distance -0.5, so both get full coverage and no
        // seam shows.
        std::vector<Vec2> top = left ? std::vector<Vec2>{{0, 34}, {56, 34}, {56, 69}, {20, 69}} : std::vector<Vec2>{{200, 34}, {256, 34}, {236, 69}, {200, 69}};
        std::vector<Vec2> bottom = left ? std::vector<Vec2>{{20, 69}, {56, 69}, {56, 104}, {0, 104}} : std::vector<Vec2>{{200, 69}, {236, 69}, {256, 104}, {200, 104}};
        return std::min(DConvex(p, top), DConvex(p, bottom));
    };
    a.Paint(Bounds(tailL), [&](Vec2 p) { return notched(p, true); }, tail);
    a.Paint(Bounds(tailR), [&](Vec2 p) { return notched(p, false); }, tail);
    // The dark folds are painted before the face, whose dark backing ends at y = 94, so just the
    // parts below that remain visible.
    a.Paint({34, 80, 30, 30}, [](Vec2 p) { return DConvex(p, {{40, 92}, {64, 92}, {64, 110}}); }, Color::Hex(0x6A1A00));
    a.Paint({192, 80, 30, 30}, [](Vec2 p) { return DConvex(p, {{192, 92}, {216, 92}, {192, 110}}); }, Color::Hex(0x6A1A00));
    a.Paint({36, 4, 184, 92}, [](Vec2 p) { return DBox(p, {128, 50}, {92, 44}, 10); }, Color::Hex(0x5A1A00));
    a.Paint({40, 8, 176, 84}, [](Vec2 p) { return DBox(p, {128, 50}, {88, 40}, 8); }, [&](Vec2 p) { return Mix(Color::Hex(0xFFD06A), face, (p.y - 10) / 40) * 1.0f; });
    // The lower half starts at y = 54 with the same orange the upper gradient reaches at y = 50,
    // so the two run into each other.
    a.Paint({40, 50, 176, 42}, [](Vec2 p) { return DBox(p, {128, 72}, {88, 18}, 8); }, [&](Vec2 p) { return Mix(face, faceDark, (p.y - 54) / 36).WithAlpha(0.8f); });
    a.Paint({48, 12, 160, 8}, [](Vec2 p) { return DBox(p, {128, 16}, {78, 2}, 2); }, Color(1, 1, 1, 0.45f));
    return a.Make();
}

}  // namespace

// Safe to repeat, as the work is done once in each engine. MenuSprite calls it, so code that
// fetches pictures that way need not.
void EnsureMenuArt() {
    auto& made = eng::Runtime::Current().Slot<ArtMade>();
    if (made.made) return;
    made.made = true;
    // The theme goes first because CoinFace asks it for its coin when a gold picture is painted.
    eng::ui::EnsureTheme();
    // Registered with their sizes now and painted the first time they are drawn: a run that never
    // shows a reward or a booster (headless) paints none.
    auto later = [](const std::string& name, int w, int h, std::function<std::unique_ptr<eng::Sprite>()> make) {
        // The size given here must match the canvas the builder creates. The returned pointer
        // allows settings such as the ribbon's borders to be added after registration.
        return eng::Sprite::Register(name, eng::Sprite::Later(w, h, std::move(make)));
    };
    for (int t = 0; t < 4; ++t) {
        // The tier is captured by value because the picture is painted long after the loop
        // variable is gone. The names run from reward_gold_0 to reward_gold_3, and the diamonds
        // follow the same pattern.
        later("reward_gold_" + std::to_string(t), kRewardSize, kRewardSize, [t] { return GoldTier(t); });
        later("reward_diamond_" + std::to_string(t), kRewardSize, kRewardSize, [t] { return DiamondTier(t); });
    }
    later("booster_hp", kBadgeSize, kBadgeSize, BoosterHp);
    later("booster_dmg", kBadgeSize, kBadgeSize, BoosterDmg);
    later("booster_ki", kBadgeSize, kBadgeSize, BoosterKi);
    later("gift_box", kGiftW, kGiftBoxH, GiftBox);
    later("gift_lid", kGiftW, kGiftLidH, GiftLid);
    later("rays", kRaysSize, kRaysSize, Rays);
    later("shine", kShineW, kShineH, Shine);
    later("spark", kSparkSize, kSparkSize, Spark);
    // 9-sliced: the folded tails sit in the left and right borders.
    eng::Sprite* ribbon = later("ribbon", kRibbonW, kRibbonH, Ribbon);
    // A border of 70 covers the tails up to x = 56 and the folds up to 64, so they keep their
    // shape. The middle 256 - 140 = 116 pixels are the part that stretches.
    ribbon->border[0] = 70;
    ribbon->border[2] = 70;
}

// Makes sure the pictures are registered before the lookup, so the order of calls does not matter
// to the caller.
eng::Sprite* MenuSprite(const std::string& name) {
    EnsureMenuArt();
    return eng::Sprite::Find(name);
}

}  // namespace menus
