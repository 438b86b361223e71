/*
 * Turns the pointer state of one step into enter, exit, down, up, click and drag calls on scene
 * objects. Route collects the drawn items once, picks the graphic under each pointer, and keeps
 * what must last between steps (hover, press, drag candidate) in mStates under the pointer's id. A
 * press fills that state, holding may turn it into a drag, and a release reads it and then clears
 * it, so the blocks in Route depend on their order.
 */
#include "engine/ui/EventSystem.h"

#include <vector>

#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UISystem.h"

namespace eng {

namespace {
// Walks the items backwards because the last drawn lies on top. An item that does not block, or is
// clipped at this point, is passed over and lets the one behind it be hit.
Graphic* Pick(const std::vector<UISystem::Item>& items, Vec2 p) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->blocks || !it->graphic->raycastTarget) continue;
        if (it->clipped && !it->clip.Contains(p)) continue;
        if (it->graphic->HitTest(p)) return it->graphic;
    }
    return nullptr;
}
}  // namespace

Graphic* EventSystem::Raycast(Vec2 p) const { return Pick(UISystem::Get().Collect(), p); }

// Tests the graphic hit at press time, not the one under the pointer now; a release clears held
// and so ends it.
bool EventSystem::PointerOverUI(int id) const {
    auto it = mStates.find(id);
    return it != mStates.end() && it->second.held && it->second.hit;
}

SceneObject* EventSystem::PressedObject(int id) const {
    auto it = mStates.find(id);
    return it == mStates.end() ? nullptr : it->second.press.Get();
}

void EventSystem::Hover(PointerState& s, SceneObject* now, const PointerEvent& ev) {
    SceneObject* enterObj = nullptr;
    // An object that handles only exit must still be remembered, or it would never be told that
    // the pointer left.
    if (now) FindHandler<IPointerEnterHandler>(now, &enterObj);
    if (!enterObj && now) FindHandler<IPointerExitHandler>(now, &enterObj);
    // Compares the handling objects, not the graphics hit, so moving between two children of one
    // handler sends nothing.
    if (s.hover.Get() == enterObj) return;
    if (SceneObject* old = s.hover.Get())
        SendToHandlers<IPointerExitHandler>(old, [&](IPointerExitHandler& h) { h.OnPointerExit(ev); });
    s.hover = enterObj;
    if (enterObj)
        SendToHandlers<IPointerEnterHandler>(enterObj, [&](IPointerEnterHandler& h) { h.OnPointerEnter(ev); });
}

namespace {
// An object counts as being under itself.
bool IsUnder(SceneObject* obj, SceneObject* ancestor) {
    if (!obj || !ancestor) return false;
    for (Transform* t = &obj->GetTransform(); t; t = t->Parent())
        if (&t->Object() == ancestor) return true;
    return false;
}
}  // namespace

// A window has a mouse to hover even when no pointer is listed; a headless run has work only while
// pointers are.
bool EventSystem::HasWork() const {
    Runtime& rt = Runtime::Current();
    return !rt.input.Pointers().empty() || !rt.app.headless;
}

void EventSystem::Route() {
    Runtime& rt = Runtime::Current();
    UISystem& ui = UISystem::Get();
    bool mouseListed = false;
    if (!HasWork()) return;
    std::vector<UISystem::Item>& items = ui.mItems;
    ui.CollectInto(items);
    for (const Pointer& p : rt.input.Pointers()) {
        mouseListed |= p.id == 0;
        PointerState& s = mStates[p.id];
        PointerEvent ev;
        ev.pointerId = p.id;
        ev.position = ui.ScreenToCanvas(p.position);
        // Canvas y runs upwards, so the vertical movement changes sign.
        ev.delta = {p.delta.x, -p.delta.y};
        Graphic* g = Pick(items, ev.position);
        SceneObject* hit = g ? &g->Owner() : nullptr;
        if (p.pressed) {
            // Each press starts from a blank state, so no drag or press target of an earlier touch
            // with the same id carries over.
            s = PointerState{};
            s.held = true;
            s.hit = hit;
            s.pressPos = ev.position;
            ev.pressPosition = ev.position;
            Hover(s, hit, ev);
            SceneObject* downObj = nullptr;
            SendToHandlers<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(ev); }, &downObj);
            // Without a down handler the click handler becomes the pressed object, so objects that
            // handle only clicks can still be clicked.
            if (!downObj) FindHandler<IPointerClickHandler>(hit, &downObj);
            s.press = downObj;
            SceneObject* dragObj = nullptr;
            FindHandler<IDragHandler>(hit, &dragObj);
            // Only a candidate for now: the drag begins once the pointer has moved far enough.
            s.drag = dragObj;
        }
        ev.pressPosition = s.pressPos;
        if (p.held && !p.pressed) {
            Hover(s, hit, ev);
            // With the default threshold of 10, a press at (100, 100) held to (106, 108) has moved
            // exactly 10 and starts the drag. OnBeginDrag and the first OnDrag then come in the
            // same step.
            if (!s.dragging && s.drag && Vec2::Distance(ev.position, s.pressPos) >= dragThreshold) {
                s.dragging = true;
                ev.dragging = true;
                if (auto* h = FindHandler<IDragHandler>(s.drag.Get())) h->OnBeginDrag(ev);
                // A drag taken by another object cancels the press.
                if (s.press && s.press.Get() != s.drag.Get()) {
                    // The pressed object still gets its up event, but with press cleared the
                    // release below sends it no click.
                    SendToHandlers<IPointerUpHandler>(s.press.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(ev); });
                    s.press.Reset();
                }
            }
            if (s.dragging && s.drag) {
                ev.dragging = true;
                if (auto* h = FindHandler<IDragHandler>(s.drag.Get())) h->OnDrag(ev);
            }
        }
        // Not an alternative to the press block: a pointer pressed and released within one step
        // runs both and can click.
        if (p.released) {
            ev.dragging = s.dragging;
            if (SceneObject* pressed = s.press.Get()) {
                SendToHandlers<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(ev); });
                // The press is read again because the up handlers ran in between. Releasing over a
                // child of the pressed object also counts as a click.
                if (s.press && IsUnder(hit, s.press.Get()))
                    SendToHandlers<IPointerClickHandler>(s.press.Get(), [&](IPointerClickHandler& h) { h.OnPointerClick(ev); });
            }
            if (s.dragging && s.drag)
                if (auto* h = FindHandler<IDragHandler>(s.drag.Get())) h->OnEndDrag(ev);
            // Touches leave when lifted; the mouse keeps hovering.
            if (p.id != 0) Hover(s, nullptr, ev);
            s.press.Reset();
            s.drag.Reset();
            s.dragging = false;
            s.held = false;
        }
    }
    // The mouse hovers without a button held.
    if (!mouseListed && !rt.app.headless) {
        // Id 0 is the mouse, so this shares its hover with the loop above and enter and exit stay
        // paired between the two.
        PointerState& s = mStates[0];
        PointerEvent ev;
        ev.position = ui.ScreenToCanvas(rt.input.MousePosition());
        Graphic* g = Pick(items, ev.position);
        Hover(s, g ? &g->Owner() : nullptr, ev);
    }
}

}  // namespace eng
