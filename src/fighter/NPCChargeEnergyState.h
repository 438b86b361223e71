#pragma once
// The computer's charge: the charge decision ends it when the pool is full, or breaks off into
// melee when the player comes close.
#include "fighter/CharacterChargeEnergyState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCChargeEnergyState : public CharacterChargeEnergyState {
public:
    explicit NPCChargeEnergyState(BaseCharacter* parent) : CharacterChargeEnergyState(parent) { aiControl = NpcAI(parent); }
    void CheckNextState() override;

    AIControl* aiControl = nullptr;
};

}  // namespace fighter
