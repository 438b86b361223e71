#pragma once
// The hard-hit reaction (knock-down).
#include "fighter/BasicState.h"
#include "fighter/HitData.h"

namespace fighter {

class CharacterHitHardState : public CharacterState {
public:
    explicit CharacterHitHardState(BaseCharacter* parent) : CharacterState(parent, StateID::HitHardStateID) {}
    void EnterState() override { StopWalkSound(); }
    HitData hitData;
};

}  // namespace fighter
