#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

// A circle around the offset; the world radius is radius x max(|scale x|, |scale y|).
class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;

protected:
    void BuildShape(const Mat4& world, physics::WorldShape& out) const override;
    void ShapeKey(float out[4]) const override { out[0] = radius, out[1] = out[2] = out[3] = 0; }
};

}  // namespace eng
