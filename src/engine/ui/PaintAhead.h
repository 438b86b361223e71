#pragma once
// Pictures painted ahead of need, a few each frame, while the window shows something else (the
// splash): the screen that needs them opens without stopping to paint them first. Without a
// window nothing is drawn, so nothing is painted.
#include "engine/ui/Sprite.h"

namespace eng::ui {

// Queues a picture whose painting is still owed (others are ignored).
void PaintAhead(Sprite* sprite);
// Pictures still queued.
size_t PaintAheadPending();

}  // namespace eng::ui
