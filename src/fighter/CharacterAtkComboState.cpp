/*
 * Runs one combo step from swing to follow-up. EnterState arms the lunge and picks the animation,
 * ExcuseState moves the fighter and advances the clock, and CheckNextState reads the buttons
 * against that clock. ReloadState records how the blow met the opponent, which stops the lunge and
 * decides whether ExitState recovers energy.
 */
#include "fighter/CharacterAtkComboState.h"

#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/Fight.h"
#include "fighter/PlayerControl.h"
#include "fighter/StateSupport.h"

namespace fighter {

using namespace states;

void CharacterAtkComboState::LoadData() {
    const CharacterInfo* d = mParent->currentPowerData();
    // A step beyond the end of atkData keeps the data it already had.
    if (d && size_t(mStep) < d->atkData.size()) data = d->atkData[size_t(mStep)];
    if (d)
        for (const HitData& h : d->hitDataList) Announce(*mParent, h.hitFx);
}

void CharacterAtkComboState::EnterState() {
    BaseCharacter& f = *mParent;
    StopWalkSound();
    mRunStateTime = 0;
    mAtkSpeed = Grounded(f) ? data.spdMax : 0;
    mAtkDirection = f.GetAtkDirection();
    mNextState = nullptr;
    mIsHitOP = mIsHitBlock = false;
    uint32_t anim = 0;
    switch (mStep) {
        case 1: anim = AnimationIndex::ATK_COMBO_KICK[0]; break;
        case 3: anim = AnimationIndex::ATK_COMBO_FINAL[0]; break;
        default: anim = Pick(AnimationIndex::ATK_COMBO_PUNCH); break;
    }
    f.PlayAnimation(anim, false, true);
    f.UpdateFacingEnemy();
    f.PlaySound(data.atkSound);
    f.SetHigherOrderLayer();
    if (dynamic_cast<PlayerControl*>(&f))
        if (FightStats* stats = FightStatsNow()) ++stats->Battle_Combo[size_t(mStep)];
}

void CharacterAtkComboState::ExcuseState() {
    BaseCharacter& f = *mParent;
    const float dt = eng::Time::Delta();
    // Contact of either kind ends the lunge before moveTime, so the attacker does not push on
    // through the opponent.
    if (!mIsHitOP && !mIsHitBlock && mRunStateTime < data.moveTime) {
        MoveBy(f, {mAtkDirection.x * mAtkSpeed * dt * 0.4f, 0});
        if (mAtkSpeed > 0) mAtkSpeed -= data.friction * dt;
        else mAtkSpeed = 0;
    } else {
        StopGhost(f);
    }
    mRunStateTime += dt;
}

void CharacterAtkComboState::CheckNextState() {
    BaseCharacter& f = *mParent;
    const Controller& in = *f.inputCtr;
    if (mNextState || mRunStateTime > data.endTime) {
        if (mNextState) {
            // A queued state waits for the swing's animation to finish, even once endTime has
            // passed.
            if (f.AnimatorNormalizedTime() >= 1) f.ChangeState(mNextState);
        } else if (in.moveX != 0 || in.moveY != 0) {
            f.ChangeState(f.moveState.get());
        } else {
            f.ChangeState(f.idleState.get());
        }
        return;
    }
    // Presses up to changeTime are ignored; later ones are stored in mNextState, not acted on at
    // once.
    if (mRunStateTime <= data.changeTime) return;
    if (mStep < 3) {
        // The test for steps below 3 keeps the index in range: step 2 queues entry 3, the last
        // step.
        if (in.attack) mNextState = f.atkComboState[size_t(mStep + 1)].get();
    } else if (in.blockHold) {
        mNextState = f.blockState.get();
    } else if (in.charge && Grounded(f)) {
        mNextState = f.chargeEnergyState.get();
    } else if (in.ki && f.normalSkillState->CanEnterState()) {
        mNextState = f.normalSkillState.get();
    }
}

void CharacterAtkComboState::ReloadState(const ReloadStateParam* reloadData) {
    const auto* p = dynamic_cast<const AtkReloadParam*>(reloadData);
    if (!p) return;
    mIsHitOP = p->isHitOP;
    mIsHitBlock = p->isHitBlock;
    mNextState = nullptr;
}

void CharacterAtkComboState::ExitState() {
    BaseCharacter& f = *mParent;
    // Energy is recovered once per step, on leaving it, and a guarded blow earns none.
    if (mIsHitOP && f.KI() < f.maxKI()) f.RecoveryKI();
    StopGhost(f);
}

}  // namespace fighter
