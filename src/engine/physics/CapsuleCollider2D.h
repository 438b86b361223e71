#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

// An upright capsule fitting the local box `size` around the offset: its radius is half the
// scaled width, its straight part the rest of the scaled height (none when wider than tall).
class CapsuleCollider2D : public Collider2D {
public:
    Vec2 Size() const { return mSize; }
    void SetSize(Vec2 v) {
        mSize = v;
        ShapeChanged();
    }

protected:
    void BuildShape(const Mat4& world, physics::WorldShape& out) const override;

private:
    Vec2 mSize{0.5f, 1};
};

}  // namespace eng
