#pragma once
// The two plain energy shots of ultimates:
//   UltimateKiBlast          flies along its x axis and bursts on the first thing its box meets:
//                            a small ki shot of the other fighter cancels with it, a fighter takes
//                            the hit, anything else just shows the hit effect; gone after lifeTime.
//   UltimateKiBlastOnGround  falls at a random point near the opponent and, at height 0, leaves
//                            its HitPrefab (a DelayMultiHitSkill) there, which deals the hits. It
//                            also has a lifetime: a shot aimed so that it never comes down goes.
#include <string>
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

class UltimateKiBlast : public BaseSkill {
public:
    float moveSpeed = 500;
    float lifeTime = 5;
    float amplitudeNormalHit = 0, amplitudeBigHit = 0;
    float durationNormalHit = 0, durationBigHit = 0;
    bool useHitHard = false;
    bool isKiBlast = true;
    fighter::HitData hitNormal, hitHard;
    eng::Ref<eng::Collider2D> collider2D;

    void OnAwake() override;
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void GetDestroy() override;
    void OnFrame() override;

private:
    void CheckHit();
    eng::RaycastHits mHits;
    bool mBurst = false;
};

class UltimateKiBlastOnGround : public BaseSkill {
public:
    eng::SharedName HitPrefab;
    float moveSpeed = 500;
    float randomRange = 5;
    // Seconds before a shot that never reached the ground goes.
    float lifeTime = 5;
    fighter::HitData hitData;
    eng::Vec3 moveDirection;

    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;

private:
    bool mLanded = false;
};

}  // namespace skills
