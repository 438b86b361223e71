// The templates of the ultimates' area blasts, beams, energy balls and blast carriers. Built at
// 1/20 of their world size (the effect spawner scales every instance by 20); parts named "Ki1" and
// "Ki2" are tinted in the owner's ki colours when the object starts.
#include <functional>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "skills/AreaBlasts.h"
#include "skills/Beams.h"
#include "skills/BlastCarriers.h"
#include "skills/EnergyBalls.h"
#include "engine/render/Textures.h"
#include <cmath>
#include "skills/AutoEffects.h"
#include "skills/SkillArt.h"
#include "skills/SkillTemplates.h"
#include "skills/SkillObjects.h"
#include "skills/UltimateEffectSteps.h"
#include "skills/UltimateKiBlasts.h"
#include "skills/UltimateSkillBulletMove.h"
#include "engine/physics/Body2D.h"
#include "engine/render/RigRenderer.h"
#include "engine/skeleton/Rig.h"
#include "framework/CorvalisSkeletonAnimator.h"

namespace skills {

namespace {

using art::Burst;
using art::Child;
using art::SkillLayer;
using art::Sprite;
using eng::Color;
using eng::ParticleEmitter;
using eng::SpriteRenderer;

// Ultimates darken the scene under a black veil: their objects are drawn above it.
constexpr int kAboveTheDarkening = 900;

void Register(const std::string& path, std::function<void(eng::SceneObject&)> build) {
    eng::Assets::RegisterTemplate(path, [build](eng::SceneObject& root) {
        build(root);
        // One list for every build (the lift changes no object, so no build runs inside it).
        static std::vector<eng::Renderer*> renderers;
        root.GetAllInChildren(renderers, true);
        for (eng::Renderer* r : renderers) r->sortingOrder += kAboveTheDarkening;
    });
}

// A glow that blooms to `to` times its size and fades out over `life` seconds.
void Bloom(eng::SceneObject& o, float to, float life) {
    eng::Tween::Scale(o.GetTransform(), to, life * 0.45f).SetEase(eng::Ease::OutQuad).SetLink(o);
    if (auto* s = o.Get<SpriteRenderer>())
        eng::Tween::Fade(*s, 0, life).SetEase(eng::Ease::InQuad).SetLink(o);
}

// The look of a blast: a white flash, a coloured fireball, a shock ring, flying sparks, falling
// debris and a slow smoke cloud. `r` is the blast's radius in template units.
void BlastLook(eng::SceneObject& root, float r, Color hot, Color ember, float life) {
    eng::SceneObject* flash = Child(root, "Flash");
    Sprite(*flash, SpriteRenderer::Shape::Glow, {r * 2.2f, r * 2.2f}, Color(1, 1, 0.95f, 1), 64);
    flash->GetTransform().SetLocalScale({0.3f, 0.3f, 1});
    Bloom(*flash, 1.3f, life * 0.35f);
    eng::SceneObject* ball = Child(root, "Ki1");
    Sprite(*ball, SpriteRenderer::Shape::Glow, {r * 3.0f, r * 2.7f}, hot, 62);
    ball->GetTransform().SetLocalScale({0.2f, 0.2f, 1});
    Bloom(*ball, 1.0f, life * 0.7f);
    eng::SceneObject* ring = Child(root, "Ring");
    Burst(*ring, 1, ParticleEmitter::Look::Ring, {0.0f}, {r * 3.4f}, {life * 0.45f}, Color(1, 1, 1, 0.9f), hot, 63)
        ->sizeStart = 0.15f;
    ring->Get<ParticleEmitter>()->sizeEnd = 1.0f;
    eng::SceneObject* ring2 = Child(root, "Ki2");
    auto* wide = Burst(*ring2, 1, ParticleEmitter::Look::Ring, {0.0f}, {r * 5.0f}, {life * 0.6f}, ember, ember, 61);
    wide->sizeStart = 0.1f;
    wide->sizeEnd = 1.0f;
    eng::SceneObject* sparks = Child(root, "Sparks");
    Burst(*sparks, 40, ParticleEmitter::Look::Spark, {r * 4, r * 11}, {r * 0.12f, r * 0.25f}, {0.25f, 0.6f},
          Color(1, 1, 0.85f, 1), hot, 65);
    eng::SceneObject* debris = Child(root, "Debris");
    auto* rocks = Burst(*debris, 16, ParticleEmitter::Look::SoftCircle, {r * 3, r * 7}, {r * 0.08f, r * 0.16f},
                        {0.6f, 1.0f}, Color(0.32f, 0.27f, 0.24f, 1), Color(0.5f, 0.42f, 0.35f, 1), 58);
    rocks->additive = false;
    rocks->direction = 90;
    rocks->spread = 140;
    rocks->gravity = {0, -r * 14};
    rocks->drag = 0.4f;
    rocks->sizeEnd = 0.7f;
    eng::SceneObject* smoke = Child(root, "Smoke");
    auto* puff = Burst(*smoke, 14, ParticleEmitter::Look::SoftCircle, {r * 0.5f, r * 1.8f}, {r * 0.6f, r * 1.1f},
                       {life * 0.6f, life}, Color(0.42f, 0.38f, 0.36f, 0.55f), Color(0.25f, 0.22f, 0.22f, 0.5f), 57);
    puff->additive = false;
    puff->direction = 90;
    puff->spread = 180;
    puff->gravity = {0, r * 0.8f};
    puff->sizeStart = 0.5f;
    puff->sizeEnd = 1.5f;
}

// A timed area explosion: one circle test after `hitAt` seconds, gone after `life`.
void BuildExplosion(eng::SceneObject& root, float radius, float hitAt, float life, Color hot, Color ember) {
    root.SetLayer(SkillLayer());
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(radius * 0.5f);  // the test's radius is the collider's world width
    col->isTrigger = true;
    auto* blast = root.Add<ExplosionSkill>();
    blast->checkHitTime = hitAt;
    blast->DestroyTime = life;
    blast->collider2D = col;
    BlastLook(root, radius, hot, ember, life * 0.8f);
}

// A dome of ki that swells over `time` seconds to `radius` world units.
void BuildKillSelf(eng::SceneObject& root, float radius, float time) {
    root.SetLayer(SkillLayer());
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(0.4f);
    col->isTrigger = true;
    auto* dome = root.Add<KillSelf>();
    dome->targetRadius = radius;
    dome->targetTime = time;
    dome->hitCollider = col;
    eng::SceneObject* look = Child(root, "Dome");
    dome->look = look;
    dome->lookRadius = 1;
    eng::SceneObject* shell = Child(*look, "Ki1");
    Sprite(*shell, SpriteRenderer::Shape::Glow, {2.6f, 2.6f}, Color(1, 1, 1, 0.85f), 60);
    eng::SceneObject* rim = Child(*look, "Ki2");
    Sprite(*rim, SpriteRenderer::Shape::Ring, {2.1f, 2.1f}, Color(1, 1, 1, 0.9f), 61);
    eng::SceneObject* core = Child(*look, "Core");
    Sprite(*core, SpriteRenderer::Shape::Glow, {1.1f, 1.1f}, Color(1, 1, 0.95f, 0.9f), 62);
    eng::SceneObject* crackle = Child(*look, "Crackle");
    auto* p = crackle->Add<ParticleEmitter>();
    p->hierarchyScaling = true;
    p->emitShape = ParticleEmitter::EmitShape::Circle;
    p->radius = 0.9f;
    p->rateOverTime = 90;
    p->startLifetime = {0.1f, 0.25f};
    p->startSpeed = {0.5f, 2.0f};
    p->startSize = {0.08f, 0.16f};
    p->look = ParticleEmitter::Look::Spark;
    p->stretch = 0.08f;
    p->startColor = Color(1, 1, 1, 1);
    p->sortingOrder = 63;
}

// Hits at each of `times`: a crackling knot of ki that flashes with every stroke.
void BuildDelayMultiHit(eng::SceneObject& root, eng::Vec2 size, std::vector<float> times) {
    root.SetLayer(SkillLayer());
    auto* box = root.Add<eng::BoxCollider2D>();
    box->SetSize(size);
    box->isTrigger = true;
    auto* hits = root.Add<DelayMultiHitSkill>();
    hits->HitCheckTime = times;
    hits->hitCollider = box;
    const float r = std::max(size.x, size.y) * 0.5f;
    eng::SceneObject* glow = Child(root, "Ki1");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {r * 3, r * 3}, Color(1, 1, 1, 0.75f), 60);
    eng::SceneObject* crackle = Child(root, "Ki2");
    auto* p = crackle->Add<ParticleEmitter>();
    p->hierarchyScaling = true;
    p->emitShape = ParticleEmitter::EmitShape::Circle;
    p->radius = r * 0.8f;
    p->rateOverTime = 120;
    p->startLifetime = {0.08f, 0.2f};
    p->startSpeed = {r * 2, r * 5};
    p->startSize = {r * 0.08f, r * 0.18f};
    p->look = ParticleEmitter::Look::Spark;
    p->stretch = 0.1f;
    p->startColor = Color(1, 1, 1, 1);
    p->startColor2 = Color(1, 1, 0.9f, 1);
    p->sortingOrder = 62;
    // One flash and ring per stroke.
    for (float t : times) {
        eng::SceneObject* stroke = Child(root, "Stroke");
        auto* b = Burst(*stroke, 1, ParticleEmitter::Look::Ring, {0.0f}, {r * 3.2f}, {0.22f}, Color(1, 1, 1, 0.95f),
                        Color(1, 0.95f, 0.8f, 0.9f), 63);
        b->bursts = {{t, 1}};
        b->duration = t + 0.1f;
        b->sizeStart = 0.2f;
        b->sizeEnd = 1;
        eng::SceneObject* sparks = Child(root, "StrokeSparks");
        auto* s = Burst(*sparks, 14, ParticleEmitter::Look::Spark, {r * 4, r * 9}, {r * 0.1f, r * 0.2f}, {0.15f, 0.3f},
                        Color(1, 1, 0.9f, 1), Color(1, 0.85f, 0.5f, 1), 64);
        s->bursts = {{t, 14}};
        s->duration = t + 0.1f;
    }
}

// A falling star: a hot core in a ki glow with a long trail; spawns `hitSkill` where it stops.
void BuildStarDust(eng::SceneObject& root, float speed, const std::string& hitSkill) {
    root.SetLayer(SkillLayer());
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(0.28f);
    col->isTrigger = true;
    auto* star = root.Add<StarDustSkill>();
    star->moveSpeed = speed;
    star->HitSkill = hitSkill;
    star->DestroyTime = 4;
    star->targetOffset = {0, 16, 0};
    star->hitCollider = col;
    eng::SceneObject* glow = Child(root, "Ki1");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {1.8f, 1.5f}, Color(1, 1, 1, 0.9f), 40);
    eng::SceneObject* core = Child(root, "Core");
    Sprite(*core, SpriteRenderer::Shape::SoftCircle, {0.6f, 0.55f}, Color(1, 1, 0.95f, 1), 42);
    eng::SceneObject* tail = Child(root, "Ki2");
    Sprite(*tail, SpriteRenderer::Shape::Spark, {2.4f, 0.5f}, Color(1, 1, 1, 0.85f), 41)->pivot = {-1.0f, 0};
    art::ShotTrail(root, 260, {0.2f, 0.45f}, {0.2f, 0.8f}, {0.35f, 0.7f}, 30, Color(1, 0.85f, 0.55f, 0.9f));
}


