#include "battle/MapInfo.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace battle {

namespace {

// Floor and ceiling are this much wider than the arena and this thick.
constexpr float kSlabOverhang = 1000;
constexpr float kSlabThickness = 100;

eng::BoxCollider2D* MakeSlab(eng::SceneObject* parent, const char* name, float y, float width, int layer) {
    eng::SceneObject* o = parent->CreateChild(name);
    o->GetTransform().SetLocalPosition({0, y, 0});
    if (layer >= 0) o->SetLayer(layer);
    auto* box = o->Add<eng::BoxCollider2D>();
    box->SetSize({width, kSlabThickness});
    return box;
}

}  // namespace

MapBox MapInfo::BoundOf(float l, float r, float s, float g) {
    return {{(l + r) * 0.5f, (s + g) * 0.5f, 0}, {r - l, s - g, 1}};
}

float MapInfo::SpriteBottom(const eng::SpriteRenderer& sprite) {
    const eng::Mat4& m = sprite.GetTransform().LocalToWorld();
    eng::Vec2 h = sprite.size * 0.5f;
    float lowest = INFINITY;
    for (eng::Vec2 c : {eng::Vec2{-h.x, -h.y}, eng::Vec2{h.x, -h.y}, eng::Vec2{h.x, h.y}, eng::Vec2{-h.x, h.y}}) {
        eng::Vec2 p = c + sprite.pivot;
        lowest = std::min(lowest, m.MultiplyPoint({p.x, p.y, 0}).y);
    }
    return lowest;
}

void MapInfo::OnStart() {
    BuildColliders();
    ComputeBound();
}

void MapInfo::BuildColliders() {
    int mapLayer = eng::Layers::NameToLayer("MAP");
    if (mapLayer < 0) mapLayer = eng::Layers::Register("MAP");
    eng::SceneObject* holder = Owner().CreateChild("MapCollider");
    holder->GetTransform().SetLocalPosition({0, 0, 0});
    float width = right - left + kSlabOverhang;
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
    mMapBound.size.y += d;
    mMapBound.center.y -= d * 0.5f;
}

}  // namespace battle
