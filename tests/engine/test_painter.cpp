#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/render/DrawList.h"
#include "engine/ui/Painter.h"

namespace {

// A painter over a software renderer on a small surface: no window or display needed.
struct SoftwareCanvas {
    static constexpr int kSize = 64;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    eng::Painter painter{renderer, kSize, kSize};

    ~SoftwareCanvas() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    bool Clipped(SDL_Rect* out) const {
        SDL_RenderGetClipRect(renderer, out);
        return SDL_RenderIsClipEnabled(renderer) == SDL_TRUE;
    }
    // Red of the pixel at window column x, row y (rows down).
    uint8_t Red(int x, int y) const {
        const auto* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
        return row[x * 4];
    }
};

bool Same(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

TEST(Painter, NestedClipsNarrowAndRestoreAndADisjointOneDrawsNothing) {
    SoftwareCanvas c;
    ASSERT_NE(c.renderer, nullptr) << SDL_GetError();
    SDL_Rect r{};
    ASSERT_FALSE(c.Clipped(&r));

    // World rectangles have y up; the window's rows run down.
    ASSERT_TRUE(c.painter.PushClip({8, 8, 32, 32}));
    ASSERT_TRUE(c.Clipped(&r));
    EXPECT_TRUE(Same(r, {8, 24, 32, 32}));

    ASSERT_TRUE(c.painter.PushClip({24, 24, 32, 32}));  // overlaps the outer clip's upper right
    ASSERT_TRUE(c.Clipped(&r));
    EXPECT_TRUE(Same(r, {24, 24, 16, 16}));

    EXPECT_FALSE(c.painter.PushClip({0, 48, 8, 8}));  // outside the current clip: nothing changes
    ASSERT_TRUE(c.Clipped(&r));
    EXPECT_TRUE(Same(r, {24, 24, 16, 16}));

    // A list covering the whole canvas paints only inside the clip.
    eng::DrawList list;
    eng::ShapeStyle red;
    red.fill = eng::Color(1, 0, 0, 1);
    list.FillRect(eng::Affine2{}, {0, 0}, {64, 64}, red);
    c.painter.Draw(list);
    SDL_RenderPresent(c.renderer);
    EXPECT_GT(c.Red(30, 30), 200);
    EXPECT_EQ(c.Red(10, 30), 0);
    EXPECT_EQ(c.Red(30, 50), 0);

    c.painter.PopClip();
    ASSERT_TRUE(c.Clipped(&r));
    EXPECT_TRUE(Same(r, {8, 24, 32, 32}));
    c.painter.PopClip();
    EXPECT_FALSE(c.Clipped(&r));
    c.painter.PopClip();  // one too many is harmless
    EXPECT_FALSE(c.Clipped(&r));
}
