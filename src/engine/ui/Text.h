#pragma once
// A text label: UTF-8, a font size in interface units, alignment, wrapping and rich-text tags.
// The layout is cached until the text, size or box changes; each laid-out run is rasterised once
// with SDL_ttf and cached, and colour changes only tint it.
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace eng {

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }

    const std::string& GetText() const { return mText; }
    void SetText(std::string t) { mText = std::move(t); }
    float fontSize = 40;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool wrap = true;
    bool richText = true;
    bool bold = false;
    float lineSpacing = 1;
    // A drop shadow (alpha 0: none) and an outline drawn as eight offset copies (alpha 0: none).
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{0, -4};
    Color outlineColor{0, 0, 0, 0};
    float outlineWidth = 2;

    // The layout for the current rectangle (text measured with the interface's measurer).
    const TextLayoutResult& Layout();
    // Width and height the text needs without wrapping.
    Vec2 PreferredSize();
    // The identifier of the <link=...> under a canvas point; empty when no link is there.
    std::string LinkAt(Vec2 canvasPoint);

    void Draw(Painter& p, float groupAlpha) override;

private:
    std::string mText;
    std::string mKey;
    TextLayoutResult mLayout;
};

}  // namespace eng
