#pragma once
// On a child of an ultimate bullet: bobs the bullet's visible part up and down on the real-time
// clock (all bobbing objects share one phase and keep bobbing in slow motion).
#include "skills/SkillVariable.h"

namespace skills {

class BirdMove : public SkillVariable {
public:
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void UpdateValueState(const UltimateCheckMoveModeBird& record);
    void UpdateNameAnim(const UltimateCheckNameAnim& record);
    void OnFrame() override;
};

}  // namespace skills
