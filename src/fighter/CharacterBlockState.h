#pragma once
// Guarding: holds while the block button is held; a guarded blow slides the fighter back at
// half the blow's push speed for half its push time. Stick down enters the counter stance.
#include "engine/core/Math.h"
#include "fighter/BasicState.h"

namespace fighter {

class CharacterBlockState : public CharacterState {
public:
    explicit CharacterBlockState(BaseCharacter* parent) : CharacterState(parent, StateID::BlockStateID) {}
    void EnterState() override;
    void ExcuseState() override;
    void CheckNextState() override;
    // A blow met the guard (SetForce came first).
    void ReloadState(const ReloadStateParam* reloadData) override;
    // The guarded blow's push vector and push time.
    void SetForce(eng::Vec2 hitForce, float time);

    eng::Vec2 hitDirection;
    eng::Vec2 hitSpeed;
    float hitTime = 0;
};

}  // namespace fighter
