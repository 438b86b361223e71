#pragma once
// The interface of one engine: canvases, the layout pass, the draw list, pointer routing, the
// text measurer and the text texture cache. Hooks: Input (order -10) routes pointers (laying out
// first when something changed since the last layout), LateFrame (order 100) lays out after the
// game's changes, Render (order 100) draws over the world (laying out again only when something
// changed after the late frame).
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/TextLayout.h"

struct SDL_Texture;

namespace eng {

class Canvas;
class Graphic;
class Painter;

class UISystem {
public:
    ~UISystem();
    // The current engine's interface (made and hooked on first use).
    static UISystem& Get();

    struct Item {
        Graphic* graphic;
        float alpha;
        bool clipped;
        Rect clip;
        bool blocks;  // takes pointer events (no canvas group above turned them off)
    };
    // Every drawable graphic in draw order (canvases by sort order, then depth first).
    std::vector<Item> Collect() const;
    // The same into a buffer kept by the caller (emptied first).
    void CollectInto(std::vector<Item>& out) const;
    // Canvas sizes, layout groups and rectangles brought up to date.
    void UpdateLayout();
    // Whether nothing that the layout depends on changed since it last ran (no rectangle value,
    // move, reparent or destroyed rectangle, no layout group or canvas coming or going, no
    // object shown or hidden, the same screen). Plain fields of a layout group changed after
    // the late-frame layout are laid out the next frame.
    bool LayoutCurrent() const;
    // Canvases say when they come and go, so nobody searches the scene for them.
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    // The canvases to draw, by sort order (then in the order of their root objects).
    const std::vector<Canvas*>& DrawnCanvases() const;
    void Render();
    EventSystem& Events() { return mEvents; }

    // Window pixels (origin top left) to canvas pixels (origin bottom left).
    Vec2 ScreenToCanvas(Vec2 window) const;
    Vec2 ScreenSize() const;

    // Text measuring: SDL_ttf in a window, a fixed advance headless (tests may set their own).
    TextMeasurer& Measurer();
    void SetMeasurer(std::shared_ptr<TextMeasurer> m) { mMeasurer = std::move(m); }

    // A white texture of a text run, cached until it is unused for a while.
    struct TextTex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        uint64_t lastUse = 0;
    };
    const TextTex* TextTexture(std::string_view text, int pixelSize, bool bold);
    uint64_t RenderSerial() const { return mRenderSerial; }

private:
    friend class EventSystem;
    void Hook();
    bool mHooked = false;
    std::vector<Canvas*> mCanvases;
    mutable std::vector<Canvas*> mDrawn;
    std::vector<Item> mItems;  // drawing's and pointer routing's buffer
    std::unique_ptr<Painter> mPainter;  // kept, with its buffers, from frame to frame
    // What the last layout saw: the rectangles' stamp, the activation serial and the screen.
    bool mLaidOut = false;
    uint64_t mLaidStamp = 0, mLaidActivation = 0;
    Vec2 mLaidScreen;
    EventSystem mEvents;
    std::shared_ptr<TextMeasurer> mMeasurer;
    std::unordered_map<std::string, TextTex> mTextCache;
    std::string mTextKey;  // lookup buffer, kept so a cached text allocates nothing
    uint64_t mRenderSerial = 0;
};

}  // namespace eng
