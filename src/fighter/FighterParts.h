#pragma once
// Small components of a fighter object: the hit-box marker skill objects test, the attack box's
// test, and the redirect target of animation events that name a hit entry.
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "fighter/HitData.h"

namespace eng {
class BoxCollider2D;
struct RaycastHit2D;
}  // namespace eng

namespace fighter {

class BaseCharacter;

// Marks a fighter collider that skill objects may hit; `parent` is the fighter it belongs to.
class HitboxArea : public eng::Component {
public:
    eng::Ref<BaseCharacter> parent;
    void OnAwake() override;
};

// The attack box on "ATK_COLLIDER": each activation tests once, in the next frame, for the
// opponent's colliders, then deactivates its object.
class CheckAtkCollider : public eng::Component {
public:
    eng::Ref<BaseCharacter> parent;
    eng::Ref<eng::BoxCollider2D> collider;
    int32_t opMask = 0;
    bool isChecked = false;

    void OnAwake() override;
    void OnEnable() override { isChecked = false; }
    void OnFrame() override { CheckHit(); }
    void CheckHit();

    // The contact point of a cast hit, kept on the attacker's side of the struck collider.
    static eng::Vec2 TruncateHit(eng::Vec3 parentPos, const eng::RaycastHit2D& raycast);
};

// Target of animation events that name a hit index explicitly.
class RedirectHitDataIndex : public eng::Component {
public:
    void Init(std::function<void(HitDataIndexName)> callback) { mCallback = std::move(callback); }
    void SetHitDataIndex(HitDataIndexName index) {
        if (mCallback) mCallback(index);
    }

private:
    std::function<void(HitDataIndexName)> mCallback;
};

}  // namespace fighter
