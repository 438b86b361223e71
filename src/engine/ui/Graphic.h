#pragma once
// Base of everything the interface draws. The colour is kept unclamped (animations and tints may
// push it past 1); it is clamped only when drawn. A graphic with raycastTarget takes pointer events.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/IFadeable.h"

namespace eng {

class Painter;
class RectTransform;

class Graphic : public Component, public IFadeable {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    float GetAlpha() const override { return color.a; }
    void SetAlpha(float a) override { color.a = a; }
    // A multiplier set by selectables (button tints), kept apart from the colour.
    Color Tint() const { return mTint; }
    void SetTint(Color c) { mTint = c; }

    RectTransform* Rect() const;
    // The colour to draw with, after tint and the alpha of the canvas groups above.
    Color DrawColor(float groupAlpha) const;

    virtual void Draw(Painter& /*p*/, float /*groupAlpha*/) {}
    // Whether a world point hits this graphic (inside the rectangle by default).
    virtual bool HitTest(Vec2 world) const;

    void OnAwake() override;

private:
    Color mTint{1, 1, 1, 1};
};

}  // namespace eng
