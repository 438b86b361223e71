#pragma once
// Draws interface triangles through SDL_RenderGeometry. Positions are canvas pixels with the
// origin at the bottom left (y up); the painter flips them to the window's rows.
// Consecutive triangles with the same texture are gathered and go out as one draw call: when the
// texture or the clip changes, when a world list is drawn, and at Flush(). Whoever draws with
// the painter calls Flush() before presenting, or before touching the renderer directly.
#include <vector>

#include "engine/core/Math.h"

#include <SDL_render.h>

struct SDL_Renderer;
struct SDL_Texture;

namespace eng {

class DrawList;

struct UIVertex {
    Vec2 pos;
    Vec2 uv;
    Color color;
};

class Painter {
public:
    Painter(SDL_Renderer* r, int screenW, int screenH) : mR(r), mW(screenW), mH(screenH) {}
    // Starts a frame on this renderer and screen (what was gathered before is dropped).
    void Begin(SDL_Renderer* r, int screenW, int screenH);
    // Sends what was gathered.
    void Flush();
    SDL_Renderer* Renderer() const { return mR; }
    int ScreenHeight() const { return mH; }

    // Clip to a world rectangle; null clears it.
    void SetClip(const Rect* world);
    // Narrows the clip to a world rectangle inside the current one. False, with the clip left
    // as it was, when nothing of the rectangle would show; each true call is matched by PopClip,
    // which brings back the clip from before it.
    bool PushClip(const Rect& world);
    void PopClip();
    // Triangles (three indices each) with an optional texture.
    void Draw(SDL_Texture* tex, const UIVertex* v, int vertexCount, const int* idx, int indexCount);
    void Draw(SDL_Texture* tex, const std::vector<UIVertex>& v, const std::vector<int>& idx) {
        Draw(tex, v.data(), int(v.size()), idx.data(), int(idx.size()));
    }
    // A convenience for four corners (bl, tl, tr, br) with a uv rectangle (u0, v0 at the bottom left).
    void Quad(SDL_Texture* tex, const Vec2 c[4], Rect uv, Color color);
    // A world draw list (its view already takes world units to window pixels).
    void Draw(const DrawList& list);

private:
    struct SavedClip {
        bool enabled;
        int x, y, w, h;
    };
    SDL_Renderer* mR;
    int mW, mH;
    std::vector<SavedClip> mClips;
    // The gathered triangles; kept between frames so a frame allocates nothing.
    SDL_Texture* mTexture = nullptr;
    std::vector<SDL_Vertex> mVertices;
    std::vector<int> mIndices;
};

}  // namespace eng
