#pragma once
// What the move controllers (rush, catch, teleport, time and timed-spawn controllers) share: the
// owner's body collider, the end messages, the screen bound, spawning their damage objects and
// removing the ones they keep.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "fighter/Projectile.h"

namespace eng {
class SceneObject;
class Transform;
}  // namespace eng
namespace fighter {
class BaseCharacter;
struct HitData;
}  // namespace fighter

namespace skills {

class BaseSkill;

namespace control {

// Switches a fighter's body collider on or off (nothing without a fighter or a collider).
void SetBodyCollider(fighter::BaseCharacter* f, bool on);

// The fighter is in its light or hard hit state.
bool InHitState(const fighter::BaseCharacter* f);

// Sends SuperSkillReloadParam(skillId, true, false, missed) to the owner's current state; with
// onlyInUltimate, only when that state is the ultimate state.
void SendEnd(fighter::BaseCharacter* owner, int32_t skillId, bool missed, bool onlyInUltimate);

// The view's left and right edges (world x); false when there is no camera to ask.
bool ViewEdges(float& left, float& right);

// True when x has come within 20 units of the visible edge it runs towards (direction > 0: the
// right edge, < 0: the left one); false without a camera.
bool PastScreenBound(float x, float direction);

// Spawns a record's template through the owner's effect spawner at the owner's spawn position for
// the record's offset, its right axis along dir; kept in `kept` unless it removes itself. Null for
// no template (or no owner).
eng::Transform* SpawnRecord(fighter::BaseCharacter* owner, const fighter::Projectile& record, eng::Vec3 dir,
                            std::vector<eng::Ref<eng::SceneObject>>& kept);

// The skill object on a spawned object, if any.
BaseSkill* SkillOf(eng::Transform* t);

// Removes every kept object that still exists.
void DestroyKept(fighter::BaseCharacter* owner, std::vector<eng::Ref<eng::SceneObject>>& kept);

// The hit effect and sound of one entry at a point, as a landed blow shows them.
void ShowHit(fighter::BaseCharacter* owner, const fighter::HitData& hit, eng::Vec3 point, float amplitude = 0,
             float duration = 0);

// The centre of a fighter's body collider (its position without one).
eng::Vec3 BodyCentre(const fighter::BaseCharacter* f);

// The flash of a fighter vanishing or appearing at a point.
void Flash(fighter::BaseCharacter* owner, eng::Vec3 point);

}  // namespace control
}  // namespace skills
