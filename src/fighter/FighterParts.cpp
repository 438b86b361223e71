/*
 * Links fighter colliders to their BaseCharacter and runs the attack box's single test, which
 * reports a contact to the attacker through hitOpponent.
 */
#include "fighter/FighterParts.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "fighter/BaseCharacter.h"

namespace fighter {

void HitboxArea::OnAwake() { parent = Owner().GetInParent<BaseCharacter>(); }

void CheckAtkCollider::OnAwake() {
    parent = Owner().GetInParent<BaseCharacter>();
    collider = Owner().Get<eng::BoxCollider2D>();
}

void CheckAtkCollider::CheckHit() {
    if (isChecked) return;
    eng::BoxCollider2D* box = collider.Get();
    if (box) {
        eng::Bounds2D b = box->Bounds();
        // Zero direction and distance make the cast an overlap test of the box where it stands,
        // turned by its angle.
        if (auto hit = eng::Physics2D::BoxCast(b.center, box->Size(), GetTransform().EulerZ(), {0, 0}, 0, opMask)) {
            if (BaseCharacter* p = parent.Get()) {
                eng::Vec2 at = TruncateHit({b.center.x, b.center.y, 0}, *hit);
                p->hitOpponent({at.x, at.y, 0});
            }
        }
    }
    // A miss uses up the activation too; OnEnable clears the flag for the next one.
    isChecked = true;
    Owner().SetActive(false);
}

eng::Vec2 CheckAtkCollider::TruncateHit(eng::Vec3 parentPos, const eng::RaycastHit2D& raycast) {
    eng::Vec2 p = raycast.point;
    eng::Collider2D* col = raycast.collider.Get();
    if (!col) return p;
    const float c = col->Bounds().center.x;
    // With c = 5, an attacker at 3 and a contact at 5.2, x becomes 4.99.
    const float x = parentPos.x > c ? std::max(p.x, c + 0.01f) : std::min(p.x, c - 0.01f);
    return {x, p.y};
}

}  // namespace fighter