// ---- beams ----

// The band's texture: repeats across u; a soft edge, a hot middle and drifting streaks of energy.
eng::Color BeamCorePixel(float u, float v) {
    const float y = (v - 0.5f) * 2;  // -1..1 across the band
    const float edge = std::exp(-y * y * 3.2f);
    const float core = std::exp(-y * y * 28.f);
    const float tau = 6.2831853f;
    const float streaks = 0.5f + 0.5f * std::sin(tau * (2 * u + 0.6f * std::sin(tau * (u + y * 0.5f))));
    const float ripple = 0.5f + 0.5f * std::sin(tau * (3 * u - 1.3f * y));
    const float a = std::min(1.f, edge * (0.45f + 0.35f * streaks * (1 - std::fabs(y)) + 0.2f * ripple) + core);
    return {1, 1, 1, a};
}

// A line of light, the same all along (the white core of a band).
eng::Color BeamLinePixel(float /*u*/, float v) {
    const float y = (v - 0.5f) * 2;
    return {1, 1, 1, std::exp(-y * y * 9.f)};
}

void BeamTextures() {
    if (!eng::Textures::Has("BeamCore")) eng::Textures::Register("BeamCore", 128, 64, BeamCorePixel);
    if (!eng::Textures::Has("BeamLine")) eng::Textures::Register("BeamLine", 8, 64, BeamLinePixel);
}

