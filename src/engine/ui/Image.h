#pragma once
// A picture in a rectangle: a sprite (or a plain colour when none), drawn whole, nine-sliced, or
// filled part way (horizontal, vertical, radial); optionally keeping the sprite's aspect, and in
// the grey look used for locked and unavailable things.
#include <string>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng {

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
public:
    Ref<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the top.
    // Radial: 0 from the top, 1 right, 2 bottom, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1;
    bool preserveAspect = false;
    bool grey = false;
    // Interface units per sprite pixel of a sliced border.
    float borderScale = 1;

    void SetSprite(Sprite* s) { sprite = s; }
    // A sprite registered under "UI/Sprites/<name>" (the generated theme).
    void SetSprite(const std::string& name);
    void SetFillAmount(float f) { fillAmount = Clamp01(f); }
    // Sizes the rectangle to the sprite's pixels.
    void SetNativeSize();

    void Draw(Painter& p, float groupAlpha) override;
};

// A texture drawn as it is, with a uv rectangle; the texture belongs to someone else (a render
// target of the world, a portrait). Falls back to a sprite when no texture is set.
class RawImage : public Graphic {
public:
    SDL_Texture* texture = nullptr;
    Ref<Sprite> sprite;
    ::eng::Rect uvRect{0, 0, 1, 1};
    void Draw(Painter& p, float groupAlpha) override;
};

}  // namespace eng
