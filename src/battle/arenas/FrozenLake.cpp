// A frozen lake at twilight: an aurora over white mountains, a dark pine shore, a glassy ice
// floor with cracks and the moon's reflection, and falling snow.
#include <cmath>

#include "battle/arenas/ArenaKit.h"
#include "battle/arenas/Arenas.h"

namespace battle::arena {

namespace {

// The unnamed namespace keeps this apart from the function of the same name in the city arena. It
// must run before any strip uses these textures.
void PaintTextures() {
    GradientTexture("lake.sky", {{0.0f, Color::Hex(0x060e2a)},
                                 {0.4f, Color::Hex(0x12285a)},
                                 {0.75f, Color::Hex(0x2a5a8a)},
                                 {0.92f, Color::Hex(0x6aa8c8)},
                                 {1.0f, Color::Hex(0xa8dce8)}});
    PaintTexture("lake.aurora", 512, 128, [](float u, float v) {
        // Hanging curtains: a wavy bright lower edge fading upwards.
        float edge = 0.7f + 0.15f * (Fbm(u, 3, 3, 5) - 0.5f) * 2;
        // d is the height above the curtain's lower edge; anything below that edge is clear.
        float d = edge - v;
        if (d < 0) return Color::Clear();
        // The noise input covers exactly one period of 80 as u goes from 0 to 1, so the rays join
        // up at the repeat while the strip scrolls.
        float rays = 0.6f + 0.4f * PeriodicNoise(u * 80, 80, 9);
        // Brightness decays upwards from the edge. The last two factors fade out the texture's top
        // and soften the lower edge over about 0.07 of the height, avoiding hard cuts.
        float a = std::exp(-d * 3.0f) * rays * Clamp01((v - 0.05f) * 4) * Clamp01(d * 14);
        Color c = Mix(Color::Hex(0x4affb0), Color::Hex(0x8a6aff), Clamp01(d * 1.6f));
        return c.WithAlpha(Clamp01(a) * (0.6f + 0.4f * Fbm(u, 5, 2, 13)));
    });
    RidgeStyle far;
    far.seed = 101;
    far.period = 3;
    far.base = 0.2f;
    far.amp = 0.75f;
    far.sharp = 0.9f;
    far.top = Color::Hex(0x5a7aa8);
    far.bottom = Color::Hex(0x8aaac8);
    far.snow = Color::Hex(0xe8f4ff);
    far.snowLine = 0.7f;
    far.rim = Color::Hex(0xd0f0ff, 0.4f);
    far.fadeBottom = 0.6f;
    RidgeTexture("lake.far", far);
    // Pines with snow on their branches.
    PaintTexture("lake.pines", 1024, 128, [](float u, float v) {
        float y = 1 - v;
        Color out = Color::Clear();
        // The second row is painted over the first, so the darker, denser trees stand in front.
        for (int row = 0; row < 2; ++row) {
            int count = 44 + row * 18;
            float t = u * float(count) + row * 0.5f;
            // The modulo closes the repeat despite the half-step shift: in the second row u = 0
            // gives t = 0.5 and u = 1 gives 62.5, both the middle of tree 0.
            int i = int(std::floor(t)) % count;
            float f = t - std::floor(t);
            float h = 0.45f + 0.5f * Hash01(i + row * 500, 7);
            if (y > h) continue;
            // This is a half-width in cell units. With the tooth factor it peaks near 0.44, below
            // 0.5, so no tree is cut off at its cell border.
            float width = 0.55f * (1 - y / h);
            // Saw-toothed branch tiers.
            float tooth = std::fmod(y / h * 5, 1.0f);
            width *= 0.75f + 0.25f * tooth;
            if (std::fabs(f - 0.5f) > width) continue;
            Color body = row == 0 ? Color::Hex(0x1c3a48) : Color::Hex(0x10283a);
            // The upper 18 percent of each of the five branch tiers is snowy.
            if (tooth > 0.82f) body = Mix(body, Color::Hex(0xdaf0ff), 0.8f);
            out = body;
        }
        // Painted last and across the full width, so the snowbank hides the feet of the trees.
        if (y < 0.12f) out = Mix(Color::Hex(0xc8e0f0), Color::Hex(0xa0c0da), y / 0.12f);
        return out;
    });
    // Ice: glassy blue with pale streaks of reflected sky, cracks and snow dust.
    PaintTexture("lake.ice", 512, 128, [](float u, float v) {
        Color farc = Color::Hex(0xa8d8ec), mid = Color::Hex(0x5a9cc4), nearc = Color::Hex(0x1e4a78);
        // Both halves give the middle colour at v = 0.35, so the gradient has no visible step.
        Color c = v < 0.35f ? Mix(farc, mid, v / 0.35f) : Mix(mid, nearc, (v - 0.35f) / 0.65f);
        float streak = Fbm2(u, v, 8, 3, 31, 12.0f);
        c = Mix(c, Color::Hex(0xe0f6ff), Clamp01((streak - 0.55f) * 2.5f) * 0.5f);
        // Cracks follow the thin curves where the noise crosses 0.5. A value of 0.506 is half of
        // the 0.012 limit away, giving half strength, a 22.5 percent blend.
        float crack = std::fabs(Fbm2(u, v, 6, 3, 37, 3.0f) - 0.5f);
        c = Mix(c, Color::Hex(0xf0fcff), Clamp01(1 - crack / 0.012f) * 0.45f);
        float snow = Fbm2(u, v, 14, 3, 41, 4.0f);
        // Snow dust goes on after the cracks and partly covers them. It begins at noise 0.62 and
        // reaches its 80 percent limit at 0.87.
        c = Mix(c, Color::Hex(0xeef8ff), Clamp01((snow - 0.62f) * 4) * 0.8f);
        if (v < 0.06f) c = Mix(c, Color::Hex(0xf4fbff), 1 - v / 0.06f);
        return c;
    });
    TuftTexture("lake.reeds", Color::Hex(0x6a7a8a), Color::Hex(0x2a3a4a), 12, 50, 0.0f);
}

}  // namespace

// Builds the scene from the sky forward; the map must exist before the floor is made, as the floor
// is handed to it as ground picture.
void BuildFrozenLake(SceneObject& root) {
    PaintTextures();
    MapInfo* map = SetupMap(root, -370, 370, 200, 0, 47);

    SceneObject* sky = Layer(root, "Sky", {1, 0.92f});
    Strip(sky, "gradient", "lake.sky", {420, 200}, {0, 62}, order::Sky);
    Stars(sky, 90, {-210, 50}, {210, 160}, 23, order::Sky + 1);
    // A layer of its own, following slightly less than the sky, lets the aurora shift against the
    // stars when the camera moves.
    SceneObject* aurora = Layer(root, "Aurora", {0.95f, 0.9f});
    auto* curtain = Strip(aurora, "curtain", "lake.aurora", {480, 60}, {0, 82}, order::Sky + 2, 1.2f);
    // Adds its light to the sky instead of covering it, so stars remain visible through the
    // curtain.
    curtain->additive = true;
    // One repeat takes 100 seconds to pass; at 1.2 repeats over 480 units that is about 4 units
    // per second.
    Scroll(curtain, 0.01f);
    Put(sky, "moonglow", Shape::Glow, {90, 90}, {-130, 112}, Color(0.7f, 0.85f, 1.0f, 0.45f), order::Sky + 3);
    Put(sky, "moon", Shape::Circle, {14, 14}, {-130, 112}, Color::Hex(0xf4f8ff), order::Sky + 4, 0.2f);

    SceneObject* end = CloudPathEnd(root, 560);
    const struct {
        float x, y, w, t;
    } clouds[] = {{-280, 88, 60, 150}, {120, 96, 80, 190}, {400, 80, 50, 130}};
    int seed = 80;
    for (auto& c : clouds)
        Cloud(root, end, "cloud", {c.x, c.y}, c.w, Color::Hex(0x3a5a8a), order::Sky + 5, c.t, seed++, 0.9f);

    SceneObject* far = Layer(root, "Mountains", {0.85f, 0.75f});
    Strip(far, "range", "lake.far", {460, 70}, {0, 46}, order::Far, 1.4f);
    SceneObject* mid = Layer(root, "Forest", {0.55f, 0.45f});
    Strip(mid, "pines", "lake.pines", {640, 30}, {0, 26}, order::Mid, 1.5f);
    // The far shore's snow line and the cold haze over the ice.
    Put(mid, "shore", Shape::Box, {640, 4}, {0, 12}, Color::Hex(0xd8ecf8), order::Mid + 1);
    Put(mid, "haze", Shape::Glow, {640, 24}, {0, 14}, Color(0.7f, 0.9f, 1.0f, 0.35f), order::Mid + 2);
    SceneObject* nearLayer = Layer(root, "Banks", {0.3f, 0.25f});
    for (int i = 0; i < 7; ++i) {
        float x = -380 + i * 125 + 40 * Hash01(i, 3);
        float w = 40 + 40 * Hash01(i, 4);
        // Centred near the ice's far edge at y = 12 and drawn below the floor's order, so the ice
        // hides the lower half and each ellipse reads as a low mound.
        Put(nearLayer, "bank", Shape::Circle, {w, w * 0.22f}, {x, 12.5f}, Color::Hex(0xe4f2fc), order::Near, 0.5f);
    }
    Strip(nearLayer, "reeds", "lake.reeds", {760, 7}, {0, 15}, order::Near + 1, 5);

    SceneObject* ground = Floor(root, map, "lake.ice", Color::Hex(0x4a88b8), 12, -40, 3);
    // The glow is fixed to the ice while the moon travels with the camera, so the two shift
    // against each other as the view moves.
    Put(ground, "moonpath", Shape::Glow, {60, 46}, {-80, 18}, Color(0.8f, 0.95f, 1.0f, 0.35f), order::Floor + 2);
    Put(ground, "sheen", Shape::Gradient, {1000, 10}, {0, 21}, Color(1, 1, 1, 0.25f), order::Floor + 2);

    SceneObject* air = Layer(root, "Air", {1, 1});
    auto* snow = Ambient(air, "snow", {0, 90}, order::Front - 10);
    snow->emitShape = eng::ParticleEmitter::EmitShape::Cone;
    snow->radius = 150;
    snow->direction = 260;
    snow->spread = 30;
    snow->rateOverTime = 30;
    // Slow flakes need long lives to cross the view: they travel between 8 * 8 = 64 and 14 * 12 =
    // 168 units, with at most about 360 alive at 30 per second.
    snow->startLifetime = eng::MinMax(8, 12);
    snow->startSpeed = eng::MinMax(8, 14);
    snow->startSize = eng::MinMax(0.6f, 1.6f);
    snow->startColor = Color(1, 1, 1, 0.9f);
    snow->look = eng::ParticleEmitter::Look::SoftCircle;
    snow->additive = false;

    SceneObject* front = Layer(root, "Foreground", {-0.3f, -0.1f});
    for (int i = 0; i < 5; ++i) {
        // Drifts are 50 to 70 units wide but about 200 apart, which leaves wide gaps in the
        // foreground for the fighters to be seen.
        float x = -400 + i * 200 + 30 * Hash01(i, 9);
        Put(front, "drift", Shape::Circle, {50 + 20 * Hash01(i, 10), 12}, {x, -21}, Color::Hex(0xf0f8ff), order::Front,
            0.5f);
    }
}

}  // namespace battle::arena
