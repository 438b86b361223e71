/*
 * Turns a pointer position into a value, and the value into anchors for the fill and handle.
 * Changes of value or range end in Set, which clamps, rounds when whole numbers are on, moves the
 * anchors and then notifies. Listeners therefore run when the visuals already match the new value.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/SceneObject.h"

namespace eng {

void Slider::SetRange(float min, float max) {
    mMin = min;
    mMax = max;
    Set(mValue, true);
}

void Slider::SetWholeNumbers(bool on) {
    mWhole = on;
    Set(mValue, true);
}

float Slider::NormalizedValue() const { return mMax == mMin ? 0 : Clamp01((mValue - mMin) / (mMax - mMin)); }

// Emits only when the stored value changes: 8 under a new range 0..5 becomes 5 and notifies, while
// setting 5 again just refreshes the anchors. min may exceed max, so the bounds are ordered before
// clamping.
void Slider::Set(float v, bool notify) {
    float lo = std::min(mMin, mMax), hi = std::max(mMin, mMax);
    v = Clamp(v, lo, hi);
    if (mWhole) v = std::round(v);
    bool changed = v != mValue;
    mValue = v;
    UpdateVisuals();
    if (changed && notify) OnValueChanged.Emit(mValue);
}

void Slider::UpdateVisuals() {
    float t = NormalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    auto anchor = [&](float a) { return horizontal ? Vec2{a, 0} : Vec2{0, a}; };
    auto anchorMax = [&](float a) { return horizontal ? Vec2{a, 1} : Vec2{1, a}; };
    if (auto* f = fillRect.Get()) {
        // With t = 0.25 a reversed fill spans 0.75 to 1 and its handle sits at 0.75.
        if (reversed) f->SetAnchors(anchor(1 - t), anchorMax(1));
        else f->SetAnchors(anchor(0), anchorMax(t));
    }
    if (auto* h = handleRect.Get()) {
        float a = reversed ? 1 - t : t;
        h->SetAnchors(anchor(a), anchorMax(a));
    }
}

void Slider::FromPointer(Vec2 p) {
    auto* rt = RectTransform::Of(Owner());
    if (!rt || !interactable) return;
    Vec2 l = rt->WorldToLocal2(p);
    Rect r = rt->GetRect();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    float t = horizontal ? (r.w > 0 ? (l.x - r.x) / r.w : 0) : (r.h > 0 ? (l.y - r.y) / r.h : 0);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    SetNormalizedValue(Clamp01(t));
}

void Slider::OnPointerDown(const PointerEvent& e) { FromPointer(e.position); }
void Slider::OnDrag(const PointerEvent& e) { FromPointer(e.position); }

}  // namespace eng
