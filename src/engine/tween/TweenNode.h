#pragma once
// The state of one tween or sequence. Engine internal: game code holds TweenRef / Sequence.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

namespace eng {

enum class LoopType { Restart, Yoyo };

namespace tween {

struct Node {
    uint64_t serial = 0;
    // Kill key and liveness: a tween whose linked object is destroyed ends silently.
    const void* key = nullptr;
    Ref<Object> life;
    bool linked = false;
    int id = 0;

    float duration = 0, delay = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;  // -1: for ever
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;

    std::function<void()> capture;        // reads the start values when the tween starts
    std::function<void(float)> apply;     // applies eased progress
    std::function<void()> onStart, onUpdate, onComplete;

    double elapsed = 0;
    bool started = false, completed = false, killed = false, paused = false, inSequence = false;

    // Sequences.
    bool isSequence = false;
    struct Item {
        double at = 0;
        std::shared_ptr<Node> tween;
        std::function<void()> callback;
        bool fired = false;
    };
    std::vector<Item> items;
    double appendAt = 0, lastAt = 0;
    int seqLoop = 0;
    double seqPos = 0;
    bool sorted = false;

    bool TargetGone() const { return linked && !life; }
    double LoopDuration() const;
    // Delay plus every loop (one loop counted for an endless one).
    double Span() const;
    // Moves to `time` since the tween's own start (its delay included).
    void Goto(double time);
    // Jumps to the end (the end of the first loop for an endless tween) with the callbacks.
    void Complete();

private:
    void GotoTween(double time);
    void GotoSequence(double time);
    void MoveCursor(double from, double to);
};

}  // namespace tween
}  // namespace eng
