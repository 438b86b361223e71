#pragma once
// The after-image component every fighter carries. The states switch it on and off; skeletal
// fighters draw no after-image through it (the ultimate steps use the rig's own ghost trail).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace fighter {

class GhostEffectSkeleton : public eng::Component {
public:
    static constexpr int DestroyFrame = 20;
    eng::Ref<eng::SceneObject> SkeletonObject;

    void RunGhostFx(eng::Color /*color*/) {}
    void StopGhostFx() { mIsActive = false; }
    void SetSprSortingOrder(int /*order*/) {}
    bool IsActive() const { return mIsActive; }

private:
    bool mIsActive = false;
    eng::Color mGhostColor;
    int32_t mFrameSpawm = 2;
};

}  // namespace fighter
