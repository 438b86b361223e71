#pragma once
// The per-engine list of renderers and cameras, and the world pass: in the Render phase (hook
// order 0; the interface draws later, on top) it clears to the main camera's background, builds
// one DrawList of every renderer in (sortingOrder, creation order) and submits it. Headless
// engines have no Render phase: nothing is drawn, while rigs, particles and trails still run.
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/render/DrawList.h"

namespace eng {

class Renderer;
class Camera2D;

class RenderWorld {
public:
    // The current engine's world (made, with its Render hook, on first use).
    static RenderWorld& Get();
    // Null when no engine runs or nothing was registered yet.
    static RenderWorld* Find();

    ~RenderWorld();

    void Add(Renderer* r);
    void Remove(Renderer* r);
    void Add(Camera2D* c);
    void Remove(Camera2D* c);

    // The camera tagged "MainCamera" when one is active, else the first active camera.
    Camera2D* MainCamera() const;
    // Clears `list` and fills it: background, then the renderers through the camera's view
    // (a default view of half-height 5 centred on the origin without a camera).
    void Build(DrawList& list, const Camera2D* camera, int screenWidth, int screenHeight);
    // The Render hook: Build into the world's list and submit it to the window's renderer.
    void Render();

    const std::vector<Renderer*>& Renderers() const { return mRenderers; }
    const DrawList& LastList() const { return mList; }

private:
    std::vector<Renderer*> mRenderers;
    std::vector<Renderer*> mSorted;
    std::vector<Camera2D*> mCameras;
    DrawList mList;
    Runtime::HookId mHook = 0;
    bool mHooked = false;
};

}  // namespace eng
