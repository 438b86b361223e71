// A grassy plain on a bright day: blue mountains with snow, rolling green hills, a meadow with a
// worn patch where the fighters stand, puffy clouds and drifting pollen.
#include <cmath>

#include "battle/arenas/ArenaKit.h"
#include "battle/arenas/Arenas.h"

namespace battle::arena {

namespace {

// The strings given here are the keys by which BuildGrassPlain picks its pictures, so renaming one
// means changing the matching Strip or Floor call as well.
void PaintTextures() {
    GradientTexture("plain.sky", {{0.0f, Color::Hex(0x2f7fd8)},
                                  {0.45f, Color::Hex(0x6fb2f0)},
                                  {0.8f, Color::Hex(0xb8e0fa)},
                                  {1.0f, Color::Hex(0xe8f7ff)}});
    RidgeStyle far;
    far.seed = 5;
    far.period = 3;
    far.base = 0.2f;
    far.amp = 0.75f;
    far.sharp = 0.8f;
    far.top = Color::Hex(0x7f9fd0);
    far.bottom = Color::Hex(0xa8c6e6);
    far.snow = Color::Hex(0xf4f8ff);
    far.snowLine = 0.72f;
    far.fadeBottom = 0.7f;
    RidgeTexture("plain.far", far);
    RidgeStyle hills;
    hills.seed = 9;
    hills.period = 3;
    hills.octaves = 3;
    hills.base = 0.25f;
    hills.amp = 0.6f;
    hills.top = Color::Hex(0x6cb454);
    hills.bottom = Color::Hex(0x4e9446);
    hills.rim = Color::Hex(0xd8f59a, 0.6f);
    hills.rimWidth = 0.03f;
    RidgeTexture("plain.hills", hills);
    RidgeStyle nearHills;
    nearHills.seed = 14;
    nearHills.period = 4;
    nearHills.octaves = 3;
    nearHills.base = 0.2f;
    nearHills.amp = 0.6f;
    nearHills.top = Color::Hex(0x4f9a40);
    nearHills.bottom = Color::Hex(0x3c7e36);
    nearHills.rim = Color::Hex(0xc0ec80, 0.5f);
    nearHills.rimWidth = 0.03f;
    RidgeTexture("plain.near", nearHills, 1024, 128);
    PaintTexture("plain.floor", 512, 128, [](float u, float v) {
        Color farc = Color::Hex(0x78b850), mid = Color::Hex(0x549a3c), nearc = Color::Hex(0x2e6a28);
        // v is 0 at the far edge and 1 next to the viewer. The two ramps meet at v = 0.3, where
        // both give mid, so no step shows. At v = 0.15 the colour is halfway from farc to mid, at
        // v = 0.65 halfway from mid to nearc.
        Color c = v < 0.3f ? Mix(farc, mid, v / 0.3f) : Mix(mid, nearc, (v - 0.3f) / 0.7f);
        float n = Fbm2(u, v, 14, 4, 21, 4.0f * (1.2f - v));
        // Noise above 0.52 darkens and noise below 0.44 lightens, which leaves the band between
        // untouched. For n = 0.77 the dark share is 0.25 * 1.6 = 0.4.
        c = Mix(c, Color::Hex(0x2e6a28), Clamp01((n - 0.52f) * 1.6f));
        c = Mix(c, Color::Hex(0x9ad068), Clamp01((0.44f - n) * 1.8f) * (1 - v * 0.6f));
        // Fine blade streaks.
        float streak = PeriodicNoise(u * 300 + v * 3, 300, 4);
        // The noise repeats after 300 and u * 300 covers exactly that, so the blades join where
        // the picture repeats. Their strength grows with v, from nothing at the far edge to a
        // quarter at the near one.
        c = Mix(c, Color::Hex(0x2a5a22), streak > 0.8f ? 0.25f * v : 0.0f);
        return c;
    });
    TuftTexture("plain.tufts", Color::Hex(0x9ad660), Color::Hex(0x3e8034), 3);
    TuftTexture("plain.front", Color::Hex(0x3a7a2c), Color::Hex(0x1e4a1a), 8, 40, 0.3f);
}

}  // namespace

// Paints the pictures first, then stacks the scenery from back to front. The factors given to
// Layer drop from about 1 for the sky to 0.3 for the near hills and below zero for the foreground:
// the higher they are, the more a layer stays with the view.
void BuildGrassPlain(SceneObject& root) {
    PaintTextures();
    MapInfo* map = SetupMap(root, -360, 360, 200, 0, 46);

    SceneObject* sky = Layer(root, "Sky", {1, 0.92f});
    Strip(sky, "gradient", "plain.sky", {420, 200}, {0, 62}, order::Sky);
    Put(sky, "sunglow", Shape::Glow, {160, 160}, {-120, 110}, Color(1.0f, 0.95f, 0.8f, 0.4f), order::Sky + 1);
    Put(sky, "sun", Shape::SoftCircle, {18, 18}, {-120, 110}, Color::Hex(0xfffbe8), order::Sky + 2);

    SceneObject* end = CloudPathEnd(root, 560);
    const struct {
        float x, y, w, t;
    } clouds[] = {{-300, 96, 44, 90}, {-60, 112, 60, 120}, {150, 88, 36, 80}, {360, 104, 52, 110}, {-480, 80, 30, 70}};
    int seed = 1;
    for (auto& c : clouds)
        Cloud(root, end, "cloud", {c.x, c.y}, c.w, Color::Hex(0xffffff), order::Sky + 5, c.t, seed++, 0.35f);

    SceneObject* far = Layer(root, "Mountains", {0.85f, 0.75f});
    Strip(far, "range", "plain.far", {460, 60}, {0, 42}, order::Far, 1.4f);
    // The range strip is 60 high around y = 42, so it ends at 12. The haze spans 10 to 18 one
    // order higher and covers that edge.
    Put(far, "haze", Shape::Box, {460, 8}, {0, 14}, Color(0.75f, 0.88f, 0.98f, 0.7f), order::Far + 1);
    SceneObject* mid = Layer(root, "Hills", {0.6f, 0.5f});
    Strip(mid, "hills", "plain.hills", {620, 40}, {0, 28}, order::Mid, 1.5f);
    SceneObject* nearLayer = Layer(root, "NearHills", {0.3f, 0.25f});
    Strip(nearLayer, "hills", "plain.near", {760, 22}, {0, 20}, order::Near, 2);
    // A row of round trees on the near hills.
    for (int i = 0; i < 9; ++i) {
        // With Hash01 between 0 and 1 a tree moves at most 40 to the right of its 95-unit step, so
        // neighbours stay at least 55 apart. Different second arguments give separate numbers for
        // place, size and height.
        float x = -380 + i * 95 + 40 * Hash01(i, 3);
        float s = 0.7f + 0.5f * Hash01(i, 4);
        SceneObject* tree = nearLayer->CreateChild("tree");
        tree->GetTransform().SetLocalPosition({x, 16 + 4 * Hash01(i, 5), 0});
        tree->GetTransform().SetLocalScale({s, s, 1});
        Put(tree, "trunk", Shape::Box, {2.4f, 10}, {0, 4}, Color::Hex(0x5a3a24), order::Near + 2, 0.3f);
        Put(tree, "crown", Shape::Circle, {16, 14}, {0, 13}, Color::Hex(0x3f8a38), order::Near + 3, 0.6f);
        Put(tree, "crown2", Shape::Circle, {11, 10}, {-5, 10}, Color::Hex(0x357a30), order::Near + 3, 0.6f);
        Put(tree, "crown3", Shape::Circle, {10, 9}, {5, 16}, Color::Hex(0x4c9a42), order::Near + 4, 0.6f);
    }

    SceneObject* ground = Floor(root, map, "plain.floor", Color::Hex(0x5a9a40), 12, -40, 3.4f);
    // The tufts are 5 high and centred at 28.4, so they start at 25.9. That is just under 26, half
    // of the 52 units between the 12 and -40 given to Floor.
    Strip(ground, "tufts", "plain.tufts", {1000, 5}, {0, 26 + 2.4f}, order::Floor + 2, 9);
    // The worn patch where fighters stand.
    Put(ground, "patch", Shape::SoftCircle, {260, 22}, {0, 13}, Color(0.62f, 0.52f, 0.32f, 0.4f), order::Floor + 3);
    Put(ground, "light", Shape::Glow, {500, 40}, {-60, 22}, Color(1.0f, 1.0f, 0.85f, 0.12f), order::Floor + 3);
    // The flower loop picks with i % 4, so that divisor has to follow the number of colours here.
    const Color petals[] = {Color::Hex(0xffffff), Color::Hex(0xffe066), Color::Hex(0xff9ac0), Color::Hex(0xb8a0ff)};
    for (int i = 0; i < 60; ++i) {
        float x = -480 + 960 * Hash01(i, 41);
        float y = 24 - 50 * Hash01(i, 42);
        // Size grows as y falls, from 0.9 at y = 24 to 2.1 at y = -26, which makes the lower
        // flowers look closer.
        float s = 0.9f + 1.2f * (24 - y) / 50;
        Put(ground, "flower", Shape::Circle, {s, s}, {x, y}, petals[i % 4], order::FloorDecor);
    }

    SceneObject* air = Layer(root, "Air", {1, 1});
    auto* pollen = Ambient(air, "pollen", {0, 0}, order::Front - 10);
    pollen->emitShape = eng::ParticleEmitter::EmitShape::Cone;
    pollen->radius = 140;
    pollen->direction = 20;
    pollen->spread = 60;
    pollen->rateOverTime = 8;
    pollen->startLifetime = eng::MinMax(5, 9);
    pollen->startSpeed = eng::MinMax(3, 7);
    pollen->startSize = eng::MinMax(0.5f, 1.1f);
    pollen->startColor = Color(1.0f, 1.0f, 0.8f, 0.8f);
    pollen->look = eng::ParticleEmitter::Look::SoftCircle;
    pollen->additive = false;

    // The negative factors make the grass slide past faster than the floor does, as close things
    // do.
    SceneObject* front = Layer(root, "Foreground", {-0.3f, -0.1f});
    Strip(front, "grass", "plain.front", {1100, 12}, {0, -16}, order::Front, 6);
}

}  // namespace battle::arena
