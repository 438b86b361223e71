#pragma once
// The computer opponent's decision component on the "Characters/NPC" template. It keeps one task
// (an intention such as a melee attack or a ki shot), chosen by percent rolls against the columns
// of one ConfigAI row, and carries it out when the fighter is idle, walking towards the player
// until the task's range is reached. The opponent's states call one decision each from their
// successor choice; the fighter calls InitData when it is built.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/ConfigAI.h"
#include "engine/core/Component.h"
#include "fighter/TutorialHooks.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {
class SceneObject;
class Transform;
}  // namespace eng

namespace fighter {

class BaseCharacter;
class BasicState;
class NpcControl;

enum class TaskIndex : int32_t {
    None = 0,
    WantToAtk = 1,
    WantToStrongAtk = 2,
    WantToCounter = 3,
    WantToUltimateMove = 4,
    WantToTransform = 5,
    WantToChargeEnergy = 6,
    WantToNormalMove = 7,
};

const char* TaskName(TaskIndex task);

class AIControl : public eng::Component {
public:
    // Energy below which a far opponent always charges first.
    static constexpr float kLowEnergy = 30;
    // Energy under which a far opponent may choose to charge (by charge_rate).
    static constexpr float kChargeBelow = 100;
    // How much a melee range that two fighters could never reach is raised above their closest
    // distance.
    static constexpr float kMeleeReachMargin = 1;

    // Whether a tutorial runs (fighter::TutorialHooks); the decisions hold still while it does.
    static bool TutorialRunning() { return TutorialHooks::Running(); }

    // Binds to the fighter on this object (or the nearest parent), draws this fight's row among
    // the rows of the current difficulty and clears the task. Without a table the row is all zero
    // (an opponent that never acts) and an error line is written.
    void InitData();
    bool Initialised() const { return mInitialised; }

    // Uses `row` as the tuning row from now on (the same checks as a drawn row).
    void SetParam(const core::ConfigAIRecord& row);
    const core::ConfigAIRecord& Param() const { return mAIParam; }
    // A melee range that two fighters cannot get under (their capsules touch at this distance)
    // would walk the opponent in place for ever; such a row's range is raised to just above it.
    static float ClosestReach();

    // ---- rolls and measures ----
    // A uniform draw in [0, 10000) on the engine's seeded generator, modulo 100, below `rate`.
    bool WillActive(int rate);
    float GetOpDistance() const;
    TaskIndex ChooseMeleeTask();

    // ---- tasks and state changes ----
    // Changes to `nextState` after `delay` seconds of game time (a delay of 0 still waits for the
    // next frame); isChangingState holds meanwhile.
    void ExecuteState(BasicState* nextState, float delay);
    void ForceExecuteState(BasicState* nextState);
    void ForceChangeTask(TaskIndex task);
    void EndCurrentTask();
    void CompleteTask() { currentTask = TaskIndex::None; }
    // Drops a pending delayed change (a win, a death or the tutorial's end): the opponent never
    // leaves its victory or death pose for a change arranged before it.
    void CancelPendingChange();
    // The tutorial has ended: the pending change and the task are dropped.
    void OnTutorialEnd();

    // The task choice: sets currentTask (or leaves it None).
    void GetNewTask();

    // ---- the per-state decisions ----
    void IdleStateThinking();
    void MoveStateThinking();
    void ChargeEnergyStateThinking(bool isMaxKi);
    bool AtkComboThinking(int comboIndex, bool isHitOp, bool isHitGuard);
    void NormalMoveThinging();
    void StrongAtkThinging();
    void CounterThinging();

    NpcControl* Parent() const { return mParent; }
    TaskIndex currentTask = TaskIndex::None;
    bool isChangingState = false;
    float mDelayThink = -1;
    int32_t current_Super_skill_rate = 0;

private:
    eng::Routine CRExecuteState(BasicState* nextState, float delay);
    void ApplyRow(const core::ConfigAIRecord& row);
    // Carries out the action of a melee, super or counter task: delayed by action_delay when it
    // is above 0, at once otherwise.
    void Act(BasicState* state);
    void SetMoveDirection(float x, float y);

    NpcControl* mParent = nullptr;
    eng::Transform* mTrans = nullptr;
    eng::Ref<eng::SceneObject> mCurrentMap;  // the arena's map object
    core::ConfigAIRecord mAIParam;
    eng::RoutineHandle mPendingChange;
    bool mInitialised = false;
};

}  // namespace fighter
