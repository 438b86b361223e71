#pragma once
// Base of every object a fighter's move puts into the arena: it knows its owner, the layers its
// hit tests cast against and the ultimate use it belongs to.
#include <cstdint>

#include "engine/core/Component.h"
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

private:
    bool mIsStarted = false;
};

}  // namespace skills
