#pragma once
// The computer's hard-hit reaction: the stun's end also ends the task.
#include "fighter/CharacterHitHardState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCHitHardState : public CharacterHitHardState {
public:
    explicit NPCHitHardState(BaseCharacter* parent) : CharacterHitHardState(parent) { aiControl = NpcAI(parent); }
    void CheckNextState() override;

    AIControl* aiControl = nullptr;
};

}  // namespace fighter
