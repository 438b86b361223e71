#include "skills/MovingCloud.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace skills {

void MovingCloud::OnStart() {
    eng::Vec3 p = GetTransform().Position();
    float x = TargetPoint ? TargetPoint->GetTransform().Position().x : 0.0f;
    mTargetPos = {x, p.y, p.z};
    mStartPos = {-x, p.y, p.z};
    mTotalDistance = eng::Vec3::Distance(mStartPos, mTargetPos);
    // The cloud keeps its place on the path.
    mCurrentTime = mTotalDistance > 0 ? eng::Vec3::Distance(mStartPos, p) / mTotalDistance : 0.0f;
}

void MovingCloud::OnFrame() {
    // A path without length, or no crossing time, leaves the cloud where it is.
    if (mTotalDistance <= 0 || !(MovingTime > 0)) return;
    mCurrentTime = std::fmod(mCurrentTime + eng::Time::Delta() / MovingTime, 1.0f);
    if (mCurrentTime < 0) mCurrentTime += 1.0f;
    GetTransform().SetPosition(eng::Vec3::Lerp(mStartPos, mTargetPos, mCurrentTime));
}

}  // namespace skills
