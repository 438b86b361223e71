/*
 * Gathers textured triangles and hands them to SDL in as few calls as texture and clip changes
 * allow. The triangle Draw and Quad append to one vertex and index list, and Flush submits that
 * list with the current texture. Clip changes and world lists flush first, so things are painted
 * in the order of the calls.
 */
#include "engine/ui/Painter.h"

#include <SDL.h>

#include <cmath>

#include "engine/render/DrawList.h"

namespace eng {

namespace {
// Flips y to window rows: with screenH 720, a rectangle at y 100 and 50 high gets its top at row
// 720 - 150 = 570.
SDL_Rect WindowRect(const Rect& w, int screenH) {
    return {int(std::floor(w.x)), int(std::floor(float(screenH) - (w.y + w.h))), int(std::ceil(w.w)),
            int(std::ceil(w.h))};
}
}  // namespace

void Painter::Begin(SDL_Renderer* r, int screenW, int screenH) {
    mR = r;
    mW = screenW;
    mH = screenH;
    mClips.clear();
    mTexture = nullptr;
    mVertices.clear();
    mIndices.clear();
}

void Painter::Flush() {
    if (!mIndices.empty())
        SubmitGeometry(mR, mTexture, mVertices.data(), int(mVertices.size()), mIndices.data(), int(mIndices.size()));
    mVertices.clear();
    mIndices.clear();
}

void Painter::SetClip(const Rect* w) {
    Flush();
    if (!w) {
        SDL_RenderSetClipRect(mR, nullptr);
        return;
    }
    SDL_Rect r = WindowRect(*w, mH);
    // An empty clip must stay a rectangle, because passing null would turn clipping off.
    if (r.w <= 0 || r.h <= 0) r = {0, 0, 0, 0};
    SDL_RenderSetClipRect(mR, &r);
}

bool Painter::PushClip(const Rect& world) {
    SDL_Rect before{0, 0, 0, 0};
    const bool hadClip = SDL_RenderIsClipEnabled(mR) == SDL_TRUE;
    if (hadClip) SDL_RenderGetClipRect(mR, &before);
    const SDL_Rect mine = WindowRect(world, mH);
    SDL_Rect use = mine;
    // Leaves before the flush and the push, so a false return has changed nothing and must not be
    // popped.
    if (hadClip && !SDL_IntersectRect(&before, &mine, &use)) return false;
    Flush();
    SDL_RenderSetClipRect(mR, &use);
    mClips.push_back({hadClip, before.x, before.y, before.w, before.h});
    return true;
}

void Painter::PopClip() {
    if (mClips.empty()) return;
    Flush();
    const SavedClip saved = mClips.back();
    mClips.pop_back();
    const SDL_Rect r{saved.x, saved.y, saved.w, saved.h};
    SDL_RenderSetClipRect(mR, saved.enabled ? &r : nullptr);
}

void Painter::Draw(const DrawList& list) {
    Flush();
    list.Flush(mR);
}

void Painter::Draw(SDL_Texture* tex, const UIVertex* v, int vertexCount, const int* idx, int indexCount) {
    if (vertexCount <= 0 || indexCount <= 0) return;
    if (tex != mTexture) {
        // Flush submits with mTexture, so it must run before the new texture is stored.
        Flush();
        mTexture = tex;
    }
    const size_t base = mVertices.size();
    mVertices.resize(base + size_t(vertexCount));
    SDL_Vertex* sv = mVertices.data() + base;
    for (int i = 0; i < vertexCount; ++i) {
        const Color& c = v[i].color;
        sv[i].position = {v[i].pos.x, float(mH) - v[i].pos.y};
        sv[i].tex_coord = {v[i].uv.x, 1.0f - v[i].uv.y};
        sv[i].color = {Uint8(Clamp01(c.r) * 255 + 0.5f), Uint8(Clamp01(c.g) * 255 + 0.5f),
                       Uint8(Clamp01(c.b) * 255 + 0.5f), Uint8(Clamp01(c.a) * 255 + 0.5f)};
    }
    const int offset = int(base);
    // Callers count from 0 in their own vertices: a second quad's 0, 1, 2 become 4, 5, 6 behind
    // the first.
    for (int i = 0; i < indexCount; ++i) mIndices.push_back(idx[i] + offset);
}

void Painter::Quad(SDL_Texture* tex, const Vec2 c[4], Rect uv, Color color) {
    const UIVertex v[4] = {{c[0], {uv.x, uv.y}, color},
                           {c[1], {uv.x, uv.y + uv.h}, color},
                           {c[2], {uv.x + uv.w, uv.y + uv.h}, color},
                           {c[3], {uv.x + uv.w, uv.y}, color}};
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    Draw(tex, v, 4, kQuad, 6);
}

}  // namespace eng
