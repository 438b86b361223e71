#pragma once
// Guarding.
#include "fighter/BasicState.h"

namespace fighter {

class CharacterBlockState : public CharacterState {
public:
    explicit CharacterBlockState(BaseCharacter* parent) : CharacterState(parent, StateID::BlockStateID) {}
    void EnterState() override { StopWalkSound(); }
};

}  // namespace fighter
