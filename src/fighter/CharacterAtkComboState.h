#pragma once
// One melee combo step (steps 0 to 3 share the class; the step index tells them apart): a short
// lunge, one swing, and a window in which the next press queues the next step.
#include "engine/core/Math.h"
#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

class CharacterAtkComboState : public CharacterState {
public:
    CharacterAtkComboState(BaseCharacter* parent, int step)
        : CharacterState(parent, StateID::AtkComboStateID), mStep(step) {}
    void LoadData() override;
    void EnterState() override;
    void ExcuseState() override;
    void CheckNextState() override;
    void ExitState() override;
    // A landed or guarded blow of this step (AtkReloadParam): the queued step is dropped.
    void ReloadState(const ReloadStateParam* reloadData) override;

    int Step() const { return mStep; }
    float RunStateTime() const { return mRunStateTime; }
    bool IsHitOP() const { return mIsHitOP; }
    bool IsHitBlock() const { return mIsHitBlock; }
    BasicState* NextState() const { return mNextState; }
    AtkStateData data;

private:
    int mStep;
    float mRunStateTime = 0;
    float mAtkSpeed = 0;
    bool mIsHitOP = false;
    bool mIsHitBlock = false;
    eng::Vec2 mAtkDirection;
    BasicState* mNextState = nullptr;
};

}  // namespace fighter
