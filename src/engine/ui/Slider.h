#pragma once
// A value in a range set by dragging along the slider. The fill rectangle's upper anchor and the
// handle's anchors follow the normalized value.
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class Slider : public Component, public IPointerDownHandler, public IDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Signal<float> OnValueChanged;
    RectRef fillRect;
    RectRef handleRect;
    Direction direction = Direction::LeftToRight;
    bool interactable = true;

    float MinValue() const { return mMin; }
    float MaxValue() const { return mMax; }
    void SetRange(float min, float max);
    bool WholeNumbers() const { return mWhole; }
    void SetWholeNumbers(bool on);
    float Value() const { return mValue; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float NormalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(mMin + (mMax - mMin) * t); }

    void OnAwake() override { UpdateVisuals(); }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;

private:
    void Set(float v, bool notify);
    void FromPointer(Vec2 canvasPoint);
    void UpdateVisuals();
    float mMin = 0, mMax = 1, mValue = 0;
    bool mWhole = false;
};

}  // namespace eng
