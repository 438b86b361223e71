#pragma once
// Charging energy (and powering up): entered with a full pool below the last power level the
// fighter pays 100 and moves to its next level; otherwise energy flows into the side's pool at
// recoverySpd per second after a wind-up, until the pool is full.
#include "fighter/BasicState.h"

namespace fighter {

class CharacterChargeEnergyState : public CharacterState {
public:
    explicit CharacterChargeEnergyState(BaseCharacter* parent) : CharacterState(parent, StateID::ChargeEnergyStateID) {}
    void EnterState() override;
    void ExcuseState() override;
    void CheckNextState() override;
    void ExitState() override;

    bool isActiveCharge = false;
    float waitTime = 0;
    bool isMaxKi = false;
};

}  // namespace fighter
