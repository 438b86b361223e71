/*
 * Moves a content rectangle behind a view by dragging, gliding, springing back or an eased scroll.
 * Distances are measured in the view's local units: ContentInView gives where the content lies,
 * Overshoot how far it is past its ends, and Move turns a step into a world move. Pointer events
 * set the drag state and velocity; OnLateFrame then runs the tween or, when nothing is dragged,
 * the spring and glide. Listeners hear of a new position through Notify.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UISystem.h"

namespace eng {

void ScrollView::OnAwake() { UISystem::Get(); }

RectTransform* ScrollView::View() const {
    if (auto* v = viewport.Get()) return v;
    return RectTransform::Of(Owner());
}

Rect ScrollView::ViewRect() const {
    auto* v = View();
    return v ? v->GetRect() : Rect{};
}

Rect ScrollView::ContentInView() const {
    auto* v = View();
    auto* c = content.Get();
    if (!v || !c) return {};
    Vec2 corners[4];
    c->WorldCorners(corners);
    Vec2 a = v->WorldToLocal2(corners[0]), b = v->WorldToLocal2(corners[2]);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// 0 shows the left or bottom end and 1 the right or top: a view from 0 to 400 with content 1000
// high starting at -600 gives 600 / 600 = 1. An axis whose content fits gives 0.
Vec2 ScrollView::NormalizedPosition() const {
    Rect v = ViewRect(), c = ContentInView();
    Vec2 out{0, 0};
    if (c.w > v.w) out.x = Clamp01((v.x - c.x) / (c.w - v.w));
    if (c.h > v.h) out.y = Clamp01((v.y - c.y) / (c.h - v.h));
    return out;
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
    Rect v = ViewRect(), c = ContentInView();
    Vec2 d{0, 0};
    if (c.w > v.w) d.x = (v.x - (c.w - v.w) * Clamp01(p.x)) - c.x;
    if (c.h > v.h) d.y = (v.y - (c.h - v.h) * Clamp01(p.y)) - c.y;
    Move(d);
    mVelocity = {};
    Notify();
}

void ScrollView::ScrollTo(Vec2 n, float duration) {
    if (duration <= 0) {
        mTweening = false;
        SetNormalizedPosition(n);
        return;
    }
    mTweening = true;
    mTweenFrom = NormalizedPosition();
    mTweenTo = n;
    mTweenTime = 0;
    mTweenDuration = duration;
    mVelocity = {};
}

// Signed distance past the allowed range, 0 inside it; extra tries out a move before it is made.
Vec2 ScrollView::Overshoot(Vec2 extra) const {
    Rect v = ViewRect(), c = ContentInView();
    c.x += extra.x;
    c.y += extra.y;
    Vec2 o{0, 0};
    auto axis = [](float vmin, float vsize, float cmin, float csize) {
        // The content must cover the view; when smaller, its start stays at the view's start.
        float lo = csize > vsize ? vmin + vsize - csize : vmin;
        float hi = vmin;
        if (cmin < lo) return cmin - lo;
        if (cmin > hi) return cmin - hi;
        return 0.0f;
    };
    o.x = axis(v.x, v.w, c.x, c.w);
    // Vertically the content's top is kept at the view's top.
    {
        float top = c.y + c.h, vtop = v.y + v.h;
        // A view top of 400, view height 400 and content height 1000 allow a content top from 400
        // to 1000, so a top of 380 is over by -20.
        float lo = vtop, hi = c.h > v.h ? vtop + (c.h - v.h) : vtop;
        o.y = top < lo ? top - lo : top > hi ? top - hi : 0;
    }
    return o;
}

void ScrollView::Move(Vec2 d) {
    auto* c = content.Get();
    if (!c) return;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    if (d.x == 0 && d.y == 0) return;
    // Delta is in the viewport's local units; content moves in its parent's units (same scale here).
    auto* v = View();
    // Subtracting the mapped origin keeps the view's scale and rotation and drops its position.
    Vec2 w0 = v->LocalToWorld().MultiplyPoint({0, 0, 0}).XY(), w1 = v->LocalToWorld().MultiplyPoint({d.x, d.y, 0}).XY();
    c->SetWorldPosition(c->WorldPosition() + (w1 - w0));
}

void ScrollView::Notify() {
    Vec2 n = NormalizedPosition();
    if (n == mLastNotified) return;
    // Stored before the emit, so a listener that calls back in at the same position doesn't set
    // off another.
    mLastNotified = n;
    OnValueChanged.Emit(n);
}

void ScrollView::OnPointerDown(const PointerEvent&) {
    mVelocity = {};
    mTweening = false;
}

void ScrollView::OnBeginDrag(const PointerEvent& e) {
    mDragging = true;
    mTweening = false;
    mVelocity = {};
    auto* v = View();
    mLastPointer = v->WorldToLocal2(e.position);
}

void ScrollView::OnDrag(const PointerEvent& e) {
    if (!mDragging) return;
    auto* v = View();
    Vec2 p = v->WorldToLocal2(e.position);
    Vec2 d = p - mLastPointer;
    mLastPointer = p;
    // Past the ends the content follows the finger at a fraction (rubber band).
    Vec2 o = Overshoot(d);
    if (o.x != 0) d.x *= 0.4f;
    if (o.y != 0) d.y *= 0.4f;
    Move(d);
    // The floor keeps a frame of zero length from dividing by zero.
    float dt = std::max(1e-3f, Runtime::Current().time.unscaledDelta);
    Vec2 inst = d / dt;
    // From rest, a steady 600 a second reads as 360 after one event and 504 after two, which
    // smooths jitter.
    mVelocity = Vec2::Lerp(mVelocity, inst, 0.6f);
    Notify();
}

void ScrollView::OnEndDrag(const PointerEvent&) { mDragging = false; }

void ScrollView::OnLateFrame() {
    if (!content) return;
    float dt = Runtime::Current().time.unscaledDelta;
    if (dt <= 0) return;
    if (mTweening) {
        mTweenTime += dt;
        float t = Clamp01(mTweenTime / mTweenDuration);
        // Slow at both ends: t 0.25 gives 0.125 and t 0.75 gives 0.875.
        float e = t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
        SetNormalizedPosition(Vec2::Lerp(mTweenFrom, mTweenTo, e));
        if (t >= 1) mTweening = false;
        return;
    }
    if (mDragging) return;
    Vec2 o = Overshoot();
    Vec2 d{0, 0};
    for (int a = 0; a < 2; ++a) {
        float& vel = a == 0 ? mVelocity.x : mVelocity.y;
        float over = a == 0 ? o.x : o.y;
        float& step = a == 0 ? d.x : d.y;
        if (over != 0) {
            // Spring back: close most of the gap within the elasticity time.
            float k = elasticity > 0 ? Clamp01(dt / elasticity * 0.7f) : 1.0f;
            step = -over * k;
            // Taking a fraction of the gap each frame only shrinks it, so the last half unit is
            // closed at once.
            if (std::fabs(over) < 0.5f) step = -over;
            vel = 0;
        } else if (inertia && vel != 0) {
            // Raising to dt makes the slowdown independent of frame rate: at a rate of 0.25, half
            // a second leaves half the speed, in one step or many.
            vel *= std::pow(decelerationRate, dt);
            if (std::fabs(vel) < 1) vel = 0;
            step = vel * dt;
        } else {
            vel = 0;
        }
    }
    if (d.x != 0 || d.y != 0) {
        Move(d);
        Notify();
    }
}

}  // namespace eng
