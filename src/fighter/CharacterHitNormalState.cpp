/*
 * Plays the light-hit reaction and slides the fighter back while friction eats the push. Entry and
 * reload both go through Begin, which reads the hitData written beforehand and restarts the clock.
 * ExcuseState moves only until moveTime, while CheckNextState waits for stunTime, so the fighter
 * can stand still for the rest of the stun.
 */
#include "fighter/CharacterHitNormalState.h"

#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/StateSupport.h"

namespace fighter {

using namespace states;

void CharacterHitNormalState::Begin() {
    BaseCharacter& f = *mParent;
    f.ForceFacingEnemy();
    if (hitData.index == HitDataIndexName::ULTIMATE_MOVE_2) {
        std::string name(AnimationIndex::STUN);
        if (BaseCharacter* op = f.Opponent())
            if (const CharacterInfo* od = op->currentPowerData(); od && od->hitDataList.size() > 13)
                if (!od->hitDataList[13].ChangeAnimStun.empty()) name = od->hitDataList[13].ChangeAnimStun;
        f.PlayAnimation(name, true, false);
    } else {
        EmptyTrack0(f);
        f.PlayAnimation(Pick(AnimationIndex::HIT_NORMAL_0), false, true);
    }
    hitDirection = AwayFromOpponent(f);
    mRunStateTime = 0;
    mHitSpeed = hitData.pushVector;
    // Takes the first step in the frame of the hit instead of waiting for ExcuseState.
    MoveBy(f, eng::Vec2{hitDirection.x * hitData.pushVector.x, hitData.pushVector.y} * eng::Time::Delta());
}

void CharacterHitNormalState::EnterState() {
    StopWalkSound();
    GhostOrder(*mParent, 0);
    Begin();
}

void CharacterHitNormalState::ReloadState(const ReloadStateParam* /*reloadData*/) {
    // A dead fighter keeps its current clock, so further blows cannot postpone the change to the
    // dead state.
    if (mParent->isDead()) return;
    Begin();
}

void CharacterHitNormalState::ExcuseState() {
    const float dt = eng::Time::Delta();
    if (mRunStateTime < hitData.moveTime) {
        MoveBy(*mParent, eng::Vec2{hitDirection.x * mHitSpeed.x, mHitSpeed.y} * dt);
        if (mHitSpeed.x > 0) mHitSpeed = mHitSpeed - mHitSpeed * (hitData.friction * dt);
        else mHitSpeed = {};
    }
    mRunStateTime += dt;
}

void CharacterHitNormalState::CheckNextState() {
    BaseCharacter& f = *mParent;
    if (f.isDead()) f.ChangeState(f.deadState.get());
    else if (mRunStateTime > hitData.stunTime) f.ChangeState(f.idleState.get());
}

void CharacterHitNormalState::ExitState() { GhostOrder(*mParent, 2); }

}  // namespace fighter
