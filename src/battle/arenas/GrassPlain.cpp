#include "battle/arenas/ArenaKit.h"
#include "battle/arenas/Arenas.h"

namespace battle::arena {

void BuildGrassPlain(SceneObject& root) {
    MapInfo* map = SetupMap(root, -360, 360, 200, 0, 48);
    SceneObject* ground = root.CreateChild("Ground");
    ground->GetTransform().SetLocalPosition({0, -14, 0});
    auto* base = ground->Add<SpriteRenderer>();
    base->SetShape(Shape::Box, {1000, 52});
    base->sortingOrder = order::Floor;
    map->MapGround = ground;
}

}  // namespace battle::arena
