/*
 * Builds the scenery of the fighting arenas out of code: noise, textures painted from it, and the
 * scene objects that show them. The hash feeds the noise functions, these feed the ridge texture,
 * and PaintTexture registers each result under a name that Strip later refers to. The remaining
 * helpers create layers, sprites, clouds, stars, particles, the floor and the map data under a
 * root object. Randomness comes from the index and seed passed in, so the same arguments give the
 * same scenery.
 */
#include "battle/arenas/ArenaKit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/render/Textures.h"
#include "skills/MovingCloud.h"
#include "skills/MovingForgeGround.h"
#include "skills/Parallax.h"

namespace battle::arena {

namespace {

// Flat at both ends, so neighbouring noise cells meet without a crease; 0.25 becomes 0.15625 and
// 0.5 stays 0.5.
float Smooth(float t) { return t * t * (3 - 2 * t); }

// Runs its emitter ahead when the arena starts, so the air is already full of dust or snow.
class Prewarm : public eng::Component {
public:
    float seconds = 6;
    // Looks for the emitter on its own object and does nothing without one. Six seconds are run in
    // about 60 steps of 0.1.
    void OnStart() override {
        auto* e = Owner().Get<eng::ParticleEmitter>();
        if (!e) return;
        for (float t = 0; t < seconds; t += 0.1f) e->Simulate(0.1f);
    }
};

}  // namespace

// Mixes index and seed with unsigned arithmetic, where overflow simply wraps. The top 24 bits are
// divided by 2^24, which a float holds exactly, so the result is at least 0 and always below 1.
// Cloud relies on that for its puff count.
float Hash01(int i, int seed) {
    uint32_t x = uint32_t(i) * 0x9e3779b1u ^ (uint32_t(seed) * 0x85ebca77u + 0x27d4eb2fu);
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    x *= 0x297a2d39u;
    x ^= x >> 15;
    return float(x >> 8) * (1.0f / 16777216.0f);
}

float PeriodicNoise(float x, int period, int seed) {
    period = std::max(period, 1);
    float fl = std::floor(x);
    int i = int(fl);
    float f = x - fl;
    // The second modulo brings negative cells into range: with period 4, cell -1 becomes 3 and
    // cell 4 becomes 0. The noise at x = period therefore equals the noise at 0, and a texture
    // made from it joins at its sides.
    auto wrap = [period](int k) { return ((k % period) + period) % period; };
    return Lerp(Hash01(wrap(i), seed), Hash01(wrap(i + 1), seed), Smooth(f));
}

float Noise2(float x, float y, int period, int seed) {
    period = std::max(period, 1);
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = Smooth(x - fx), ty = Smooth(y - fy);
    // Only the columns wrap; rows are told apart by an offset of 7919 in the hash index. The
    // pattern repeats sideways but not up and down.
    auto at = [&](int i, int j) { return Hash01((((i % period) + period) % period) + j * 7919, seed); };
    return Lerp(Lerp(at(ix, iy), at(ix + 1, iy), tx), Lerp(at(ix, iy + 1), at(ix + 1, iy + 1), tx), ty);
}

// Each octave doubles the frequency and halves the weight; three octaves weigh 1, 0.5 and 0.25 and
// are divided by 1.75, which keeps the sum within 0..1. Scale and period are the same number, so u
// from 0 to 1 covers whole periods. A larger aspect stretches the pattern along v, and no octaves
// give 0.
float Fbm2(float u, float v, int basePeriod, int octaves, int seed, float aspect) {
    float sum = 0, norm = 0, amp = 1;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise2(u * float(period), v * float(period) / aspect, period, seed + o * 131);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return norm > 0 ? sum / norm : 0;
}

float Fbm(float u, int basePeriod, int octaves, int seed) {
    float sum = 0, norm = 0, amp = 1;
    int period = basePeriod;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * PeriodicNoise(u * float(period), period, seed + o * 101);
        norm += amp;
        amp *= 0.5f;
        period *= 2;
    }
    return norm > 0 ? sum / norm : 0;
}

Color Mix(Color a, Color b, float t) { return Color::Lerp(a, b, Clamp01(t)); }

