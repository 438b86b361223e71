// The computer opponent's state variants: the player's per-frame work, with the successor chosen
// by the decision component instead of the touch controls.
#include "core/Enums.h"
#include "core/GlobalInfo.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Rig.h"
#include "fighter/AIControl.h"
#include "fighter/AllStates.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterPhysicController.h"
#include "fighter/NPCStates.h"
#include "fighter/NpcControl.h"
#include "framework/CorvalisSkeletonAnimator.h"

namespace fighter {

AIControl* NpcAI(BaseCharacter* parent) {
    // The cast yields null for a null parent as well as for another kind of fighter. The states
    // store this result when they are constructed, so the component must be known to the fighter
    // before its states are made.
    auto* npc = dynamic_cast<NpcControl*>(parent);
    return npc ? npc->GetAIControl() : nullptr;
}

// ---- idle and move -----------------------------------------------------------------------------

void NPCIdleState::CheckNextState() {
    if (aiControl) aiControl->IdleStateThinking();
}

void NPCMoveState::ExcuseState() {
    BaseCharacter& f = *mParent;
    if (FighterPhysicController* m = f.physicHandler.Get()) {
        // The roll takes values 0 to 99, and 0 to 4 ask for a jump. It comes before the ground
        // check, so a frame that rolls a jump does no walking even if the mover refuses the jump.
        if (eng::Runtime::Current().rng.Range(0, 100) <= 4) {
            // The mover ignores the request unless the fighter stands on the ground.
            const eng::Vec2 jump = core::GlobalInfo::CharacterJump;
            // The direction scales only the sideways part: with a direction of 0 the jump goes
            // straight up, with -1 it goes left at full strength.
            m->Jump({moveDirection.x * jump.x, jump.y});
        } else if (m->IsGrounded()) {
            // Distance for this frame, so the walking speed does not depend on the frame rate: a
            // speed of 10, direction -1 and a frame of 0.02 s give -0.2.
            const float step = moveSpeed.x * moveDirection.x * eng::Time::Delta();
            f.inputCtr->moveX = step;
            m->Move({step, 0});
        }
    }
    f.UpdateFacingEnemy();
    UpdateAnimation();
}

void NPCMoveState::CheckNextState() {
    if (aiControl) aiControl->MoveStateThinking();
}

// ---- melee -------------------------------------------------------------------------------------

void NPCAtkComboState::EnterState() { CharacterAtkComboState::EnterState(); }

void NPCAtkComboState::CheckNextState() {
    BaseCharacter& f = *mParent;
    // With a change time of 0.2 and an end time of 0.5, a blow that landed or was guarded may go
    // on just after 0.2, while a miss has to wait until after 0.5.
    const bool ready =
        RunStateTime() > data.endTime || (RunStateTime() > data.changeTime && (IsHitOP() || IsHitBlock()));
    if (!ready || f.AnimatorNormalizedTime() < 1) return;
    // A false answer means that no next step was arranged, so the fighter must be sent to idle
    // here or it would stay in the finished step.
    if (!aiControl || !aiControl->AtkComboThinking(Step(), IsHitOP(), IsHitBlock())) f.ChangeState(f.idleState.get());
}

void NPCCounterState::CheckNextState() {
    if (!aiControl) return;
    // A triggered counter is timed by counterTime alone; endTime applies only while nothing has
    // triggered the stance.
    if (CounterActive()) {
        if (RunStateTime() > data.counterTime) aiControl->CounterThinging();
    } else if (RunStateTime() > data.endTime) {
        aiControl->EndCurrentTask();
    }
}

// ---- hits --------------------------------------------------------------------------------------

void NPCHitNormalState::CheckNextState() {
    BaseCharacter& f = *mParent;
    // Death is tested first and needs no decision component, so a killing blow leads to the dead
    // state without waiting for the stun to end.
    if (f.isDead()) f.ChangeState(f.deadState.get());
    else if (RunStateTime() > hitData.stunTime && aiControl) aiControl->EndCurrentTask();
}

void NPCHitHardState::CheckNextState() {
    BaseCharacter& f = *mParent;
    if (f.isDead()) f.ChangeState(f.deadState.get());
    else if (RunStateTime() > hitData.stunTime && aiControl) aiControl->EndCurrentTask();
}

// ---- charge, ki shot and super -----------------------------------------------------------------

void NPCChargeEnergyState::CheckNextState() {
    if (aiControl) aiControl->ChargeEnergyStateThinking(isMaxKi);
}

void NPCNormalSkillState::CheckNextState() {
    if (_runStateTime > data.endTime && aiControl) aiControl->NormalMoveThinging();
}

void NPCNormalSkillState::ResetSkill() {
    BaseCharacter& f = *mParent;
    f.KI(f.KI() - data.kiCost);
    f.ForceFacingEnemy();
    f.PlaySound(core::SoundIndex::NORMAL_SKILL);
    auto empty = [](framework::CorvalisBaseAnimator* a) {
        auto* s = dynamic_cast<framework::CorvalisSkeletonAnimator*>(a);
        eng::Rig* rig = s ? s->SkeletionAni() : nullptr;
        // Empties track 0 with no mixing time, so the pose of the previous shot is not blended
        // into the next one.
        if (rig && rig->State()) rig->State()->SetEmptyAnimation(0, 0);
    };
    empty(f.animator.Get());
    // Both spawn marks and the clock go back to their starting values because the state is not
    // entered again; CheckNextState then waits a full endTime before the next decision.
    isSpawnParticle = isSpawnProjectile = false;
    _runStateTime = 0;
}

void NPCSuperSkillState::CheckNextState() {
    if (_runStateTime > data.EndTime && aiControl) aiControl->StrongAtkThinging();
}

void NPCSuperSkillState::ReloadState(const ReloadStateParam* reloadData) {
    CharacterSuperSkillState::ReloadState(reloadData);
    // Other kinds of reload data, and null, give a null cast and leave the task running; the base
    // has already handled them.
    auto* m = dynamic_cast<const SuperSkillReloadParam*>(reloadData);
    if (m && m->isEndSkill) EndState();
}

void NPCSuperSkillState::EndState() {
    if (aiControl) aiControl->EndCurrentTask();
}

// ---- ultimate ----------------------------------------------------------------------------------

void NPCUltimateSkillState::ExitState() {
    // The task is cleared before the base class does its own leaving work.
    if (aiControl) aiControl->CompleteTask();
    CharacterUltimateSkillState::ExitState();
}

}  // namespace fighter
