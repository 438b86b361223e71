#pragma once
// A fighter jumping out for its partner. Only an assist request queues it.
#include "fighter/BasicState.h"

namespace fighter {

class CharacterAssistJumpOutState : public CharacterState {
public:
    explicit CharacterAssistJumpOutState(BaseCharacter* parent) : CharacterState(parent, StateID::AssitJumpOutID) {}
    void EnterState() override { StopWalkSound(); }
};

}  // namespace fighter
