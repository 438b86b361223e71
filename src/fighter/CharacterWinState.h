#pragma once
// Celebrating the win; final for the fight.
#include "fighter/BasicState.h"

namespace fighter {

class CharacterWinState : public CharacterState {
public:
    explicit CharacterWinState(BaseCharacter* parent) : CharacterState(parent, StateID::NullStateID) {}
    void EnterState() override { StopWalkSound(); }
};

}  // namespace fighter