void PaintTexture(const std::string& name, int width, int height, std::function<Color(float, float)> pixels) {
    // The first texture registered under a name stays. Another style under the same name is
    // ignored, so each variation needs a name of its own.
    if (eng::Textures::Has(name)) return;
    eng::Textures::Register(name, width, height, std::move(pixels));
}

void RidgeTexture(const std::string& name, const RidgeStyle& s, int width, int height) {
    PaintTexture(name, width, height, [s](float u, float v) {
        // Octaves average out towards 0.5: stretch them back over 0..1.
        float n = Clamp01(0.5f + (Fbm(u, s.period, s.octaves, s.seed) - 0.5f) * 2.4f);
        if (s.sharp > 0) {
            // The fold turns the places where the noise crosses 0.5 into peaks of 1, and squaring
            // them below makes them narrow.
            float peaks = 1 - std::fabs(Fbm(u, s.period * 2, 3, s.seed + 5) * 2 - 1);
            n = Lerp(n, n * 0.6f + peaks * peaks * 0.6f, s.sharp);
        }
        if (s.mesa > 0) {
            // Flat-topped buttes with steep walls over a low broken base.
            float butte = Clamp01((n - 0.48f) / 0.05f);
            // The wall rises while n goes from 0.48 to 0.53. With top at 0.8, n = 0.6 gives 0.18 +
            // 0.6 = 0.78 and n = 0.4 gives only 0.12. The tripled period is still a whole number,
            // so the sides keep joining.
            float top = 0.78f + 0.08f * PeriodicNoise(u * float(s.period * 3), s.period * 3, s.seed + 7);
            float shaped = 0.3f * n + butte * top * 0.75f;
            n = Lerp(n, shaped, s.mesa);
        }
        float h = Clamp01(s.base + s.amp * n);  // height of the ridge, from the bottom
        float y = 1 - v;                         // height of this pixel
        // Pixels above the ridge leave here, so depth is never negative in the steps below.
        if (y > h) return Color::Clear();
        float depth = (h - y);                   // below the ridge line
        float t = h > 0 ? 1 - y / std::max(h, 1e-3f) : 0;
        Color c = Mix(s.top, s.bottom, Smooth(Clamp01(t)));
        if (s.snow.a > 0) {
            // Caps on the peaks, with streaks running down the slopes.
            float line = s.snowLine * (s.base + s.amp) - 0.12f * Fbm(u, 40, 3, s.seed + 3) + 0.05f;
            if (y > line && depth < (h - line) * 0.9f + 0.02f) c = Mix(c, s.snow, 0.92f);
        }
        // The rim fades with depth: at one rimWidth below the ridge about 37 % of its strength is
        // left.
        if (s.rim.a > 0) c = Mix(c, s.rim.WithAlpha(c.a), s.rim.a * std::exp(-depth / std::max(s.rimWidth, 1e-3f)));
        // The fade covers the lowest 40 % of the texture, as y * 2.5 reaches 1 at y = 0.4.
        c.a *= Lerp(s.fadeBottom, 1.0f, Clamp01(y * 2.5f));
        // Soft edge on the ridge line.
        c.a *= Clamp01(depth * float(256) / 1.5f + 0.25f);
        return c;
    });
}

// Stops must be given in ascending order. Between stops at 0.2 and 0.6, v = 0.3 mixes a quarter of
// the second colour in; outside the stops the nearest end colour holds. Two stops at one position
// make a hard edge. Four pixels of width are enough because u is not used.
void GradientTexture(const std::string& name, std::vector<std::pair<float, Color>> stops) {
    PaintTexture(name, 4, 256, [stops](float, float v) {
        if (stops.empty()) return Color::White();
        if (v <= stops.front().first) return stops.front().second;
        for (size_t i = 1; i < stops.size(); ++i)
            if (v < stops[i].first) {
                float span = stops[i].first - stops[i - 1].first;
                return Mix(stops[i - 1].second, stops[i].second, span > 0 ? (v - stops[i - 1].first) / span : 0);
            }
        return stops.back().second;
    });
}