// Sparks thrown off a point of the beam.
void BeamSparks(eng::SceneObject& o, float rate, float size, float direction, float spread) {
    auto* p = o.Add<ParticleEmitter>();
    p->hierarchyScaling = true;
    p->emitShape = ParticleEmitter::EmitShape::Circle;
    p->radius = size * 0.4f;
    p->rateOverTime = rate;
    p->startLifetime = {0.12f, 0.3f};
    p->startSpeed = {size * 3, size * 7};
    p->startSize = {size * 0.08f, size * 0.18f};
    p->look = ParticleEmitter::Look::Spark;
    p->stretch = 0.035f;
    p->direction = direction;
    p->spread = spread;
    p->startColor = Color(1, 1, 1, 1);
    p->startColor2 = Color(1, 1, 0.85f, 1);
    p->sizeOverLifetimeEnabled = true;
    p->sizeStart = 1;
    p->sizeEnd = 0.2f;
    p->sortingOrder = 48;
}

// The flash where two beams press against each other: a white sun, rings and a fountain of sparks.
void ClashFlash(eng::SceneObject& root, float r) {
    eng::SceneObject* clash = Child(root, "Clash");
    Sprite(*clash, SpriteRenderer::Shape::Glow, {r * 1.7f, r * 1.7f}, Color(1, 1, 1, 0.8f), 52);
    eng::SceneObject* sun = Child(*clash, "Sun");
    Sprite(*sun, SpriteRenderer::Shape::SoftCircle, {r * 0.55f, r * 0.55f}, Color(1, 1, 0.96f, 1), 53);
    eng::Tween::Scale(sun->GetTransform(), 1.25f, 0.09f).SetLoops(-1, eng::LoopType::Yoyo).SetLink(*sun);
    eng::SceneObject* rings = Child(*clash, "Rings");
    auto* ring = rings->Add<ParticleEmitter>();
    ring->hierarchyScaling = true;
    ring->rateOverTime = 9;
    ring->look = ParticleEmitter::Look::Ring;
    ring->startSpeed = 0.0f;
    ring->startSize = r * 2.6f;
    ring->startLifetime = 0.3f;
    ring->startColor = Color(1, 1, 1, 0.8f);
    ring->sizeOverLifetimeEnabled = true;
    ring->sizeStart = 0.2f;
    ring->sizeEnd = 1;
    ring->colorOverLifetimeEnabled = true;
    ring->colorOverLifetime = eng::Gradient::Between(Color::White(), Color(1, 1, 1, 0));
    ring->sortingOrder = 54;
    eng::SceneObject* sparks = Child(*clash, "Sparks");
    BeamSparks(*sparks, 120, r * 0.9f, 90, 360);
    sparks->Get<ParticleEmitter>()->gravity = {0, -r * 10};
    clash->SetActive(false);
}

