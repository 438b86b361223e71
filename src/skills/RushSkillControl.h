#pragma once
// The rush controllers: invisible skill objects that drive their owner through a rush attack.
// The owner runs at the opponent while a short ray in front of it (DetectOffset long, on the
// owner's opponent mask) looks for the opponent; on contact the struck fighter takes the normal
// entry (turned into a breaking hit with BrokenAtFirst, in the owner's own hit table), the owner
// strikes, and timed damage objects or direct hits follow from that moment.
//
//   RunAndHitSkillControl      run (PrepareAnim looped), strike (DashAnim), follow-up (SkillAnim)
//   RunAndTeleportSkillControl wind-up, run (DashAnim), strike (SkillAnim), teleport to the
//                              opponent + TargetPosition (x the facing sign), final blow
//   DashAndHitSkillControl     wind-up, dash (DashAnim), a random combo; a miss stuns the owner
//
// The entries: hitNormal = the owner's ULTIMATE_MOVE_1, hitHard = ULTIMATE_MOVE_0 at the start;
// a super's state replaces them with SetHitDataIndex right after StartSkill. A contact that leaves
// the opponent outside its hit states (it guarded) counts as a miss. A miss never changes the
// step: the owner's state ends the move (in an ultimate, the missed message gives the owner its
// own ULTIMATE_MOVE_LOSE hit). None of them removes itself; the state that spawned it does, and
// then every damage object it keeps goes with it, its animation handler is removed and a body
// collider it switched off is switched on again.
//
// A child named "Dust" with a particle emitter (optional) follows the running fighter's feet and
// emits while it runs.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SharedName.h"
#include "engine/core/Signal.h"
#include "engine/core/SmallBlocks.h"
#include "engine/physics/RaycastHit2D.h"
#include "fighter/HitData.h"
#include "fighter/Projectile.h"
#include "skills/BaseSkill.h"

namespace eng {
class ParticleEmitter;
class SceneObject;
}  // namespace eng

namespace skills {

// The template values of the rush mechanism (the rush controllers and the catch controller).
struct RushSettings {
    eng::SharedName PrepareAnim;
    eng::SharedName DashAnim;
    eng::SharedName SkillAnim;
    float DetectOffset = 0;
    float DashSpeed = 250;
    float DashTime = -1;
    bool BrokenAtFirst = true;
    eng::PooledVector<fighter::Projectile> AdditionNormalDamageObject;
};

// The rush mechanism the four controllers run: steps, contact ray, screen bound, hit schedule.
class RushControlBase : public BaseSkill {
public:
    float mTimer = 0;
    int32_t currentStep = 0;  // -1 wind-up, 0 running, 1 striking
    eng::Vec3 moveDirection;
    std::vector<eng::Ref<eng::SceneObject>> bulletList;

    void SetHitDataIndex(fighter::HitDataIndexName hitNormalIndex, fighter::HitDataIndexName hitHardIndex) override;
    // The owner's entries this controller deals (null without an owner or an entry).
    fighter::HitData* hitNormal() const;
    fighter::HitData* hitHard() const;
    fighter::HitDataIndexName NormalIndex() const { return mNormalIndex; }
    fighter::HitDataIndexName HardIndex() const { return mHardIndex; }

    virtual void OnMiss() = 0;
    virtual void OnAnimComplete(const std::string& completedAnimationName) = 0;
    // Spawns and starts one damage object with this controller's entries.
    void SpawnProjectile(const fighter::Projectile& record);

