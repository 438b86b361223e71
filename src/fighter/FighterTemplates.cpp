/*
 * Registers the builder functions that assemble a complete fighter object in code, one for each
 * stored path. They share one Build, whose type argument picks the controlling component and whose
 * flag picks the side, so kind and side combine freely. Layers are resolved first because the
 * root, its children and the opponent masks all use them. The mover is kept at hand so that it can
 * be given the shadow once that child exists.
 */
#include "fighter/FighterTemplates.h"

#include <string>
#include <type_traits>

#include "core/AudioHandle.h"
#include "core/ConfigValidator.h"
#include "engine/core/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "fighter/AIControl.h"
#include "fighter/FighterParts.h"
#include "fighter/FighterPhysicController.h"
#include "fighter/NpcControl.h"
#include "fighter/PlayerControl.h"
#include "fighter/FighterEffectSpam.h"
#include "fighter/GhostEffectSkeleton.h"

namespace fighter {

static_assert(FighterTemplates::CapsuleSize.x == core::ConfigValidator::FighterCapsuleWidth,
              "the AI's melee ranges are checked against the capsule width");

namespace {

// Looks the layer up and registers it only when the name is unknown, so it does not matter which
// fighter is built first.
int LayerOf(std::string_view name) {
    int l = eng::Layers::NameToLayer(name);
    return l >= 0 ? l : eng::Layers::Register(name);
}

// `player`: the player's side (its layers and the opponent it strikes); the fighter's kind
// decides who steers it.
template <class Fighter>
void Build(eng::SceneObject& root, bool player) {
    const int own = LayerOf(player ? "PLAYER" : "NPC");
    const int other = LayerOf(player ? "NPC" : "PLAYER");
    const int ignore = eng::Layers::NameToLayer("Ignore Raycast");
    const int opMask = eng::Layers::Bit(other);
    root.SetLayer(own);

    auto* fighter = root.Add<Fighter>();
    fighter->opMask = opMask;
    auto* mover = root.Add<FighterPhysicController>();
    mover->mOpponentLayerMask = opMask;
    mover->ShadowMaxScale = 1;
    root.Add<core::AudioHandle>();
    auto* spam = root.Add<FighterEffectSpam>();
    spam->auraPrefab = {"Effects/Aura", {0, -6, 0}};
    spam->superAuraFx = {"Effects/PowerUpAura", {0, -6, 0}};
    spam->smokeFXPrefab = {"Effects/Smoke", {0, -10, 0}};
    spam->jumpFXPrefab = {"Effects/JumpPuff", {0, -10, 0}};
    spam->moveFXPrefab = {"Effects/DashPuff", {-6, -10, 0}};
    spam->dashForwardFXPrefab = {"Effects/DashPuff", {-6, -10, 0}};
    spam->dashBackFXPrefab = {"Effects/DashPuff", {6, -10, 0}};
    spam->wallHitFX = {"Effects/HitSpark", {0, 0, 0}};
    // Depends on the component type, not the side, so a computer fighter on the player's side gets
    // one too; NpcControl::InitFighter looks for it on this object.
    if constexpr (std::is_same_v<Fighter, NpcControl>) root.Add<AIControl>();
    auto* capsule = root.Add<eng::CapsuleCollider2D>();
    capsule->SetSize(FighterTemplates::CapsuleSize);
    capsule->SetOffset({0, 0});

    eng::SceneObject* body = root.CreateChild("BODY");
    body->SetLayer(own);
    auto* bodyBox = body->Add<eng::BoxCollider2D>();
    bodyBox->isTrigger = true;
    bodyBox->SetSize({FighterTemplates::CapsuleSize.x, 32});
    // The box spans y from -11 to 21: its lower edge meets the capsule's, and it reaches 10 above
    // the capsule's top.
    bodyBox->SetOffset({0, 5});
    body->Add<HitboxArea>();

    eng::SceneObject* atk = body->CreateChild("ATK_COLLIDER");
    atk->SetLayer(ignore >= 0 ? ignore : own);
    auto* atkBox = atk->Add<eng::BoxCollider2D>();
    atkBox->isTrigger = true;
    atkBox->SetSize({7, 12});
    // Covers x from 0 to 7 and y from -2 to 10, so it reaches to one side only and relies on its
    // parent BODY being mirrored to strike the other way.
    atkBox->SetOffset({3.5f, 4});
    atk->Add<CheckAtkCollider>()->opMask = opMask;
    atk->SetActive(false);

    eng::SceneObject* shadow = root.CreateChild("SHADOW");
    shadow->SetLayer(own);
    auto* sprite = shadow->Add<eng::SpriteRenderer>();
    sprite->SetShape(eng::SpriteRenderer::Shape::SoftCircle, {20, 5});
    sprite->color = eng::Color(0, 0, 0, 0.45f);
    // NpcControl lowers its rig's renderers by 100, so a renderer of order 0 ends at -100 and
    // still draws over the shadow.
    sprite->sortingOrder = -200;
    mover->mShadow = shadow;

    eng::SceneObject* ghost = root.CreateChild("GhostEffect");
    ghost->SetLayer(own);
    ghost->Add<GhostEffectSkeleton>();
}

}  // namespace

void FighterTemplates::Register() {
    eng::Assets::RegisterTemplate(std::string(PlayerPath), [](eng::SceneObject& root) { Build<PlayerControl>(root, true); });
    eng::Assets::RegisterTemplate(std::string(NpcPath), [](eng::SceneObject& root) { Build<NpcControl>(root, false); });
    eng::Assets::RegisterTemplate(std::string(ComputerOnPlayerSidePath),
                                  [](eng::SceneObject& root) { Build<NpcControl>(root, true); });
}

}  // namespace fighter
