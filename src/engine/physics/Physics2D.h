#pragma once
// 2D queries over the colliders of the running engine.
//
// Rules shared by every query:
// - Only enabled colliders of objects active in the hierarchy take part, triggers included, and
//   only those whose object's layer bit is in `mask`. Shapes come from the transforms at the
//   moment of the query.
// - Ordering: the `...All` results, and the choice of the single result, go by distance, then by
//   the collider's creation order (Object::Id) when distances are equal.
// - Rays are inclusive by a skin of kSkin: a ray that ends exactly on a surface hits it. A ray
//   that starts inside a collider reports it at distance 0 with the origin as the point.
// - A cast with distance 0 (or no direction) is an overlap test: every overlapping collider is
//   reported at distance 0, with the centre of the intersection of both world bounds as the
//   point. A sweep that starts overlapping a collider reports it the same way.
// - distance may be kUnlimited. A negative distance is taken as 0.
// - The overloads that fill a caller's vector clear it first and allocate nothing once it has
//   grown to the needed size.
#include <limits>
#include <optional>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/physics/RaycastHit2D.h"

namespace eng {

class Collider2D;

class Physics2D {
public:
    static constexpr float kSkin = 1e-4f;
    static constexpr float kUnlimited = std::numeric_limits<float>::infinity();
    static constexpr int kAll = Layers::Everything;

    // ---- rays ----
    static std::optional<RaycastHit2D> Raycast(Vec2 origin, Vec2 direction, float distance = kUnlimited,
                                               int mask = kAll);
    static std::vector<RaycastHit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance = kUnlimited,
                                                int mask = kAll);
    static size_t RaycastAll(Vec2 origin, Vec2 direction, float distance, int mask, RaycastHits& out);

    // ---- boxes (size is the full width and height, angle about z in degrees) ----
    static std::optional<RaycastHit2D> BoxCast(Vec2 center, Vec2 size, float angleDeg, Vec2 direction,
                                               float distance = kUnlimited, int mask = kAll);
    static std::vector<RaycastHit2D> BoxCastAll(Vec2 center, Vec2 size, float angleDeg, Vec2 direction,
                                                float distance = kUnlimited, int mask = kAll);
    static size_t BoxCastAll(Vec2 center, Vec2 size, float angleDeg, Vec2 direction, float distance, int mask,
                             RaycastHits& out);

    // ---- circles ----
    static std::optional<RaycastHit2D> CircleCast(Vec2 center, float radius, Vec2 direction,
                                                  float distance = kUnlimited, int mask = kAll);
    static std::vector<RaycastHit2D> CircleCastAll(Vec2 center, float radius, Vec2 direction,
                                                   float distance = kUnlimited, int mask = kAll);
    static size_t CircleCastAll(Vec2 center, float radius, Vec2 direction, float distance, int mask,
                                RaycastHits& out);

    // ---- overlaps (touching counts; the single forms return the earliest created collider) ----
    static Collider2D* OverlapBox(Vec2 center, Vec2 size, float angleDeg, int mask = kAll);
    static size_t OverlapBoxAll(Vec2 center, Vec2 size, float angleDeg, int mask, std::vector<Collider2D*>& out);
    static Collider2D* OverlapCircle(Vec2 center, float radius, int mask = kAll);
    static size_t OverlapCircleAll(Vec2 center, float radius, int mask, std::vector<Collider2D*>& out);
    static Collider2D* OverlapPoint(Vec2 point, int mask = kAll);
    static size_t OverlapPointAll(Vec2 point, int mask, std::vector<Collider2D*>& out);

    // ---- the body world (Body2D) ----
    // Gravity of the bodies in arena units per second squared; (0, -1000) by default.
    static void SetGravity(Vec2 gravity);
    static Vec2 Gravity();
    // Colliders on these layers (floors and walls) are mirrored as static obstacles for the
    // bodies; nothing by default.
    static void SetObstacleLayers(int mask);
    static int ObstacleLayers();
    // Number of live colliders taking part in the queries.
    static size_t ColliderCount();
};

}  // namespace eng
