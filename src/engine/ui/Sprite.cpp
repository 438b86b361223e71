/*
 * Fills a sprite's pixels on demand and turns them into SDL textures, one in colour and one in
 * grey, for a single renderer at a time. A deferred painter runs once and is then dropped. Both
 * textures are built from the same pixels, so they are discarded together when the pixels or the
 * renderer change.
 */
#include "engine/ui/Sprite.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/platform/Window.h"

namespace eng {

Sprite::~Sprite() { Invalidate(); }

void Sprite::Paint() const {
    if (!mPainter) return;
    // Taken out first: the painter reads and writes Pixels() itself.
    Painter painter = std::move(mPainter);
    // A moved-from std::function is unspecified, so it is cleared explicitly; a nested Paint then
    // returns at once.
    mPainter = nullptr;
    mPixels.assign(size_t(mW) * size_t(mH) * 4, 0);
    painter(const_cast<Sprite&>(*this));
}

void Sprite::Invalidate() {
    // Textures belong to the window's renderer; once the window is gone they are gone with it.
    for (auto*& t : mTex) {
        if (t && Window::Current() && Window::Current()->Renderer() == mOwner) SDL_DestroyTexture(t);
        t = nullptr;
    }
}

SDL_Texture* Sprite::Texture(SDL_Renderer* r, bool grey) {
    if (mOwner != r) {
        Invalidate();
        mOwner = r;
    }
    SDL_Texture*& t = mTex[grey ? 1 : 0];
    if (t || !r) return t;
    // A copy, so the grey conversion leaves the sprite's own pixels in colour.
    std::vector<uint8_t> px = Pixels();
    if (grey)
        for (size_t i = 0; i + 3 < px.size(); i += 4) {
            uint8_t l = uint8_t(0.3f * px[i] + 0.59f * px[i + 1] + 0.11f * px[i + 2]);
            px[i] = px[i + 1] = px[i + 2] = l;
        }
    // The surface borrows px rather than copying it, so px must outlive it; the texture gets its
    // own copy.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), mW, mH, 32, mW * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    t = SDL_CreateTextureFromSurface(r, s);
    SDL_FreeSurface(s);
    if (t) {
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    }
    return t;
}

std::unique_ptr<Sprite> Sprite::Later(int w, int h, std::function<std::unique_ptr<Sprite>()> make) {
    return std::make_unique<Sprite>(w, h, [w, h, make = std::move(make)](Sprite& out) {
        std::unique_ptr<Sprite> made = make();
        // On a null or wrongly sized picture the sprite stays transparent, since Paint has already
        // zeroed its pixels.
        if (!made) return;
        if (made->Width() != w || made->Height() != h) {
            Log::Error("[Sprite] a picture made {}x{} was promised as {}x{}", made->Width(), made->Height(), w, h);
            return;
        }
        out.mPixels = std::move(made->Pixels());
    });
}

Sprite* Sprite::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    return dynamic_cast<Sprite*>(Assets::LoadAny("UI/Sprites/" + name));
}

Sprite* Sprite::Register(const std::string& name, std::unique_ptr<Sprite> s) {
    return static_cast<Sprite*>(Assets::Add("UI/Sprites/" + name, std::move(s)));
}

}  // namespace eng