// A beam: start cap at the hands, the scrolling band, the end cap that runs ahead; `thick` is the
// band's thickness in template units. `fresh` builds the non-struggling kind.
template <class Beam>
Beam* BuildBeamParts(eng::SceneObject& root, float thick, float speed) {
    BeamTextures();
    root.SetLayer(SkillLayer());
    root.SetTag(BeamTag);
    auto* box = root.Add<eng::BoxCollider2D>();
    box->SetSize({0.1f, thick * 0.7f});
    box->isTrigger = true;
    auto* beam = root.Add<Beam>();
    beam->moveSpeed = speed;
    beam->height = thick * 0.8f * 20;
    beam->boxCollider2D = box;
    // Start cap (its white core sets the cap's width).
    eng::SceneObject* start = Child(root, "Start");
    Sprite(*start, SpriteRenderer::Shape::SoftCircle, {thick * 0.5f, thick * 0.5f}, Color(1, 1, 0.97f, 1), 47);
    eng::Tween::Scale(start->GetTransform(), 1.15f, 0.07f).SetLoops(-1, eng::LoopType::Yoyo).SetLink(*start);
    eng::SceneObject* startGlow = Child(*start, "Ki1");
    Sprite(*startGlow, SpriteRenderer::Shape::Glow, {thick * 1.6f, thick * 1.6f}, Color(1, 1, 1, 0.9f), 45);
    eng::SceneObject* startSparks = Child(*start, "Ki2");
    BeamSparks(*startSparks, 30, thick * 0.6f, 180, 140);
    // The band: the scrolling energy, a wider haze and a white-hot line.
    eng::SceneObject* mid = Child(root, "Ki1");
    auto* band = Sprite(*mid, SpriteRenderer::Shape::Texture, {1, thick}, Color(1, 1, 1, 1), 44);
    band->textureName = "BeamCore";
    band->pivot = {0.5f, 0};
    eng::SceneObject* haze = Child(*mid, "Ki2");
    auto* hazeBand = Sprite(*haze, SpriteRenderer::Shape::Texture, {1, thick * 1.5f}, Color(1, 1, 1, 0.2f), 43);
    hazeBand->textureName = "BeamLine";
    hazeBand->pivot = {0.5f, 0};
    eng::SceneObject* line = Child(*mid, "Line");
    auto* hot = Sprite(*line, SpriteRenderer::Shape::Texture, {1, thick * 0.42f}, Color(1, 1, 1, 0.95f), 46);
    hot->textureName = "BeamLine";
    hot->pivot = {0.5f, 0};
    // End cap.
    eng::SceneObject* end = Child(root, "End");
    Sprite(*end, SpriteRenderer::Shape::SoftCircle, {thick * 0.6f, thick * 0.55f}, Color(1, 1, 0.97f, 1), 47);
    eng::SceneObject* endGlow = Child(*end, "Ki1");
    Sprite(*endGlow, SpriteRenderer::Shape::Glow, {thick * 1.9f, thick * 1.6f}, Color(1, 1, 1, 0.9f), 45);
    eng::Tween::Scale(endGlow->GetTransform(), 1.2f, 0.06f).SetLoops(-1, eng::LoopType::Yoyo).SetLink(*endGlow);
    eng::SceneObject* endSparks = Child(*end, "Ki2");
    BeamSparks(*endSparks, 60, thick * 0.7f, 0, 120);
    beam->startPoint = start;
    beam->midPoint = mid;
    beam->endPoint = end;
    ClashFlash(root, thick);
    beam->clashFlash = root.GetTransform().Children().back()->Object();
    return beam;
}

void BuildWaveBeam(eng::SceneObject& root, float thick, float speed) { BuildBeamParts<WaveBeam>(root, thick, speed); }

void BuildWaveBeamNew(eng::SceneObject& root, float thick, float speed) {
    auto* beam = BuildBeamParts<WaveBeamNew>(root, thick, speed);
    auto* sc = beam->startPoint->Add<eng::CircleCollider2D>();
    sc->SetRadius(thick * 0.45f);
    sc->isTrigger = true;
    auto* mc = beam->midPoint->Add<eng::BoxCollider2D>();
    mc->SetSize({1, thick * 0.7f});
    mc->SetOffset({0.5f, 0});
    mc->isTrigger = true;
    auto* ec = beam->endPoint->Add<eng::CircleCollider2D>();
    ec->SetRadius(thick * 0.45f);
    ec->isTrigger = true;
    beam->ColliderOffset = {0, 0};
}


// ---- energy balls ----

// A crackling ball of ki: a wide glow, a hot core, a spinning ring, sparks and a trail; `r` is its
// radius in template units.
void BallLook(eng::SceneObject& root, float r) {
    eng::SceneObject* glow = Child(root, "Ki1");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {r * 3.0f, r * 3.0f}, Color(1, 1, 1, 0.9f), 40);
    eng::Tween::Scale(glow->GetTransform(), 1.12f, 0.12f).SetLoops(-1, eng::LoopType::Yoyo).SetLink(*glow);
    eng::SceneObject* shell = Child(root, "Ki2");
    Sprite(*shell, SpriteRenderer::Shape::SoftCircle, {r * 1.8f, r * 1.8f}, Color(1, 1, 1, 0.75f), 41);
    eng::SceneObject* core = Child(root, "Core");
    Sprite(*core, SpriteRenderer::Shape::SoftCircle, {r * 0.95f, r * 0.95f}, Color(1, 1, 0.97f, 1), 42);
    eng::SceneObject* ring = Child(root, "Ring");
    Sprite(*ring, SpriteRenderer::Shape::Ring, {r * 2.6f, r * 2.2f}, Color(1, 1, 1, 0.7f), 43);
    ring->Add<AutoRotate>()->Speed = 240;
    eng::SceneObject* crackle = Child(root, "Crackle");
    BeamSparks(*crackle, 90, r * 1.6f, 90, 360);
    art::ShotTrail(root, 160, {0.2f, 0.4f}, {0.2f, 0.6f}, {r * 0.8f, r * 1.6f}, 50, Color(1, 1, 1, 0.8f));
    if (eng::Transform* trail = root.GetTransform().Find("Trail")) trail->Object().SetName("Ki1");
}

void BuildNova(eng::SceneObject& root, float r, float speed, bool twin) {
    root.SetLayer(SkillLayer());
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(r);
    col->isTrigger = true;
    Nova* ball = twin ? root.Add<TwinNova>() : root.Add<Nova>();
    ball->moveSpeed = speed;
    ball->targetOffset = {0, 17, 0};
    ball->amplitudeNormalHit = 1;
    ball->durationNormalHit = 0.25f;
    ball->amplitudeBigHit = 2.5f;
    ball->durationBigHit = 0.45f;
    ball->hitCollider = col;
    BallLook(root, r);
    if (twin) {
        // A jet of ki the ball drives into the fighter it grinds.
        eng::SceneObject* jet = Child(root, "Jet");
        auto* p = jet->Add<ParticleEmitter>();
        p->hierarchyScaling = true;
        p->rateOverTime = 200;
        p->startLifetime = {0.1f, 0.2f};
        p->startSpeed = {r * 8, r * 14};
        p->startSize = {r * 0.2f, r * 0.4f};
        p->look = ParticleEmitter::Look::Spark;
        p->stretch = 0.05f;
        p->direction = 0;
        p->spread = 25;
        p->startColor = Color(1, 1, 0.9f, 1);
        p->sortingOrder = 44;
        static_cast<TwinNova*>(ball)->HitEffect = jet;
    }
}

