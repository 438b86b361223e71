#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

// An upright capsule fitting the local box `size` around the offset: its radius is half the
// scaled width, its straight part the rest of the scaled height (none when wider than tall).
class CapsuleCollider2D : public Collider2D {
public:
    Vec2 size{0.5f, 1};

protected:
    void BuildShape(const Mat4& world, physics::WorldShape& out) const override;
    void ShapeKey(float out[4]) const override { out[0] = size.x, out[1] = size.y, out[2] = out[3] = 0; }
};

}  // namespace eng
