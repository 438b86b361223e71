/*
 * Drives a fighter that is walking or in the air. ExcuseState turns the stick into movement and
 * then picks animation and walking sound, while CheckNextState reads the buttons and may hand over
 * to another state. Both share isPlaysound, which is true while the walking sound is off and may
 * be started. ExitState does nothing, so CheckNextState itself has to silence the walk when it
 * leaves.
 */
#include "fighter/CharacterMoveState.h"

#include "core/Enums.h"
#include "core/GlobalInfo.h"
#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BattleInformation.h"
#include "fighter/FighterPhysicController.h"
#include "fighter/StateSupport.h"

namespace fighter {

using namespace states;

void CharacterMoveState::LoadData() {
    if (const CharacterInfo* d = mParent->currentPowerData()) moveSpeed = d->moveSpd;
}

void CharacterMoveState::ExcuseState() {
    BaseCharacter& f = *mParent;
    const Controller& in = *f.inputCtr;
    if (FighterPhysicController* m = f.physicHandler.Get()) {
        const eng::Vec2 jump = core::GlobalInfo::CharacterJump;
        // Jump is called again for as long as Rising holds, so the stick steers sideways on the
        // way up. A stick at exactly 0.5 does not start a jump.
        if (in.moveY > 0.5f || Rising(*m)) {
            m->Jump({in.moveX * jump.x, jump.y});
        } else if (m->IsGrounded()) {
            // Move takes a distance for this frame: full stick at speed 5 with a 0.02 s frame
            // gives 0.1.
            m->Move({in.moveX * moveSpeed.x * eng::Time::Delta(), 0});
        }
    }
    f.UpdateFacingEnemy();
    UpdateAnimation();
}

void CharacterMoveState::StopWalking() {
    if (isPlaysound) return;
    mParent->StopSound(core::SoundIndex::WALK);
    isPlaysound = true;
}

void CharacterMoveState::UpdateAnimation() {
    BaseCharacter& f = *mParent;
    const Controller& in = *f.inputCtr;
    FighterPhysicController* m = f.physicHandler.Get();
    if (!m) return;
    if (!m->IsGrounded() || m->BecameGroundedThisFrame()) {
        if (Rising(*m) && f.CurrentAnimationName() != "jump") f.PlayAnimation(AnimationIndex::JUMP, false, false);
        // Within this branch the test passes only on the landing frame, which shows idle; walking
        // can begin on the next frame.
        if (m->IsGrounded() || m->BecameGroundedThisFrame()) {
            f.PlayAnimation(AnimationIndex::IDLE, true, false);
            LandingSound(f);
        }
        StopWalking();
        return;
    }
    if (in.moveX != 0) {
        const bool forward = (in.moveX > 0 && f.isFacingRight) || (in.moveX < 0 && !f.isFacingRight);
        f.PlayAnimation(forward ? AnimationIndex::MOVE_FORWARD : AnimationIndex::MOVE_BACK, true, false);
        // The loop is started once per walk; StopWalking sets the flag again so that the next walk
        // can start it.
        if (isPlaysound) {
            f.PlaySound(core::SoundIndex::WALK);
            isPlaysound = false;
        }
    } else {
        StopWalking();
    }
}

void CharacterMoveState::CheckNextState() {
    BaseCharacter& f = *mParent;
    const Controller& in = *f.inputCtr;
    FighterPhysicController* m = f.physicHandler.Get();
    const bool grounded = m && m->IsGrounded();
    if (m && (grounded || m->BecameGroundedThisFrame())) LandingSound(f);

    BattleInformation* side = f.BattleInfo;
    BasicState* before = f.currentState;
    bool silence = false;
    // The first matching input wins. A refused ki shot does not fall through to attack or
    // teleport; the fighter stays in this state with the walk silenced.
    if (in.blockHold && grounded) {
        f.ChangeState(f.blockState.get());
    } else if (in.ki) {
        if (f.normalSkillState->CanEnterState()) f.ChangeState(f.normalSkillState.get());
        else silence = true;
    } else if (in.attack) {
        f.ChangeState(f.atkComboState[0].get());
    } else if (in.teleport) {
        if (f.teleportState->CanEnterState()) {
            f.ChangeState(f.teleportState.get());
        } else {
            // When teleport is refused, the button asks the side to switch character instead.
            if (side) side->SwitchCharacter(0, true);
            silence = true;
        }
    } else if (in.moveX == 0 && in.moveY == 0) {
        f.ChangeState(f.idleState.get());
    }
    if (silence || f.currentState != before) StopWalking();
}

}  // namespace fighter
