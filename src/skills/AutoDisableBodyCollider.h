#pragma once
// Makes its owner untouchable for a while: in its first frame (after the spawner has given it
// its owner) it switches the owner's body collider off, and back on after
// timeToEnableBodyCollider seconds of game time (0: the next frame). Removing the object before
// then leaves the collider off; the fighter's states switch it on again when they end.
#include "engine/core/Routine.h"
#include "skills/BaseSkill.h"

namespace skills {

class AutoDisableBodyCollider : public BaseSkill {
public:
    float timeToEnableBodyCollider = 0;

    void OnStart() override;
    eng::Routine TimeToDisableBodyCollider();
};

}  // namespace skills
