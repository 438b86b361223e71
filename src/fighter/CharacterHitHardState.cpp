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

bool CharacterHitHardState::CriticalRoll() const { return RandomInt(0, 100) <= 32; }

void CharacterHitHardState::PushStart() {
    hitDirection = AwayFromOpponent(*_parent);
    _runStateTime = 0;
    if (auto* m = _parent->physicHandler.Get())
        m->GetHit(eng::Vec2{hitDirection.x * _hitSpeed.x, _hitSpeed.y} * eng::Time::Delta());
    timeSpamFX = HitSmokeSpamCooldown;
}

void CharacterHitHardState::StartGroundSmash() {
    if (mAnimationIndex != AnimationIndex::DEAD) return;
    _parent->StopRoutine(mBreakGroundEffect);
    mGroundSmashRunning = false;
    mBreakGroundEffect = _parent->StartRoutine(CRBreakGroundEffect(GroundSmashDelay));
}

void CharacterHitHardState::EnterState() {
    BaseCharacter& f = *_parent;
    StopWalkSound();
    f.ForceFacingEnemy();
    mAnimationIndex = Pick(AnimationIndex::HIT_HARD);
    f.PlayAnimation(mAnimationIndex, false, true);
    RunGhost(f);
    GhostOrder(f, 0);
    f.canBeTeleportAtk = true;
    mWallBounces = 0;
    _hitSpeed = {hitData.pushVector.x * RandomFloat(0.8f, 1.05f), hitData.pushVector.y};
    PushStart();
    StartGroundSmash();
    mLastHitName = hitData.index;
    mSameHitTime = 1;
    const bool finisher = hitData.index == HitDataIndexName::ATK_COMBO_4 || hitData.index == HitDataIndexName::SUPER_ATK_2;
    if (finisher && hitData.showSlowMotion && CriticalRoll()) f.CriticalHitCameraEffect();
}

void CharacterHitHardState::ReloadState(const ReloadStateParam* /*reloadData*/) {
    BaseCharacter& f = *_parent;
    if (f.isDead()) return;
    f.ForceFacingEnemy();
    RunGhost(f);
    mAnimationIndex = Pick(AnimationIndex::HIT_HARD);
    f.PlayAnimation(mAnimationIndex, false, true);
    f.UpdateFacingEnemy();
    _hitSpeed = {hitData.pushVector.x * RandomFloat(0.5f, 1.05f), hitData.pushVector.y};
    PushStart();
    StartGroundSmash();
    mSameHitTime = hitData.index == mLastHitName ? mSameHitTime + 1 : 1;
    if (hitData.showSlowMotion && mLastHitName == HitDataIndexName::DASH_ATK && mSameHitTime == 2 && CriticalRoll())
        f.CriticalHitCameraEffect();
}

void CharacterHitHardState::ExcuseState() {
    BaseCharacter& f = *_parent;
    const float dt = eng::Time::Delta();
    if (_runStateTime < hitData.moveTime) {
        // A wall contact reported by this frame's physics while pushed towards it bounces once.
        if (auto* m = f.physicHandler.Get(); m && m->ConsumeWallHit(hitDirection.x * _hitSpeed.x)) {
            const bool full = hitData.index == HitDataIndexName::ATK_COMBO_4 || hitData.index == HitDataIndexName::SUPER_ATK_2;
            hitDirection.x = full ? -hitDirection.x : hitDirection.x * -0.5f;
            ++mWallBounces;
            if (f.effectSpam) f.effectSpam->SpawnWallHitFX(f.GetTransform().Position(), hitDirection, &f);
        }
        MoveBy(f, eng::Vec2{hitDirection.x * _hitSpeed.x, _hitSpeed.y} * dt);
        if (_hitSpeed.x > 0) {
            _hitSpeed = _hitSpeed - _hitSpeed * (hitData.friction * dt);
            timeSpamFX -= dt;
            if (mAnimationIndex != AnimationIndex::DEAD && timeSpamFX <= 0 && Grounded(f)) {
                if (f.effectSpam) f.effectSpam->SpawnSmokeFX();
                timeSpamFX = HitSmokeSpamCooldown;
            }
        } else {
            _hitSpeed = {};
        }
    } else {
        StopGhost(f);
    }
    _runStateTime += dt;
}

eng::Routine CharacterHitHardState::CRBreakGroundEffect(float delay) {
    mGroundSmashRunning = true;
    BaseCharacter& f = *_parent;
    float waited = 0;
    while (true) {
        // Leaving the knock-down or dying ends the smash.
        if (f.isDead() || f.currentState != this) {
            mGroundSmashRunning = false;
            co_return;
        }
        if (waited >= delay && Grounded(f)) break;
        co_await eng::NextFrame{};
        waited += eng::Time::Delta();
    }
    if (f.effectSpam) f.effectSpam->SpawnGroundSmashFX();
    _hitSpeed = _hitSpeed * 0.1f;
    if (auto* m = f.physicHandler.Get())
        m->GetHit(eng::Vec2{hitDirection.x * _hitSpeed.x, _hitSpeed.y} * eng::Time::Delta());
    mGroundSmashRunning = false;
}

void CharacterHitHardState::CheckNextState() {
    BaseCharacter& f = *_parent;
    if (f.isDead()) f.ChangeState(f.deadState.get());
    else if (_runStateTime > hitData.stunTime) f.ChangeState(f.idleState.get());
}

void CharacterHitHardState::ExitState() {
    BaseCharacter& f = *_parent;
    StopGhost(f);
    GhostOrder(f, 2);
    f.canBeTeleportAtk = false;
    mLastHitName = HitDataIndexName::NONE;
    mSameHitTime = 0;
    f.StopRoutine(mBreakGroundEffect);
    mGroundSmashRunning = false;
}

}  // namespace fighter
