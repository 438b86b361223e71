#pragma once
// A partner jumping in. Only an assist request queues it, which never proceeds with one fighter per side.
#include "fighter/BasicState.h"

namespace fighter {

class CharacterAssistJumpInState : public CharacterState {
public:
    explicit CharacterAssistJumpInState(BaseCharacter* parent) : CharacterState(parent, StateID::AssitJumpInID) {}
    void EnterState() override { StopWalkSound(); }
};

}  // namespace fighter
