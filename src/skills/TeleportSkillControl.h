#pragma once
// The teleport and time controllers: invisible skill objects that move their owner around the
// opponent by teleporting, following the steps of their template. They never end the owner's
// ultimate themselves: it ends by its own time and removes them. While they run the owner's body
// collider is off; it is switched on again when they go.
//
//   TeleportSkillControl  a list of phases: a phase may first vanish (the teleport-in animation,
//                         or PrepareAnim with isCustomVanish) and then arrive at the opponent +
//                         TargetPosition (x the sign of the direction to the opponent), striking
//                         every hit box between the two places with HitWhenTeleport; it plays its
//                         attack animation and spawns its damage object; the next phase starts
//                         when the attack animation completes.
//   TimeBreakControl      a timed list of animation steps: steps 0 and 2 end by arriving beside the
//                         opponent on the screen-centre side, step 1 ends with a normal hit and a
//                         multi-hit effect on the opponent, step 3 with the hard hit and its effect.
//   SixthSenseControl     a timed list of animation steps with a white glow fading in on the owner
//                         and its charge aura: step 2 arrives behind the opponent, locks it in a
//                         hurt animation and starts a multi-hit effect on it; step 3 releases it
//                         and fires a skill object.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SharedName.h"
#include "engine/core/Signal.h"
#include "engine/physics/RaycastHit2D.h"
#include "fighter/HitData.h"
#include "fighter/Projectile.h"
#include "skills/BaseSkill.h"
#include "skills/SequenceMoveFX.h"

namespace eng {
class SceneObject;
class SpriteRenderer;
}  // namespace eng

namespace skills {

struct TeleportSkillPhase {
    eng::SharedName SkillAnimation;
    eng::Vec3 TargetPosition;
    fighter::Projectile DamageObject;
    float DelayTime = 0;
    bool NeedTeleportIn = false;
    bool HitWhenTeleport = false;
};

struct TeleportSettings {
    eng::SharedName bulletHit;  // template attached to the opponent when the wind-up completes
    float timeToStartSound = 0, timeToLoopSound = 0, timeToEndSound = 0;
    eng::SharedName PrepareAnim;
    bool isPain = false;
    bool isCustomVanish = false;
    bool isBulletHit = false;
    bool isMove = false;
    std::vector<TeleportSkillPhase> TeleportPhases;
};

class TeleportSkillControl : public BaseSkill, public TeleportSettings {
public:
    eng::Ref<eng::SceneObject> currentBulletHit;
    bool isSpawnOneHit = false;
    int32_t mPhaseIndex = 0;
    std::vector<eng::Ref<eng::SceneObject>> mBulletList;

    // The owner's ULTIMATE_MOVE_1 entry, dealt by the strike on the way (null without one).
    fighter::HitData* hitNormal() const;

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void StartPhase(int index);
    void OnAnimationComplete(const std::string& animationName);
    void SpawnProjectile(const fighter::Projectile& record);
    eng::Routine SequencePlaySound();
    // A vanishing animation is playing and the arrival waits for its completion.
    bool Vanishing() const { return mVanishing; }
    void OnDestroyed() override;

private:
    void SetTimeScale(float scale);
    void Arrive();
    void StrikeOnTheWay(eng::Vec3 target);

    bool mVanishing = false;
    bool mTimeScaleSet = false;
    eng::Connection mCompletion = 0;
    eng::Ref<eng::Component> mCompletionSource;
    eng::RaycastHits mHits;
};

// The step list both time controllers walk.
class StepListControl : public BaseSkill {
public:
    eng::Routine CRUpdateSkill();
    virtual void OnAnimBegin(int id) = 0;
    virtual void OnAnimComplete(int id) = 0;
    // The step list has been walked to its end.
    bool Done() const { return mDone; }

protected:
    virtual const std::vector<SequenceAnimData>& Steps() const = 0;
    // SixthSenseControl plays only names longer than one character.
    virtual bool Plays(const std::string& name) const { return !name.empty(); }
    // The owner's position beside the opponent: on the screen-centre side, or the far one.
    void PlaceBesideOpponent(float offset, bool farSide);
    // The first hit box on the ray from the owner towards the opponent (null for none).
    const eng::RaycastHit2D* RayToOpponent(float length);
    void SwitchBody(bool on);

    eng::RaycastHits mHits;
    bool mBodyOff = false;

private:
    bool mDone = false;
};

struct TimeBreakSettings {
    std::vector<SequenceAnimData> AnimPlayList;
    eng::SharedName NormalHitEffect;  // a DelayMultiHitSkill template
    fighter::Projectile HardHitEffect;
    float EnemyOffset = 30;
};

class TimeBreakControl : public StepListControl, public TimeBreakSettings {
public:
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnAnimBegin(int id) override;
    void OnAnimComplete(int id) override;
    void TeleportToEnemy();
    void OnDestroyed() override;

protected:
    const std::vector<SequenceAnimData>& Steps() const override { return AnimPlayList; }
};

struct SixthSenseSettings {
    std::vector<SequenceAnimData> AnimPlayList;
    eng::SharedName HitEffect;  // a DelayMultiHitSkill template
    fighter::Projectile KameSkillData;
    float EnemyOffset = 30;
    float WhiteEffectTime = 0.5f;
    eng::SharedName CustomHurtAnimation;
};

class SixthSenseControl : public StepListControl, public SixthSenseSettings {
public:
    std::vector<eng::Ref<eng::SpriteRenderer>> mUltraWhiteEffects;
    float mUltraWhiteEffectTime = -1;
    eng::Ref<fighter::BaseCharacter> mHitCharacter;
    eng::Ref<BaseSkill> mKameSkill;

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnAnimBegin(int id) override;
    void OnAnimComplete(int id) override;
    void TeleportPassEnemy();
    void OnLateFrame() override;
    void OnDestroyed() override;

protected:
    const std::vector<SequenceAnimData>& Steps() const override { return AnimPlayList; }
    bool Plays(const std::string& name) const override { return name.size() > 1; }

private:
    void SetGlow(float alpha);
    eng::Ref<eng::SceneObject> mOwnGlow;
};

}  // namespace skills
