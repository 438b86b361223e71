#pragma once
// Weak handles to running tweens. A handle whose tween has ended (completed or killed) is
// inactive and every call on it does nothing. The setters return the handle for chaining:
//   Tween::MoveX(t, 5, 0.3f).SetEase(Ease::OutQuad).SetDelay(0.1f).OnComplete(fn);
// Settings made right after creation (in the same frame) apply from the start.
#include <functional>
#include <memory>

#include "engine/tween/TweenNode.h"

namespace eng {

class Object;

template <class Self>
class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<tween::Node> n) : mNode(std::move(n)) {}

    // Default: Ease::OutQuad.
    Self& SetEase(Ease e) { return Set([&](tween::Node& n) { n.ease = e; }); }
    Self& SetDelay(float seconds) { return Set([&](tween::Node& n) { n.delay = seconds > 0 ? seconds : 0; }); }
    // Number of loops (-1 for ever) and how each loop runs.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return Set([&](tween::Node& n) {
            n.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
            n.loopType = type;
        });
    }
    // true: real time, ignoring the time scale.
    Self& SetUpdate(bool unscaled) { return Set([&](tween::Node& n) { n.unscaled = unscaled; }); }
    Self& SetId(int id) { return Set([&](tween::Node& n) { n.id = id; }); }
    // Ends the tween silently when the object is destroyed; the object also becomes its kill target.
    Self& SetLink(Object& obj) {
        return Set([&](tween::Node& n) {
            n.life = &obj;
            n.linked = true;
            n.key = &obj;
        });
    }
    Self& OnStart(std::function<void()> fn) { return Set([&](tween::Node& n) { n.onStart = std::move(fn); }); }
    Self& OnUpdate(std::function<void()> fn) { return Set([&](tween::Node& n) { n.onUpdate = std::move(fn); }); }
    Self& OnComplete(std::function<void()> fn) { return Set([&](tween::Node& n) { n.onComplete = std::move(fn); }); }

    bool IsActive() const {
        auto n = mNode.lock();
        return n && !n->killed && !n->completed;
    }
    bool IsPlaying() const {
        auto n = mNode.lock();
        return IsActive() && !n->paused;
    }
    void Pause() { Set([](tween::Node& n) { n.paused = true; }); }
    void Play() { Set([](tween::Node& n) { n.paused = false; }); }
    // Stops the tween; with complete, first jumps to its end value and runs OnComplete.
    void Kill(bool complete = false) {
        auto n = mNode.lock();
        if (!n || n->killed) return;
        if (complete && !n->completed) n->Complete();
        n->killed = true;
    }
    void Complete() { Kill(true); }
    // Seconds run since creation (delay included).
    float Elapsed() const {
        auto n = mNode.lock();
        return n ? float(n->elapsed) : 0;
    }
    float Duration() const {
        auto n = mNode.lock();
        return n ? float(n->LoopDuration()) : 0;
    }
    std::shared_ptr<tween::Node> Native() const { return mNode.lock(); }

protected:
    template <class F>
    Self& Set(F&& f) {
        if (auto n = mNode.lock())
            if (!n->killed) f(*n);
        return static_cast<Self&>(*this);
    }
    std::weak_ptr<tween::Node> mNode;
};

class TweenRef : public TweenHandle<TweenRef> {
public:
    using TweenHandle::TweenHandle;
};

// A timeline of tweens and callbacks played as one tween. Tweens added to a sequence leave the
// top-level list and are driven by it; their own delays count inside it.
class Sequence : public TweenHandle<Sequence> {
public:
    using TweenHandle::TweenHandle;
    operator TweenRef() const { return TweenRef(mNode); }

    // At the end of the timeline.
    Sequence& Append(const TweenRef& t);
    Sequence& Append(const Sequence& s) { return Append(TweenRef(s)); }
    // At the start of the last appended or joined item.
    Sequence& Join(const TweenRef& t);
    // At a time since the start of the sequence.
    Sequence& Insert(float at, const TweenRef& t);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(float at, std::function<void()> fn);
};

}  // namespace eng
