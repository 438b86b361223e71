#pragma once
#include <vector>

#include "engine/physics/Collider2D.h"

namespace eng {

// A convex polygon of 3 to 8 local points (around the offset), in either winding order. Extra
// points beyond 8 are dropped; fewer than 3 points make a shape that nothing hits.
class PolygonCollider2D : public Collider2D {
public:
    static constexpr int kMaxPoints = 8;  // Box2D's polygon limit (checked where Box2D is seen)
    void SetPoints(std::vector<Vec2> points);
    const std::vector<Vec2>& Points() const { return mPoints; }

protected:
    void BuildShape(const Mat4& world, physics::WorldShape& out) const override;

private:
    std::vector<Vec2> mPoints{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

}  // namespace eng
