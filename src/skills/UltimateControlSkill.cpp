#include "skills/UltimateControlSkill.h"

#include "fighter/BaseCharacter.h"
#include "framework/CorvalisSkeletonAnimator.h"

namespace skills {

void UltimateControlSkill::StartSkill(fighter::BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    const core::SoundIndex sound = CheckStateManager.CheckSoundAndHitData.startSound;
    if (ownerCharacter && sound != core::SoundIndex::None) ownerCharacter->PlaySound(sound);

    SetOriginalVariable();
    SetOriginalVariableTimeDelta();
    SetOriginalVariable(CheckStateManager, ControlStates, cacheAnimPhaseIndex, cacheBulletIndex);

    mSequenceRunning = ownerCharacter && !ControlStates.empty();
    if (!mSequenceRunning) return;
    StartPhases();
}

void UltimateControlSkill::OnFrame() {
    // Without a playing sequence there is nothing to drive: a warm-up copy must not undo a
    // freeze or a pause on its owner's rig.
    if (!mSequenceRunning || !owner) return;
    KeepOwnerAnimationRunning();
    UpdatePhases();
}

void UltimateControlSkill::KeepOwnerAnimationRunning() {
    framework::CorvalisBaseAnimator* anim = skeletonAnim ? skeletonAnim.Get() : owner->Animator();
    auto* skeleton = dynamic_cast<framework::CorvalisSkeletonAnimator*>(anim);
    eng::Rig* rig = skeleton ? skeleton->SkeletionAni() : nullptr;
    if (rig && rig->timeScale <= 0) skeleton->SetTimeScale(1);
}

}  // namespace skills
