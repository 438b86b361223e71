#include "skills/MovingForgeGround.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera2D.h"

namespace skills {

void MovingForgeGround::OnAwake() { mOriginPos = GetTransform().Position(); }

void MovingForgeGround::OnLateFrame() {
    if (!mTarget) {
        // The frame that finds the camera leaves the layer at rest.
        if (eng::Camera2D* cam = eng::Camera2D::Main()) mTarget = &cam->Owner();
        return;
    }
    eng::Vec3 cam = mTarget->GetTransform().Position();
    GetTransform().SetPosition(mOriginPos + eng::Vec3::Scale(cam - CenterPos, MovingPercent));
}

}  // namespace skills
