#pragma once
// Drifts its object across the arena from -x to +x of a target point, at its own height, and
// starts over from -x when it gets to the end.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace skills {

class MovingCloud : public eng::Component {
public:
    // Its x sets both ends of the path: from -x to +x.
    eng::Ref<eng::SceneObject> TargetPoint;
    // Seconds for one crossing.
    float MovingTime = 10;

    void OnStart() override;
    void OnFrame() override;

    eng::Vec3 StartPos() const { return mStartPos; }
    eng::Vec3 TargetPos() const { return mTargetPos; }
    float TotalDistance() const { return mTotalDistance; }
    // Fraction of the path covered, 0 to 1 (above 1 before the first update of a cloud placed
    // beyond the far end).
    float CurrentTime() const { return mCurrentTime; }

private:
    eng::Vec3 mStartPos;
    eng::Vec3 mTargetPos;
    float mTotalDistance = 0;
    float mCurrentTime = 0;
};

}  // namespace skills
