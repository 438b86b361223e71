#pragma once
// What a fighter's states need of an object their move put into the arena: start it with its
// owner (at once or after a delay), name the owner ahead of a delayed start, give it the
// super's hit table entries, push it along. The objects themselves are skills
// (skills::BaseSkill derives from this); the fighter only starts them and keeps them by weak Ref.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {
class Transform;
}

namespace fighter {

class BaseCharacter;
enum class HitDataIndexName : int32_t;

class SkillObject : public eng::Component {
public:
    virtual void StartSkill(BaseCharacter* ownerCharacter) = 0;
    // Sets the owner only (a delayed start knows its owner while it waits).
    virtual void ForceOwner(BaseCharacter* ownerCharacter) = 0;
    // The hit table entries its hits use in place of its own (a super's normal and hard hit).
    virtual void SetHitDataIndex(HitDataIndexName /*hitNormalIndex*/, HitDataIndexName /*hitHardIndex*/) {}
    virtual void OwnerPushSpeed(float /*speed*/) {}

    // Starts `skill` with `owner` after `delay` seconds of game time (at once when delay <= 0).
    // The owner is set at once; the start is skipped when the object is gone by then. The wait
    // runs on the owner, so it also ends with the owner.
    static void StartSkillDelayed(SkillObject* skill, BaseCharacter* ownerCharacter, float delay);

    // Faces the object's x axis along dir; a zero direction keeps the orientation it has.
    static void FaceAlong(eng::Transform& t, eng::Vec3 dir);
};

}  // namespace fighter
