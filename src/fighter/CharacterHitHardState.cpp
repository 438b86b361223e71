/*
 * Throws a struck fighter back, slows it by friction and bounces it off walls until its stun ends.
 * The hit rules write hitData first; EnterState or ReloadState then derives mHitSpeed and calls
 * PushStart, and ExcuseState moves the fighter from there. A routine runs beside this when the
 * DEAD animation was picked and changes the same mHitSpeed on landing. ExitState stops that
 * routine and clears the repeat count.
 */
#include "fighter/CharacterHitHardState.h"

#include "engine/core/Time.h"
#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterPhysicController.h"
#include "fighter/StateSupport.h"
#include "fighter/FighterEffectSpam.h"

namespace fighter {

using namespace states;

// Values 0 to 32 pass, roughly a third of the rolls.
bool CharacterHitHardState::CriticalRoll() const { return RandomInt(0, 100) <= 32; }

// Needs mHitSpeed set beforehand. The horizontal sign lives in hitDirection, so the speed's x
// stays a magnitude; y is used as it is. With direction -1, speed 10 and a 0.02 s frame, the first
// step is -0.2.
void CharacterHitHardState::PushStart() {
    hitDirection = AwayFromOpponent(*mParent);
    mRunStateTime = 0;
    if (auto* m = mParent->physicHandler.Get())
        m->GetHit(eng::Vec2{hitDirection.x * mHitSpeed.x, mHitSpeed.y} * eng::Time::Delta());
    mTimeSpamFX = HitSmokeSpamCooldown;
}

void CharacterHitHardState::StartGroundSmash() {
    if (mAnimationIndex != AnimationIndex::DEAD) return;
    // Stops a smash left from an earlier hit so that two never wait at once. The flag is cleared
    // by hand because a stopped routine does not reach its own reset.
    mParent->StopRoutine(mBreakGroundEffect);
    mGroundSmashRunning = false;
    mBreakGroundEffect = mParent->StartRoutine(CRBreakGroundEffect(GroundSmashDelay));
}

void CharacterHitHardState::EnterState() {
    BaseCharacter& f = *mParent;
    StopWalkSound();
    f.ForceFacingEnemy();
    mAnimationIndex = Pick(AnimationIndex::HIT_HARD);
    f.PlayAnimation(mAnimationIndex, false, true);
    RunGhost(f);
    GhostOrder(f, 0);
    f.canBeTeleportAtk = true;
    mWallBounces = 0;
    mHitSpeed = {hitData.pushVector.x * RandomFloat(0.8f, 1.05f), hitData.pushVector.y};
    PushStart();
    StartGroundSmash();
    mLastHitName = hitData.index;
    mSameHitTime = 1;
    const bool finisher = hitData.index == HitDataIndexName::ATK_COMBO_4 || hitData.index == HitDataIndexName::SUPER_ATK_2;
    if (finisher && hitData.showSlowMotion && CriticalRoll()) f.CriticalHitCameraEffect();
}

void CharacterHitHardState::ReloadState(const ReloadStateParam* /*reloadData*/) {
    BaseCharacter& f = *mParent;
    if (f.isDead()) return;
    f.ForceFacingEnemy();
    RunGhost(f);
    mAnimationIndex = Pick(AnimationIndex::HIT_HARD);
    f.PlayAnimation(mAnimationIndex, false, true);
    f.UpdateFacingEnemy();
    mHitSpeed = {hitData.pushVector.x * RandomFloat(0.5f, 1.05f), hitData.pushVector.y};
    PushStart();
    StartGroundSmash();
    // mLastHitName keeps the hit that opened the state. Entering with DASH_ATK counts 1 and a
    // second DASH_ATK makes 2, which qualifies for the camera effect below; a third makes 3 and
    // does not.
    mSameHitTime = hitData.index == mLastHitName ? mSameHitTime + 1 : 1;
    if (hitData.showSlowMotion && mLastHitName == HitDataIndexName::DASH_ATK && mSameHitTime == 2 && CriticalRoll())
        f.CriticalHitCameraEffect();
}

void CharacterHitHardState::ExcuseState() {
    BaseCharacter& f = *mParent;
    const float dt = eng::Time::Delta();
    if (mRunStateTime < hitData.moveTime) {
        // A wall contact reported by this frame's physics while pushed towards it bounces once.
        if (auto* m = f.physicHandler.Get(); m && m->ConsumeWallHit(hitDirection.x * mHitSpeed.x)) {
            const bool full = hitData.index == HitDataIndexName::ATK_COMBO_4 || hitData.index == HitDataIndexName::SUPER_ATK_2;
            // The two finishers rebound at full strength, others at half: direction 1 becomes
            // -0.5, and a second bounce makes it 0.25.
            hitDirection.x = full ? -hitDirection.x : hitDirection.x * -0.5f;
            ++mWallBounces;
            if (f.effectSpam) f.effectSpam->SpawnWallHitFX(f.GetTransform().Position(), hitDirection, &f);
        }
        MoveBy(f, eng::Vec2{hitDirection.x * mHitSpeed.x, mHitSpeed.y} * dt);
        if (mHitSpeed.x > 0) {
            // Friction takes a share of the current speed, y included. Speed 10 with friction 2
            // and a 0.02 s frame drops to 9.6.
            mHitSpeed = mHitSpeed - mHitSpeed * (hitData.friction * dt);
            mTimeSpamFX -= dt;
            if (mAnimationIndex != AnimationIndex::DEAD && mTimeSpamFX <= 0 && Grounded(f)) {
                if (f.effectSpam) f.effectSpam->SpawnSmokeFX();
                mTimeSpamFX = HitSmokeSpamCooldown;
            }
        } else {
            // Without horizontal speed the vertical part is dropped too, after the one step taken
            // above.
            mHitSpeed = {};
        }
    } else {
        StopGhost(f);
    }
    mRunStateTime += dt;
}

eng::Routine CharacterHitHardState::CRBreakGroundEffect(float delay) {
    mGroundSmashRunning = true;
    BaseCharacter& f = *mParent;
    float waited = 0;
    while (true) {
        // Leaving the knock-down or dying ends the smash.
        if (f.isDead() || f.currentState != this) {
            mGroundSmashRunning = false;
            co_return;
        }
        // Both conditions are needed: the delay keeps the smash from firing while the fighter
        // still stands on the ground at the moment of the hit.
        if (waited >= delay && Grounded(f)) break;
        co_await eng::NextFrame{};
        waited += eng::Time::Delta();
    }
    if (f.effectSpam) f.effectSpam->SpawnGroundSmashFX();
    // The landing leaves a tenth of the speed, so 10 becomes 1, and the physics controller gets
    // the reduced push at once.
    mHitSpeed = mHitSpeed * 0.1f;
    if (auto* m = f.physicHandler.Get())
        m->GetHit(eng::Vec2{hitDirection.x * mHitSpeed.x, mHitSpeed.y} * eng::Time::Delta());
    mGroundSmashRunning = false;
}

void CharacterHitHardState::CheckNextState() {
    BaseCharacter& f = *mParent;
    // Death is tested first, so a dead fighter does not wait out the stun.
    if (f.isDead()) f.ChangeState(f.deadState.get());
    else if (mRunStateTime > hitData.stunTime) f.ChangeState(f.idleState.get());
}

void CharacterHitHardState::ExitState() {
    BaseCharacter& f = *mParent;
    StopGhost(f);
    GhostOrder(f, 2);
    f.canBeTeleportAtk = false;
    mLastHitName = HitDataIndexName::NONE;
    mSameHitTime = 0;
    f.StopRoutine(mBreakGroundEffect);
    mGroundSmashRunning = false;
}

}  // namespace fighter
