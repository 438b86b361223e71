/*
 * Bobs its object on a sine of the real-time clock, with values that arrive by event. StartSkill
 * subscribes to two of the owner's events; the movement event stores its record, draws amplitude
 * and speed and lets OnFrame move the object.
 */
#include "skills/BirdMove.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "fighter/BaseCharacter.h"
#include "framework/CorvalisBaseAnimator.h"

namespace skills {

void BirdMove::StartSkill(fighter::BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    // Clearing isStartRun keeps a second start from subscribing again; without an owner it stays
    // set, so a later start can still subscribe.
    if (CheckStateManager.CheckBasicState.isStartRun && ownerCharacter) {
        auto& hub = ownerCharacter->CheckOwnerEvent;
        hub.eventSetValueBirdMove.Subscribe(this, [this](const UltimateCheckMoveModeBird& r) { UpdateValueState(r); });
        hub.eventUpdateNameAnim.Subscribe(this, [this](const UltimateCheckNameAnim& r) { UpdateNameAnim(r); });
        CheckStateManager.CheckBasicState.isStartRun = false;
    }
    CheckStateManager.CheckMove.isMove = false;
}

void BirdMove::UpdateValueState(const UltimateCheckMoveModeBird& record) {
    auto& bird = CheckStateManager.CheckMoveModeBird;
    bird = record;
    eng::Rng& rng = eng::Runtime::Current().rng;
    bird.amplitude = rng.Range(bird.MinMaxAmplitude.x, bird.MinMaxAmplitude.y);
    bird.verticalSpeed = rng.Range(bird.MinMaxVerticalSpeed.x, bird.MinMaxVerticalSpeed.y);
    CheckStateManager.CheckMove.isMove = true;
}

void BirdMove::UpdateNameAnim(const UltimateCheckNameAnim& /*record*/) {
    auto& anims = CheckStateManager.CheckNameAnims;
    framework::CorvalisBaseAnimator* anim = skeletonAnim.Get();
    // The index may be negative or past the list, so it is checked before it is used.
    if (!anim || anims.empty() || cacheAnimPhaseIndex < 0 || size_t(cacheAnimPhaseIndex) >= anims.size()) return;
    UltimateCheckNameAnim& a = anims[size_t(cacheAnimPhaseIndex)];
    anim->Play(a.nameAnim, a.isLoop, true);
    a.durationOfAnim = GetDurationOfAnim(a.nameAnim, anim);
}

void BirdMove::OnFrame() {
    if (!CheckStateManager.CheckMove.isMove) return;
    const auto& bird = CheckStateManager.CheckMoveModeBird;
    eng::Vec3 p = GetTransform().LocalPosition();
    // Sets y outright instead of adding to it, so nothing drifts: amplitude 10 around OriginPosY
    // 30 stays within 20 to 40.
    p.y = std::sin(float(eng::Time::RealTime()) * bird.verticalSpeed) * bird.amplitude + bird.OriginPosY;
    GetTransform().SetLocalPosition(p);
}

}  // namespace skills
