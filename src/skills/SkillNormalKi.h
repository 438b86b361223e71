#pragma once
// The wide small shot of a normal move: it flies straight along its x axis and tests its own
// collider's box every frame, so one shot can hit every fighter the box covers in that frame.
// Meeting another small shot ("KI_BLAST") ends it: its hit effect shows at the contact and the
// shot goes 0.1 s later (the other shot is not told). A fighter hit ends it at the end of the
// frame. It passes walls, so it also goes after `lifeTime` seconds or once it is far outside the
// camera's view. Results that belong to the same owner (its own other shots, its own body) are
// skipped. Its template carries the tag "KI_BLAST", yet other skills' GetDestroy leaves it be.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/physics/RaycastHit2D.h"
#include "fighter/HitData.h"
#include "skills/BaseSkill.h"

namespace eng {
class Collider2D;
}

namespace skills {

class SkillNormalKi : public BaseSkill {
public:
    eng::Transform* thisTrans = nullptr;
    float moveSpeed = 0;  // world units per second (set on the template)
    float lifeTime = 5;
    bool isMove = false;
    bool isCheckHit = false;
    fighter::HitData hitNormalMove;
    eng::Ref<eng::Collider2D> collider2D;
    eng::RaycastHits raycastHit;
    eng::Ref<fighter::BaseCharacter> _owner;

    void OnAwake() override { thisTrans = &GetTransform(); }
    void StartSkill(fighter::BaseCharacter* ownerCharacter) override;
    void OnFrame() override;
    void BulletMoving();
    void CheckHit();
};

}  // namespace skills
