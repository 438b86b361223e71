// The pictures of the objects the move controllers put into the arena. Sizes are template units
// (1/20 of the world size) unless said otherwise.
#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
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

}  // namespace

void RegisterLooks() {
    eng::Assets::RegisterTemplate("Skills/CatchHand", [](eng::SceneObject& r) { BuildCatchHand(r); });
    eng::Assets::RegisterTemplate("Skills/CatchRope", [](eng::SceneObject& r) { BuildCatchRope(r); });
}

}  // namespace skills::control
