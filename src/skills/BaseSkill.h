#pragma once
// Base of every object a fighter's move puts into the arena: it knows its owner, the layers its
// hit tests cast against and the ultimate use it belongs to.
//
// Spawn protocol: the spawner instantiates the template through the owner's FighterEffectSpam
// (scale x 20), places and orients it, then calls StartSkill(owner) - at once, or after a delay
// with StartSkillDelayed (the owner is set at once; a start that finds the object gone is
// skipped).
//
// Lifetime: every reference a skill object keeps to another object is a weak Ref. Removal is
// deferred to the end of the frame and may be asked for any number of times; a removed object's
// tweens, routines and delayed calls end with it, and a hub entry it subscribed to goes quiet.
//
// Update order: skill objects update in creation order, in the engine's frame phase; animation
// callbacks (rig events, completions) are delivered by the animation before that phase, so an
// object sees an animation's completion before its own per-frame update of the same frame.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace fighter {
class BaseCharacter;
enum class HitDataIndexName : int32_t;
}  // namespace fighter

namespace skills {

class BaseSkill : public eng::Component {
public:
    int32_t targetMask = 0;
    int32_t skillId = 0;
    eng::Ref<fighter::BaseCharacter> owner;

    bool IsStarted() const { return mIsStarted; }
    void IsStarted(bool v) { mIsStarted = v; }

    void OnEnable() override { mIsStarted = false; }
    void OnDestroyed() override;

    // Binds the object to its fighter: the owner, the mask (own layer plus the owner's opponent
    // mask), the started flag and, inside an ultimate, that use's id.
    virtual void StartSkill(fighter::BaseCharacter* ownerCharacter);
    virtual void SetHitDataIndex(fighter::HitDataIndexName /*hitNormalIndex*/,
                                 fighter::HitDataIndexName /*hitHardIndex*/) {}
    virtual void OwnerPushSpeed(float /*speed*/) {}
    virtual void OppenentPushSpeed(float /*speed*/) {}
    virtual bool CanHitOppenent() { return false; }
    virtual void GetDestroy() {}

    // Sets the owner only (a delayed start knows its owner while it waits).
    void ForceOwner(fighter::BaseCharacter* ownerCharacter);

    // Starts `skill` with `owner` after `delay` seconds of game time (at once when delay <= 0).
    // The owner is set at once; the start is skipped when the object is gone by then. The wait
    // runs on the owner, so it also ends with the owner.
    static void StartSkillDelayed(BaseSkill* skill, fighter::BaseCharacter* ownerCharacter, float delay);

    // Removes this object through its owner's effect spawner (or directly without one).
    void Despawn();
    // The same after `seconds` of game time.
    void DespawnAfter(float seconds);

    // Faces the object's x axis along dir; a zero direction keeps the orientation it has.
    static void FaceAlong(eng::Transform& t, eng::Vec3 dir);
    // True when the point is more than `margin` units outside the main camera's view (false
    // when there is no camera).
    static bool IsFarOutsideView(eng::Vec3 point, float margin = 300);

private:
    bool mIsStarted = false;
};

}  // namespace skills
