#pragma once
// The super attack.
#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

class CharacterSuperSkillState : public CharacterState {
public:
    explicit CharacterSuperSkillState(BaseCharacter* parent) : CharacterState(parent, StateID::SuperSkillStateID) {}
    void EnterState() override { StopWalkSound(); }
    void LoadData() override;
    SuperMoveData data;
};

}  // namespace fighter
