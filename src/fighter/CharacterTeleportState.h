#pragma once
// The teleport attack. Its entry test always refuses, so nothing enters it.
#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

class CharacterTeleportState : public CharacterState {
public:
    explicit CharacterTeleportState(BaseCharacter* parent) : CharacterState(parent, StateID::DashStateID) {}
    void EnterState() override { StopWalkSound(); }
    void LoadData() override;
    TeleportStateData data;
    bool CanEnterState() override { return false; }
};

}  // namespace fighter
