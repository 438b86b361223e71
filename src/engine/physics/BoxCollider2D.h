#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

// A rectangle of the given local size around the offset.
class BoxCollider2D : public Collider2D {
public:
    Vec2 size{1, 1};

protected:
    void BuildShape(const Mat4& world, physics::WorldShape& out) const override;
    void ShapeKey(float out[4]) const override { out[0] = size.x, out[1] = size.y, out[2] = out[3] = 0; }
};

}  // namespace eng
