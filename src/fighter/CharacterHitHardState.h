#pragma once
// The hard-hit reaction (knock-down): a longer push that bounces off the arena walls, smoke
// puffs while sliding, a ground smash when a knock-down lands, and a chance of the critical-hit
// camera effect.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "fighter/BasicState.h"
#include "fighter/HitData.h"

namespace fighter {

class CharacterHitHardState : public CharacterState {
public:
    static constexpr float HitSmokeSpamCooldown = 0.2f;
    static constexpr float GroundSmashDelay = 0.37f;

    explicit CharacterHitHardState(BaseCharacter* parent) : CharacterState(parent, StateID::HitHardStateID) {}
    void EnterState() override;
    void ExcuseState() override;
    void CheckNextState() override;
    void ExitState() override;
    void ReloadState(const ReloadStateParam* reloadData) override;

    HitData hitData;  // written by the hit rules before every entry and reload
    eng::Vec2 hitDirection;
    float RunStateTime() const { return mRunStateTime; }
    eng::Vec2 HitSpeed() const { return mHitSpeed; }
    HitDataIndexName LastHitName() const { return mLastHitName; }
    int32_t SameHitTime() const { return mSameHitTime; }
    uint32_t AnimationHash() const { return mAnimationIndex; }
    int WallBounces() const { return mWallBounces; }
    bool GroundSmashRunning() const { return mGroundSmashRunning; }

private:
    void PushStart();
    void StartGroundSmash();
    eng::Routine CRBreakGroundEffect(float delay);
    bool CriticalRoll() const;

    float mRunStateTime = 0;
    eng::Vec2 mHitSpeed;
    eng::RoutineHandle mBreakGroundEffect;
    bool mGroundSmashRunning = false;
    HitDataIndexName mLastHitName = HitDataIndexName::NONE;
    int32_t mSameHitTime = 0;
    uint32_t mAnimationIndex = 0;
    float mTimeSpamFX = 0;
    int mWallBounces = 0;
};

}  // namespace fighter