SceneObject* Layer(SceneObject& root, const std::string& name, Vec2 follow) {
    SceneObject* o = root.CreateChild(name);
    // A layer with no follow gets no moving component and stays where it is.
    if (follow.x != 0 || follow.y != 0) {
        auto* m = o->Add<skills::MovingForgeGround>();
        m->MovingPercent = {follow.x, follow.y, 0};
        m->CenterPos = kCameraRest;
    }
    return o;
}

SpriteRenderer* Put(SceneObject* parent, const std::string& name, Shape shape, Vec2 size, Vec2 pos, Color color,
                    int sortingOrder, float shade) {
    SceneObject* o = parent->CreateChild(name);
    o->GetTransform().SetLocalPosition({pos.x, pos.y, 0});
    auto* r = o->Add<SpriteRenderer>();
    r->SetShape(shape, size);
    r->color = color;
    r->sortingOrder = sortingOrder;
    r->shade = shade;
    // Light-like shapes add their colour to what lies behind them instead of covering it.
    if (shape == Shape::Glow || shape == Shape::Spark || shape == Shape::Ring) r->additive = true;
    return r;
}

WrapSprite* Strip(SceneObject* parent, const std::string& name, const std::string& texture, Vec2 size, Vec2 pos,
                  int sortingOrder, float repeats, Color color) {
    SceneObject* o = parent->CreateChild(name);
    o->GetTransform().SetLocalPosition({pos.x, pos.y, 0});
    auto* r = o->Add<WrapSprite>();
    r->textureName = texture;
    r->size = size;
    r->color = color;
    r->sortingOrder = sortingOrder;
    r->GetMaterial().textureScale = {repeats, 1};
    return r;
}

void Scroll(WrapSprite* strip, float speed) { strip->Owner().Add<skills::Parallax>()->speed = speed; }

SceneObject* CloudPathEnd(SceneObject& root, float x) {
    SceneObject* o = root.CreateChild("CloudPathEnd");
    o->GetTransform().SetLocalPosition({x, 0, 0});
    return o;
}

SceneObject* Cloud(SceneObject& root, SceneObject* pathEnd, const std::string& name, Vec2 pos, float width, Color color,
                   int sortingOrder, float crossing, int seed, float flatness) {
    SceneObject* o = root.CreateChild(name);
    o->GetTransform().SetLocalPosition({pos.x, pos.y, 0});
    // A flat base and a few rounded puffs above it, lighter on top.
    Color under = Color{color.r * 0.82f, color.g * 0.82f, color.b * 0.9f, color.a};
    Put(o, "base", Shape::SoftCircle, {width, width * 0.16f * (1 + flatness)}, {0, -width * 0.01f}, under,
        sortingOrder);
    int puffs = 4 + int(Hash01(0, seed) * 3);
    for (int i = 0; i < puffs; ++i) {
        // Spreads the puffs evenly around the centre: four puffs give f = -0.375, -0.125, 0.125
        // and 0.375. Puffs further out come out smaller through the factor 1 - 0.9|f|.
        float f = (float(i) + 0.5f) / float(puffs) - 0.5f;
        float r = width * (0.14f + 0.12f * Hash01(i + 1, seed)) * (1 - std::fabs(f) * 0.9f);
        float x = f * width * 0.8f;
        float y = r * (0.28f + (1 - flatness) * 0.3f);
        Put(o, "puff", Shape::SoftCircle, {r * 2, r * 2 * (1.1f - flatness * 0.6f)}, {x, y}, Mix(under, color, 0.5f + 0.5f * Hash01(i + 9, seed)),
            sortingOrder);
    }
    auto* c = o->Add<skills::MovingCloud>();
    c->TargetPoint = pathEnd;
    c->MovingTime = crossing;
    return o;
}

eng::ParticleEmitter* Ambient(SceneObject* parent, const std::string& name, Vec2 pos, int sortingOrder) {
    SceneObject* o = parent->CreateChild(name);
    o->GetTransform().SetLocalPosition({pos.x, pos.y, 0});
    auto* e = o->Add<eng::ParticleEmitter>();
    e->sortingOrder = sortingOrder;
    e->maxParticles = 400;
    // Prewarm has to sit on the same object as the emitter, because that is where it looks for it.
    o->Add<Prewarm>();
    return e;
}

