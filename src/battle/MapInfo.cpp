/*
 * Surrounds an arena with box colliders and works out the box that bounds it. OnStart puts a fixed
 * floor and ceiling under this component's owner, hangs two side walls under the battle camera,
 * then computes mMapBound. OnLateFrame moves the walls and limits them by mMapBound, so a bound
 * set later through SetMapBound takes effect at the next late frame. If no camera is found at the
 * start, no walls are made and the later updates do nothing.
 */
#include "battle/MapInfo.h"

#include "battle/BattleCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace battle {

namespace {

// Floor and ceiling are this much wider than the arena and this thick.
constexpr float kSlabOverhang = 1000;
constexpr float kSlabThickness = 100;

// y is the slab's centre, so callers shift it by half the thickness to bring a face onto the
// wanted line.
eng::BoxCollider2D* MakeSlab(eng::SceneObject* parent, const char* name, float y, float width, int layer) {
    eng::SceneObject* o = parent->CreateChild(name);
    o->GetTransform().SetLocalPosition({0, y, 0});
    if (layer >= 0) o->SetLayer(layer);
    auto* box = o->Add<eng::BoxCollider2D>();
    box->SetSize({width, kSlabThickness});
    return box;
}

}  // namespace

// With l = -350, r = 350, s = 220 and g = 0 the centre is (0, 110) and the size 700 by 220.
MapBox MapInfo::BoundOf(float l, float r, float s, float g) {
    return {{(l + r) * 0.5f, (s + g) * 0.5f, 0}, {r - l, s - g, 1}};
}

float MapInfo::SpriteBottom(const eng::SpriteRenderer& sprite) {
    const eng::Mat4& m = sprite.GetTransform().LocalToWorld();
    eng::Vec2 h = sprite.size * 0.5f;
    float lowest = INFINITY;
    // Rotation or a negative scale can make any corner the lowest, so all four go through the
    // matrix.
    for (eng::Vec2 c : {eng::Vec2{-h.x, -h.y}, eng::Vec2{h.x, -h.y}, eng::Vec2{h.x, h.y}, eng::Vec2{-h.x, h.y}}) {
        eng::Vec2 p = c + sprite.pivot;
        lowest = std::min(lowest, m.MultiplyPoint({p.x, p.y, 0}).y);
    }
    return lowest;
}

void MapInfo::OnStart() {
    BuildColliders();
    BuildWalls();
    // Must come before UpdateWalls, which clamps the walls to mMapBound.
    ComputeBound();
    UpdateWalls();
}

void MapInfo::OnLateFrame() { UpdateWalls(); }

void MapInfo::BuildWalls() {
    BattleCamera* cam = BattleCamera::IsInstanceValid() ? BattleCamera::I() : eng::FindFirstActive<BattleCamera>();
    if (!cam) return;
    mCamera = cam;
    int wallLayer = eng::Layers::NameToLayer("WALL");
    if (wallLayer < 0) wallLayer = eng::Layers::Register("WALL");
    const eng::Vec2 size{kWallWidth, sky - ground + 500};
    const float y = (ground + sky) * 0.5f;
    for (int side = 0; side < 2; ++side) {
        eng::SceneObject* o = cam->Owner().CreateChild(side == 0 ? "left" : "right");
        o->SetLayer(wallLayer);
        o->GetTransform().SetLocalPosition({side == 0 ? cam->GetLeft() - kWallWidth / 2 + LeftRightOffset
                                                      : cam->GetRight() + kWallWidth / 2 - LeftRightOffset,
                                            y, 0});
        auto* box = o->Add<eng::BoxCollider2D>();
        box->SetSize(size);
        (side == 0 ? mLeft : mRight) = box;
    }
}

void MapInfo::UpdateWalls() {
    const BattleCamera* cam = mCamera.Get();
    if (!cam) return;
    const float y = (ground + sky) * 0.5f;
    const float boundLeft = mMapBound.Min().x, boundRight = mMapBound.Max().x;
    if (eng::BoxCollider2D* w = mLeft.Get()) {
        eng::Transform& t = w->GetTransform();
        t.SetLocalPosition({cam->GetLeft() - kWallWidth / 2 + LeftRightOffset, y, 0});
        eng::Vec3 p = t.Position();
        // The local position follows the view and the clamp then works in world space. With the
        // bound's left end at -350 the centre stops at -350 - 500 + 5 = -845, which keeps the
        // inner face at -345 or further right.
        p.x = std::max(p.x, boundLeft - kWallWidth / 2 + LeftRightOffset);
        t.SetPosition(p);
    }
    if (eng::BoxCollider2D* w = mRight.Get()) {
        eng::Transform& t = w->GetTransform();
        t.SetLocalPosition({cam->GetRight() + kWallWidth / 2 - LeftRightOffset, y, 0});
        eng::Vec3 p = t.Position();
        p.x = std::min(p.x, boundRight + kWallWidth / 2 - LeftRightOffset);
        t.SetPosition(p);
    }
}

void MapInfo::BuildColliders() {
    int mapLayer = eng::Layers::NameToLayer("MAP");
    if (mapLayer < 0) mapLayer = eng::Layers::Register("MAP");
    eng::SceneObject* holder = Owner().CreateChild("MapCollider");
    holder->GetTransform().SetLocalPosition({0, 0, 0});
    float width = right - left + kSlabOverhang;
    // Half the thickness puts the top face exactly on the ground line: for ground 0 the centre is
    // at -50.
    mBot = MakeSlab(holder, "bottom", ground - kSlabThickness * 0.5f, width, mapLayer);
    mTop = MakeSlab(holder, "top", sky + kSlabThickness * 0.5f, width, mapLayer);
}

void MapInfo::ComputeBound() {
    mMapBound = BoundOf(left, right, sky, ground);
    eng::SpriteRenderer* picture = MapGround ? MapGround->Get<eng::SpriteRenderer>() : nullptr;
    if (!picture) {
        if (MapGround) eng::Log::Warn("MapInfo: the ground picture of '{}' has no sprite", Owner().Name());
        return;
    }
    float d = std::fabs(ground - SpriteBottom(*picture));
    // Growing by d while the centre drops by d / 2 leaves the top edge in place. With ground 0,
    // sky 220 and a picture ending at -40, the height becomes 260, the centre 90, and the box
    // spans -40 to 220.
    mMapBound.size.y += d;
    mMapBound.center.y -= d * 0.5f;
}

}  // namespace battle
