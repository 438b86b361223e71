#include "skills/BaseSkill.h"

#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera2D.h"
#include "engine/tween/Tween.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BasicState.h"
#include "framework/Utility.h"
#include "skills/FighterEffectSpam.h"

namespace skills {

void BaseSkill::StartSkill(fighter::BaseCharacter* ownerCharacter) {
    owner = ownerCharacter;
    targetMask = eng::Layers::Bit(Owner().Layer() % 32) | (ownerCharacter ? ownerCharacter->opMask : 0);
    mIsStarted = true;
    if (ownerCharacter && ownerCharacter->stateID() == fighter::StateID::UltimateSkillStateID)
        skillId = ownerCharacter->CurrentSkillId();
}

void BaseSkill::ForceOwner(fighter::BaseCharacter* ownerCharacter) { owner = ownerCharacter; }

void BaseSkill::OnDestroyed() {
    eng::Tweens::Kill(&GetTransform());
    eng::Tweens::Kill(this);
}

void BaseSkill::StartSkillDelayed(BaseSkill* skill, fighter::BaseCharacter* ownerCharacter, float delay) {
    if (!skill) return;
    if (delay <= 0 || !ownerCharacter) {
        skill->StartSkill(ownerCharacter);
        return;
    }
    skill->ForceOwner(ownerCharacter);
    eng::Ref<BaseSkill> weakSkill(skill);
    eng::Ref<fighter::BaseCharacter> weakOwner(ownerCharacter);
    ownerCharacter->StartRoutine(framework::Utility::CRDelayFunction(delay, [weakSkill, weakOwner] {
        BaseSkill* s = weakSkill.Get();
        if (!s || s->Owner().DestroyRequested()) return;
        s->StartSkill(weakOwner.Get());
    }));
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

void BaseSkill::FaceAlong(eng::Transform& t, eng::Vec3 dir) {
    dir.z = 0;
    if (dir.SqrLength() < 1e-12f) return;
    t.SetRight(dir.Normalized());
}

bool BaseSkill::IsFarOutsideView(eng::Vec3 point, float margin) {
    eng::Camera2D* cam = eng::Camera2D::Main();
    if (!cam) return false;
    const eng::Vec3 c = cam->GetTransform().Position();
    const float hw = cam->HalfWidth() + margin, hh = cam->orthographicSize + margin;
    return std::fabs(point.x - c.x) > hw || std::fabs(point.y - c.y) > hh;
}

}  // namespace skills
