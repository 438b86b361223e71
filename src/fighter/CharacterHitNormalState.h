#pragma once
// The light-hit reaction.
#include "fighter/BasicState.h"
#include "fighter/HitData.h"

namespace fighter {

class CharacterHitNormalState : public CharacterState {
public:
    explicit CharacterHitNormalState(BaseCharacter* parent) : CharacterState(parent, StateID::HitNormalStateID) {}
    void EnterState() override { StopWalkSound(); }
    HitData hitData;
};

}  // namespace fighter