    void OnFrame() override;
    void OnDestroyed() override;

protected:
    virtual RushSettings& Rush() = 0;
    // The start shared by all: the base start, the entries, the direction to the opponent.
    void StartRush(fighter::BaseCharacter* ownerCharacter);
    // Plays the wind-up once (step -1) or the run loop at once (step 0).
    void StartWithWindUp(const std::string& windUp, const std::string& run);
    // One step of the run: the owner moves (the catch pulls the opponent instead).
    virtual void Advance();
    // The fighter whose feet the dust follows, and the way it runs (+1: along moveDirection).
    virtual fighter::BaseCharacter* Runner() const;
    virtual float RunSign() const { return 1; }
    // The strike after a successful contact, and the timers of its hits.
    virtual void BeginStrike() = 0;
    virtual void ScheduleHits(fighter::BaseCharacter* struck, eng::Vec3 point) = 0;
    // Step 1, once the strike's last animation has played to its end.
    virtual void StrikeEnded() = 0;
    // The contact; false when it counts as a miss.
    bool Contact(const eng::RaycastHit2D& hit);
    // The direct-hit schedule of the run-and-hit family: the main record (a damage object, else
    // the hard entry with the big shake) and the additional entries (another copy of the main
    // object, else the normal entry with the normal shake).
    void ScheduleDirectHits(fighter::BaseCharacter* struck, eng::Vec3 point, const fighter::Projectile& main,
                            float bigAmplitude, float bigDuration, float normalAmplitude, float normalDuration,
                            bool bodyOnAtMainHit);
    // A direct hit on the struck fighter, when it still exists and is not knocked out.
    void DirectHit(const eng::Ref<fighter::BaseCharacter>& struck, fighter::HitData* hit, eng::Vec3 point,
                   float amplitude, float duration);
    // Runs a scheduled blow (a routine of this controller, so it ends if the controller goes
    // first); nothing while the controller is inactive. The blows wait in their routine frames,
    // which come from recycled memory, so a rush's schedule allocates nothing.
    void After(eng::Routine blow);
    // After `delay`: the main record (a damage object when it has a template, else the hard
    // entry dealt directly, with the body collider back on when bodyOn).
    eng::Routine MainBlow(float delay, eng::Ref<fighter::BaseCharacter> target, eng::Vec3 point,
                          fighter::Projectile main, float amplitude, float duration, bool bodyOn);
    // After `delay`: another copy of the main object, else the normal entry dealt directly.
    eng::Routine FollowUpBlow(float delay, eng::Ref<fighter::BaseCharacter> target, eng::Vec3 point,
                              fighter::Projectile main, bool copyOfMain, float amplitude, float duration);
    // After `delay`: the record spawned when `spawn`.
    eng::Routine SpawnAfter(float delay, fighter::Projectile record, bool spawn);
    void ListenForCompletion();
    void SwitchBodyOff();
    void SwitchBodyOn();

private:
    void UpdateDust();

    fighter::HitDataIndexName mNormalIndex = fighter::HitDataIndexName::ULTIMATE_MOVE_1;
    fighter::HitDataIndexName mHardIndex = fighter::HitDataIndexName::ULTIMATE_MOVE_0;
    eng::Ref<eng::ParticleEmitter> mDust;
    bool mDustLooked = false;
    bool mBodyOff = false;
    eng::Connection mCompletion = 0;
    eng::Ref<eng::Component> mCompletionSource;
    eng::RaycastHits mHits;
};

struct RunAndHitSettings : RushSettings {
    float amplitudeNormalHit = 0, amplitudeBigHit = 0, durationNormalHit = 0, durationBigHit = 0;
    fighter::Projectile DamageObject;
};

class RunAndHitSkillControl : public RushControlBase, public RunAndHitSettings {
public:
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnMiss() override;
    void OnAnimComplete(const std::string& completedAnimationName) override;

protected:
    RushSettings& Rush() override { return *this; }
    void BeginStrike() override;
    void ScheduleHits(fighter::BaseCharacter* struck, eng::Vec3 point) override;
    void StrikeEnded() override;
};

struct RunAndTeleportSettings : RushSettings {
    eng::SharedName SkillAnimFinal;
    float amplitudeNormalHit = 0, amplitudeBigHit = 0, durationNormalHit = 0, durationBigHit = 0;
    bool isEnemyMoveToPlayer = false;
    fighter::Projectile DamageObject;
    eng::Vec3 TargetPosition;
};

class RunAndTeleportSkillControl : public RushControlBase, public RunAndTeleportSettings {
public:
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnMiss() override;
    void OnAnimComplete(const std::string& completedAnimationName) override;
    eng::Routine PlayAnimSkill();
    eng::Routine PlayAnimSkillFinal();

protected:
    RushSettings& Rush() override { return *this; }
    void BeginStrike() override;
    void ScheduleHits(fighter::BaseCharacter* struck, eng::Vec3 point) override;
    void StrikeEnded() override;

private:
    // Seconds until the animation now on track 0 of the owner's rig ends (0 when none plays).
    float TrackZeroEnd() const;
    bool mFinalStarted = false;
};

struct DashAndHitSettings : RushSettings {
    eng::SharedName nothingFx;
    float amplitude = 0, duration = 0;
    bool isEnemyMoveToPlayer = false;
    bool isCombo1 = false;
    fighter::Projectile DamageObjectCombo1, DamageObjectCombo2;
};

class DashAndHitSkillControl : public RushControlBase, public DashAndHitSettings {
public:
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnMiss() override;
    void OnAnimComplete(const std::string& completedAnimationName) override;
    // The owner's DASH_ATK entry, dealt to the owner on a miss.
    fighter::HitData* hitStun() const;

protected:
    RushSettings& Rush() override { return *this; }
    void BeginStrike() override;
    void ScheduleHits(fighter::BaseCharacter* struck, eng::Vec3 point) override;
    void StrikeEnded() override;
};

}  // namespace skills
