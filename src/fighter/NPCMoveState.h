#pragma once
// The computer's walk: towards the direction the move decision gives, with a jump in 5
// frames out of 100 on average.
#include "fighter/CharacterMoveState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCMoveState : public CharacterMoveState {
public:
    explicit NPCMoveState(BaseCharacter* parent) : CharacterMoveState(parent) { aiControl = NpcAI(parent); }
    void ExcuseState() override;
    void CheckNextState() override;
    // The walking direction set by the move decision; (0, 0) at creation.
    eng::Vec2 moveDirection;

    AIControl* aiControl = nullptr;
};

}  // namespace fighter