// The globe held over the head: a sun that swells during the rise and streaks during the dive.
void BuildEnergyGlobe(eng::SceneObject& root) {
    root.SetLayer(SkillLayer());
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(0.9f);
    col->isTrigger = true;
    auto* globe = root.Add<EnergyGlobeControl>();
    globe->hitCollider = col;
    globe->ExplodePrefab = "Skills/BigExplosion";
    globe->MoveSpeed = 260;
    globe->SmallHitNum = 2;
    globe->MoveData = {SequenceMoveData{0.1f, {0, 26, 0}, 0.5f}, SequenceMoveData{0.25f, {-6, 6, 0}, 0.3f}};
    BallLook(root, 0.65f);
    eng::SceneObject* begin = Child(root, "Begin");
    eng::SceneObject* swell = Child(*begin, "Ki2");
    Sprite(*swell, SpriteRenderer::Shape::Glow, {3.2f, 3.2f}, Color(1, 1, 1, 0.5f), 39);
    eng::Tween::Scale(swell->GetTransform(), 1.25f, 0.2f).SetLoops(-1, eng::LoopType::Yoyo).SetLink(*swell);
    eng::SceneObject* motes = Child(*begin, "Motes");
    auto* m = motes->Add<ParticleEmitter>();
    m->hierarchyScaling = true;
    m->emitShape = ParticleEmitter::EmitShape::Circle;
    m->radius = 2.4f;
    m->rateOverTime = 60;
    m->startLifetime = {0.3f, 0.5f};
    m->startSpeed = {-4.0f, -2.0f};  // drawn in towards the globe
    m->startSize = {0.1f, 0.2f};
    m->look = ParticleEmitter::Look::Glow;
    m->startColor = Color(1, 1, 0.9f, 1);
    m->sortingOrder = 44;
    eng::SceneObject* attack = Child(root, "Attack");
    eng::SceneObject* streak = Child(*attack, "Ki1");
    Sprite(*streak, SpriteRenderer::Shape::Spark, {6, 1.6f}, Color(1, 1, 1, 0.85f), 38)->pivot = {-2.4f, 0};
    globe->BeginEffect = begin;
    globe->AttackEffect = attack;
}


// ---- blast carriers ----

// A homing fire orb on a curve that leaves an explosion on the fighter it reaches.
void BuildCurveCarrier(eng::SceneObject& root) {
    root.SetLayer(SkillLayer());
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(0.35f);
    col->isTrigger = true;
    auto* blast = root.Add<ExplosionBlast>();
    blast->RandomYPos = true;
    blast->isMoveBezier = true;
    blast->moveBezierSpeed = 1.1f;
    blast->minMoveBezierY = 25;
    blast->maxMoveBezierY = 45;
    blast->ExplosionHit.prefab = "Skills/Explosion";
    blast->collider2D = col;
    BallLook(root, 0.35f);
}

// ---- ultimate bullets, shots, debris, orbs, fireworks, ghosts ----

// The shared bullet rig (core, shell, halo, three blades, a burst ring) on a child "Ki1": its
// renderer takes the owner's first ki colour. Animations: appear, loop, spin, seal, fall, explode.
eng::SceneObject* BulletRig(eng::SceneObject& root, float scale, const char* first) {
    eng::SceneObject* o = Child(root, "Ki1");
    o->GetTransform().SetLocalScale({scale, scale, 1});
    auto* rig = o->Add<eng::Rig>();
    if (rig->Load("Rigs/KiBullet") && first) rig->SetAnimation(0, first, true);
    o->Add<eng::RigRenderer>()->sortingOrder = 44;
    o->Add<framework::CorvalisSkeletonAnimator>();
    return o;
}

UltimateSkillBulletMove* BulletBase(eng::SceneObject& root, float radius) {
    root.SetLayer(SkillLayer());
    root.SetTag(BeamTag);
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(radius);
    col->isTrigger = true;
    auto* bullet = root.Add<UltimateSkillBulletMove>();
    bullet->collider2D = col;
    // The phase list only has to be there: the step set names the animations.
    bullet->ControlStates.resize(1);
    return bullet;
}

// A homing orb of ki: a glow, the bullet rig and a trail of sparks.
void BuildKiOrbBullet(eng::SceneObject& root) {
    BulletBase(root, 0.26f);
    eng::SceneObject* glow = Child(root, "Ki2");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {1.5f, 1.5f}, Color(1, 1, 1, 0.75f), 40);
    eng::Tween::Scale(glow->GetTransform(), 1.15f, 0.1f).SetLoops(-1, eng::LoopType::Yoyo).SetLink(*glow);
    BulletRig(root, 0.5f, "loop");
    art::ShotTrail(root, 180, {0.18f, 0.35f}, {0.2f, 0.7f}, {0.25f, 0.5f}, 40, Color(1, 1, 1, 0.85f));
    if (eng::Transform* trail = root.GetTransform().Find("Trail")) trail->Object().SetName("Ki1");
}

