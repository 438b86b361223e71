#pragma once
// The computer's standing state: its successor is the idle decision.
#include "fighter/CharacterIdleState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCIdleState : public CharacterIdleState {
public:
    explicit NPCIdleState(BaseCharacter* parent) : CharacterIdleState(parent) { aiControl = NpcAI(parent); }
    void CheckNextState() override;

    AIControl* aiControl = nullptr;
};

}  // namespace fighter
