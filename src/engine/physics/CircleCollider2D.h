#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

// A circle around the offset; the world radius is radius x max(|scale x|, |scale y|).
class CircleCollider2D : public Collider2D {
public:
    float Radius() const { return mRadius; }
    void SetRadius(float v) {
        mRadius = v;
        ShapeChanged();
    }

protected:
    void BuildShape(const Mat4& world, physics::WorldShape& out) const override;

private:
    float mRadius = 0.5f;
};

}  // namespace eng
