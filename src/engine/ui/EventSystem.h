#pragma once
// Routes mouse and touch pointers to interface objects. A press goes to the top-most graphic that
// takes pointer events (hit test in reverse draw order, inside the clip rectangles); the handler is
// the first object at or above it with a component implementing the matching interface, and every
// enabled component of that object implementing it gets the event, in component order (drags
// go to the first drag handler only).
// A press that moves more than a few pixels becomes a drag of the first drag handler above the hit;
// a release over the pressed object clicks it unless a different object took the drag.
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace eng {

class Graphic;

struct PointerEvent {
    int pointerId = 0;
    Vec2 position;       // canvas pixels, origin bottom left
    Vec2 delta;
    Vec2 pressPosition;
    bool dragging = false;
};

struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(const PointerEvent&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(const PointerEvent&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(const PointerEvent&) = 0; };
struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(const PointerEvent&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(const PointerEvent&) = 0; };
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) = 0;
    virtual void OnEndDrag(const PointerEvent&) {}
};

class EventSystem {
public:
    float dragThreshold = 10;  // pixels

    // One routing step over the current input state.
    void Route();
    // Whether a routing step has anything to do: pointers down, or a mouse to hover in a window.
    bool HasWork() const;
    // The top-most graphic at a canvas point, or null.
    Graphic* Raycast(Vec2 canvasPoint) const;
    // Whether a pointer's press landed on an interface object this frame or is held over one.
    bool PointerOverUI(int pointerId) const;
    // The object currently pressed by a pointer (null when none).
    SceneObject* PressedObject(int pointerId) const;

    // The first enabled component of type H on obj or above it.
    template <class H>
    static H* FindHandler(SceneObject* obj, SceneObject** where = nullptr);
    // Calls fn on every enabled H of the object that FindHandler picks; the number called.
    template <class H, class F>
    static int SendToHandlers(SceneObject* obj, F&& fn, SceneObject** where = nullptr);

private:
    struct PointerState {
        Ref<SceneObject> hover, press, drag, hit;
        Vec2 pressPos, last;
        bool dragging = false;
        bool held = false;
    };
    void Hover(PointerState& s, SceneObject* now, const PointerEvent& ev);
    std::unordered_map<int, PointerState> mStates;
};

template <class H>
H* EventSystem::FindHandler(SceneObject* obj, SceneObject** where) {
    for (Transform* t = obj ? &obj->GetTransform() : nullptr; t; t = t->Parent()) {
        SceneObject& o = t->Object();
        if (!o.ActiveInHierarchy()) continue;
        for (auto& c : o.Components()) {
            if (!c->IsActiveAndEnabled()) continue;
            if (auto* h = dynamic_cast<H*>(c.get())) {
                if (where) *where = &o;
                return h;
            }
        }
    }
    return nullptr;
}

template <class H, class F>
int EventSystem::SendToHandlers(SceneObject* obj, F&& fn, SceneObject** where) {
    SceneObject* found = nullptr;
    if (where) *where = nullptr;
    if (!FindHandler<H>(obj, &found)) return 0;
    if (where) *where = found;
    std::vector<H*> handlers;
    for (auto& c : found->Components())
        if (c->IsActiveAndEnabled())
            if (auto* h = dynamic_cast<H*>(c.get())) handlers.push_back(h);
    for (H* h : handlers) fn(*h);
    return int(handlers.size());
}

}  // namespace eng
