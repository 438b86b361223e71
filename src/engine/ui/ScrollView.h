#pragma once
// A scrolling view: content larger than the viewport, dragged horizontally and/or vertically, with
// inertia after release and an elastic pull back past the ends. The normalized position is 0..1
// per axis (x: 0 left end, 1 right end; y: 0 bottom end, 1 top end).
#include "engine/core/Ref.h"
#include "engine/core/Signal.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace eng {

class ScrollView : public Component, public IPointerDownHandler, public IDragHandler {
public:
    RectRef content;
    RectRef viewport;  // this object's rectangle when empty
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float elasticity = 0.1f;          // seconds to spring back
    Signal<Vec2> OnValueChanged;

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }
    // Moves to a normalized position over a duration (in-out easing, unscaled time); 0 is at once.
    void ScrollTo(Vec2 normalized, float duration);
    Vec2 Velocity() const { return mVelocity; }
    void StopMovement() { mVelocity = {}; mTweening = false; }
    bool Dragging() const { return mDragging; }

    void OnAwake() override;
    void OnLateFrame() override;
    void OnPointerDown(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;

private:
    RectTransform* View() const;
    // Content bounds relative to the viewport (content rect in the viewport's local space).
    Rect ContentInView() const;
    Rect ViewRect() const;
    // How far the content sits past its allowed range, per axis.
    Vec2 Overshoot(Vec2 extra = {}) const;
    void Move(Vec2 delta);
    void Notify();
    Vec2 mVelocity;
    Vec2 mDragStartContent, mDragStartPointer, mLastPointer;
    bool mDragging = false;
    bool mTweening = false;
    Vec2 mTweenFrom, mTweenTo;
    float mTweenTime = 0, mTweenDuration = 0;
    Vec2 mLastNotified{-1, -1};
};

}  // namespace eng