// A cutting disc that spins as it flies: flattened blades, a streak of light behind it.
void BuildSpinDiscBullet(eng::SceneObject& root) {
    BulletBase(root, 0.4f);
    eng::SceneObject* glow = Child(root, "Ki2");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {2.6f, 1.3f}, Color(1, 1, 1, 0.7f), 40);
    eng::SceneObject* streak = Child(root, "Ki1");
    Sprite(*streak, SpriteRenderer::Shape::Spark, {3.0f, 0.5f}, Color(1, 1, 1, 0.6f), 41)->pivot = {-1.3f, 0};
    BulletRig(root, 0.75f, "spin");
    eng::SceneObject* sparks = Child(root, "Sparks");
    BeamSparks(*sparks, 70, 0.9f, 180, 90);
}

// A normal-move disc that spins out, cuts the opponent once and curves back into its owner's hand
// (the move waits for it). It plays its own step set.
void BuildReturnDisc(eng::SceneObject& root) {
    BuildSpinDiscBullet(root);
    UltimateCheckStateManager& s = root.Get<UltimateSkillBulletMove>()->CheckStateManager;
    s.CheckBasicState.isStartRun = false;
    s.CheckBasicState.isNormalSkill = true;
    s.CheckBasicState.isCheckHit = true;
    s.CheckBasicState.isFinalHit = true;
    s.CheckNameAnims = {{"spin", true}};
    s.CheckMove.isMove = true;
    s.CheckMove.moveSpeed = 240;
    s.CheckSoundAndHitData.hitDataNormal = s.CheckSoundAndHitData.hitDataHard = fighter::HitDataIndexName::NORMAL_MOVE;
    s.CheckMoveBezierReturnBack = {true, 0.5f, 1.6f, {34, 48}};
}

// A seal that sticks to the fighter it touches and bursts after its delay.
void BuildStickerBullet(eng::SceneObject& root) {
    BulletBase(root, 0.3f);
    eng::SceneObject* glow = Child(root, "Ki2");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {1.8f, 1.8f}, Color(1, 1, 1, 0.7f), 40);
    eng::SceneObject* ring = Child(root, "Ring");
    Sprite(*ring, SpriteRenderer::Shape::Ring, {1.2f, 1.2f}, Color(1, 1, 0.95f, 0.85f), 45);
    ring->Add<AutoRotate>()->Speed = -160;
    BulletRig(root, 0.55f, "seal");
    art::ShotTrail(root, 120, {0.15f, 0.3f}, {0.2f, 0.5f}, {0.2f, 0.4f}, 50, Color(1, 1, 1, 0.8f));
    if (eng::Transform* trail = root.GetTransform().Find("Trail")) trail->Object().SetName("Ki1");
}

// A bomb of ki that drops, lands and blows up (the rig's "explode" with a blast look).
void BuildGroundBombBullet(eng::SceneObject& root) {
    BulletBase(root, 0.32f);
    eng::SceneObject* glow = Child(root, "Ki2");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {1.7f, 1.7f}, Color(1, 1, 1, 0.75f), 40);
    BulletRig(root, 0.6f, "fall");
    art::ShotTrail(root, 200, {0.2f, 0.4f}, {0.2f, 0.8f}, {0.3f, 0.6f}, 30, Color(1, 0.9f, 0.7f, 0.9f));
    eng::SceneObject* blast = Child(root, "Explosion");
    BlastLook(*blast, 1.0f, Color(1, 0.7f, 0.3f, 0.95f), Color(1, 0.4f, 0.15f, 0.7f), 0.9f);
    blast->SetActive(false);
}

// The straight ultimate ki shot: a hot bolt with a long tail; cancels with other small shots.
void BuildUltimateKiBlast(eng::SceneObject& root) {
    root.SetLayer(SkillLayer());
    root.SetTag("KI_BLAST");
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(0.22f);
    col->isTrigger = true;
    auto* shot = root.Add<UltimateKiBlast>();
    shot->moveSpeed = 420;
    shot->collider2D = col;
    shot->amplitudeNormalHit = 0.8f;
    shot->durationNormalHit = 0.2f;
    eng::SceneObject* glow = Child(root, "Ki1");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {1.5f, 1.1f}, Color(1, 1, 1, 0.9f), 40);
    eng::SceneObject* core = Child(root, "Core");
    Sprite(*core, SpriteRenderer::Shape::SoftCircle, {0.55f, 0.45f}, Color(1, 1, 0.96f, 1), 42);
    eng::SceneObject* tail = Child(root, "Ki2");
    Sprite(*tail, SpriteRenderer::Shape::Spark, {2.2f, 0.45f}, Color(1, 1, 1, 0.8f), 41)->pivot = {-0.9f, 0};
    art::ShotTrail(root, 200, {0.12f, 0.25f}, {0.2f, 0.6f}, {0.2f, 0.4f}, 30, Color(1, 1, 1, 0.85f));
    if (eng::Transform* trail = root.GetTransform().Find("Trail")) trail->Object().SetName("Ki1");
}

// The falling shot: a comet that leaves a crackling multi-hit knot where it lands.
void BuildUltimateKiBlastOnGround(eng::SceneObject& root) {
    root.SetLayer(SkillLayer());
    auto* shot = root.Add<UltimateKiBlastOnGround>();
    shot->HitPrefab = "Skills/DelayMultiHit";
    shot->moveSpeed = 320;
    shot->randomRange = 18;
    eng::SceneObject* glow = Child(root, "Ki1");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {1.6f, 1.2f}, Color(1, 1, 1, 0.9f), 40);
    eng::SceneObject* core = Child(root, "Core");
    Sprite(*core, SpriteRenderer::Shape::SoftCircle, {0.5f, 0.45f}, Color(1, 1, 0.95f, 1), 42);
    eng::SceneObject* tail = Child(root, "Ki2");
    Sprite(*tail, SpriteRenderer::Shape::Spark, {2.6f, 0.55f}, Color(1, 1, 1, 0.85f), 41)->pivot = {-1.1f, 0};
    art::ShotTrail(root, 240, {0.2f, 0.4f}, {0.2f, 0.8f}, {0.3f, 0.6f}, 30, Color(1, 0.9f, 0.7f, 0.9f));
}

