/*
 * Keeps a standing fighter's animation in step with its physics and turns input into the next
 * state. ExcuseState reads the ground contact to choose between IDLE and JUMP, while
 * CheckNextState walks a fixed priority of buttons and takes at most one branch per call. Both
 * tolerate a missing physics controller, which counts as not grounded.
 */
#include "fighter/CharacterIdleState.h"

#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BattleInformation.h"
#include "fighter/FighterPhysicController.h"
#include "fighter/StateSupport.h"

namespace fighter {

using namespace states;

void CharacterIdleState::ExcuseState() {
    BaseCharacter& f = *mParent;
    f.UpdateFacingEnemy();
    FighterPhysicController* m = f.physicHandler.Get();
    if (!m) return;
    // Settled on the ground since an earlier frame; the landing frame itself falls through to the
    // checks below.
    if (m->IsGrounded() && !m->BecameGroundedThisFrame()) {
        f.PlayAnimation(AnimationIndex::IDLE, true, false);
        LandingSound(f);
        return;
    }
    // The rig's names carry their folder ("basic_anim/jump"), so this asks again on every
    // rising frame; the animator leaves a playing animation alone.
    if (Rising(*m) && f.CurrentAnimationName() != "jump") f.PlayAnimation(AnimationIndex::JUMP, false, false);
    if (m->IsGrounded() || m->BecameGroundedThisFrame()) {
        f.PlayAnimation(AnimationIndex::IDLE, true, false);
        if (m->IsGrounded()) LandingSound(f);
    }
}

void CharacterIdleState::CheckNextState() {
    BaseCharacter& f = *mParent;
    const Controller& in = *f.inputCtr;
    FighterPhysicController* m = f.physicHandler.Get();
    const bool grounded = m && m->IsGrounded();
    BattleInformation* side = f.BattleInfo;
    // Block wins over everything and works in the air. An ultimate that cannot start falls through
    // to the later buttons, but a refused ki press ends the chain, so attack and movement are not
    // tried.
    if (in.blockHold) {
        f.ChangeState(f.blockState.get());
    } else if (in.ultimate && grounded && f.ultimateSkillState->CanEnterState()) {
        f.ChangeState(f.ultimateSkillState.get());
        if (side) side->AssistPerson();
    } else if (in.assist_ultimate && grounded && side && side->CanRequestAssist()) {
        side->RequestAssist();
    } else if (in.ki) {
        if (f.normalSkillState->CanEnterState()) f.ChangeState(f.normalSkillState.get());
    } else if (in.attack) {
        f.ChangeState(f.atkComboState[0].get());
    } else if (in.moveX == 0 && in.moveY == 0) {
        // Teleport is read only without movement input; when it cannot start, the press asks for a
        // character switch instead.
        if (in.teleport) {
            if (f.teleportState->CanEnterState()) f.ChangeState(f.teleportState.get());
            else if (side) side->SwitchCharacter(0, true);
        }
    } else {
        f.ChangeState(f.moveState.get());
    }
}

}  // namespace fighter
