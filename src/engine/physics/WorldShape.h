#pragma once
// A collider's or a query's shape in world coordinates, ready for the analytic ray tests and for
// Box2D's distance and shape-cast routines. Engine internal.
#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include "engine/core/Math.h"
#include "engine/core/SmallBlocks.h"
#include "engine/physics/Bounds2D.h"

namespace eng::physics {

// Each collider caches one (shots and effects with colliders come and go): recycled memory.
struct WorldShape : eng::detail::RecycledBlocks {
    enum class Kind : uint8_t { Polygon, Circle, Capsule };
    Kind kind = Kind::Polygon;
    int count = 0;                        // polygon corners; 1 for a circle; 2 for a capsule segment
    b2Vec2 v[b2_maxPolygonVertices];      // counter-clockwise for polygons
    b2Vec2 n[b2_maxPolygonVertices];      // outward edge normals (polygons): n[i] for edge v[i] -> v[i+1]
    float radius = 0;
    Bounds2D bounds;

    b2DistanceProxy Proxy() const {
        b2DistanceProxy p;
        p.Set(v, count, radius);
        return p;
    }
    // Fills normals and bounds; polygons are reordered counter-clockwise when given clockwise.
    void Finish();

    static WorldShape Box(Vec2 center, Vec2 size, float angleDeg);
    static WorldShape Circle(Vec2 center, float radius);
    static WorldShape Point(Vec2 p) { return Circle(p, 0); }
};

// Nearest entry of the ray origin + t * dir (dir of unit length), 0 <= t <= maxT, into the shape.
// A ray that starts inside reports t = 0 and the normal -dir.
struct RayResult {
    float t = 0;
    Vec2 normal;
};
bool RayShape(const WorldShape& s, Vec2 origin, Vec2 dir, float maxT, RayResult& out);
// Whether the point lies in the shape (touching counts within the skin).
bool PointInShape(const WorldShape& s, Vec2 p, float skin);
// Distance between two shapes (0 when they overlap).
float ShapeDistance(const WorldShape& a, const WorldShape& b);

}  // namespace eng::physics
