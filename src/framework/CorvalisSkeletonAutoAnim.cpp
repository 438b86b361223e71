/*
 * Runs the list as one routine that sets an entry on the rig, waits, and goes on to the next.
 * OnStart marks the component ready and starts the routine; OnEnable does nothing before that, so
 * the first enabling does not start the list early.
 */
#include "framework/CorvalisSkeletonAutoAnim.h"

#include "engine/core/SceneObject.h"
#include "engine/skeleton/Rig.h"

namespace framework {

void CorvalisSkeletonAutoAnim::OnAwake() { mAnimationPlayer = Owner().Get<eng::Rig>(); }

void CorvalisSkeletonAutoAnim::SetAnimationPlayer(eng::Rig* player) { mAnimationPlayer = player; }

void CorvalisSkeletonAutoAnim::OnStart() {
    mIsInit = true;
    Restart();
}

void CorvalisSkeletonAutoAnim::OnEnable() {
    if (mIsInit) Restart();
}

void CorvalisSkeletonAutoAnim::Restart() {
    // The old routine is stopped first, or two of them would set track 0 in turn.
    StopRoutine(mSequence);
    mSequence = StartRoutine(CRPlaySequence());
}

eng::Routine CorvalisSkeletonAutoAnim::CRPlaySequence() {
    for (size_t i = 0; i < AnimFlowData.size(); ++i) {
        // Copied, because the list may change while the routine waits.
        const AutoAnimInfo info = AnimFlowData[i];
        // Looked up for each entry, since the rig can be swapped or destroyed during a wait.
        eng::Rig* rig = mAnimationPlayer.Get();
        if (!rig || !rig->State()) co_return;
        if (info.name.empty())
            rig->State()->SetEmptyAnimation(0, 0);
        else
            rig->SetAnimation(0, info.name, info.loop);
        if (info.duration > 0) {
            co_await eng::WaitSeconds{info.duration};
        } else if (!info.loop) {
            // An empty or unknown name has no length (-1): go on at once.
            float length = rig->AnimationDuration(info.name);
            if (length > 0) co_await eng::WaitSeconds{length};
        }
    }
}

}  // namespace framework
