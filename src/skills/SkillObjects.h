#pragma once
// Two self-moving projectiles of ultimates:
//   Firework    leaps in an arc to a random peak above the opponent, waits there for the clock
//               the fireworks of this engine share, dives at the opponent and bursts on the first
//               thing it touches or where its dive ends. Fireworks started within a few seconds
//               of each other dive together. It sends no end message.
//   GhostSkill  flies straight at a point beside the opponent, destroys small ki shots in its way
//               and bursts on the first fighter or ultimate bullet it touches, or when it is wholly
//               out of view; its burst ends the owner's ultimate.
// Their tweens live and die with their objects.
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SharedName.h"
#include "engine/physics/RaycastHit2D.h"
#include "fighter/HitData.h"
#include "skills/BaseSkill.h"

namespace eng {
class Collider2D;
}

namespace skills {

class Firework : public BaseSkill {
public:
    float moveSpeed = 400;
    float randomRadius = 0;
    float minHeight = 2, maxHeight = 5;
    fighter::HitData hitData;
    eng::Ref<eng::Collider2D> hitCollider;
    bool isEndSkill = false;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    void CheckHit();
    void ForceEndSKill(float x, float y, float z);

    // The dive's start (game time) planned when the leap ended; -1 before.
    float DiveStart() const { return mDiveStart; }

private:
    void Dive();
    eng::RaycastHits mHits;
    eng::Vec3 mPeak;
    float mDiveStart = -1;
};

class GhostSkill : public BaseSkill {
public:
    float moveSpeed = 1;
    eng::Vec3 targetOffset;
    fighter::HitData hitData;
    eng::Vec3 moveDirection;
    bool isEndSkill = false;
    eng::Ref<eng::Collider2D> hitCollider;
    float currentSpeed = 0;
    std::unordered_map<const fighter::BaseCharacter*, float> lastHitTime;
    std::unordered_map<const fighter::BaseCharacter*, int32_t> hitTime;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    void Move();
    void CheckHit();
    void ForceEndSKill();

private:
    void SpawnHitFx(eng::Vec2 point);
    eng::RaycastHits mHits;
};

// The look of a ghost: a see-through copy of its owner's rig (skin and attachments as the owner
// wears them), tinted in the owner's ki colour, playing `animation`. Set up on the ghost's first
// frame once its owner is known.
class OwnerSilhouette : public eng::Component {
public:
    eng::SharedName animation = "basic_anim/run";
    float alpha = 0.55f;

    void OnFrame() override;

private:
    bool mDone = false;
};

}  // namespace skills
