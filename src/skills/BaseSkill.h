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

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "fighter/SkillObject.h"

namespace skills {

class BaseSkill : public fighter::SkillObject {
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
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    virtual void OppenentPushSpeed(float /*speed*/) {}
    virtual bool CanHitOppenent() { return false; }
    virtual void GetDestroy() {}

    void ForceOwner(fighter::BaseCharacter* ownerCharacter) override;

    // Removes this object through its owner's effect spawner (or directly without one).
    void Despawn();
    // The same after `seconds` of game time.
    void DespawnAfter(float seconds);

    // True when the point is more than `margin` units outside the main camera's view (false
    // when there is no camera).
    static bool IsFarOutsideView(eng::Vec3 point, float margin = 300);

private:
    bool mIsStarted = false;
};

}  // namespace skills
