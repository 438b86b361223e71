/*
 * Starts skills at once or through a wait on the owner, and turns objects along a direction.
 */
#include "fighter/SkillObject.h"

#include "engine/core/SceneObject.h"
#include "fighter/BaseCharacter.h"
#include "framework/Utility.h"

namespace fighter {

void SkillObject::StartSkillDelayed(SkillObject* skill, BaseCharacter* ownerCharacter, float delay) {
    if (!skill) return;
    if (delay <= 0 || !ownerCharacter) {
        skill->StartSkill(ownerCharacter);
        return;
    }
    skill->ForceOwner(ownerCharacter);
    // Either object may be destroyed during the wait, so the routine holds both weakly and checks
    // the skill before starting it.
    eng::Ref<SkillObject> weakSkill(skill);
    eng::Ref<BaseCharacter> weakOwner(ownerCharacter);
    ownerCharacter->StartRoutine(framework::Utility::CRDelayFunction(delay, [weakSkill, weakOwner] {
        SkillObject* s = weakSkill.Get();
        if (!s || s->Owner().DestroyRequested()) return;
        s->StartSkill(weakOwner.Get());
    }));
}

void SkillObject::FaceAlong(eng::Transform& t, eng::Vec3 dir) {
    dir.z = 0;
    // A near-zero vector has no usable direction, and normalising it would divide by almost
    // nothing.
    if (dir.SqrLength() < 1e-12f) return;
    t.SetRight(dir.Normalized());
}

}  // namespace fighter
