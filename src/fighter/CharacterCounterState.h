#pragma once
// The counter stance and the counter attack.
#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

class CharacterCounterState : public CharacterState {
public:
    explicit CharacterCounterState(BaseCharacter* parent) : CharacterState(parent, StateID::CounterStateID) {}
    void EnterState() override { StopWalkSound(); }
    void LoadData() override;
    CounterStateData data;
};

}  // namespace fighter
