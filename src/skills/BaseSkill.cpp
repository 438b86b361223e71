#include "skills/BaseSkill.h"

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BasicState.h"

namespace skills {

void BaseSkill::StartSkill(fighter::BaseCharacter* ownerCharacter) {
    owner = ownerCharacter;
    targetMask = eng::Layers::Bit(Owner().Layer() % 32) | (ownerCharacter ? ownerCharacter->opMask : 0);
    mIsStarted = true;
    if (ownerCharacter && ownerCharacter->stateID() == fighter::StateID::UltimateSkillStateID)
        skillId = ownerCharacter->CurrentSkillId();
}

void BaseSkill::ForceOwner(fighter::BaseCharacter* ownerCharacter) { owner = ownerCharacter; }

}  // namespace skills
