#pragma once
// The tutorials' dimming layer: darkens its whole rectangle except for cut-out holes, and blocks
// pointers everywhere except through the holes. Holes follow target rectangles (looked up every
// frame, so they track moving controls) or fixed canvas rectangles.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {


class DimMask : public Graphic {
public:
    DimMask() { color = Color(0, 0, 0, 0.72f); }
    float holePadding = 8;

    void AddHole(RectTransform* target) { mTargets.push_back(target); }
    void AddHole(::eng::Rect canvasRect) { mRects.push_back(canvasRect); }
    void ClearHoles() { mTargets.clear(); mRects.clear(); }
    // The holes in canvas pixels.
    std::vector<::eng::Rect> Holes() const;

    void Draw(Painter& p, float groupAlpha) override;
    bool HitTest(Vec2 world) const override;

private:
    std::vector<RectRef> mTargets;
    std::vector<::eng::Rect> mRects;
};

// An invisible graphic that swallows pointers over its rectangle.
class TouchBlocker : public Graphic {
public:
    TouchBlocker() { color = Color(0, 0, 0, 0); }
};

}  // namespace eng
