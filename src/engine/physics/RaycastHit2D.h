#pragma once
// One result of a Physics2D ray, box or circle cast.
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Collider2D;
class Transform;

struct RaycastHit2D {
    Ref<Collider2D> collider;
    // Where the cast met the collider: on its surface for a sweep, the ray's origin for a ray that
    // starts inside, and the centre of the intersection of both world bounds for an overlap.
    Vec2 point;
    // Surface normal at the point, facing the caster; -direction for starts inside and overlaps.
    Vec2 normal;
    float distance = 0;
    // distance / the cast's length (0 for an unlimited or zero length).
    float fraction = 0;

    // The hit collider's transform (null when the collider is gone).
    Transform* GetTransform() const;
};

// The hits a query fills in; kept by the shots and blasts that ask every frame (recycled memory).
using RaycastHits = PooledVector<RaycastHit2D>;

}  // namespace eng
