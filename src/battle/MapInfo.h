#pragma once
// The component at the root of every arena: the arena's extent, the two spawn points, the ground
// picture, and the invisible floor, ceiling and side walls that keep the fighters inside. The
// walls hang under the battle camera and travel with it, yet never beyond the arena's ends.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/BoxCollider2D.h"

namespace eng {
class SceneObject;
class SpriteRenderer;
}  // namespace eng

namespace battle {

class BattleCamera;

// An axis-aligned box in world space (centre and size).
struct MapBox {
    eng::Vec3 center;
    eng::Vec3 size;

    eng::Vec3 Min() const { return center - size * 0.5f; }
    eng::Vec3 Max() const { return center + size * 0.5f; }
    eng::Vec3 Extents() const { return size * 0.5f; }
};

class MapInfo : public eng::Component {
public:
    // The walls' inner faces stand this far inside the view's edges.
    static constexpr float LeftRightOffset = 5;
    static constexpr float kWallWidth = 1000;

    // World x of the arena's ends, world y of its top and of its floor line.
    float left = -350;
    float right = 350;
    float sky = 220;
    float ground = 0;
    // Where the computer's and the player's fighters are placed.
    eng::Ref<eng::SceneObject> p2SpawmPoint;
    eng::Ref<eng::SceneObject> p1SpawmPoint;
    // The ground picture (a sprite renderer); its lower edge extends the bound downwards.
    eng::Ref<eng::SceneObject> MapGround;

    // The arena's bound, computed when the arena starts.
    const MapBox& MapBound() const { return mMapBound; }
    void SetMapBound(const MapBox& b) { mMapBound = b; }

    eng::BoxCollider2D* botCollider() const { return mBot.Get(); }
    void SetBotCollider(eng::BoxCollider2D* c) { mBot = c; }
    eng::BoxCollider2D* topCollider() const { return mTop.Get(); }
    void SetTopCollider(eng::BoxCollider2D* c) { mTop = c; }
    // The side walls "left"/"right" under the battle camera; empty without a battle camera.
    eng::BoxCollider2D* leftCollider() const { return mLeft.Get(); }
    void SetLeftCollider(eng::BoxCollider2D* c) { mLeft = c; }
    eng::BoxCollider2D* rightCollider() const { return mRight.Get(); }
    void SetRightCollider(eng::BoxCollider2D* c) { mRight = c; }

    // Builds the floor and the ceiling under "MapCollider", the walls under the battle camera and
    // computes the bound; runs once, on the arena's first frame (after the camera's Init).
    void OnStart() override;
    // Keeps the walls at the view's edges, clamped to the arena bound.
    void OnLateFrame() override;

    // The bound of left/right/sky/ground alone: centred on the arena, (right - left) wide and
    // (sky - ground) tall.
    static MapBox BoundOf(float left, float right, float sky, float ground);
    // The world-space lowest y of a sprite's picture (its rectangle through the object's
    // transform, rotation and scale included).
    static float SpriteBottom(const eng::SpriteRenderer& sprite);

private:
    void BuildColliders();
    void BuildWalls();
    void UpdateWalls();
    void ComputeBound();

    MapBox mMapBound;
    eng::Ref<eng::BoxCollider2D> mBot, mTop, mLeft, mRight;
    eng::Ref<BattleCamera> mCamera;
};

}  // namespace battle
