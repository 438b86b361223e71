#pragma once
// Fades a whole subtree and can make it ignore pointers.
#include "engine/core/Component.h"
#include "engine/tween/IFadeable.h"

namespace eng {

class CanvasGroup : public Component, public IFadeable {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
};

// Clips everything below it to its rectangle (scroll viewports).
class RectMask : public Component {};

}  // namespace eng
