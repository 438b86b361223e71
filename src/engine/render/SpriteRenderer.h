#pragma once
// Draws a generated shape or texture centred on its object: vector shapes (box, circle,
// capsule; with outline and shading) or textured quads (glows, soft circles, rings, sparks,
// gradients, or a texture registered by name with Textures::Register). Final colour =
// color x material "_Color" x material "_EmisColor". The material's texture offset and scale
// move and scale the texture coordinates of textured shapes; across x the texture repeats (a
// scale of 3 shows it three times side by side).
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/Textures.h"
#include "engine/tween/IFadeable.h"

namespace eng {

class SpriteRenderer : public Renderer, public IFadeable {
public:
    enum class Shape { Box, Circle, Capsule, SoftCircle, Glow, Ring, Spark, Gradient, Texture };

    Shape shape = Shape::Box;
    Vec2 size{1, 1};  // world units, before the object's scale
    Vec2 pivot{0, 0}; // offset of the centre from the object, world units before scale
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;
    bool additive = false;
    // Vector shapes only.
    Color outline = Color::Clear();
    float outlineWidth = 0;  // pixels
    float shade = 0;
    // Shape::Texture: the registered texture's name.
    std::string textureName;

    void SetShape(Shape s, Vec2 sz) {
        shape = s;
        size = sz;
    }

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }

    void Draw(DrawList& list) override;
};

}  // namespace eng
