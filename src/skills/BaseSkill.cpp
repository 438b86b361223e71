/*
 * Ties a skill object to its fighter and routes its removal. StartSkill sets the owner that
 * Despawn and DespawnAfter then go through; without an owner or its spawner they fall back to the
 * engine's own removal.
 */
#include "skills/BaseSkill.h"

#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera2D.h"
#include "engine/tween/Tween.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BasicState.h"
#include "fighter/FighterEffectSpam.h"

namespace skills {

void BaseSkill::StartSkill(fighter::BaseCharacter* ownerCharacter) {
    owner = ownerCharacter;
    // Without an owner only the object's own layer is left in the mask.
    targetMask = eng::Layers::Bit(Owner().Layer() % 32) | (ownerCharacter ? ownerCharacter->opMask : 0);
    mIsStarted = true;
    // Outside an ultimate skillId keeps the value it had.
    if (ownerCharacter && ownerCharacter->stateID() == fighter::StateID::UltimateSkillStateID)
        skillId = ownerCharacter->CurrentSkillId();
}

void BaseSkill::ForceOwner(fighter::BaseCharacter* ownerCharacter) { owner = ownerCharacter; }

void BaseSkill::OnDestroyed() {
    eng::Tweens::Kill(&GetTransform());
    eng::Tweens::Kill(this);
}

void BaseSkill::Despawn() {
    fighter::BaseCharacter* o = owner.Get();
    if (o && o->effectSpam) o->effectSpam->DespawnPrefab(&Owner());
    else eng::Destroy(&Owner());
}

void BaseSkill::DespawnAfter(float seconds) {
    fighter::BaseCharacter* o = owner.Get();
    if (o && o->effectSpam) o->effectSpam->Despawn(&Owner(), seconds);
    else eng::DestroyAfter(&Owner(), seconds);
}

bool BaseSkill::IsFarOutsideView(eng::Vec3 point, float margin) {
    eng::Camera2D* cam = eng::Camera2D::Main();
    if (!cam) return false;
    const eng::Vec3 c = cam->GetTransform().Position();
    const float hw = cam->HalfWidth() + margin, hh = cam->orthographicSize + margin;
    // With a half width of 100 and a margin of 300, a point 401 to the side is outside and one at
    // 400 is not.
    return std::fabs(point.x - c.x) > hw || std::fabs(point.y - c.y) > hh;
}

}  // namespace skills
