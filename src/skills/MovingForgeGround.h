#pragma once
// Moves a scenery layer by a fixed fraction of the camera's offset from a reference point, per
// axis: far layers follow the camera most of the way (fractions near 1), foreground layers move
// against it (negative fractions), which gives the arena its depth.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class SceneObject;
}

namespace skills {

class MovingForgeGround : public eng::Component {
public:
    // Fraction of the camera's offset followed on each axis.
    eng::Vec3 MovingPercent{0, 0, 0};
    // The camera position at which the layer sits at its rest place.
    eng::Vec3 CenterPos{0, 0, 0};

    void OnAwake() override;
    // After the camera has moved this frame.
    void OnLateFrame() override;

    eng::Vec3 OriginPos() const { return mOriginPos; }
    bool HasTarget() const { return bool(mTarget); }

private:
    // The main camera's object, looked up on first use.
    eng::Ref<eng::SceneObject> mTarget;
    eng::Vec3 mOriginPos;
};

}  // namespace skills
