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

// Consecutive triangles with one texture go out as one draw call; a new texture, a clip change
// or a world list sends what was gathered first, so the order of the pixels stays the order of
// the draws.
TEST(Painter, GathersTrianglesOfOneTextureIntoOneDrawCallInOrder) {
    SoftwareCanvas c;
    ASSERT_NE(c.renderer, nullptr) << SDL_GetError();
    SDL_Texture* white = SDL_CreateTexture(c.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
    ASSERT_NE(white, nullptr);
    const uint32_t px = 0xffffffff;
    SDL_UpdateTexture(white, nullptr, &px, 4);
    SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
    auto square = [&](SDL_Texture* tex, float x, float y, float size, eng::Color color) {
        const eng::Vec2 corners[4] = {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}};
        c.painter.Quad(tex, corners, {0, 0, 1, 1}, color);
    };
    const eng::Color red(1, 0, 0, 1), green(0, 1, 0, 1);

    const uint64_t start = eng::SubmittedDrawCalls();
    square(nullptr, 0, 0, 16, red);  // three plain squares: one call
    square(nullptr, 16, 0, 16, red);
    square(nullptr, 32, 0, 16, red);
    EXPECT_EQ(eng::SubmittedDrawCalls(), start);  // nothing is sent before it must be
    square(white, 8, 0, 16, green);  // over the first two, textured: the plain ones go first
    EXPECT_EQ(eng::SubmittedDrawCalls(), start + 1);
    ASSERT_TRUE(c.painter.PushClip({0, 32, 64, 32}));  // a clip change sends the textured one
    EXPECT_EQ(eng::SubmittedDrawCalls(), start + 2);
    square(white, 0, 32, 64, red);  // clipped to the upper half (window rows 0..31)
    c.painter.PopClip();
    square(nullptr, 48, 48, 16, green);  // plain again, over the upper right
    c.painter.Flush();
    EXPECT_EQ(eng::SubmittedDrawCalls(), start + 4);
    c.painter.Flush();  // nothing left: no empty call
    EXPECT_EQ(eng::SubmittedDrawCalls(), start + 4);

    SDL_RenderPresent(c.renderer);
    // Window rows run down: canvas y 0..16 is rows 48..63.
    EXPECT_GT(c.Red(4, 60), 200);    // plain red, left of the green square
    EXPECT_EQ(c.Red(12, 60), 0);     // the green square drawn later covers it
    EXPECT_GT(c.Red(40, 60), 200);   // the third red square
    EXPECT_GT(c.Red(20, 20), 200);   // the clipped red square
    EXPECT_EQ(c.Red(56, 8), 0);      // the last green one over it
    SDL_DestroyTexture(white);
}
