/*
 * Assembles a small arena from three coloured boxes, each with a collider and a matching sprite,
 * under a new root that is returned to the caller.
 */
#include "battle/TestArena.h"

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"

namespace battle {

namespace {

// Registers the layer when the name is unknown, so the arena can be built before anything else has
// set up the layers.
int LayerOf(const char* name) {
    int l = eng::Layers::NameToLayer(name);
    return l >= 0 ? l : eng::Layers::Register(name);
}

// The collider and the sprite get the same size, so what is drawn is exactly what is hit.
eng::SceneObject* Block(eng::SceneObject* parent, const char* name, int layer, eng::Vec2 center, eng::Vec2 size,
                        eng::Color color) {
    eng::SceneObject* o = parent->CreateChild(name);
    o->SetLayer(layer);
    o->GetTransform().SetPosition({center.x, center.y, 0});
    o->Add<eng::BoxCollider2D>()->SetSize(size);
    auto* s = o->Add<eng::SpriteRenderer>();
    s->SetShape(eng::SpriteRenderer::Shape::Box, size);
    s->color = color;
    s->sortingOrder = -500;
    return o;
}

}  // namespace

eng::SceneObject* TestArena::Build(float halfWidth, float floorY) {
    const int map = LayerOf("MAP");
    const int wall = LayerOf("WALL");
    eng::SceneObject* root = eng::SceneObject::Create("TestArena");
    const float thick = 40;
    // The extra two thicknesses carry the floor under both walls: for halfWidth 150 it is 380 wide
    // and ends at the walls' outer faces, x = -190 and 190.
    Block(root, "bottom_floor", map, {0, floorY - thick / 2}, {2 * halfWidth + 2 * thick, thick},
          eng::Color::Hex(0x3b3550));
    // Centred 150 above the floor line and 300 tall, so the wall stands on the floor. Its centre x
    // is -170 for halfWidth 150, which puts the inner face at -150.
    Block(root, "left_wall", wall, {-halfWidth - thick / 2, floorY + 150}, {thick, 300}, eng::Color::Hex(0x2a2540));
    Block(root, "right_wall", wall, {halfWidth + thick / 2, floorY + 150}, {thick, 300}, eng::Color::Hex(0x2a2540));
    return root;
}

}  // namespace battle
