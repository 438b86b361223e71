/*
 * Listens on the rig's animation state from start until destruction, with a flag so that only the
 * first completion requests the destroy.
 */
#include "framework/SkeletonAutoDestroy.h"

#include "engine/core/SceneObject.h"
#include "engine/skeleton/Rig.h"

namespace framework {

void SkeletonAutoDestroy::OnStart() {
    mRig = Owner().Get<eng::Rig>();
    eng::Rig* rig = mRig.Get();
    if (!rig || !rig->State()) return;
    mState = rig->State();
    mConnection = mState->OnComplete.Connect([this](eng::TrackEntry&) {
        if (mFired) return;
        mFired = true;
        eng::Destroy(&Owner());
    });
}

void SkeletonAutoDestroy::OnDestroyed() {
    eng::Rig* rig = mRig.Get();
    // Disconnects only while the rig still holds the same state, since mState is a raw pointer.
    if (rig && mState && rig->State() == mState) mState->OnComplete.Disconnect(mConnection);
    mState = nullptr;
}

}  // namespace framework
