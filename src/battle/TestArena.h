#pragma once
// A plain arena for tests and the fighter preview: a floor on "MAP" named "bottom", walls on
// "WALL" named "left" (at the left edge, met moving left) and "right", drawn as simple shapes.
namespace eng {
class SceneObject;
}

namespace battle {

struct TestArena {
    // The floor's top is at y = floorY; the walls' inner faces at -halfWidth and +halfWidth.
    static eng::SceneObject* Build(float halfWidth = 150, float floorY = 0);
};

}  // namespace battle
