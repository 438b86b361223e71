#pragma once
// Destroys its object when the first animation of the rig on that object completes, on any track.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"

namespace eng {
class AnimationState;
class Rig;
}  // namespace eng

namespace framework {

class SkeletonAutoDestroy : public eng::Component {
public:
    void OnStart() override;
    void OnDestroyed() override;

private:
    eng::Ref<eng::Rig> mRig;
    eng::AnimationState* mState = nullptr;
    eng::Connection mConnection = 0;
    bool mFired = false;
};

}  // namespace framework
