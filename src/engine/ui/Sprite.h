#pragma once
// A picture for the interface: RGBA pixels made at start-up (no image files exist), a border for
// nine-slice drawing and a pivot. The GPU texture, and a grey copy for the disabled look, are made
// on first draw.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

class Sprite : public Asset {
public:
    Sprite(int w, int h) : mW(w), mH(h), mPixels(size_t(w) * size_t(h) * 4, 0) {}
    ~Sprite() override;

    int Width() const { return mW; }
    int Height() const { return mH; }
    // Pixels in RGBA byte order, rows from the top.
    std::vector<uint8_t>& Pixels() { return mPixels; }
    const std::vector<uint8_t>& Pixels() const { return mPixels; }
    // Nine-slice border in pixels: left, bottom, right, top.
    float border[4] = {0, 0, 0, 0};
    Vec2 pivot{0.5f, 0.5f};
    bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }

    SDL_Texture* Texture(SDL_Renderer* r, bool grey = false);
    // Call after changing the pixels.
    void Invalidate();

    // Registered under "UI/Sprites/<name>"; null when missing.
    static Sprite* Find(const std::string& name);
    static Sprite* Register(const std::string& name, std::unique_ptr<Sprite> s);

private:
    int mW, mH;
    std::vector<uint8_t> mPixels;
    SDL_Texture* mTex[2] = {nullptr, nullptr};
    SDL_Renderer* mOwner = nullptr;
};

}  // namespace eng
