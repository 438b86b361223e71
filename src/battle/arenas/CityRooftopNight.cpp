// A city rooftop at night: a purple sky over a skyline of lit windows, neon signs, a moon
// behind thin clouds, a wet concrete roof with a water tank, vents and steam.
#include <cmath>

#include "battle/arenas/ArenaKit.h"
#include "battle/arenas/Arenas.h"

namespace battle::arena {

namespace {

// Buildings of random width and height with rows of windows, some lit.
Color Skyline(float u, float v, int seed, int count, Color body, Color top, float lit, float minH) {
    float t = u * float(count);
    // The modulo sends u = 1, where t equals count, back to building 0, so the skyline joins up
    // when the strip repeats.
    int i = int(std::floor(t)) % count;
    float f = t - std::floor(t);
    // Heights stay between minH and the full texture. The second hash trims the first by up to 40
    // percent, so tall towers are rarer than low ones.
    float h = minH + (1 - minH) * Hash01(i, seed) * (0.6f + 0.4f * Hash01(i, seed + 9));
    // The side gaps are fractions of the building's cell: even with both at their widest, 0.14 to
    // 0.86, the body fills 72 percent of it.
    float gapL = 0.04f + 0.1f * Hash01(i, seed + 1), gapR = 0.96f - 0.1f * Hash01(i, seed + 2);
    float y = 1 - v;
    // A narrower tier on some roofs.
    bool tier = Hash01(i, seed + 3) > 0.55f;
    float tierH = h + 0.08f;
    bool inTier = tier && y < tierH && f > 0.35f && f < 0.65f;
    if (!((y < h && f > gapL && f < gapR) || inTier)) return Color::Clear();
    // The roof colour blends into the body colour over the top quarter of the texture height.
    // Above h, in the tier, the factor clamps to 0 and gives the plain roof colour.
    Color c = Mix(top, body, Clamp01((h - y) * 4));
    // Windows: a grid in building space.
    float wx = (f - gapL) / (gapR - gapL) * 6, wy = y * 90;
    int cx = int(wx), cy = int(wy);
    float fx = wx - float(cx), fy = wy - float(cy);
    // Only lit windows are painted; unlit ones stay wall colour. The 0.03 margin keeps the roof
    // edge dark. With 6 columns and at most 90 rows, the hash input is different for every window
    // of one building.
    if (!inTier && y < h - 0.03f && fx > 0.25f && fx < 0.75f && fy > 0.3f && fy < 0.75f &&
        Hash01(cx * 131 + cy * 7 + i * 977, seed + 4) < lit) {
        // A separate seed picks the light, so colour does not depend on the lit test: roughly 70
        // percent amber, 20 percent pale blue and 10 percent white.
        float warm = Hash01(cx + cy * 13 + i * 31, seed + 5);
        Color w = warm < 0.7f ? Color::Hex(0xffd27a) : (warm < 0.9f ? Color::Hex(0x9ae0ff) : Color::Hex(0xffffff));
        c = Mix(c, w, 0.85f);
    }
    return c;
}

// Has to run before the strips and the floor are built, since they refer to these textures by
// name.
void PaintTextures() {
    GradientTexture("city.sky", {{0.0f, Color::Hex(0x05081a)},
                                 {0.4f, Color::Hex(0x14163e)},
                                 {0.75f, Color::Hex(0x3a2466)},
                                 {0.92f, Color::Hex(0x8a3a7a)},
                                 {1.0f, Color::Hex(0xc05a7a)}});
    // Many small buildings read as distance. At 1.6 repeats over 480 units, 28 buildings come out
    // about 11 units wide each; the nearer row has 12 at 1.4 repeats over 640, about 38 units
    // each.
    PaintTexture("city.far", 1024, 256, [](float u, float v) {
        return Skyline(u, v, 3, 28, Color::Hex(0x1c1c48), Color::Hex(0x2a2a5e), 0.16f, 0.25f);
    });
    PaintTexture("city.mid", 1024, 256, [](float u, float v) {
        return Skyline(u, v, 11, 12, Color::Hex(0x0e0f28), Color::Hex(0x1a1a3c), 0.3f, 0.35f);
    });
    // Concrete slabs, wet: seams, stains and the glow of the signs in puddles.
    PaintTexture("city.roof", 512, 128, [](float u, float v) {
        Color far = Color::Hex(0x4a4a66), nearc = Color::Hex(0x24243a);
        Color c = Mix(far, nearc, v);
        float n = Fbm2(u, v, 16, 4, 7, 4.0f * (1.2f - v));
        c = Mix(c, Color::Hex(0x161628), Clamp01((n - 0.5f) * 1.2f));
        // Slab seams, spaced wider towards the viewer.
        float row = std::fmod(v * v * 6 + 0.2f, 1.0f);
        // Adding half the row number shifts odd rows by half a slab, while even rows gain a whole
        // number that fmod drops. Eight whole slabs per repeat keep the seams continuous at u = 1.
        float col = std::fmod(u * 8 + 0.5f * std::floor(v * v * 6 + 0.2f), 1.0f);
        if (row < 0.04f || col < 0.012f) c = Mix(c, Color::Hex(0x101020), 0.6f);
        // Puddles reflecting the neon.
        float p = Fbm2(u, v, 6, 3, 19, 4.0f);
        // The tint grows from nothing at noise 0.6 to its 70 percent limit at 0.725, which softens
        // the puddle edges. The strip nearest the far edge stays dry.
        if (p > 0.6f && v > 0.15f) c = Mix(c, Color::Hex(0x6a3a8a), Clamp01((p - 0.6f) * 8) * 0.7f);
        // Parapet lip along the far edge.
        if (v < 0.05f) c = Mix(c, Color::Hex(0x7a7aa0), 1 - v / 0.05f);
        return c;
    });
    PaintTexture("city.rail", 512, 32, [](float u, float v) {
        // A railing: posts and two bars.
        float f = std::fmod(u * 24, 1.0f);
        // There are 24 posts per repeat; at 16 repeats over 800 units they stand about 2 units
        // apart. Everything between posts and bars is clear, so the skyline shows through.
        bool post = f < 0.08f;
        bool bar = std::fabs(v - 0.1f) < 0.07f || std::fabs(v - 0.55f) < 0.05f;
        if (!post && !bar) return Color::Clear();
        return Mix(Color::Hex(0x3a3a5a), Color::Hex(0x12121e), v);
    });
}

// Builds a sign from three children at one position, taking up three consecutive sorting orders:
// dark board, lit tube, then a glow larger than the board that spills onto the towers around it.
void Neon(SceneObject* parent, Vec2 pos, Vec2 size, Color c, int sortingOrder) {
    auto* board = Put(parent, "sign", Shape::Box, size, pos, Color::Hex(0x0a0a18), sortingOrder);
    board->outline = c;
    board->outlineWidth = 2;
    Put(parent, "tube", Shape::Box, {size.x * 0.7f, size.y * 0.22f}, pos, c, sortingOrder + 1);
    Put(parent, "glow", Shape::Glow, {size.x * 2.6f, size.y * 3.2f}, pos, c.WithAlpha(0.55f), sortingOrder + 2);
}

}  // namespace

// Fills the given root from back to front. Sorting orders decide what covers what, while the
// parent layer decides how much a piece moves with the camera.
void BuildCityRooftopNight(SceneObject& root) {
    PaintTextures();
    // Comes before the floor, which needs the map to set its ground picture.
    MapInfo* map = SetupMap(root, -340, 340, 200, 0, 44);

    // Following x fully means the sky never slides sideways, so 420 units of width are enough.
    // Vertically it lags a little: a camera rise of 10 lifts it by 9.2.
    SceneObject* sky = Layer(root, "Sky", {1, 0.92f});
    Strip(sky, "gradient", "city.sky", {420, 200}, {0, 62}, order::Sky);
    Stars(sky, 70, {-210, 60}, {210, 160}, 17, order::Sky + 1);
    // Glow, disc and craters take rising orders, and the clouds use the next one up, so they drift
    // in front of the moon.
    Put(sky, "moonglow", Shape::Glow, {110, 110}, {110, 106}, Color(0.75f, 0.8f, 1.0f, 0.5f), order::Sky + 2);
    auto* moon = Put(sky, "moon", Shape::Circle, {20, 20}, {110, 106}, Color::Hex(0xf4efdc), order::Sky + 3, 0.2f);
    moon->shade = 0.25f;
    Put(sky, "crater", Shape::Circle, {5, 4}, {106, 109}, Color::Hex(0xdcd6c0), order::Sky + 4);
    Put(sky, "crater2", Shape::Circle, {3, 3}, {114, 102}, Color::Hex(0xdcd6c0), order::Sky + 4);

    // All the clouds share this path end. The path from -560 to 560 is 1120 units, so a crossing
    // of 160 seconds means 7 units per second, and the differing times keep the clouds from moving
    // in step.
    SceneObject* end = CloudPathEnd(root, 560);
    const struct {
        float x, y, w, t;
    } clouds[] = {{-250, 104, 70, 160}, {60, 118, 90, 200}, {260, 96, 56, 140}, {-470, 124, 80, 180}};
    int seed = 30;
    for (auto& c : clouds)
        Cloud(root, end, "cloud", {c.x, c.y}, c.w, Color::Hex(0x2c2a5c), order::Sky + 5, c.t, seed++, 0.9f);

    SceneObject* far = Layer(root, "Skyline", {0.85f, 0.75f});
    Strip(far, "towers", "city.far", {480, 80}, {0, 44}, order::Far, 1.6f);
    Put(far, "cityglow", Shape::Gradient, {480, 40}, {0, 10}, Color(0.7f, 0.3f, 0.6f, 0.0f), order::Far + 1);
    auto* haze = Put(far, "haze", Shape::Gradient, {480, 30}, {0, 14}, Color(0.55f, 0.25f, 0.55f, 0.5f), order::Far + 1);
    haze->flipY = true;
    // The less a layer follows, the wider its strip must be. With the camera at x = 340 the towers
    // lag by 136, and their half-width of 320 still reaches 184 units past the view centre.
    SceneObject* mid = Layer(root, "Towers", {0.6f, 0.5f});
    Strip(mid, "towers", "city.mid", {640, 90}, {0, 44}, order::Mid, 1.4f);
    const Color neon[] = {Color::Hex(0xff3ca0), Color::Hex(0x3cf0ff), Color::Hex(0xffd23c), Color::Hex(0x9a5cff)};
    for (int i = 0; i < 6; ++i) {
        // The reflections on the roof repeat this formula with the same seed, 51, so a change here
        // must be made there too.
        float x = -300 + i * 110 + 30 * Hash01(i, 51);
        Neon(mid, {x, 30 + 30 * Hash01(i, 52)}, {12 + 10 * Hash01(i, 53), 5}, neon[i % 4], order::Mid + 2);
    }
    for (int i = 0; i < 5; ++i) {
        float x = -280 + i * 140 + 20 * Hash01(i, 54);
        // Beacons sit around the upper edge of the tower strip, which ends at y = 89. Their x
        // comes from its own hash and is not matched to the painted buildings.
        Put(mid, "beacon", Shape::Glow, {6, 6}, {x, 86 + 6 * Hash01(i, 55)}, Color(1.0f, 0.2f, 0.2f, 0.9f),
            order::Mid + 3);
    }

    // Rooftop furniture at the back of the roof.
    SceneObject* props = root.CreateChild("Props");
    SceneObject* tank = props->CreateChild("WaterTank");
    // The parts below use positions relative to the tank. Its origin is at y = 12, the roof's far
    // edge, so the legs run from 0 to 14 and the barrel rests on them from 14 to 32.
    tank->GetTransform().SetLocalPosition({-170, 12, 0});
    for (float lx : {-8.0f, 8.0f}) Put(tank, "leg", Shape::Box, {1.6f, 14}, {lx, 7}, Color::Hex(0x1a1a2a), order::Near);
    Put(tank, "brace", Shape::Box, {18, 1.2f}, {0, 7}, Color::Hex(0x1a1a2a), order::Near);
    auto* barrel = Put(tank, "barrel", Shape::Box, {22, 18}, {0, 23}, Color::Hex(0x3a2a30), order::Near + 1, 0.6f);
    barrel->outline = Color::Hex(0x120a10);
    barrel->outlineWidth = 1.5f;
    Put(tank, "roof", Shape::Capsule, {26, 5}, {0, 33}, Color::Hex(0x2a1e24), order::Near + 2, 0.5f);
    for (float by : {17.0f, 23.0f, 29.0f}) Put(tank, "band", Shape::Box, {22.5f, 0.8f}, {0, by}, Color::Hex(0x1a1016), order::Near + 2);
    for (int i = 0; i < 3; ++i) {
        float x = 60 + i * 70.0f;
        // Being 9 high and centred at 16.5, each unit stands exactly on the roof edge at 12.
        auto* unit = Put(props, "vent", Shape::Box, {18, 9}, {x, 16.5f}, Color::Hex(0x4a4a62), order::Near, 0.5f);
        unit->outline = Color::Hex(0x14141e);
        unit->outlineWidth = 1.5f;
        Put(props, "fan", Shape::Circle, {6, 6}, {x - 3, 16.5f}, Color::Hex(0x20202e), order::Near + 1);
    }
    Put(props, "antenna", Shape::Box, {1, 40}, {250, 32}, Color::Hex(0x202032), order::Near);
    Put(props, "tip", Shape::Glow, {7, 7}, {250, 52}, Color(1.0f, 0.25f, 0.25f, 1), order::Near + 1);
    // One order below the other props, so the tank and vents stand in front of the railing.
    Strip(props, "rail", "city.rail", {800, 7}, {0, 15.5f}, order::Near - 1, 16);
    // Placed at the top of the first vent, x = 60 and y = 12 + 9; move the two together.
    auto* steam = Ambient(props, "steam", {60, 21}, order::Near + 2);
    steam->emitShape = eng::ParticleEmitter::EmitShape::Cone;
    steam->direction = 95;
    steam->spread = 20;
    steam->rateOverTime = 6;
    steam->startLifetime = eng::MinMax(2, 3.5f);
    steam->startSpeed = eng::MinMax(4, 7);
    steam->startSize = eng::MinMax(4, 7);
    steam->startColor = Color(0.7f, 0.7f, 0.9f, 0.25f);
    steam->look = eng::ParticleEmitter::Look::SoftCircle;
    steam->additive = false;
    steam->sizeOverLifetimeEnabled = true;
    steam->sizeStart = 0.6f;
    steam->sizeEnd = 2;
    steam->colorOverLifetimeEnabled = true;
    // Alpha starts and ends at 0, so puffs neither pop in nor vanish abruptly while they grow.
    steam->colorOverLifetime.alphaKeys = {{0, 0}, {0.2f, 1}, {1, 0}};

    SceneObject* ground = Floor(root, map, "city.roof", Color::Hex(0x30304a), 12, -40, 3.6f);
    for (int i = 0; i < 6; ++i) {
        // Same x as the matching sign, pulled towards the centre by a fifth: a sign at -285 is
        // mirrored at -228. The colour index matches as well.
        float x = -300 + i * 110 + 30 * Hash01(i, 51);
        Put(ground, "reflection", Shape::Glow, {30, 10}, {x * 0.8f, 14 + 6 * Hash01(i, 57)},
            neon[i % 4].WithAlpha(0.35f), order::Floor + 2);
    }

    // A light drizzle in front of everything.
    SceneObject* air = Layer(root, "Air", {1, 1});
    // Drawn at order 90, over the fighters but behind the foreground pipes. The layer follows the
    // camera fully, so the rain stays in view wherever the fight moves.
    auto* rain = Ambient(air, "rain", {0, 80}, order::Front - 10);
    rain->emitShape = eng::ParticleEmitter::EmitShape::Cone;
    rain->radius = 150;
    rain->direction = 255;
    rain->spread = 4;
    rain->rateOverTime = 40;
    rain->startLifetime = eng::MinMax(1.2f, 1.8f);
    // Even the slowest, shortest-lived drop covers 90 * 1.2 = 108 units, enough to fall from y =
    // 80 past the floor line.
    rain->startSpeed = eng::MinMax(90, 110);
    rain->startSize = eng::MinMax(1.5f, 2.5f);
    rain->startColor = Color(0.6f, 0.7f, 1.0f, 0.35f);
    rain->look = eng::ParticleEmitter::Look::Spark;
    rain->stretch = 0.05f;

    // Negative follow makes near objects sweep past faster than the floor: when the camera moves
    // 100 right, the pipes move 30 left.
    SceneObject* front = Layer(root, "Foreground", {-0.3f, -0.1f});
    for (int i = 0; i < 3; ++i) {
        float x = -360 + i * 360.0f;
        auto* pipe = Put(front, "pipe", Shape::Capsule, {120, 6}, {x, -18}, Color::Hex(0x14141e), order::Front, 0.6f);
        pipe->outline = Color::Hex(0x4a4a6a);
        pipe->outlineWidth = 1;
        Put(front, "valve", Shape::Circle, {8, 8}, {x + 30, -15}, Color::Hex(0x5a1a24), order::Front + 1, 0.5f);
    }
}

}  // namespace battle::arena
