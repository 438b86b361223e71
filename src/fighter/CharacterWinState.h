#pragma once
// Celebrating the win; final for the fight. The victory pose runs on the battle manager.
#include "fighter/BasicState.h"

namespace fighter {

class CharacterWinState : public CharacterState {
public:
    explicit CharacterWinState(BaseCharacter* parent) : CharacterState(parent, StateID::NullStateID) {}
    void EnterState() override;
};

}  // namespace fighter
