#pragma once
// The catch move: a grabbing object flies at the opponent on a stretching rope, the opponent is
// reeled in to the owner, and the owner strikes when it arrives.
//
//   CatchAndHitSkillControl  the controller: the rush mechanism with the opponent pulled (at
//                            DashSpeed) instead of the owner running; the wind-up (PrepareAnim)
//                            spawns the catch object after timeToSpawn; when the wind-up completes
//                            the pull starts (whether or not the catch object caught anything);
//                            the arrival ray strikes (SkillAnim) and schedules the hits.
//   RopeCatchSkill           the flying catch object: it flies along its right axis, hits the
//                            first hit boxes its box covers (the owner's ULTIMATE_MOVE_1, made a
//                            breaking hit) and stays attached to the last one.
//   CatchRope                the rope: it stretches while the catch object flies, holds while the
//                            catch object is attached and shrinks back while the opponent is
//                            reeled in; it removes itself after 4 seconds at the latest.
//
// The controller and the rope are registered per owner (the one started last), so two catches at
// once (a mirror match) never read each other's flags. The controller keeps the catch object by a
// weak handle: whether the object removes itself first or the controller goes first, each removal
// finds the other gone and skips it.
#include "engine/core/SharedName.h"
#include "skills/RushSkillControl.h"

namespace skills {

struct CatchSettings : RushSettings {
    eng::SharedName bulletObject;  // the catch object's template
    float timeToSpawn = 0;
    float amplitude = 0, duration = 0;
    fighter::Projectile DamageObject;
    eng::Vec3 pointSpawnBullet;
};

class CatchAndHitSkillControl : public RushControlBase, public CatchSettings {
public:
    eng::Ref<eng::SceneObject> currentObject;
    bool isCatchRopeReturn = false;
    bool isStand = false;

    // The catch controller of that owner started last; null when none is alive.
    static CatchAndHitSkillControl* I(const fighter::BaseCharacter* owner);

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnMiss() override;
    void OnAnimComplete(const std::string& completedAnimationName) override;
    bool GetIsCatchRopeReturn() const { return isCatchRopeReturn; }
    bool GetIsStand() const { return isStand; }
    void SetIsStand(bool v) { isStand = v; }
    eng::Routine DelaySpawnBullet();
    void OnDestroyed() override;

protected:
    RushSettings& Rush() override { return *this; }
    void Advance() override;
    fighter::BaseCharacter* Runner() const override;
    float RunSign() const override { return -1; }
    void BeginStrike() override;
    void ScheduleHits(fighter::BaseCharacter* struck, eng::Vec3 point) override;
    void StrikeEnded() override;

private:
    bool mRemovalScheduled = false;
};

class RopeCatchSkill : public BaseSkill {
public:
    float moveSpeed = 300;
    float amplitude = 0, duration = 0;
    bool isMove = false;
    eng::Ref<eng::Collider2D> collider2D;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    void CheckHit();
    // The owner's ULTIMATE_MOVE_1 entry (null without an owner or the entry).
    fighter::HitData* hitNormal() const;

private:
    eng::RaycastHits mHits;
};

class CatchRope : public BaseSkill {
public:
    float moveSpeedForward = 300;
    float moveSpeedReturn = 250;
    float valueScaleX = 1;

    // The rope of that owner started last; null when none is alive.
    static CatchRope* I(const fighter::BaseCharacter* owner);

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    void OnDestroyed() override;
};

}  // namespace skills
