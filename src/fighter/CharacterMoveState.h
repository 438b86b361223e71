#pragma once
// Walking and jumping: walks at the level's speed on the ground, jumps when the stick is pushed
// up, and keeps the looping walking sound in step with the walk.
#include "engine/core/Math.h"
#include "fighter/BasicState.h"

namespace fighter {

class CharacterMoveState : public CharacterState {
public:
    explicit CharacterMoveState(BaseCharacter* parent) : CharacterState(parent, StateID::MoveStateID) {}
    void LoadData() override;
    void ExcuseState() override;
    void CheckNextState() override;
    void ExitState() override {}
    // The animation and sound step shared with the computer's move state.
    void UpdateAnimation();

    eng::Vec2 moveSpeed;
    bool isPlaysound = true;

protected:
    void StopWalking();
};

}  // namespace fighter
