#include "engine/ui/PaintAhead.h"

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/core/Phases.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/platform/Window.h"

namespace eng::ui {

namespace {

// At the end of each frame: queued pictures in order (painted and made into textures), until
// this much of the frame is spent (at least one a frame). Not in the frames that bring the first
// pictures on screen.
constexpr double kBudgetMs = 12.0;
constexpr uint64_t kFirstFrame = 3;
constexpr int kAfterAudio = HookOrder::Audio + 10;

struct Queue {
    std::vector<Ref<Sprite>> sprites;
    size_t next = 0;
    bool hooked = false;

    void PaintSome() {
        if (Runtime::Current().time.frame < kFirstFrame) return;
        const auto start = std::chrono::steady_clock::now();
        while (next < sprites.size()) {
            if (Sprite* s = sprites[next++].Get(); s && s->IsPaintPending()) {
                if (Window* w = Window::Current()) s->Texture(w->Renderer());
                const double spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                if (spent >= kBudgetMs) break;
            }
        }
        if (next == sprites.size()) {
            sprites.clear();
            next = 0;
        }
    }
};

}  // namespace

void PaintAhead(Sprite* sprite) {
    if (!sprite || !sprite->IsPaintPending() || !Window::Current()) return;
    Runtime& rt = Runtime::Current();
    Queue& q = rt.Slot<Queue>();
    if (!q.hooked) {
        q.hooked = true;
        Queue* self = &q;
        rt.AddHook(Phase::EndOfFrame, [self] { self->PaintSome(); }, kAfterAudio);
    }
    q.sprites.emplace_back(sprite);
}

size_t PaintAheadPending() {
    Runtime* rt = Runtime::CurrentOrNull();
    const Queue* q = rt ? rt->FindSlot<Queue>() : nullptr;
    return q ? q->sprites.size() - q->next : 0;
}

}  // namespace eng::ui
