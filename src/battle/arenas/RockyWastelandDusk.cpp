// A rocky wasteland at dusk: a low sun behind purple ridges, red mesas, a cracked clay floor,
// drifting dust and long glowing cloud streaks.
#include <cmath>

#include "battle/arenas/ArenaKit.h"
#include "battle/arenas/Arenas.h"

namespace battle::arena {

namespace {

void PaintTextures() {
    GradientTexture("wasteland.sky", {{0.0f, Color::Hex(0x1d1440)},
                                      {0.35f, Color::Hex(0x5a2a66)},
                                      {0.62f, Color::Hex(0xc4506a)},
                                      {0.8f, Color::Hex(0xf2855e)},
                                      {0.92f, Color::Hex(0xffc27a)},
                                      {1.0f, Color::Hex(0xffd99a)}});
    RidgeStyle far;
    far.seed = 11;
    far.period = 4;
    far.base = 0.2f;
    far.amp = 0.75f;
    far.sharp = 0.6f;
    far.top = Color::Hex(0x8a4a78);
    far.bottom = Color::Hex(0xb0607a);
    far.rim = Color::Hex(0xffb080, 0.5f);
    far.rimWidth = 0.02f;
    RidgeTexture("wasteland.far", far);
    RidgeStyle mesas;
    mesas.seed = 23;
    mesas.period = 3;
    mesas.octaves = 4;
    mesas.base = 0.2f;
    mesas.amp = 0.78f;
    mesas.mesa = 0.9f;
    mesas.top = Color::Hex(0x6a2d40);
    mesas.bottom = Color::Hex(0x4a1f30);
    mesas.rim = Color::Hex(0xff8a4a, 0.8f);
    mesas.rimWidth = 0.015f;
    RidgeTexture("wasteland.mesas", mesas);
    RidgeStyle rocks;
    rocks.seed = 37;
    rocks.period = 6;
    rocks.base = 0.15f;
    rocks.amp = 0.8f;
    rocks.sharp = 1;
    rocks.top = Color::Hex(0x3a1c26);
    rocks.bottom = Color::Hex(0x2a141c);
    rocks.rim = Color::Hex(0xff7040, 0.7f);
    rocks.rimWidth = 0.012f;
    RidgeTexture("wasteland.rocks", rocks, 1024, 128);
    // Cracked clay: lit far edge, darker towards the viewer, pebbles and cracks.
    PaintTexture("wasteland.floor", 512, 128, [](float u, float v) {
        Color farc = Color::Hex(0xc8764c), mid = Color::Hex(0x94483a), nearc = Color::Hex(0x4e2420);
        // Both ramps give mid at v = 0.3, so the floor darkens towards the viewer without a step
        // there.
        Color c = v < 0.3f ? Mix(farc, mid, v / 0.3f) : Mix(mid, nearc, (v - 0.3f) / 0.7f);
        // Clay blotches, stretched flat by the perspective.
        float n = Fbm2(u, v, 12, 4, 5, 4.0f * (1.2f - v));
        // Noise above 0.5 darkens the clay: n = 0.75 mixes in 0.35 of the dark colour. Below 0.42
        // the next line lightens it instead, with a strength that falls to zero at v = 1, so the
        // nearest clay gets no light blotches.
        c = Mix(c, Color::Hex(0x3a1614), Clamp01((n - 0.5f) * 1.4f));
        c = Mix(c, Color::Hex(0xe09060), Clamp01((0.42f - n) * 1.6f) * (1 - v));
        // Strata lines that widen towards the viewer.
        float line = std::fabs(std::sin((v * v * 9 + PeriodicNoise(u * 20, 20, 3) * 0.25f) * 3.14159f));
        c = Mix(c, Color::Hex(0x4a2018), line < 0.05f ? 0.3f : 0.0f);
        // Sunlit lip along the far edge.
        if (v < 0.05f) c = Mix(c, Color::Hex(0xffb886), 1 - v / 0.05f);
        return c;
    });
    PaintTexture("wasteland.haze", 512, 64, [](float u, float v) {
        float n = Fbm(u, 5, 4, 41);
        // The haze is thickest at v = 0.55. The bell is down to about 0.02 at v = 0 and 0.08 at v
        // = 1, which keeps the edges of the strip soft.
        float bell = std::exp(-std::pow((v - 0.55f) / 0.28f, 2.0f));
        return Color{1, 0.85f, 0.7f, Clamp01(n * 1.3f - 0.25f) * bell};
    });
}

}  // namespace

// Paints the pictures, then adds scenery from the sky forwards. The floor is put together by hand
// here and not by Floor, so this function also has to set map->MapGround itself.
void BuildRockyWastelandDusk(SceneObject& root) {
    PaintTextures();
    MapInfo* map = SetupMap(root, -380, 380, 210, 0, 48);

    // Sky and sun, almost fixed to the view.
    SceneObject* sky = Layer(root, "Sky", {1, 0.92f});
    Strip(sky, "gradient", "wasteland.sky", {420, 200}, {0, 62}, order::Sky);
    // The sun has its own layer with slightly lower factors than the sky, so it shifts a little
    // against the gradient when the camera moves.
    SceneObject* sunLayer = Layer(root, "Sun", {0.94f, 0.88f});
    // Three shapes make the sun, one order apart: the wide halo behind, the disc on it, and the
    // smaller core glow over the disc to soften its rim. The halo is centred 4 units lower than
    // the other two.
    Put(sunLayer, "halo", Shape::Glow, {240, 170}, {40, 52}, Color(1.0f, 0.55f, 0.3f, 0.55f), order::Sky + 2);
    Put(sunLayer, "disc", Shape::SoftCircle, {26, 26}, {40, 56}, Color::Hex(0xffe2a8), order::Sky + 3);
    Put(sunLayer, "core", Shape::Glow, {70, 70}, {40, 56}, Color(1.0f, 0.85f, 0.6f, 0.8f), order::Sky + 4);

    // Cloud streaks lit from below.
    SceneObject* end = CloudPathEnd(root, 560);
    // Each streak is given a different seed, from 3 to 21, along with its own width and colour.
    Cloud(root, end, "streak1", {-200, 84}, 60, Color::Hex(0xff9c86), order::Sky + 5, 120, 3, 0.95f);
    Cloud(root, end, "streak2", {90, 96}, 80, Color::Hex(0xe4809a), order::Sky + 5, 150, 5, 0.95f);
    Cloud(root, end, "streak3", {300, 76}, 46, Color::Hex(0xffb48a), order::Sky + 5, 100, 8, 0.9f);
    Cloud(root, end, "streak4", {-420, 110}, 90, Color::Hex(0xb86894), order::Sky + 5, 170, 13, 0.95f);
    Cloud(root, end, "streak5", {480, 104}, 70, Color::Hex(0xcc7090), order::Sky + 5, 140, 21, 0.95f);

    // Far ridges, then the mesas, then broken rocks.
    SceneObject* far = Layer(root, "FarRidges", {0.85f, 0.75f});
    Strip(far, "ridges", "wasteland.far", {460, 70}, {0, 46}, order::Far, 1.5f);
    SceneObject* haze = Layer(root, "Haze", {0.8f, 0.7f});
    Scroll(Strip(haze, "band", "wasteland.haze", {520, 40}, {0, 22}, order::Far + 2, 1.2f, Color(1, 0.8f, 0.7f, 0.45f)),
           0.01f);
    SceneObject* mid = Layer(root, "Mesas", {0.6f, 0.5f});
    Strip(mid, "mesas", "wasteland.mesas", {640, 64}, {0, 36}, order::Mid, 1.6f);
    Put(mid, "mist", Shape::Gradient, {640, 18}, {0, 13}, Color(0.95f, 0.5f, 0.45f, 0.0f), order::Mid + 1);
    auto* low = Put(mid, "lowglow", Shape::Box, {640, 10}, {0, 9}, Color(0.85f, 0.42f, 0.38f, 0.55f), order::Mid + 1);
    low->flipY = true;
    SceneObject* nearLayer = Layer(root, "Rocks", {0.3f, 0.25f});
    Strip(nearLayer, "rocks", "wasteland.rocks", {760, 26}, {0, 22}, order::Near, 2.2f);

    // Standing stones and a dead tree on the back of the floor.
    SceneObject* props = root.CreateChild("Props");
    for (int i = 0; i < 8; ++i) {
        float x = -340 + i * 95 + 30 * Hash01(i, 71);
        // With Hash01 between 0 and 1, i = 2 puts x between -150 and -120 and is the one cluster
        // that can land within 25 of the tree at -150. It is dropped when it does; the
        // neighbouring steps stay at least 60 away.
        if (std::fabs(x + 150) < 25) continue;  // the tree's place
        SceneObject* cluster = props->CreateChild("rocks");
        cluster->GetTransform().SetLocalPosition({x, 11, 0});
        // The cast cuts off the fraction, so a cluster has 2, 3 or 4 rocks: a hash of 0.5 gives 2
        // + int(1.5) = 3.
        int n = 2 + int(Hash01(i, 72) * 3);
        for (int k = 0; k < n; ++k) {
            // k stays below 7, so i * 7 + k is a different number for each rock in the scene. A
            // larger cluster size would need a larger factor, or rocks of neighbouring clusters
            // would come out alike.
            float w = 6 + 10 * Hash01(i * 7 + k, 73), h = w * (0.55f + 0.5f * Hash01(i * 7 + k, 74));
            // Rocks are placed 6 apart and are at least 6 wide, so neighbours touch or overlap.
            // Centring them at 0.3 of their height sinks the lowest fifth below the cluster's base
            // line, and k % 2 alternates which one lies in front.
            auto* r = Put(cluster, "rock", Shape::Circle, {w, h}, {(float(k) - n * 0.5f) * 6, h * 0.3f},
                          Color::Hex(0x56222a), order::Near + 5 + k % 2, 0.35f);
            r->outline = Color::Hex(0x1e0a10);
            r->outlineWidth = 1;
        }
    }
    SceneObject* tree = props->CreateChild("DeadTree");
    tree->GetTransform().SetLocalPosition({-150, 11, 0});
    Color bark = Color::Hex(0x24101a);
    // The point passed in is the middle of the limb, because the turn is about the capsule's own
    // centre. To keep a branch attached after changing its length or angle, its middle has to move
    // too.
    auto limb = [&](Vec2 at, float len, float w, float deg) {
        auto* r = Put(tree, "limb", Shape::Capsule, {w, len}, at, bark, order::Near + 6);
        r->GetTransform().SetLocalEulerZ(deg);
    };
    limb({0, 12}, 26, 4, 4);
    // Positive angles lean to the left. This limb is 14 long, so at 38 degrees its lower end comes
    // out near (-0.7, 18.5), inside the trunk, which reaches up to about 25.
    limb({-5, 24}, 14, 2.4f, 38);
    limb({5, 28}, 16, 2.2f, -35);
    limb({-10, 30}, 8, 1.5f, 10);
    limb({10, 35}, 8, 1.4f, -5);

    // The clay floor; its picture reaches 40 units below the feet.
    SceneObject* ground = root.CreateChild("Ground");
    // The floor is 52 high and centred on this object, so -14 puts its far edge at 12 and its near
    // edge at -40. The props stand at 11, just inside the far edge.
    ground->GetTransform().SetLocalPosition({0, -14, 0});
    auto* base = ground->Add<SpriteRenderer>();
    base->SetShape(Shape::Box, {1000, 52});
    base->color = Color::Hex(0x6a3228);
    base->sortingOrder = order::Floor;
    Strip(ground, "clay", "wasteland.floor", {1000, 52}, {0, 0}, order::Floor + 1, 3.2f);
    // Floor is not called here, so the map gets its ground object from this line.
    map->MapGround = ground;
    for (int i = 0; i < 26; ++i) {
        float x = -480 + i * 38 + 20 * Hash01(i, 81);
        // Multiplying two hashes favours small values, so pebbles gather towards the far edge at y
        // = 8 and thin out towards -32. Two hashes of 0.5 give 8 - 10 = -2.
        float y = 8 - 40 * Hash01(i, 82) * Hash01(i, 83);
        // The last factor enlarges pebbles closer to the viewer: it is 1/3 at y = 8, 1 at y = 0
        // and about 3.7 at y = -32.
        float s = 1.5f + 3.5f * Hash01(i, 84) * (1 - y / 12);
        // y was worked out in the root's space, and the ground object sits at -14, so adding 14
        // converts it to the ground's own space.
        Put(ground, "pebble", Shape::Circle, {s * 1.6f, s}, {x, y + 14}, Color::Hex(0x6a2c24), order::FloorDecor, 0.3f);
    }
    // Warm light across the floor and the fighters' contact shadows are the fighters' own.
    Put(ground, "sunlight", Shape::Glow, {420, 40}, {40, 22}, Color(1.0f, 0.6f, 0.35f, 0.35f), order::Floor + 2);

    // Dust in the air, drifting with the wind.
    SceneObject* air = Layer(root, "Air", {1, 1});
    auto* dust = Ambient(air, "dust", {0, -8}, order::Front - 10);
    dust->emitShape = eng::ParticleEmitter::EmitShape::Cone;
    dust->radius = 150;
    dust->direction = 10;
    dust->spread = 40;
    dust->rateOverTime = 14;
    dust->startLifetime = eng::MinMax(4, 8);
    dust->startSpeed = eng::MinMax(6, 14);
    dust->startSize = eng::MinMax(0.6f, 1.8f);
    dust->startColor = Color(1.0f, 0.75f, 0.55f, 0.5f);
    dust->look = eng::ParticleEmitter::Look::SoftCircle;
    dust->colorOverLifetimeEnabled = true;
    dust->colorOverLifetime.colorKeys = {{0, Color::White()}, {1, Color::White()}};
    // The alpha rises over the first fifth of a speck's life and falls over the last, so dust does
    // not pop in or out. For a life of 5 seconds each fade takes 1 second. The white colour keys
    // leave the start colour as it is.
    dust->colorOverLifetime.alphaKeys = {{0, 0}, {0.2f, 1}, {0.8f, 1}, {1, 0}};
    auto* embers = Ambient(air, "embers", {0, -30}, order::Front - 9);
    embers->emitShape = eng::ParticleEmitter::EmitShape::Cone;
    embers->radius = 130;
    // An angle of 80 is almost straight up, so embers released low, around y = -30, rise through
    // the view, while the dust at 10 drifts mostly sideways.
    embers->direction = 80;
    embers->spread = 30;
    embers->rateOverTime = 5;
    embers->startLifetime = eng::MinMax(5, 9);
    embers->startSpeed = eng::MinMax(4, 9);
    embers->startSize = eng::MinMax(0.5f, 1.0f);
    embers->startColor = Color(1.0f, 0.6f, 0.3f, 0.9f);

    // Foreground boulders that slide against the camera.
    SceneObject* front = Layer(root, "Foreground", {-0.3f, -0.1f});
    for (int i = 0; i < 5; ++i) {
        float x = -420 + i * 210 + 40 * Hash01(i, 91);
        float w = 26 + 20 * Hash01(i, 92);
        // Boulders are 26 to 46 wide and 0.6 of that high, centred between -22 and -25, so they
        // rise into the bottom of the scene at uneven heights.
        auto* b = Put(front, "boulder", Shape::Circle, {w, w * 0.6f}, {x, -22 - 3 * Hash01(i, 93)},
                      Color::Hex(0x1a0c10), order::Front, 0.5f);
        b->outline = Color::Hex(0x6a2a20);
        b->outlineWidth = 1;
    }
}

}  // namespace battle::arena