// Top and bottom are heights with top the larger: -1 and -5 give a box 4 high centred at -3. The
// textured strip lies one order above the plain box, so the base colour shows wherever the texture
// is transparent. The map must exist already, since the ground is stored in it.
SceneObject* Floor(SceneObject& root, MapInfo* map, const std::string& texture, Color base, float top, float bottom,
                   float repeats, float width) {
    SceneObject* ground = root.CreateChild("Ground");
    ground->GetTransform().SetLocalPosition({0, (top + bottom) * 0.5f, 0});
    auto* r = ground->Add<SpriteRenderer>();
    r->SetShape(Shape::Box, {width, top - bottom});
    r->color = base;
    r->sortingOrder = order::Floor;
    Strip(ground, "surface", texture, {width, top - bottom}, {0, 0}, order::Floor + 1, repeats);
    map->MapGround = ground;
    return ground;
}

void Stars(SceneObject* parent, int count, Vec2 min, Vec2 max, int seed, int sortingOrder) {
    for (int i = 0; i < count; ++i) {
        float x = Lerp(min.x, max.x, Hash01(i, seed)), y = Lerp(min.y, max.y, Hash01(i, seed + 1));
        // One value drives both size and brightness, so big stars are also the bright ones: 0
        // gives size 1.25 at alpha 0.4, 1 gives 4.5 at alpha 1. Squaring it keeps the larger sizes
        // rare.
        float b = Hash01(i, seed + 2);
        float s = 0.5f + 1.3f * b * b;
        Put(parent, "star", Shape::Glow, {s * 2.5f, s * 2.5f}, {x, y}, Color(0.85f, 0.9f, 1.0f, 0.4f + 0.6f * b),
            sortingOrder);
    }
}

void TuftTexture(const std::string& name, Color tip, Color root, int seed, float density, float fill) {
    PaintTexture(name, 1024, 64, [=](float u, float v) {
        float y = 1 - v;
        float best = 0;
        // Three staggered rows of blades, each blade a thin tapering spike.
        for (int row = 0; row < 3; ++row) {
            float t = u * density + row * 0.37f;
            int i = int(std::floor(t));
            float f = t - float(i);
            // Density must be at least 1, as its whole part is the divisor here. Blade heights run
            // from 0.35 up to 1.
            float h = 0.35f + 0.65f * Hash01(i % int(density) + row * 977, seed);
            float lean = (Hash01(i + row * 31, seed + 1) - 0.5f) * 0.6f;
            float centre = 0.5f + lean * y;
            // The blade is widest at the root and narrows to nothing at its own height h.
            float halfW = 0.42f * (1 - y / std::max(h, 1e-3f));
            if (y < h && std::fabs(f - centre) < halfW) best = std::max(best, y / h);
        }
        // The value 0.01 is just enough to pass the test for clear pixels, so the strip below fill
        // is solid and nearly in the root colour.
        if (y < fill) best = std::max(best, 0.01f);
        if (best <= 0) return Color::Clear();
        return Mix(root, tip, best);
    });
}

// Tags the root, stores the bounds and places the two spawn points at ground height, mirrored
// around x = 0: a spawnX of 3 puts them at -3 and 3. Floor needs the returned map, so this comes
// first.
MapInfo* SetupMap(SceneObject& root, float left, float right, float sky, float ground, float spawnX) {
    root.SetTag("MAP");
    auto* map = root.Add<MapInfo>();
    map->left = left;
    map->right = right;
    map->sky = sky;
    map->ground = ground;
    SceneObject* p1 = root.CreateChild("p1SpawmPoint");
    p1->GetTransform().SetLocalPosition({-spawnX, ground, 0});
    SceneObject* p2 = root.CreateChild("p2SpawmPoint");
    p2->GetTransform().SetLocalPosition({spawnX, ground, 0});
    map->p1SpawmPoint = p1;
    map->p2SpawmPoint = p2;
    return map;
}

}  // namespace battle::arena
