#pragma once
// Scrolls the texture of its object's renderer sideways at a constant rate: drifting haze,
// snow or dust bands of the arena backgrounds.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class Renderer;
}

namespace skills {

class Parallax : public eng::Component {
public:
    // Texture units per second.
    float speed = 0.5f;
    // The texture offset; its x follows the game clock, its y is left alone.
    eng::Vec2 offset{0, 0};
    // The renderer on the same object, taken when it starts.
    eng::Ref<eng::Renderer> renderer;

    void OnStart() override;
    void OnFrame() override;
};

}  // namespace skills
