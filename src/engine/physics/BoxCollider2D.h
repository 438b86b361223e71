#pragma once
#include "engine/physics/Collider2D.h"

namespace eng {

// A rectangle of the given local size around the offset.
class BoxCollider2D : public Collider2D {
public:
    Vec2 Size() const { return mSize; }
    void SetSize(Vec2 v) {
        mSize = v;
        ShapeChanged();
    }

protected:
    void BuildShape(const Mat4& world, physics::WorldShape& out) const override;

private:
    Vec2 mSize{1, 1};
};

}  // namespace eng
