/*
 * Two things lead to removal: the fallback timer, armed once by whichever of StartSkill and
 * OnStart comes first, and the end of the animation started by PlayAnim. StartSkill only
 * subscribes to the owner's hub; the record published there later picks the animation, or says
 * there is none and removes the object at once.
 */
#include "skills/AutoDestroyFXSkeleton.h"

#include "engine/core/SceneObject.h"
#include "fighter/BaseCharacter.h"
#include "framework/CorvalisBaseAnimator.h"

namespace skills {

void AutoDestroyFXSkeleton::OnAwake() {
    SkillVariable::OnAwake();
    if (!skeletonAnim) skeletonAnim = Owner().GetInChildren<framework::CorvalisBaseAnimator>(true);
}

void AutoDestroyFXSkeleton::ArmFallback() {
    if (mFallbackArmed || fallbackLifeTime <= 0) return;
    mFallbackArmed = true;
    DespawnAfter(fallbackLifeTime);
}

// An effect nobody started still goes away.
void AutoDestroyFXSkeleton::OnStart() { ArmFallback(); }

void AutoDestroyFXSkeleton::StartSkill(fighter::BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    ArmFallback();
    // Clearing isStartRun below keeps a second StartSkill from subscribing again.
    if (CheckStateManager.CheckBasicState.isStartRun && ownerCharacter) {
        ownerCharacter->CheckOwnerEvent.eventUpdateNameAnim.Subscribe(
            this, [this](const UltimateCheckNameAnim& r) { PlayAnim(r); });
        CheckStateManager.CheckBasicState.isStartRun = false;
    }
}

void AutoDestroyFXSkeleton::PlayAnim(const UltimateCheckNameAnim& record) {
    nothingFx = record.isNotthingFx;
    if (nothingFx) {
        Despawn();
        return;
    }
    framework::CorvalisBaseAnimator* anim = skeletonAnim.Get();
    if (!anim || record.nameAnim.empty()) return;  // the fallback lifetime ends it
    anim->Play(record.nameAnim, record.isLoop, true);
    // One connection serves all later records, so a second record does not make OnComplete run
    // twice per completion.
    if (!mCompleteConnection)
        mCompleteConnection = anim->onAnimCompleteCallback.Connect([this](const std::string& e) { OnComplete(e); });
}

void AutoDestroyFXSkeleton::OnComplete(const std::string& /*trackEntry*/) { Despawn(); }

void AutoDestroyFXSkeleton::OnDestroyed() {
    // The callback captures this, so it must be off the animator before the object goes.
    if (mCompleteConnection)
        if (framework::CorvalisBaseAnimator* anim = skeletonAnim.Get())
            anim->onAnimCompleteCallback.Disconnect(mCompleteConnection);
    mCompleteConnection = 0;
    SkillVariable::OnDestroyed();
}

}  // namespace skills
