#include "skills/SkillTemplates.h"

#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include <functional>
#include "skills/AutoDestroyFXSkeleton.h"
#include "skills/AutoEffects.h"
#include "skills/ChangeColorOnHitCombo.h"
#include "skills/ControlStore.h"
#include "skills/SkillArt.h"
#include "skills/KiBlast.h"
#include "skills/SkillNormalKi.h"
#include "skills/UltimateControlSkill.h"
#include "skills/UltimateStore.h"

namespace skills {

namespace {

using eng::Color;
using eng::ParticleEmitter;
using eng::SpriteRenderer;

using art::Burst;
using art::ShotTrail;
using art::SkillLayer;
using art::Sprite;

// A ki shot: a white-hot core in a glow of the shooter's first ki colour with a streak of its
// second, and a fading trail of sparks behind it. The template's own colours (a plain blue) show
// only until the spawner tints the parts named Ki1 and Ki2.
void BuildKiBlast(eng::SceneObject& root, float coreSize, float speed, Color glow) {
    root.SetLayer(SkillLayer());
    root.SetTag(KiBlast::Tag);
    auto* shot = root.Add<KiBlast>();
    shot->moveSpeed = speed;
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(coreSize * 0.45f);
    col->isTrigger = true;
    Sprite(*art::Child(root, "Ki1"), SpriteRenderer::Shape::Glow, {coreSize * 5.0f, coreSize * 3.6f}, glow, 40);
    eng::SceneObject* core = art::Child(root, "Core");
    Sprite(*core, SpriteRenderer::Shape::SoftCircle, {coreSize * 1.7f, coreSize * 1.3f}, Color(1, 1, 0.95f, 1), 42);
    Sprite(*art::Child(root, "Ki2"), SpriteRenderer::Shape::Glow, {coreSize * 4.5f, coreSize * 1.1f},
           Color(1, 1, 1, 0.8f), 41)
        ->pivot = {-coreSize * 1.6f, 0};
    ShotTrail(root, 240, {0.15f, 0.3f}, {0.2f, 0.8f}, {coreSize * 1.0f, coreSize * 1.8f}, 40, glow)->Owner().SetName("Ki1");
}

// A hit effect: a flash, a ring and a spray of sparks; ends by its fallback lifetime. A ki
// effect names its glow and ring Ki1 and its sparks Ki2, so it flares in its fighter's colours.
void BuildHitBurst(eng::SceneObject& root, float scale, Color tint, float life, bool ki = false) {
    root.SetLayer(SkillLayer());
    root.Add<AutoDestroyFXSkeleton>()->fallbackLifeTime = life;
    Sprite(*art::Child(root, ki ? "Ki1" : "Glow"), SpriteRenderer::Shape::Glow, {1.6f * scale, 1.6f * scale}, tint, 60);
    eng::SceneObject* flash = art::Child(root, "Flash");
    Sprite(*flash, SpriteRenderer::Shape::SoftCircle, {0.7f * scale, 0.7f * scale}, Color(1, 1, 1, 1), 62);
    eng::Tween::Scale(flash->GetTransform(), 0.1f, 0.22f);
    eng::SceneObject* sparks = art::Child(root, ki ? "Ki2" : "Sparks");
    Burst(*sparks, 18, ParticleEmitter::Look::Spark, {2.5f * scale, 6 * scale}, {0.12f * scale, 0.22f * scale},
          {0.15f, 0.35f}, Color(1, 1, 0.9f, 1), tint, 61);
    eng::SceneObject* ring = art::Child(root, ki ? "Ki1" : "Ring");
    Burst(*ring, 1, ParticleEmitter::Look::Ring, {0.0f}, {1.8f * scale}, {0.2f}, tint, tint, 59)->sizeStart = 0.3f;
}

// A puff of dust or smoke drifting up and fading.
void BuildPuff(eng::SceneObject& root, int count, eng::MinMax speed, float direction, float spread, Color c,
               float life) {
    root.SetLayer(SkillLayer());
    root.Add<AutoDestroyFX>()->lifeTime = life;
    auto* p = Burst(root, count, ParticleEmitter::Look::SoftCircle, speed, {0.25f, 0.5f}, {life * 0.5f, life * 0.9f},
                    c, Color(c.r * 0.8f, c.g * 0.8f, c.b * 0.8f, c.a), -10);
    p->additive = false;
    p->direction = direction;
    p->spread = spread;
    p->sizeStart = 0.6f;
    p->sizeEnd = 1.4f;
}

// A charge aura around the fighter: rising flames of ki, a glow and sparks; tinted by the
// spawner with the fighter's two ki colours (the glow and flames are Ki1, the sparks Ki2).
void BuildAura(eng::SceneObject& root, bool powerUp) {
    root.SetLayer(SkillLayer());
    Sprite(*art::Child(root, "Ki1"), SpriteRenderer::Shape::Glow, {powerUp ? 3.4f : 2.6f, powerUp ? 3.6f : 3.0f},
           Color(1, 1, 1, 0.55f), -5)
        ->pivot = {0, 0.8f};
    for (int i = 0; i < 2; ++i) {
        eng::SceneObject* o = art::Child(root, i == 0 ? "Ki1" : "Ki2");
        auto* p = o->Add<ParticleEmitter>();
        p->hierarchyScaling = true;
        p->emitShape = ParticleEmitter::EmitShape::Circle;
        p->radius = i == 0 ? 0.55f : 0.35f;
        p->rateOverTime = powerUp ? 140.f : (i == 0 ? 70.f : 50.f);
        p->startLifetime = {0.35f, 0.6f};
        p->startSpeed = {0.1f, 0.3f};
        p->gravity = {0, i == 0 ? 6.f : 8.f};
        p->startSize = i == 0 ? eng::MinMax{0.35f, 0.6f} : eng::MinMax{0.2f, 0.4f};
        p->look = i == 0 ? ParticleEmitter::Look::Glow : ParticleEmitter::Look::Spark;
        p->stretch = i == 0 ? 0 : 0.08f;
        p->sizeOverLifetimeEnabled = true;
        p->sizeStart = 1;
        p->sizeEnd = 0.2f;
        p->colorOverLifetimeEnabled = true;
        p->colorOverLifetime = eng::Gradient::Between(Color::White(), Color(1, 1, 1, 0));
        p->sortingOrder = i == 0 ? -4 : 45;
        o->GetTransform().SetLocalPosition({0, 0.1f, 0});
    }
    if (powerUp) root.Add<AutoDestroyFX>()->lifeTime = 1.6f;
}

// The warm-up ultimate: nothing to play, nothing to hear, nothing to see.
void BuildUltimateWarmUp(eng::SceneObject& root) {
    root.SetLayer(SkillLayer());
    auto* skill = root.Add<UltimateControlSkill>();
    skill->ControlStates.clear();
    skill->CheckStateManager.CheckSoundAndHitData.startSound = core::SoundIndex::None;
}

// The warm-up combo colour: one tiny emitter that never starts and has nothing to emit.
void BuildComboColorWarmUp(eng::SceneObject& root) {
    root.SetLayer(SkillLayer());
    auto* skill = root.Add<ChangeColorOnHitCombo>();
    eng::SceneObject* glow = root.CreateChild("Glow");
    glow->SetLayer(SkillLayer());
    auto* p = glow->Add<ParticleEmitter>();
    p->playOnAwake = false;
    p->looping = false;
    p->rateOverTime = 0;
    p->bursts.clear();
    p->maxParticles = 1;
    p->startSize = 0.01f;
    p->startSpeed = 0.0f;
    p->startColor = Color(1, 1, 1, 0);
    skill->Particle = {p};
}

// A ki wave: a tall crescent of light that sweeps forward and tests its whole box each frame.
void BuildKiWave(eng::SceneObject& root, eng::Vec2 size, float speed, Color glow) {
    root.SetLayer(SkillLayer());
    root.SetTag(KiBlast::Tag);
    auto* wave = root.Add<SkillNormalKi>();
    wave->moveSpeed = speed;
    auto* box = root.Add<eng::BoxCollider2D>();
    box->SetSize(size);
    box->isTrigger = true;
    wave->collider2D = box;
    Sprite(*art::Child(root, "Ki1"), SpriteRenderer::Shape::Glow, {size.x * 3.2f, size.y * 1.5f}, glow, 40);
    eng::SceneObject* core = art::Child(root, "Core");
    Sprite(*core, SpriteRenderer::Shape::SoftCircle, {size.x * 1.1f, size.y * 1.05f}, Color(1, 1, 0.96f, 0.95f), 42);
    ShotTrail(root, 200, {0.12f, 0.25f}, {0.2f, 0.6f}, {size.x * 0.6f, size.x * 1.2f}, 70, glow)->Owner().SetName("Ki1");
}

void Register(const std::string& path, std::function<void(eng::SceneObject&)> build) {
    eng::Assets::RegisterTemplate(path, [build](eng::SceneObject& root) { build(root); });
}

}  // namespace

void RegisterSkillTemplates() {
    SkillLayer();
    UltimateStore::Register();
    ControlStore::Register();
    RegisterUltimateObjectTemplates();
    Register("Skills/KiBlast", [](eng::SceneObject& r) { BuildKiBlast(r, 0.32f, 420, Color(0.35f, 0.75f, 1, 0.9f)); });
    Register("Skills/KiWave",
             [](eng::SceneObject& r) { BuildKiWave(r, {0.35f, 1.6f}, 380, Color(0.55f, 1, 0.6f, 0.9f)); });
    Register("Effects/HitSpark", [](eng::SceneObject& r) { BuildHitBurst(r, 0.6f, Color(1, 0.8f, 0.35f, 0.9f), 0.5f); });
    Register("Effects/KiBlastHit",
             [](eng::SceneObject& r) { BuildHitBurst(r, 0.9f, Color(0.4f, 0.8f, 1, 0.9f), 0.6f, true); });
    Register("Effects/KiMuzzle", [](eng::SceneObject& r) {
        BuildHitBurst(r, 0.4f, Color(0.5f, 0.85f, 1, 0.8f), 0.3f, true);
        r.Get<AutoDestroyFXSkeleton>()->fallbackLifeTime = 0.3f;
    });
    Register("Effects/CounterFlash", [](eng::SceneObject& r) { BuildHitBurst(r, 0.8f, Color(1, 1, 1, 0.9f), 0.4f); });
    Register("Effects/UltimatePrepare", [](eng::SceneObject& r) { BuildAura(r, true); });
    Register("Effects/Aura", [](eng::SceneObject& r) { BuildAura(r, false); });
    Register("Effects/PowerUpAura", [](eng::SceneObject& r) { BuildAura(r, true); });
    Register("Effects/Smoke", [](eng::SceneObject& r) { BuildPuff(r, 10, {0.3f, 1.2f}, 90, 120, Color(0.85f, 0.82f, 0.78f, 0.6f), 0.8f); });
    Register("Effects/JumpPuff", [](eng::SceneObject& r) { BuildPuff(r, 12, {1.0f, 2.5f}, 90, 170, Color(0.9f, 0.86f, 0.8f, 0.55f), 0.5f); });
    Register("Effects/DashPuff", [](eng::SceneObject& r) { BuildPuff(r, 10, {1.5f, 3.0f}, 180, 40, Color(0.9f, 0.86f, 0.8f, 0.5f), 0.45f); });
    Register(UltimateWarmUpTemplate, BuildUltimateWarmUp);
    Register(ComboColorWarmUpTemplate, BuildComboColorWarmUp);
}

}  // namespace skills
