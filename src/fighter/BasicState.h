#pragma once
// The state contract of a fighter's state machine. Each fighter owns one object of every state;
// exactly one is current. Once per frame the fighter runs ExcuseState, then CheckNextState.
#include <cstdint>

#include "fighter/ReloadParams.h"

namespace fighter {

class BaseCharacter;

enum class StateID : int32_t {
    NullStateID = 0,
    IdleStateID = 1,
    MoveStateID = 2,
    BlockStateID = 3,
    ChargeEnergyStateID = 4,
    DashStateID = 5,
    AtkComboStateID = 6,
    SuperSkillStateID = 7,
    NormalSkillStateID = 8,
    CounterStateID = 9,
    UltimateSkillStateID = 10,
    HitNormalStateID = 11,
    HitHardStateID = 12,
    AssitJumpInID = 13,
    AssitJumpOutID = 14,
};

class BasicState {
public:
    explicit BasicState(StateID id) : mStateID(id) {}
    virtual ~BasicState() = default;
    BasicState(const BasicState&) = delete;
    BasicState& operator=(const BasicState&) = delete;

    StateID ID() const { return mStateID; }

    virtual void LoadData() {}
    virtual void CheckNextState() {}
    virtual void ReloadState(const ReloadStateParam* /*reloadData*/) {}
    virtual void ExcuseState() {}
    virtual void EnterState() {}
    virtual void ExitState() {}
    virtual bool CanEnterState() { return true; }

private:
    StateID mStateID;
};

class NullState : public BasicState {
public:
    NullState() : BasicState(StateID::NullStateID) {}
};

// A state of a particular fighter.
class CharacterState : public BasicState {
public:
    CharacterState(BaseCharacter* parent, StateID id) : BasicState(id), mParent(parent) {}

protected:
    // Every state but null, idle and move silences the walking sound on entry.
    void StopWalkSound();
    BaseCharacter* mParent;
};

}  // namespace fighter
