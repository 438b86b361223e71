// A temple in the mountains at sunrise: misty blue peaks, a pagoda on a cliff, a red gate, stone
// lanterns on a paved courtyard and falling blossom petals.
#include <cmath>
#include <tuple>

#include "battle/arenas/ArenaKit.h"
#include "battle/arenas/Arenas.h"

namespace battle::arena {

namespace {

// BuildMountainTemple asks for these pictures by the same strings, and uses temple.mist for two
// strips.
void PaintTextures() {
    GradientTexture("temple.sky", {{0.0f, Color::Hex(0x3e5c9c)},
                                   {0.4f, Color::Hex(0x8a9ad0)},
                                   {0.7f, Color::Hex(0xeaa8b0)},
                                   {0.9f, Color::Hex(0xfcd0a0)},
                                   {1.0f, Color::Hex(0xfff0c8)}});
    // The three ranges share their period, base and warm rim. The parameters vary height,
    // sharpness, fading and colour, which gets darker from far to near.
    auto peaks = [](const char* name, int seed, Color top, Color bottom, float fade, float amp, float sharp) {
        RidgeStyle r;
        r.seed = seed;
        r.period = 3;
        r.base = 0.15f;
        r.amp = amp;
        r.sharp = sharp;
        r.top = top;
        r.bottom = bottom;
        r.fadeBottom = fade;
        r.rim = Color::Hex(0xffe0c0, 0.35f);
        r.rimWidth = 0.02f;
        RidgeTexture(name, r);
    };
    peaks("temple.far", 61, Color::Hex(0x9aa4d4), Color::Hex(0xc8c4e4), 0.2f, 0.8f, 1);
    peaks("temple.mid", 67, Color::Hex(0x6a78b0), Color::Hex(0x94a0cc), 0.1f, 0.75f, 0.8f);
    peaks("temple.near", 71, Color::Hex(0x46508a), Color::Hex(0x6a74a8), 0.0f, 0.7f, 0.6f);
    PaintTexture("temple.mist", 512, 64, [](float u, float v) {
        // The noise depends on u alone, so it thins and thickens the mist sideways, while the bell
        // shapes it from top to bottom.
        float n = Fbm(u, 4, 4, 81);
        // The bell is 1 at v = 0.5 and falls to about 0.06 at v = 0 and v = 1, because (0.5 / 0.3)
        // squared is 2.78. The upper and lower edges of the strip therefore hardly show.
        float bell = std::exp(-std::pow((v - 0.5f) / 0.3f, 2.0f));
        return Color{1, 0.96f, 0.95f, Clamp01(n * 1.6f - 0.3f) * bell};
    });
    // Paved courtyard: rows of flagstones, moss between them.
    PaintTexture("temple.floor", 512, 128, [](float u, float v) {
        Color far = Color::Hex(0xc8b8a4), nearc = Color::Hex(0x6a5e58);
        Color c = Mix(far, nearc, v);
        float rowT = v * v * 7 + v * 2;
        int row = int(rowT);
        float fr = rowT - float(row);
        // Even rows hold 10 stones and odd rows 12, each row shifted by its own amount so that
        // joints seldom line up between rows. Both counts are whole numbers, so the joints still
        // meet where u wraps from 1 to 0.
        float colT = u * (10 + 2 * (row % 2)) + Hash01(row, 3);
        float fc = colT - std::floor(colT);
        // The factor 17 is larger than the highest row number, 9, so no two stones in the picture
        // share a number: column 2 in row 3 gives 37.
        float tint = Hash01(int(std::floor(colT)) * 17 + row, 5);
        c = Mix(c, Color::Hex(0x8a7a70), tint * 0.35f);
        float n = Fbm2(u, v, 20, 3, 9, 4.0f);
        c = Mix(c, Color::Hex(0x5a5048), Clamp01((n - 0.55f) * 1.5f));
        // The moss goes on after the stone colours so that their tints do not cover it. A joint is
        // the first 6 percent of a row or the first 2 percent of a stone's width.
        if (fr < 0.06f || fc < 0.02f) c = Mix(c, Color::Hex(0x4a5a38), 0.7f);
        // The pale lip is full at v = 0, half at 0.02 and gone at 0.04, so it ends without a hard
        // line.
        if (v < 0.04f) c = Mix(c, Color::Hex(0xeee0c8), 1 - v / 0.04f);
        return c;
    });
}

// Builds the tower upwards from y = 0 in its own space, with y carrying the height reached so far.
// The scale sits on the parent object, so the parts shrink together. The parts take the orders
// from sortingOrder to sortingOrder + 3.
void Pagoda(SceneObject* parent, Vec2 at, float scale, int sortingOrder) {
    SceneObject* p = parent->CreateChild("Pagoda");
    p->GetTransform().SetLocalPosition({at.x, at.y, 0});
    p->GetTransform().SetLocalScale({scale, scale, 1});
    Color wall = Color::Hex(0xb8402e), roof = Color::Hex(0x2a3248), trim = Color::Hex(0xe8c070);
    float y = 0;
    for (int tier = 0; tier < 4; ++tier) {
        float w = 20 - tier * 3.5f, h = 7 - tier * 0.6f;
        Put(p, "wall", Shape::Box, {w, h}, {0, y + h * 0.5f}, wall, sortingOrder, 0.4f);
        Put(p, "window", Shape::Box, {w * 0.4f, h * 0.4f}, {0, y + h * 0.5f}, Color::Hex(0xffd890), sortingOrder + 1);
        y += h;
        auto* eave = Put(p, "roof", Shape::Capsule, {w + 12, 3.2f}, {0, y + 1}, roof, sortingOrder + 2, 0.4f);
        eave->outline = trim;
        eave->outlineWidth = 1;
        // The roof is 3.2 high around y + 1, so it reaches 2.6 above its wall. A step of 2.5 lets
        // the next wall start just inside it.
        y += 2.5f;
    }
    // After four tiers y is 34.4: 24.4 of wall and four steps of 2.5. The spire runs from 33.9 to
    // 42.9, and the finial centred at 43.4 covers its tip.
    Put(p, "spire", Shape::Box, {1.2f, 9}, {0, y + 4}, trim, sortingOrder + 2);
    Put(p, "finial", Shape::Circle, {2.4f, 2.4f}, {0, y + 9}, trim, sortingOrder + 3);
}

}  // namespace

void BuildMountainTemple(SceneObject& root) {
    PaintTextures();
    MapInfo* map = SetupMap(root, -360, 360, 210, 0, 46);

    SceneObject* sky = Layer(root, "Sky", {1, 0.92f});
    Strip(sky, "gradient", "temple.sky", {420, 200}, {0, 62}, order::Sky);
    Put(sky, "sunglow", Shape::Glow, {240, 150}, {-40, 40}, Color(1.0f, 0.85f, 0.6f, 0.7f), order::Sky + 1);
    Put(sky, "sun", Shape::SoftCircle, {22, 22}, {-40, 44}, Color::Hex(0xfff2d0), order::Sky + 2);

    SceneObject* end = CloudPathEnd(root, 560);
    const struct {
        float x, y, w, t;
    } clouds[] = {{-260, 92, 70, 140}, {40, 106, 90, 170}, {280, 84, 60, 130}, {-480, 114, 80, 160}};
    int seed = 60;
    for (auto& c : clouds)
        Cloud(root, end, "cloud", {c.x, c.y}, c.w, Color::Hex(0xfff0f0), order::Sky + 5, c.t, seed++, 0.8f);

    SceneObject* far = Layer(root, "FarPeaks", {0.88f, 0.78f});
    Strip(far, "peaks", "temple.far", {460, 80}, {0, 50}, order::Far, 1.3f);
    SceneObject* mist1 = Layer(root, "Mist", {0.8f, 0.7f});
    // This band and the lower one share a picture but scroll in opposite directions at different
    // speeds, so they do not move as one sheet.
    Scroll(Strip(mist1, "mist", "temple.mist", {520, 30}, {0, 24}, order::Far + 2, 1.3f, Color(1, 1, 1, 0.7f)), 0.008f);
    SceneObject* mid = Layer(root, "Peaks", {0.65f, 0.55f});
    Strip(mid, "peaks", "temple.mid", {600, 70}, {0, 38}, order::Mid, 1.5f);
    SceneObject* mist2 = Layer(root, "LowMist", {0.5f, 0.45f});
    Scroll(Strip(mist2, "mist", "temple.mist", {700, 26}, {0, 16}, order::Mid + 2, 1.6f, Color(1, 0.95f, 0.95f, 0.5f)),
           -0.006f);
    SceneObject* nearLayer = Layer(root, "Cliffs", {0.35f, 0.3f});
    Strip(nearLayer, "cliffs", "temple.near", {720, 44}, {0, 30}, order::Near, 1.8f);
    // Each pagoda on its own crag.
    for (auto [x, y, s] : {std::tuple{-120.0f, 44.0f, 1.0f}, std::tuple{210.0f, 36.0f, 0.6f}}) {
        // A circle centred at 0 and y * 2 high has its top at y. For the first crag that is 44,
        // with the ledge centred at 43 and the pagoda's foot at 42, so the tower does not float
        // above the curved top.
        Put(nearLayer, "crag", Shape::Circle, {80 * s, y * 2}, {x, 0}, Color::Hex(0x4a5490), order::Near + 1);
        Put(nearLayer, "ledge", Shape::Circle, {40 * s, 5 * s}, {x, y - 1}, Color::Hex(0x5a64a0), order::Near + 1);
        Pagoda(nearLayer, {x, y - 2}, s, order::Near + 2);
    }

    // The courtyard: a gate, lanterns and a blossom tree at the back.
    SceneObject* props = root.CreateChild("Props");
    SceneObject* gate = props->CreateChild("Gate");
    gate->GetTransform().SetLocalPosition({130, 11, 0});
    Color red = Color::Hex(0xc8342a);
    for (float px : {-16.0f, 16.0f}) Put(gate, "pillar", Shape::Box, {3, 34}, {px, 17}, red, order::Near + 10, 0.4f);
    Put(gate, "beam", Shape::Box, {40, 2.4f}, {0, 28}, red, order::Near + 11, 0.3f);
    // The pillars end at y = 34 and the lintel spans 33 to 37, so it caps them.
    auto* lintel = Put(gate, "lintel", Shape::Capsule, {50, 4}, {0, 35}, Color::Hex(0x24242e), order::Near + 12, 0.3f);
    lintel->outline = Color::Hex(0x5a1a14);
    lintel->outlineWidth = 1;
    Put(gate, "plaque", Shape::Box, {5, 5}, {0, 31.5f}, Color::Hex(0xe8c070), order::Near + 12);
    for (float lx : {-230.0f, -60.0f, 60.0f, 250.0f}) {
        SceneObject* l = props->CreateChild("Lantern");
        l->GetTransform().SetLocalPosition({lx, 11, 0});
        Color stone = Color::Hex(0x8a8478);
        // The lantern's parts stack without gaps: base from 0 to 2, post to 8, box to 12. The cap
        // begins at 11.6 and is drawn one order higher, so it hides the top edge of the box.
        Put(l, "base", Shape::Box, {7, 2}, {0, 1}, stone, order::Near + 10, 0.4f);
        Put(l, "post", Shape::Box, {2.4f, 6}, {0, 5}, stone, order::Near + 10, 0.4f);
        Put(l, "box", Shape::Box, {5, 4}, {0, 10}, Color::Hex(0xffc870), order::Near + 10);
        Put(l, "cap", Shape::Capsule, {9, 2.4f}, {0, 12.8f}, stone, order::Near + 11, 0.4f);
        Put(l, "light", Shape::Glow, {22, 22}, {0, 10}, Color(1.0f, 0.7f, 0.35f, 0.6f), order::Near + 12);
    }
    SceneObject* tree = props->CreateChild("BlossomTree");
    tree->GetTransform().SetLocalPosition({-190, 11, 0});
    auto* trunk = Put(tree, "trunk", Shape::Capsule, {4, 26}, {0, 12}, Color::Hex(0x4a2e2a), order::Near + 8);
    trunk->GetTransform().SetLocalEulerZ(-6);
    auto* bough = Put(tree, "bough", Shape::Capsule, {2.4f, 18}, {6, 24}, Color::Hex(0x4a2e2a), order::Near + 8);
    bough->GetTransform().SetLocalEulerZ(-50);
    for (int i = 0; i < 9; ++i) {
        // With Hash01 between 0 and 1 the blossoms lie from -16 to 18 across and 26 to 40 up,
        // around the bough. Near + 9 draws them over the wood.
        float x = -16 + 34 * Hash01(i, 91), y = 26 + 14 * Hash01(i, 92);
        float s = 10 + 8 * Hash01(i, 93);
        Put(tree, "blossom", Shape::Circle, {s, s * 0.8f}, {x, y}, Mix(Color::Hex(0xf4a0c0), Color::Hex(0xffd4e4), Hash01(i, 94)),
            order::Near + 9, 0.4f);
    }

    SceneObject* ground = Floor(root, map, "temple.floor", Color::Hex(0x9a8c80), 12, -40, 3.2f);
    Put(ground, "light", Shape::Glow, {480, 44}, {-40, 24}, Color(1.0f, 0.85f, 0.6f, 0.3f), order::Floor + 2);

    SceneObject* air = Layer(root, "Air", {1, 1});
    auto* petals = Ambient(air, "petals", {60, 70}, order::Front - 10);
    petals->emitShape = eng::ParticleEmitter::EmitShape::Cone;
    petals->radius = 140;
    // Read anticlockwise from the right, 230 degrees points down and to the left, so petals
    // released around (60, 70) cross the view as they fall.
    petals->direction = 230;
    petals->spread = 30;
    petals->rateOverTime = 7;
    petals->startLifetime = eng::MinMax(6, 10);
    petals->startSpeed = eng::MinMax(6, 10);
    petals->startSize = eng::MinMax(0.8f, 1.4f);
    petals->startColor = Color::Hex(0xffb0cc);
    petals->startColor2 = Color::Hex(0xffe4ee);
    petals->look = eng::ParticleEmitter::Look::SoftCircle;
    petals->additive = false;

    SceneObject* front = Layer(root, "Foreground", {-0.3f, -0.1f});
    for (int i = 0; i < 4; ++i) {
        float x = -380 + i * 260 + 30 * Hash01(i, 95);
        Put(front, "rock", Shape::Circle, {30, 14}, {x, -21}, Color::Hex(0x2a2a3a), order::Front, 0.5f);
        // The rock's top is at -14 and the moss spans -18.5 to -12.5, so the moss sits over the
        // top like a cap.
        Put(front, "moss", Shape::Circle, {22, 6}, {x - 2, -15.5f}, Color::Hex(0x3a5a34), order::Front + 1, 0.4f);
    }
}

}  // namespace battle::arena
