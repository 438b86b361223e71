/*
 * Percent rolls against one tuning row pick a task for the opponent, and the current fighter state
 * then decides how to carry it out. InitData binds the fighter and loads the row, so it has to run
 * before the decisions do anything. A chosen task waits out a think delay in idle, then starts its
 * attack, skill or charge, or walks until the opponent is in range. When the action ends, the task
 * is cleared or replaced and the fighter passes through idle again. A delayed state change raises
 * isChangingState, which holds back the idle, move, charge and combo decisions until the change
 * happens or is cancelled.
 */
#include "fighter/AIControl.h"

#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/BattleInformation.h"
#include "fighter/FighterTemplates.h"
#include "fighter/NPCStates.h"
#include "fighter/NpcControl.h"

namespace fighter {

// The switch has no default, so a value outside the enum falls through to the final "?".
const char* TaskName(TaskIndex task) {
    switch (task) {
        case TaskIndex::None: return "None";
        case TaskIndex::WantToAtk: return "WantToAtk";
        case TaskIndex::WantToStrongAtk: return "WantToStrongAtk";
        case TaskIndex::WantToCounter: return "WantToCounter";
        case TaskIndex::WantToUltimateMove: return "WantToUltimateMove";
        case TaskIndex::WantToTransform: return "WantToTransform";
        case TaskIndex::WantToChargeEnergy: return "WantToChargeEnergy";
        case TaskIndex::WantToNormalMove: return "WantToNormalMove";
    }
    return "?";
}

// ---- set-up ------------------------------------------------------------------------------------

float AIControl::ClosestReach() {
    // Two fighters' capsules touch when their centres are one capsule width apart.
    return FighterTemplates::CapsuleSize.x;
}

void AIControl::InitData() {
    mTrans = &GetTransform();
    mCurrentMap = eng::FindWithTag("MAP");
    mParent = Owner().GetInParent<NpcControl>();
    currentTask = TaskIndex::None;
    // A change arranged before this set-up would otherwise still fire into the fresh fight.
    CancelPendingChange();

    core::ConfigAIRecord row;
    bool found = false;
    // When no row can be drawn, id stays -1 and the search below normally matches nothing, which
    // leads to the stand-still branch.
    if (core::ConfigAI* table = core::ConfigDataManager::configAI()) {
        // The game's manager draws the row; a fight without one (tests, tools) draws among the
        // rows of the profile's difficulty.
        int id = -1;
        if (core::GameManager::IsInstanceValid()) {
            id = core::GameManager::I()->RandomAILevel();
        } else {
            core::GameData& profile = core::GameData::I();
            std::vector<core::ConfigAIRecord*> rows =
                table->GetAiLevel(int(profile.GetDifficulty(profile.CurrentGameMode())));
            // The draw excludes its upper end, so the index stays inside the list; with 3 rows it
            // is 0, 1 or 2.
            if (!rows.empty()) id = rows[size_t(eng::Runtime::Current().rng.Range(0, int(rows.size())))]->id;
        }
        for (const core::ConfigAIRecord& r : table->records)
            if (r.id == id) {
                row = r;
                found = true;
                break;
            }
    }
    if (found) {
        ApplyRow(row);
    } else {
        eng::Log::Error("[AIControl] No computer-opponent row; the opponent will stand still");
        // The row is still default-built here, so its rates are zero and the percent rolls fail.
        // The super skill rate is a separate field and has to be zeroed as well.
        mAIParam = row;
        mDelayThink = -1;
        current_Super_skill_rate = 0;
    }
    mInitialised = true;
}

void AIControl::SetParam(const core::ConfigAIRecord& row) { ApplyRow(row); }

void AIControl::ApplyRow(const core::ConfigAIRecord& row) {
    mAIParam = row;
    const float closest = ClosestReach();
    // The range tests in the decisions are strict, so a range equal to the closest distance would
    // never be met either; hence <= here. With a closest distance of 2, a range of 2 becomes 3.
    if (mAIParam.melee_range <= closest) {
        eng::Log::Error("[AIControl] Row {}: melee_range {} can never be reached (fighters stay {} apart); using {}",
                        row.id, row.melee_range, closest, closest + kMeleeReachMargin);
        mAIParam.melee_range = closest + kMeleeReachMargin;
    }
    // A value at or below zero makes the idle decision draw a new think delay from this row.
    mDelayThink = -1;
    // Until the ultimate state plays its move to the end the opponent never chooses it.
    current_Super_skill_rate = CharacterUltimateSkillState::Playable ? mAIParam.super_skill_rate : 0;
}

// ---- rolls and measures ------------------------------------------------------------------------

bool AIControl::WillActive(int rate) { return eng::Runtime::Current().rng.Range(0, 10000) % 100 < rate; }

// Returns the straight-line distance, height included. Without an opponent it returns 0, which
// callers read as standing within melee range.
float AIControl::GetOpDistance() const {
    if (!mParent || !mTrans || !mParent->_opponent) return 0;
    BaseCharacter* op = mParent->_opponent->CurrentCharacter();
    if (!op) return 0;
    return (mTrans->Position() - op->GetTransform().Position()).Length();
}

// One roll from 0 to 99 is split into bands, so the three outcomes exclude each other. With
// atk_combo_rate 50 and atk_strong_rate 30, 0 to 49 gives a combo, 50 to 79 a strong attack and 80
// to 99 a counter. If the two rates add up to 100 or more, no counter is chosen.
TaskIndex AIControl::ChooseMeleeTask() {
    const int r = eng::Runtime::Current().rng.Range(0, 10000) % 100;
    if (r < mAIParam.atk_combo_rate) return TaskIndex::WantToAtk;
    if (r < mAIParam.atk_combo_rate + mAIParam.atk_strong_rate) return TaskIndex::WantToStrongAtk;
    return TaskIndex::WantToCounter;
}

// ---- tasks and state changes -------------------------------------------------------------------

eng::Routine AIControl::CRExecuteState(BasicState* nextState, float delay) {
    isChangingState = true;
    co_await eng::WaitSeconds{delay};
    // Cleared before the change, so that the state being entered can already take decisions.
    isChangingState = false;
    if (mParent) mParent->ChangeState(nextState);
}

void AIControl::ExecuteState(BasicState* nextState, float delay) {
    // At most one delayed change may be pending; without this an older one could fire after the
    // newer.
    CancelPendingChange();
    mPendingChange = StartRoutine(CRExecuteState(nextState, delay));
}

void AIControl::CancelPendingChange() {
    StopRoutine(mPendingChange);
    // A stopped routine never reaches the line that clears the flag, and a flag left set would
    // block the decisions that test it.
    isChangingState = false;
}

void AIControl::OnTutorialEnd() {
    CancelPendingChange();
    currentTask = TaskIndex::None;
}

void AIControl::ForceExecuteState(BasicState* nextState) {
    if (mParent) mParent->ChangeState(nextState);
}

// Idle is entered with the task already set, so its decision skips the choice and goes straight to
// carrying the task out, after whatever is left of the think delay.
void AIControl::ForceChangeTask(TaskIndex task) {
    currentTask = task;
    if (mParent) mParent->ChangeState(mParent->idleState.get());
}

void AIControl::EndCurrentTask() {
    currentTask = TaskIndex::None;
    if (mParent) mParent->ChangeState(mParent->idleState.get());
}

void AIControl::Act(BasicState* state) {
    if (mAIParam.action_delay > 0) ExecuteState(state, mAIParam.action_delay);
    else ForceExecuteState(state);
}

void AIControl::SetMoveDirection(float x, float y) {
    if (!mParent) return;
    // A fighter whose move state is of another type has no direction to set, and the call does
    // nothing.
    if (auto* move = dynamic_cast<NPCMoveState*>(mParent->moveState.get())) move->moveDirection = {x, y};
}

// ---- the task choice ---------------------------------------------------------------------------

void AIControl::GetNewTask() {
    if (!mParent) return;
    NpcControl& f = *mParent;
    BaseCharacter* op = f.Opponent();
    const float d = GetOpDistance();

    // Full energy below the top level is tested first, at any distance. An opponent already at its
    // top level makes the transformation certain, whatever the roll says.
    if (f.IsMaxKi() && !f.isMaxPowerLevel()) {
        if (WillActive(mAIParam.transorm_rate) || (op && op->isMaxPowerLevel())) {
            currentTask = TaskIndex::WantToTransform;
            return;
        }
    }
    if (d > mAIParam.melee_range) {
        // Far away, energy first: an empty pool is always refilled, a part-full one by charge_rate,
        // and a fighter below its last level may head for the power-up.
        if (f.KI() < kLowEnergy || (f.KI() < kChargeBelow && WillActive(mAIParam.charge_rate))) {
            currentTask = TaskIndex::WantToChargeEnergy;
            return;
        }
        if (!f.isMaxPowerLevel() && WillActive(mAIParam.transorm_rate)) {
            currentTask = TaskIndex::WantToTransform;
            return;
        }
    }
    // Rolled at any distance; from far away the idle decision turns the melee task into a walk.
    if (WillActive(mAIParam.melee_rate)) {
        currentTask = ChooseMeleeTask();
        return;
    }
    // Up close a failed melee roll leaves the task None, and the next idle call rolls again.
    if (d <= mAIParam.melee_range) return;
    // Each roll counts only if the earlier ones failed. With melee_rate 40 and normal_skill_rate
    // 50, a far fighter that gets this far picks the normal move in 0.6 x 0.5 = 30% of cases.
    if (WillActive(mAIParam.normal_skill_rate)) {
        currentTask = TaskIndex::WantToNormalMove;
        return;
    }
    if (WillActive(current_Super_skill_rate)) currentTask = TaskIndex::WantToUltimateMove;
}

// ---- the per-state decisions -------------------------------------------------------------------

void AIControl::IdleStateThinking() {
    if (!mParent || TutorialRunning() || isChangingState) return;
    NpcControl& f = *mParent;
    if (BaseCharacter::isTraining()) return;
    BaseCharacter* op = f.Opponent();
    if (op && op->isDead()) {
        f.ChangeState(f.winState.get());
        return;
    }
    // While there is no task the delay is drawn once and does not run down, and the choice is
    // repeated on each call until one sticks. Only then does the countdown below begin.
    if (currentTask == TaskIndex::None) {
        if (mDelayThink <= 0) {
            const float maxDelay = mAIParam.think_delay;
            // A think_delay of 2 gives a wait between 0.6 and 2 seconds.
            mDelayThink = eng::Runtime::Current().rng.Range(0.3f * maxDelay, maxDelay);
        }
        GetNewTask();
        return;
    }
    mDelayThink -= eng::Time::Delta();
    if (mDelayThink > 0) return;

    const float d = GetOpDistance();
    switch (currentTask) {
        case TaskIndex::WantToAtk:
            // Act may postpone the change by action_delay; until then isChangingState stops this
            // decision from starting it again. Out of range, the task is kept and the move state
            // finishes it.
            if (d < mAIParam.melee_range) Act(f.atkComboState[0].get());
            else f.ChangeState(f.moveState.get());
            break;
        case TaskIndex::WantToStrongAtk:
            if (d < mAIParam.strong_atk_range) Act(f.superSkillState.get());
            else f.ChangeState(f.moveState.get());
            break;
        case TaskIndex::WantToCounter:
            if (d < mAIParam.melee_range) Act(f.counterState.get());
            else f.ChangeState(f.moveState.get());
            break;
        case TaskIndex::WantToUltimateMove:
            // A move that cannot be entered turns into charging, with the task left in place.
            if (f.ultimateSkillState->CanEnterState()) {
                f.ChangeState(f.ultimateSkillState.get());
                if (f.BattleInfo) f.BattleInfo->AssistPerson();
            } else {
                f.ChangeState(f.chargeEnergyState.get());
            }
            break;
        case TaskIndex::WantToTransform:
        case TaskIndex::WantToChargeEnergy:
            f.ChangeState(f.chargeEnergyState.get());
            break;
        case TaskIndex::WantToNormalMove:
            if (f.normalSkillState->CanEnterState()) f.ChangeState(f.normalSkillState.get());
            else f.ChangeState(f.chargeEnergyState.get());
            break;
        case TaskIndex::None: break;
    }
}

void AIControl::MoveStateThinking() {
    if (!mParent || TutorialRunning() || isChangingState) return;
    NpcControl& f = *mParent;
    const float d = GetOpDistance();
    if (d < mAIParam.melee_range) {
        // The stored direction is cleared before leaving, so no old walking direction remains in
        // the move state.
        SetMoveDirection(0, 0);
        // Arriving on foot starts the attack at once, without the action_delay used from idle.
        if (currentTask == TaskIndex::WantToCounter) f.ChangeState(f.counterState.get());
        else if (currentTask == TaskIndex::WantToAtk) f.ChangeState(f.atkComboState[0].get());
        else EndCurrentTask();
    } else if (d < mAIParam.strong_atk_range && currentTask == TaskIndex::WantToStrongAtk) {
        SetMoveDirection(0, 0);
        f.ChangeState(f.superSkillState.get());
    } else {
        const eng::Vec2 dir = f.GetOpDirection();
        // Set afresh on each call, so the walk turns round when the opponent changes sides.
        SetMoveDirection(dir.x, dir.y);
    }
}

// Charging ends when the energy is full. Before that, an opponent closer than defend_move_range
// can draw the fighter into a melee task, with a new roll on each call.
void AIControl::ChargeEnergyStateThinking(bool isMaxKi) {
    if (!mParent || TutorialRunning() || isChangingState) return;
    if (isMaxKi) {
        EndCurrentTask();
    } else if (GetOpDistance() < mAIParam.defend_move_range && WillActive(mAIParam.melee_rate)) {
        ForceChangeTask(ChooseMeleeTask());
    }
}

// Picks what follows strike comboIndex and returns true when it has arranged something, false when
// the caller is left to handle the end of the combo.
bool AIControl::AtkComboThinking(int comboIndex, bool isHitOp, bool isHitGuard) {
    if (!mParent || TutorialRunning() || isChangingState) return false;
    NpcControl& f = *mParent;
    // Strikes are numbered 0 to 3 and the next one is comboIndex + 1, so index 3 has no successor
    // and has to stop here.
    if (comboIndex >= 3 || comboIndex < 0) {
        currentTask = TaskIndex::None;
        return false;
    }
    BasicState* next = f.atkComboState[size_t(comboIndex + 1)].get();
    if (isHitOp) {
        f.ChangeState(next);
    } else if (isHitGuard) {
        // A guarded strike either switches to a strong attack or continues after a short pause of
        // 0.05 seconds.
        if (WillActive(mAIParam.counter_block_rate)) ForceChangeTask(TaskIndex::WantToStrongAtk);
        else ExecuteState(next, 0.05f);
    } else if (WillActive(mAIParam.stop_atk_rate)) {
        EndCurrentTask();
    } else {
        // Even a delay of 0 goes through the routine, so the next strike starts a frame later,
        // unlike after a hit.
        ExecuteState(next, 0);
    }
    return true;
}

void AIControl::NormalMoveThinging() {
    if (!mParent) return;
    NpcControl& f = *mParent;
    auto* shot = dynamic_cast<NPCNormalSkillState*>(f.normalSkillState.get());
    // Rolls 0 to 59 pass, so a fighter that can still enter the skill repeats it in 60% of cases.
    // A running tutorial takes the other branch and ends the task.
    if (!TutorialRunning() && shot && shot->CanEnterState() &&
        eng::Runtime::Current().rng.Range(0, 10000) % 100 <= 59) {
        shot->ResetSkill();
    } else {
        EndCurrentTask();
    }
}

void AIControl::StrongAtkThinging() {
    if (!mParent || TutorialRunning()) return;
    EndCurrentTask();
}

void AIControl::CounterThinging() {
    if (!mParent || TutorialRunning()) return;
    // An opponent still close after the counter is met with a combo, which starts by way of idle.
    if (GetOpDistance() < mAIParam.melee_range) ForceChangeTask(TaskIndex::WantToAtk);
    else EndCurrentTask();
}

}  // namespace fighter
