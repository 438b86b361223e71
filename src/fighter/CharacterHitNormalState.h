#pragma once
// The light-hit reaction: knocked back along the hit's push with friction, stunned for the
// hit's stun time, then idle. A further light hit restarts it.
#include "engine/core/Math.h"
#include "fighter/BasicState.h"
#include "fighter/HitData.h"

namespace fighter {

class CharacterHitNormalState : public CharacterState {
public:
    explicit CharacterHitNormalState(BaseCharacter* parent) : CharacterState(parent, StateID::HitNormalStateID) {}
    void EnterState() override;
    void ExcuseState() override;
    void CheckNextState() override;
    void ExitState() override;
    void ReloadState(const ReloadStateParam* reloadData) override;

    HitData hitData;  // written by the hit rules before every entry and reload
    eng::Vec2 hitDirection;
    float RunStateTime() const { return mRunStateTime; }

protected:
    void Begin();
    float mRunStateTime = 0;
    eng::Vec2 mHitSpeed;
};

}  // namespace fighter
