#pragma once
// Charging energy (and powering up).
#include "fighter/BasicState.h"

namespace fighter {

class CharacterChargeEnergyState : public CharacterState {
public:
    explicit CharacterChargeEnergyState(BaseCharacter* parent) : CharacterState(parent, StateID::ChargeEnergyStateID) {}
    void EnterState() override { StopWalkSound(); }
};

}  // namespace fighter
