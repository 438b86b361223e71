#pragma once
// The computer's light-hit reaction: the stun's end also ends the task.
#include "fighter/CharacterHitNormalState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCHitNormalState : public CharacterHitNormalState {
public:
    explicit NPCHitNormalState(BaseCharacter* parent) : CharacterHitNormalState(parent) { aiControl = NpcAI(parent); }
    void CheckNextState() override;

    AIControl* aiControl = nullptr;
};

}  // namespace fighter
