#pragma once
// The dash. Nothing in the game enters it.
#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

class CharacterDashState : public CharacterState {
public:
    explicit CharacterDashState(BaseCharacter* parent) : CharacterState(parent, StateID::DashStateID) {}
    void EnterState() override { StopWalkSound(); }
    void LoadData() override;
    DashStateData data;
};

}  // namespace fighter
