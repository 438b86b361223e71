/*
 * Keeps the renderers and cameras of a runtime and draws them once per render phase. Render picks
 * the camera, has Build fill the draw list in back-to-front order, and flushes it to the window.
 * Build itself needs no window, only a list and a screen size. The registered pointers are not
 * owned, so objects must be removed before they are destroyed.
 */
#include "engine/render/RenderWorld.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Renderer.h"

namespace eng {

RenderWorld& RenderWorld::Get() {
    Runtime& rt = Runtime::Current();
    RenderWorld& w = rt.Slot<RenderWorld>();
    // The hook is added once, on first use. It captures the slot's address, so the object must
    // stay in place while the hook lives.
    if (!w.mHooked) {
        w.mHooked = true;
        RenderWorld* self = &w;
        w.mHook = rt.AddHook(Phase::Render, [self] { self->Render(); }, HookOrder::World);
    }
    return w;
}

// Unlike Get, this neither creates the world nor requires a current runtime.
RenderWorld* RenderWorld::Find() {
    Runtime* rt = Runtime::CurrentOrNull();
    return rt ? rt->FindSlot<RenderWorld>() : nullptr;
}

RenderWorld::~RenderWorld() = default;

void RenderWorld::Add(Renderer* r) {
    if (std::find(mRenderers.begin(), mRenderers.end(), r) == mRenderers.end()) mRenderers.push_back(r);
}

void RenderWorld::Remove(Renderer* r) { std::erase(mRenderers, r); }

void RenderWorld::Add(Camera2D* c) {
    if (std::find(mCameras.begin(), mCameras.end(), c) == mCameras.end()) mCameras.push_back(c);
}

void RenderWorld::Remove(Camera2D* c) { std::erase(mCameras, c); }

// The first tagged camera wins, in the order of registration; inactive ones are skipped even when
// tagged.
Camera2D* RenderWorld::MainCamera() const {
    Camera2D* first = nullptr;
    for (Camera2D* c : mCameras) {
        if (!c->IsActiveAndEnabled()) continue;
        if (c->Owner().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void RenderWorld::Build(DrawList& list, const Camera2D* camera, int screenWidth, int screenHeight) {
    list.Clear();
    Vec2 screen{float(screenWidth), float(screenHeight)};
    list.SetVisibleArea({0, 0, screen.x, screen.y});
    if (camera) {
        Color top = camera->backgroundColor;
        Color bottom = camera->backgroundBottomColor.a > 0 ? camera->backgroundBottomColor : top;
        // Drawn before any renderer so that it lies behind them, and made opaque to cover the
        // whole screen.
        list.ScreenGradient(0, 0, screen.x, screen.y, top.WithAlpha(1), bottom.WithAlpha(1));
        list.SetView(camera->ViewTransform(screen));
    } else {
        list.SetView(Camera2D::DefaultView(screen));
    }
    mSorted.clear();
    for (Renderer* r : mRenderers)
        if (r->IsActiveAndEnabled()) mSorted.push_back(r);
    std::sort(mSorted.begin(), mSorted.end(), [](const Renderer* a, const Renderer* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        // Ids settle ties, because std::sort may otherwise swap renderers of equal order from
        // frame to frame.
        return a->Id() < b->Id();
    });
    for (Renderer* r : mSorted) r->Draw(list);
}

void RenderWorld::Render() {
    Window* w = Window::Current();
    if (!w || !w->Renderer()) return;
    Camera2D* cam = MainCamera();
    Build(mList, cam, w->Width(), w->Height());
    mList.Flush(w->Renderer());
}

}  // namespace eng
