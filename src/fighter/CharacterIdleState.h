#pragma once
// Standing: faces the opponent, plays the standing, rising and landing animations and reads the
// player's input for most other actions.
#include "fighter/BasicState.h"

namespace fighter {

class CharacterIdleState : public CharacterState {
public:
    explicit CharacterIdleState(BaseCharacter* parent) : CharacterState(parent, StateID::IdleStateID) {}
    // Runs the frame work once at once, so the standing animation starts in the frame of entry.
    void EnterState() override { ExcuseState(); }
    void ExcuseState() override;
    void CheckNextState() override;
};

}  // namespace fighter
