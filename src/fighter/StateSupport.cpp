/*
 * Gives the fighter states null-tolerant shortcuts to physics, rigs, the ghost trail, the effect
 * spawner and the camera. Most helpers do nothing when the part they need is absent, so states can
 * call them without checking first.
 */
#include "fighter/StateSupport.h"

#include "engine/core/Runtime.h"
#include "engine/skeleton/Rig.h"
#include "fighter/BaseCharacter.h"
#include "fighter/Fight.h"
#include "fighter/FighterPhysicController.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "fighter/SkillObject.h"
#include "fighter/FighterEffectSpam.h"
#include "fighter/GhostEffectSkeleton.h"

namespace fighter::states {

// Pick indexes an array of N entries with RandomInt(0, N), so max has to stay exclusive for
// integers.
int RandomInt(int min, int max) { return eng::Runtime::Current().rng.Range(min, max); }
float RandomFloat(float min, float max) { return eng::Runtime::Current().rng.Range(min, max); }

bool Grounded(const BaseCharacter& f) { return f.physicHandler && f.physicHandler->IsGrounded(); }

bool Rising(const FighterPhysicController& m) { return m.OnAirMovement().y > 0; }

void MoveBy(BaseCharacter& f, eng::Vec2 v) {
    if (auto* m = f.physicHandler.Get()) m->Move(v);
}

eng::Vec2 AwayFromOpponent(const BaseCharacter& f) { return -f.GetOpDirection(); }

void EmptyTrack0(BaseCharacter& f) {
    auto empty = [](framework::CorvalisBaseAnimator* a) {
        // Animators that are not skeleton-based, and rigs without an animation state yet, are
        // skipped.
        auto* s = dynamic_cast<framework::CorvalisSkeletonAnimator*>(a);
        eng::Rig* rig = s ? s->SkeletionAni() : nullptr;
        if (rig && rig->State()) rig->State()->SetEmptyAnimation(0, 0);
    };
    empty(f.animator.Get());
    for (auto& e : f.animatorEffects) empty(e.Get());
}

void RunGhost(BaseCharacter& f) {
    if (auto* g = f.ghostEffect.Get())
        if (const CharacterInfo* d = f.currentPowerData()) g->RunGhostFx(d->ghostColor);
}

void StopGhost(BaseCharacter& f) {
    if (auto* g = f.ghostEffect.Get()) g->StopGhostFx();
}

void GhostOrder(BaseCharacter& f, int order) {
    if (auto* g = f.ghostEffect.Get()) g->SetSprSortingOrder(order);
}

void Announce(BaseCharacter& f, const std::string& prefab) {
    if (!prefab.empty() && f.effectSpam) f.effectSpam->AddNewPrefab(prefab, 1, 10);
}

void LandingSound(BaseCharacter& f) {
    // The flag is cleared even when there is no spawner, so one jump gives at most one landing
    // effect.
    if (!f.IsSpawnJumpFX()) return;
    if (f.effectSpam) f.effectSpam->SpawnJumpFX();
    f.IsSpawnJumpFX(false);
}

SkillObject* SpawnAt(BaseCharacter& f, const std::string& prefab, eng::Vec3 offset, eng::Vec3 dir,
                           eng::Transform** out) {
    // On this early return *out is left untouched, so callers should initialise it.
    if (prefab.empty() || !f.effectSpam) return nullptr;
    eng::Transform* t = f.effectSpam->SpawnPrefab(prefab);
    // Handed out before the component lookup: a template without a SkillObject returns null but
    // still gives its transform.
    if (out) *out = t;
    if (!t) return nullptr;
    t->SetPosition(f.CalculatorSpawnPosition(offset));
    SkillObject::FaceAlong(*t, dir);
    return t->Object().Get<SkillObject>();
}

void Shake() {
    // Outside a fight there is no camera to shake.
    if (Fight* fight = Fight::Current()) fight->ShakeCamera(0.7f, 0.3f);
}

}  // namespace fighter::states