// The ground shadow shown while a piece or an orb touches the floor.
eng::SceneObject* GroundShadow(eng::SceneObject& root, float width) {
    eng::SceneObject* shadow = Child(root, "Shadow");
    Sprite(*shadow, SpriteRenderer::Shape::SoftCircle, {width, width * 0.3f}, Color(0, 0, 0, 0.45f), 30, false);
    shadow->GetTransform().SetLocalPosition({0, -width * 0.3f, 0});
    shadow->SetActive(false);
    return shadow;
}

eng::Body2D* LooseBody(eng::SceneObject& root, float radius) {
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(radius);
    auto* body = root.Add<eng::Body2D>();
    body->SetMass(1);
    body->bounciness = 0.35f;
    body->friction = 0.8f;
    return body;
}

// A chunk of rock thrown out of a struck fighter.
void BuildDebris(eng::SceneObject& root) {
    root.SetLayer(SkillLayer());
    auto* piece = root.Add<SpamEffect>();
    piece->rigidbody2D = LooseBody(root, 0.08f);
    eng::SceneObject* rock = Child(root, "Rock");
    Sprite(*rock, SpriteRenderer::Shape::Box, {0.17f, 0.13f}, Color(0.42f, 0.36f, 0.31f, 1), 46, false);
    eng::SceneObject* face = Child(*rock, "Face");
    Sprite(*face, SpriteRenderer::Shape::Box, {0.11f, 0.06f}, Color(0.58f, 0.51f, 0.44f, 1), 47, false)->pivot = {-0.01f, 0.025f};
    rock->GetTransform().SetLocalEulerZ(18);
    eng::SceneObject* dust = Child(root, "Dust");
    auto* p = Burst(*dust, 6, ParticleEmitter::Look::SoftCircle, {0.3f, 1.0f}, {0.06f, 0.12f}, {0.3f, 0.6f},
                    Color(0.75f, 0.7f, 0.64f, 0.5f), Color(0.6f, 0.55f, 0.5f, 0.4f), 45);
    p->additive = false;
    piece->Shadow = GroundShadow(root, 0.24f);
}

// An energy orb that pops out of the struck opponent and flies back into its owner.
void BuildKiOrb(eng::SceneObject& root) {
    root.SetLayer(SkillLayer());
    auto* orb = root.Add<UpKI>();
    orb->rigidbody2D = LooseBody(root, 0.12f);
    orb->randomMin = {-40, 110};
    orb->randomMax = {40, 160};
    orb->scaleEndIn = 26;
    orb->scaleEndOut = 12;
    eng::SceneObject* glow = Child(root, "Ki1");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {0.8f, 0.8f}, Color(1, 1, 1, 0.9f), 44);
    eng::Tween::Scale(glow->GetTransform(), 1.2f, 0.12f).SetLoops(-1, eng::LoopType::Yoyo).SetLink(*glow);
    eng::SceneObject* core = Child(root, "Core");
    Sprite(*core, SpriteRenderer::Shape::SoftCircle, {0.26f, 0.26f}, Color(1, 1, 0.95f, 1), 45);
    art::ShotTrail(root, 90, {0.15f, 0.3f}, {0.1f, 0.3f}, {0.1f, 0.2f}, 60, Color(1, 1, 1, 0.8f));
    if (eng::Transform* trail = root.GetTransform().Find("Trail")) trail->Object().SetName("Ki2");
    orb->Shadow = GroundShadow(root, 0.3f);
}

// A firework: a bright star that sparkles as it leaps and dives.
void BuildFirework(eng::SceneObject& root) {
    root.SetLayer(SkillLayer());
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(0.16f);
    col->isTrigger = true;
    auto* fw = root.Add<Firework>();
    fw->hitCollider = col;
    fw->moveSpeed = 260;
    fw->randomRadius = 16;
    fw->minHeight = 8;
    fw->maxHeight = 22;
    eng::SceneObject* glow = Child(root, "Ki1");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {1.1f, 1.1f}, Color(1, 1, 1, 0.9f), 40);
    eng::Tween::Scale(glow->GetTransform(), 1.3f, 0.08f).SetLoops(-1, eng::LoopType::Yoyo).SetLink(*glow);
    eng::SceneObject* star = Child(root, "Star");
    Sprite(*star, SpriteRenderer::Shape::Spark, {0.9f, 0.22f}, Color(1, 1, 0.95f, 1), 42);
    eng::SceneObject* star2 = Child(root, "Star2");
    Sprite(*star2, SpriteRenderer::Shape::Spark, {0.9f, 0.22f}, Color(1, 1, 0.95f, 1), 42);
    star2->GetTransform().SetLocalEulerZ(90);
    star->Add<AutoRotate>()->Speed = 300;
    star2->Add<AutoRotate>()->Speed = 300;
    art::ShotTrail(root, 160, {0.2f, 0.45f}, {0.1f, 0.4f}, {0.12f, 0.28f}, 80, Color(1, 0.95f, 0.75f, 0.9f));
    if (eng::Transform* trail = root.GetTransform().Find("Trail")) trail->Object().SetName("Ki2");
}

