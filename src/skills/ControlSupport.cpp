/*
 * Stateless helpers that the move controllers call during their run. Spawned objects that must be
 * removed go into a list the caller owns: SpawnRecord fills it and DestroyKept empties it.
 * Fighters are passed as pointers that may be null, and a helper without one does nothing or
 * returns a neutral value, so controllers can call them after a fighter is gone.
 */
#include "skills/ControlSupport.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/SharedName.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera2D.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BasicState.h"
#include "fighter/Fight.h"
#include "fighter/HitData.h"
#include "fighter/ReloadParams.h"
#include "skills/BaseSkill.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/SpawnPrefabsHitFX.h"

namespace skills::control {

using fighter::BaseCharacter;
using fighter::StateID;

namespace {
// How close to the visible edge a rush counts as having run off the screen.
constexpr float kScreenBoundMargin = 20;
// A shared name, so that each flash does not build the path anew.
const eng::SharedName kFlashTemplate = "Effects/CounterFlash";
}  // namespace

void SetBodyCollider(BaseCharacter* f, bool on) {
    if (!f) return;
    // SetEnabled is called only on a real change, so a controller may repeat this each frame.
    if (eng::Collider2D* c = f->bodyCollider.Get(); c && c->Enabled() != on) c->SetEnabled(on);
}

bool InHitState(const BaseCharacter* f) {
    if (!f) return false;
    const StateID id = f->stateID();
    return id == StateID::HitNormalStateID || id == StateID::HitHardStateID;
}

void SendEnd(BaseCharacter* owner, int32_t skillId, bool missed, bool onlyInUltimate) {
    if (!owner || !owner->currentState) return;
    if (onlyInUltimate && owner->stateID() != StateID::UltimateSkillStateID) return;
    // The message lives on this stack frame, so the receiving state must read it during
    // ReloadState and not keep the pointer.
    fighter::SuperSkillReloadParam end(skillId, true, false, missed);
    owner->currentState->ReloadState(&end);
}

// The running fight is asked first, and the main camera only when the fight has no answer. A
// camera at x 100 with half width 400 gives -300 and 500. On false, the two values mean nothing.
bool ViewEdges(float& left, float& right) {
    if (const fighter::Fight* fight = fighter::Fight::Current(); fight && fight->ViewEdges(left, right)) return true;
    if (eng::Camera2D* main = eng::Camera2D::Main()) {
        const float x = main->GetTransform().Position().x;
        left = x - main->HalfWidth();
        right = x + main->HalfWidth();
        return true;
    }
    return false;
}

bool PastScreenBound(float x, float direction) {
    float left = 0, right = 0;
    if (!ViewEdges(left, right)) return false;
    // With the right edge at 500 the bound lies at 480: x 481 is past it, 480 is not. A direction
    // of 0 runs towards no edge and gives false.
    if (direction > 0) return x > right - kScreenBoundMargin;
    if (direction < 0) return x < left + kScreenBoundMargin;
    return false;
}

// Places and turns the object but does not start a skill on it; the caller can reach that through
// SkillOf.
eng::Transform* SpawnRecord(BaseCharacter* owner, const fighter::Projectile& record, eng::Vec3 dir,
                            std::vector<eng::Ref<eng::SceneObject>>& kept) {
    if (!owner || !owner->effectSpam || record.prefab.empty()) return nullptr;
    eng::Transform* t = owner->effectSpam->SpawnPrefab(record.prefab);
    if (!t) return nullptr;
    t->SetPosition(owner->CalculatorSpawnPosition(record.offset));
    BaseSkill::FaceAlong(*t, dir);
    if (!record.isAutoDestroy) kept.emplace_back(&t->Object());
    return t;
}

BaseSkill* SkillOf(eng::Transform* t) { return t ? t->Object().Get<BaseSkill>() : nullptr; }

void DestroyKept(BaseCharacter* owner, std::vector<eng::Ref<eng::SceneObject>>& kept) {
    for (auto& o : kept) {
        eng::SceneObject* obj = o.Get();
        // An object may have gone by itself since it was spawned, or be about to go, so it must
        // not be removed twice.
        if (!obj || obj->DestroyRequested()) continue;
        if (owner && owner->effectSpam) owner->effectSpam->DespawnPrefab(obj);
        else eng::Destroy(obj);
    }
    // Emptying the list makes a second call harmless.
    kept.clear();
}

void ShowHit(BaseCharacter* owner, const fighter::HitData& hit, eng::Vec3 point, float amplitude, float duration) {
    if (!owner) return;
    SpawnPrefabsHitFX::SpawnHitFXAt(owner, hit, {point.x, point.y}, amplitude, duration, hit.hitSound, false, true,
                                    true);
}

eng::Vec3 BodyCentre(const BaseCharacter* f) {
    if (!f) return {};
    if (const eng::Collider2D* c = f->bodyCollider.Get()) {
        // The collider's centre comes with z 0, while the fallback keeps the z of the transform.
        const eng::Vec2 p = c->Bounds().center;
        return {p.x, p.y, 0};
    }
    return f->GetTransform().Position();
}

void Flash(BaseCharacter* owner, eng::Vec3 point) {
    if (!owner || !owner->effectSpam) return;
    if (eng::Transform* t = owner->effectSpam->SpawnPrefab(kFlashTemplate)) t->SetPosition(point);
}

}  // namespace skills::control
