#pragma once
// A texture repeated across a strip, wrapping at its seams: the material's texture offset x
// scrolls it (a Parallax on the same object does that) and its texture scale x is the number of
// repeats across the strip. The textures are the arenas' own, registered by name; headless they
// are plain rectangles.
#include <string>

#include "engine/render/Renderer.h"

namespace battle {

class WrapSprite : public eng::Renderer {
public:
    std::string textureName;
    eng::Vec2 size{1, 1};   // world units, before the object's scale
    eng::Vec2 pivot{0, 0};  // offset of the centre from the object
    eng::Color color = eng::Color::White();
    bool additive = false;

    // The strip's pieces: one per texture repeat touched, split at the seams.
    int PieceCount() const;
    void Draw(eng::DrawList& list) override;
};

}  // namespace battle
