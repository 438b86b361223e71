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
    float RunStateTime() const { return _runStateTime; }
    bool IsHitOP() const { return _isHitOP; }
    bool IsHitBlock() const { return _isHitBlock; }
    BasicState* NextState() const { return _nextState; }
    AtkStateData data;

private:
    int mStep;
    float _runStateTime = 0;
    float _atkSpeed = 0;
    bool _isHitOP = false;
    bool _isHitBlock = false;
    eng::Vec2 _atkDirection;
    BasicState* _nextState = nullptr;
};

}  // namespace fighter
