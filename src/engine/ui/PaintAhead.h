#pragma once
// Pictures painted ahead of need, a few each frame, while the window shows something else (the
// splash): the screen that needs them opens without stopping to paint them first. Without a
// window nothing is drawn, so nothing is painted.
//
// A picture made with LaterOffThread is drawn on a worker thread once it is queued: the main
// thread then only turns the drawn canvas into pixels and a texture at a frame end.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/ui/SdfCanvas.h"
#include "engine/ui/Sprite.h"

namespace eng::ui {

// Queues a picture whose painting is still owed (others are ignored).
void PaintAhead(Sprite* sprite);
// Pictures still queued.
size_t PaintAheadPending();

// The pixels of a sprite, copied on the main thread for a drawing that may run off it.
struct PixelsCopy {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
};
using OffThreadDraw = std::function<void(SdfCanvas&, const std::vector<PixelsCopy>&)>;

// A w x h picture drawn by `draw` on a fresh canvas the first time its pixels are needed, as
// SdfCanvas::Later makes it; once queued to be painted ahead, the drawing runs on a worker
// thread. `draw` must use only what it owns (captured by value): no assets, no sprite, no engine
// state. A drawing that shows other pictures names them in `reads`: it is handed copies of their
// pixels in that order (empty for one gone), made on the main thread.
std::unique_ptr<Sprite> LaterOffThread(int w, int h, OffThreadDraw draw, float border = 0,
                                       std::vector<Sprite*> reads = {});
std::unique_ptr<Sprite> LaterOffThread(int w, int h, std::function<void(SdfCanvas&)> draw, float border = 0);

}  // namespace eng::ui
