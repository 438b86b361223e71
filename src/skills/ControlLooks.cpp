// The pictures of the objects the move controllers put into the arena. Sizes are template units
// (1/20 of the world size) unless said otherwise.
#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/tween/Tween.h"
#include "skills/AreaBlasts.h"
#include "skills/AutoEffects.h"
#include "skills/CatchAndHitSkillControl.h"
#include "skills/ControlKinds.h"
#include "skills/SkillArt.h"

namespace skills::control {

namespace {

using art::Child;
using art::Sprite;
using eng::Color;
using eng::ParticleEmitter;
using eng::SpriteRenderer;

// The grabbing hand of ki: its origin stays on the floor line (where it is pinned once it has
// caught), the hand itself and its hit box ride at chest height.
void BuildCatchHand(eng::SceneObject& root) {
    root.SetLayer(art::SkillLayer());
    constexpr float kChest = 0.6f;
    auto* box = root.Add<eng::BoxCollider2D>();
    box->SetSize({0.5f, 0.6f});
    box->SetOffset({0, kChest});
    box->isTrigger = true;
    auto* hand = root.Add<RopeCatchSkill>();
    hand->moveSpeed = 300;
    hand->amplitude = 1.5f;
    hand->duration = 0.2f;
    hand->collider2D = box;
    eng::SceneObject* glow = Child(root, "Ki1");
    Sprite(*glow, SpriteRenderer::Shape::Glow, {1.3f, 1.1f}, Color(1, 1, 1, 0.85f), 44)->pivot = {0, kChest};
    eng::SceneObject* palm = Child(root, "Ki2");
    Sprite(*palm, SpriteRenderer::Shape::SoftCircle, {0.5f, 0.45f}, Color(1, 1, 1, 0.95f), 46)->pivot = {0.05f, kChest};
    // Three fingers reaching forward.
    for (int i = 0; i < 3; ++i) {
        eng::SceneObject* finger = Child(root, "Ki2");
        auto* s = Sprite(*finger, SpriteRenderer::Shape::Spark, {0.55f, 0.12f}, Color(1, 1, 1, 0.95f), 45);
        s->pivot = {0.3f, kChest + 0.14f * float(i - 1)};
    }
    eng::SceneObject* sparks = Child(root, "Ki1");
    auto* p = sparks->Add<ParticleEmitter>();
    p->hierarchyScaling = true;
    p->emitShape = ParticleEmitter::EmitShape::Circle;
    p->radius = 0.25f;
    p->rateOverTime = 70;
    p->startLifetime = {0.1f, 0.25f};
    p->startSpeed = {0.5f, 2.0f};
    p->startSize = {0.05f, 0.12f};
    p->look = ParticleEmitter::Look::Spark;
    p->stretch = 0.06f;
    p->startColor = Color(1, 1, 1, 1);
    p->sortingOrder = 47;
    sparks->GetTransform().SetLocalPosition({0, kChest, 0});
}

// The rope: a glowing band one unit long at length scale 1 (world units: its scale is set by the
// rope itself), centred on its object so that half of each change of length goes to each end.
void BuildCatchRope(eng::SceneObject& root) {
    root.SetLayer(art::SkillLayer());
    auto* rope = root.Add<CatchRope>();
    rope->moveSpeedForward = 300;
    rope->moveSpeedReturn = 250;
    eng::SceneObject* glow = Child(root, "Ki1");
    Sprite(*glow, SpriteRenderer::Shape::Box, {1, 1.6f}, Color(1, 1, 1, 0.55f), 42);
    eng::SceneObject* core = Child(root, "Ki2");
    Sprite(*core, SpriteRenderer::Shape::Box, {1, 0.6f}, Color(1, 1, 1, 0.95f), 43);
}

// A bolt from the sky onto the object's place (its origin on the ground): a jagged white core in a
// ki glow, a flash and a ring of sparks where it lands. `height` in template units.
void BoltLook(eng::SceneObject& root, float height, float width) {
    constexpr int kSegments = 7;
    const float step = height / kSegments;
    float x = 0;
    for (int i = 0; i < kSegments; ++i) {
        // Each segment leans left or right by turns, a little more near the sky.
        const float nx = (i % 2 == 0 ? 1.f : -1.f) * width * (0.5f + 0.08f * float(i));
        const float y0 = step * float(i), y1 = step * float(i + 1);
        const float dx = nx - x, len = std::sqrt(dx * dx + step * step);
        const float angle = std::atan2(step, dx) * 180.f / 3.14159265f;
        for (int layer = 0; layer < 2; ++layer) {
            eng::SceneObject* seg = Child(root, layer == 0 ? "Ki1" : "Core");
            seg->GetTransform().SetLocalPosition({(x + nx) / 2, (y0 + y1) / 2, 0});
            seg->GetTransform().SetLocalEulerZ(angle);
            Sprite(*seg, layer == 0 ? SpriteRenderer::Shape::Glow : SpriteRenderer::Shape::Box,
                   {len * (layer == 0 ? 1.4f : 1.05f), layer == 0 ? width * 1.6f : width * 0.22f},
                   layer == 0 ? Color(1, 1, 1, 0.8f) : Color(1, 1, 1, 1), layer == 0 ? 58 : 59);
        }
        x = nx;
    }
    eng::SceneObject* flash = Child(root, "Ki2");
    Sprite(*flash, SpriteRenderer::Shape::Glow, {width * 5, width * 2.6f}, Color(1, 1, 1, 0.9f), 57);
    eng::SceneObject* ring = Child(root, "Ki1");
    auto* b = art::Burst(*ring, 1, ParticleEmitter::Look::Ring, {0.0f}, {width * 4}, {0.25f}, Color(1, 1, 1, 0.9f),
                         Color(1, 1, 1, 0.7f), 56);
    b->sizeStart = 0.2f;
    eng::SceneObject* sparks = Child(root, "Core");
    art::Burst(*sparks, 16, ParticleEmitter::Look::Spark, {width * 3, width * 8}, {width * 0.1f, width * 0.2f},
               {0.15f, 0.35f}, Color(1, 1, 1, 1), Color(0.8f, 0.9f, 1, 1), 60)
        ->direction = 90;
    // The bolt itself flickers out quickly.
    for (eng::SpriteRenderer* s : root.GetAllInChildren<eng::SpriteRenderer>()) {
        const eng::Color c = s->color;
        eng::Tween::Value(1, 0, 0.3f, [s, c](float a) { s->color = eng::Color(c.r, c.g, c.b, c.a * a); })
            .SetDelay(0.08f)
            .SetLink(s->Owner());
    }
}

// A lightning strike that deals one small hit to a fighter under it.
void BuildLightning(eng::SceneObject& root) {
    root.SetLayer(art::SkillLayer());
    auto* box = root.Add<eng::BoxCollider2D>();
    box->SetSize({0.7f, 2.0f});
    box->SetOffset({0, 1.0f});
    box->isTrigger = true;
    auto* hits = root.Add<DelayMultiHitSkill>();
    hits->HitCheckTime = {0.05f};
    hits->BigHitAtLast = false;
    hits->HitOtherBlast = false;
    hits->hitCollider = box;
    BoltLook(root, 14, 0.35f);
}

// The last, heaviest strike: a wide bolt whose blast deals the hard hit.
void BuildThunderClap(eng::SceneObject& root) {
    root.SetLayer(art::SkillLayer());
    auto* col = root.Add<eng::CircleCollider2D>();
    col->SetRadius(0.7f);
    col->isTrigger = true;
    col->SetOffset({0, 0.8f});
    auto* blast = root.Add<ExplosionSkill>();
    blast->checkHitTime = 0.06f;
    blast->DestroyTime = 0.9f;
    blast->collider2D = col;
    BoltLook(root, 14, 0.7f);
}

// Time stands still: a cold tint over the whole arena that fades in, holds and fades out.
void BuildTimeStopTint(eng::SceneObject& root, float life) {
    root.SetLayer(art::SkillLayer());
    root.Add<AutoDestroyFX>()->lifeTime = life;
    auto* s = Sprite(root, SpriteRenderer::Shape::Box, {200, 120}, Color(0.45f, 0.6f, 0.95f, 0), 200, false);
    eng::Tween::Value(0, 0.32f, 0.25f, [s](float a) { s->color.a = a; }).SetLink(root);
    eng::Tween::Value(0.32f, 0, 0.3f, [s](float a) { s->color.a = a; }).SetDelay(life - 0.35f).SetLink(root);
}

// The crack of the hard hit after stopped time: a white flash and a shower of shards.
void BuildTimeShatter(eng::SceneObject& root) {
    root.SetLayer(art::SkillLayer());
    root.Add<AutoDestroyFX>()->lifeTime = 0.7f;
    Sprite(root, SpriteRenderer::Shape::Glow, {2.4f, 2.4f}, Color(0.8f, 0.9f, 1, 0.9f), 61);
    eng::SceneObject* ring = Child(root, "Ring");
    art::Burst(*ring, 1, ParticleEmitter::Look::Ring, {0.0f}, {3.0f}, {0.3f}, Color(1, 1, 1, 0.95f),
               Color(0.7f, 0.85f, 1, 0.9f), 62)
        ->sizeStart = 0.2f;
    eng::SceneObject* shards = Child(root, "Shards");
    art::Burst(*shards, 24, ParticleEmitter::Look::Spark, {3, 9}, {0.12f, 0.26f}, {0.25f, 0.5f}, Color(1, 1, 1, 1),
               Color(0.6f, 0.8f, 1, 1), 63);
}

}  // namespace

void RegisterLooks() {
    eng::Assets::RegisterTemplate("Skills/Lightning", [](eng::SceneObject& r) { BuildLightning(r); });
    eng::Assets::RegisterTemplate("Skills/ThunderClap", [](eng::SceneObject& r) { BuildThunderClap(r); });
    eng::Assets::RegisterTemplate("Effects/TimeStopTint", [](eng::SceneObject& r) { BuildTimeStopTint(r, 3.0f); });
    eng::Assets::RegisterTemplate("Effects/TimeShatter", [](eng::SceneObject& r) { BuildTimeShatter(r); });
    eng::Assets::RegisterTemplate("Skills/CatchHand", [](eng::SceneObject& r) { BuildCatchHand(r); });
    eng::Assets::RegisterTemplate("Skills/CatchRope", [](eng::SceneObject& r) { BuildCatchRope(r); });
}

}  // namespace skills::control
