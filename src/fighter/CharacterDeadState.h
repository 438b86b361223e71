#pragma once
// Lying dead; final until the fighter is revived.
#include "fighter/BasicState.h"

namespace fighter {

class CharacterDeadState : public CharacterState {
public:
    explicit CharacterDeadState(BaseCharacter* parent) : CharacterState(parent, StateID::NullStateID) {}
    void EnterState() override;
};

}  // namespace fighter