// A ghost: a see-through copy of its owner that rushes at the opponent in a haze of ki.
void BuildGhost(eng::SceneObject& root) {
    root.SetLayer(SkillLayer());
    auto* box = root.Add<eng::BoxCollider2D>();
    box->SetSize({0.9f, 1.5f});
    box->isTrigger = true;
    auto* ghost = root.Add<GhostSkill>();
    ghost->hitCollider = box;
    ghost->moveSpeed = 240;
    eng::SceneObject* haze = Child(root, "Ki1");
    Sprite(*haze, SpriteRenderer::Shape::Glow, {2.2f, 2.4f}, Color(1, 1, 1, 0.45f), 38);
    eng::SceneObject* look = Child(root, "Look");
    // The fighters' rig stands 11 units below their root (the body's centre), at scale 20.
    look->GetTransform().SetLocalPosition({0, -11.0f / 20, 0});
    look->Add<OwnerSilhouette>();
    art::ShotTrail(root, 160, {0.25f, 0.5f}, {0.1f, 0.4f}, {0.4f, 0.8f}, 50, Color(1, 1, 1, 0.5f));
    if (eng::Transform* trail = root.GetTransform().Find("Trail")) trail->Object().SetName("Ki2");
}

// A skeletal carrier on a curve: the bullet rig appears, spins and homes in on a curve; its
// explosion does the damage.
void BuildRigCurveCarrier(eng::SceneObject& root) {
    root.SetLayer(SkillLayer());
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(0.3f);
    col->isTrigger = true;
    auto* carrier = root.Add<BulletMoveBezierSkill>();
    carrier->StartAnimation = "appear";
    carrier->LoopAnimation = "loop";
    carrier->timeToAction = 0.15f;
    carrier->moveBezierSpeed = 1.2f;
    carrier->minY = 30;
    carrier->maxY = 55;
    carrier->isMoveBezier = true;
    carrier->ExplosionHit.prefab = "Skills/Explosion";
    carrier->collider2D = col;
    eng::SceneObject* glow = Child(root, "Ki2");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {1.6f, 1.6f}, Color(1, 1, 1, 0.7f), 40);
    BulletRig(root, 0.55f, nullptr);
    art::ShotTrail(root, 160, {0.2f, 0.4f}, {0.2f, 0.6f}, {0.25f, 0.5f}, 40, Color(1, 1, 1, 0.8f));
}

// Orbs that gather around the opponent and hang there (the move's other objects do the hitting).
void BuildRigOrbitCarrier(eng::SceneObject& root) {
    root.SetLayer(SkillLayer());
    auto* orbit = root.Add<BulletMoveAroundEnemySkill>();
    orbit->StartAnimation = "appear";
    orbit->LoopAnimation = "seal";
    root.Add<AutoDestroyFX>()->lifeTime = 2.4f;
    eng::SceneObject* glow = Child(root, "Ki2");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {1.8f, 1.8f}, Color(1, 1, 1, 0.6f), 40);
    BulletRig(root, 0.6f, nullptr);
}

}  // namespace

void RegisterUltimateObjectTemplates() {
    const Color fire(1, 0.62f, 0.22f, 0.95f), ember(1, 0.35f, 0.12f, 0.7f);
    Register("Skills/Explosion", [=](eng::SceneObject& r) { BuildExplosion(r, 1.1f, 0.08f, 1.4f, fire, ember); });
    Register("Skills/BigExplosion", [=](eng::SceneObject& r) { BuildExplosion(r, 1.8f, 0.1f, 1.8f, fire, ember); });
    Register("Skills/KiDome", [](eng::SceneObject& r) { BuildKillSelf(r, 42, 1.2f); });
    Register("Skills/DelayMultiHit",
             [](eng::SceneObject& r) { BuildDelayMultiHit(r, {1.5f, 1.9f}, {0.1f, 0.3f, 0.5f}); });
    Register("Skills/WaveBeam", [](eng::SceneObject& r) { BuildWaveBeam(r, 0.9f, 130); });
    Register("Skills/WaveBeamWide", [](eng::SceneObject& r) { BuildWaveBeam(r, 1.25f, 130); });
    Register("Skills/WaveBeamNew", [](eng::SceneObject& r) { BuildWaveBeamNew(r, 0.8f, 170); });
    Register("Skills/Nova", [](eng::SceneObject& r) { BuildNova(r, 0.8f, 150, false); });
    Register("Skills/TwinNova", [](eng::SceneObject& r) { BuildNova(r, 0.7f, 170, true); });
    Register("Skills/EnergyGlobe", BuildEnergyGlobe);
    Register("Skills/CurveBlast", BuildCurveCarrier);
    Register("Skills/StarDust", [](eng::SceneObject& r) { BuildStarDust(r, 240, "Skills/Explosion"); });
    Register("Skills/Bullets/KiOrb", BuildKiOrbBullet);
    Register("Skills/Bullets/SpinDisc", BuildSpinDiscBullet);
    Register("Skills/Bullets/Sticker", BuildStickerBullet);
    Register("Skills/Bullets/ReturnDisc", BuildReturnDisc);
    Register("Skills/Bullets/GroundBomb", BuildGroundBombBullet);
    Register("Skills/UltimateKiBlast", BuildUltimateKiBlast);
    Register("Skills/UltimateKiBlastOnGround", BuildUltimateKiBlastOnGround);
    Register("Effects/Debris", BuildDebris);
    Register("Effects/KiOrb", BuildKiOrb);
    Register("Skills/Firework", BuildFirework);
    Register("Skills/Ghost", BuildGhost);
    Register("Skills/RigCurveCarrier", BuildRigCurveCarrier);
    Register("Skills/RigOrbitCarrier", BuildRigOrbitCarrier);
}

}  // namespace skills
