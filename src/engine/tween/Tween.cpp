/*
 * Creates tweens and advances them once per tween pass. A factory builds a node from two
 * callables, one reading the start value and one applying eased progress, and adds it to a
 * per-engine list. That list owns the node while handles refer to it weakly, so erasing the node
 * also ends its handles. Tick adds the frame's time to each running node and calls Goto, which
 * moves a plain tween directly or walks a sequence's items. A tween put into a sequence is owned
 * and driven by it instead. Kills only set a flag, and the next Tick erases the node.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Runtime.h"
#include "engine/core/SmallBlocks.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace eng {

using tween::Node;

namespace {

// Slack in seconds for the end tests, so rounding in the summed frame times can't cost a tween one
// more frame.
constexpr double kEps = 1e-6;

// The tweens of a fight come and go every few frames (a hit's shake, an effect's growth): their
// nodes, shared values and callables live in recycled blocks. std::function keeps a callable too
// large for its own buffer with a new-expression, which finds the operator new of this wrapper.
template <class F>
struct Recycled : F, detail::RecycledBlocks {
    explicit Recycled(F f) : F(std::move(f)) {}
};
template <class F>
Recycled<F> Recycle(F f) {
    return Recycled<F>(std::move(f));
}
template <class T, class... A>
std::shared_ptr<T> Shared(A&&... args) {
    return std::allocate_shared<T>(detail::SmallBlockAllocator<T>{}, std::forward<A>(args)...);
}

// The per-engine list of running top-level tweens, advanced in the tween pass.
class TweenManager {
public:
    TweenManager() : mRuntime(&Runtime::Current()) {
        mHook = mRuntime->AddHook(Phase::Tweens, [this] { Tick(); }, HookOrder::Tweens);
        mList.reserve(64);
    }
    ~TweenManager() { mRuntime->RemoveHook(mHook); }
    // The hook captures this, so the manager must stay at one address and unhook itself before it
    // goes.
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    static TweenManager& Get() { return Runtime::Current().Slot<TweenManager>(); }

    std::shared_ptr<Node> Add() {
        auto n = Shared<Node>();
        n->serial = ++mSerial;
        mList.push_back(n);
        return n;
    }
    std::vector<std::shared_ptr<Node>>& List() { return mList; }
    // Each shake of this engine takes its own pattern from the count of shakes before it, so a
    // fight (a replay, the balance run) shakes the same way on every run. Never from an address:
    // those change from run to run, and a shaken camera moves the arena's walls.
    uint64_t NextShakeSeed() { return ++mShakes; }

    void Tick() {
        float scaled = mRuntime->time.delta, real = mRuntime->time.unscaledDelta;
        size_t n = mList.size();  // tweens made during the pass start in the next one
        for (size_t i = 0; i < n; ++i) {
            // Callbacks may add tweens and move the list's storage. The reference stays good
            // because it names the node itself, and nothing is erased until the loop is over.
            Node& t = *mList[i];
            if (t.killed || t.inSequence || t.paused) continue;
            if (t.TargetGone()) {
                t.killed = true;
                continue;
            }
            t.elapsed += t.unscaled ? real : scaled;
            t.Goto(t.elapsed);
            if (t.completed) t.killed = true;
        }
        mList.erase(std::remove_if(mList.begin(), mList.end(),
                                   [](const std::shared_ptr<Node>& t) { return t->killed || t->inSequence; }),
                    mList.end());
    }

private:
    Runtime* mRuntime;
    Runtime::HookId mHook = 0;
    uint64_t mSerial = 0;
    uint64_t mShakes = 0;
    std::vector<std::shared_ptr<Node>> mList;
};

// Xorshift step. A zero state would stay zero for ever, so the seed must be nonzero.
uint32_t NextRandom(uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}
// Keeps 24 bits, which a float holds exactly, so the result is at least 0 and below 1.
float Random01(uint32_t& s) { return float(NextRandom(s) & 0xffffff) / float(0x1000000); }

// A non-null life links the tween, which then stops once that object is gone. Negative durations
// count as 0.
TweenRef Make(const void* key, Object* life, float duration, std::function<void()> capture,
              std::function<void(float)> apply) {
    auto n = TweenManager::Get().Add();
    n->key = key;
    if (life) {
        n->life = life;
        n->linked = true;
    }
    n->duration = duration > 0 ? duration : 0;
    n->capture = std::move(capture);
    n->apply = std::move(apply);
    if (n->duration <= 0) {
        // Applied at once; the completion follows in the next pass.
        n->started = true;
        if (n->capture) n->capture();
        if (n->apply) n->apply(1);
    }
    return TweenRef(n);
}

template <class T>
TweenRef Between(const void* key, Object* life, float duration, std::function<T()> get, std::function<void(T)> set,
                 T to, T (*lerp)(T, T, float)) {
    // Both callables share this value: the first writes it when the tween starts, the second reads
    // it on each step.
    auto from = Shared<T>();
    return Make(
        key, life, duration, Recycle([from, get] { *from = get(); }),
        Recycle([from, set, to, lerp](float e) { set(lerp(*from, to, e)); }));
}

Vec3 LerpV(Vec3 a, Vec3 b, float t) { return Vec3::Lerp(a, b, t); }
// Not clamped: a progress outside 0 to 1 carries on past a or b.
float LerpF(float a, float b, float t) { return a + (b - a) * t; }
Color LerpC(Color a, Color b, float t) { return Color::Lerp(a, b, t); }

// Shake offsets at vibrato points per second, decaying when fadeOut; zero at both ends.
std::shared_ptr<PooledVector<Vec3>> ShakePoints(uint64_t seed, float duration, Vec3 strength, int vibrato,
                                               float randomness, bool fadeOut) {
    // At least two segments, so there is an inner point to move. For 0.5 s at vibrato 10 there are
    // 5 segments and 6 points; with fadeOut the four inner ones are scaled by 0.8, 0.6, 0.4 and
    // 0.2.
    int count = std::max(2, int(std::lround(std::max(vibrato, 1) * std::max(duration, 0.0f))));
    auto pts = Shared<PooledVector<Vec3>>(size_t(count) + 1);
    uint32_t s = uint32_t(seed * 2654435761u) | 1u;
    float angle = Random01(s) * 360;
    for (int k = 1; k < count; ++k) {
        float fall = fadeOut ? 1 - float(k) / count : 1;
        // Each shake turns roughly away from the last one, spread by the randomness.
        angle += 180 + (Random01(s) * 2 - 1) * randomness;
        float a = angle * kDeg2Rad;
        (*pts)[k] = Vec3{std::cos(a) * strength.x, std::sin(a) * strength.y,
                         (Random01(s) * 2 - 1) * strength.z} * fall;
    }
    return pts;
}

Vec3 ShakeAt(const PooledVector<Vec3>& pts, float p) {
    float f = Clamp01(p) * float(pts.size() - 1);
    // The cap keeps i + 1 in range at p = 1. With 6 points, p = 0.5 gives f = 2.5, halfway between
    // points 2 and 3.
    size_t i = std::min(size_t(f), pts.size() - 2);
    return Vec3::Lerp(pts[i], pts[i + 1], f - float(i));
}

TweenRef Shake(Transform& t, float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut,
               std::function<Vec3()> get, std::function<void(Vec3)> set) {
    // The pattern is fixed at creation, but the base is read only when the tween starts.
    auto base = Shared<Vec3>();
    auto pts = ShakePoints(TweenManager::Get().NextShakeSeed(), duration, strength, vibrato, randomness, fadeOut);
    TweenRef r = Make(
        &t, &t.Object(), duration, Recycle([base, get] { *base = get(); }),
        Recycle([base, pts, set](float e) { set(*base + (e >= 1 ? Vec3{} : ShakeAt(*pts, e))); }));
    // The decay is already in the points, so the default ease would only rush the early shakes.
    r.SetEase(Ease::Linear);
    return r;
}

}  // namespace

// ---------------------------------------------------------------- node

namespace tween {

// A sequence lasts until its append position or the end of its latest item, whichever is later, so
// trailing intervals and inserted items both count.
double Node::LoopDuration() const {
    if (!isSequence) return duration;
    double d = appendAt;
    for (auto& it : items) d = std::max(d, it.at + (it.tween ? it.tween->Span() : 0));
    return d;
}

// A delay of 0.5 and 3 loops of 2 s give 6.5. Counting one loop of an endless node keeps the
// result finite for a sequence that holds it.
double Node::Span() const { return delay + LoopDuration() * (loops < 0 ? 1 : loops); }

void Node::Goto(double time) {
    // Repeated from Tick because a sequence's items are reached only through here.
    if (TargetGone()) return;
    if (isSequence) GotoSequence(time);
    else GotoTween(time);
}

// Progress comes from the absolute time, not from the previous step, so a sequence can move a
// tween either way.
void Node::GotoTween(double time) {
    double t = time - delay;
    if (t < 0) {
        // Rewound before its start inside a sequence: back to the start values.
        if (started && apply) apply(EaseValue(ease, 0));
        completed = false;
        return;
    }
    if (!started) {
        started = true;
        // Read before onStart runs, so what that callback changes doesn't alter the start values.
        if (capture) capture();
        if (onStart) onStart();
    }
    double d = duration;
    bool endless = loops < 0;
    double total = endless ? std::numeric_limits<double>::infinity() : d * loops;
    float p;
    bool done = false;
    // Tested first, so a frame that overshoots still lands on exactly 0 or 1.
    if (d <= 0 || t >= total - kEps) {
        // Yoyo with an even number of loops ends back at the start.
        p = (loopType == LoopType::Yoyo && !endless && loops % 2 == 0) ? 0.0f : 1.0f;
        done = true;
    } else {
        // With d = 2 and t = 3.5, k is 1 and p is 0.75; under yoyo the odd loop runs backwards,
        // giving 0.25.
        double k = std::floor(t / d);
        p = float((t - k * d) / d);
        if (loopType == LoopType::Yoyo && (int64_t(k) & 1)) p = 1 - p;
    }
    if (apply) apply(EaseValue(ease, p));
    if (onUpdate) onUpdate();
    if (done && !completed) {
        // Set before the callback, so a Kill(true) from inside onComplete doesn't complete the
        // tween again.
        completed = true;
        if (onComplete) onComplete();
    } else if (!done) {
        // A sequence moved this tween back from its end, so it may complete once more.
        completed = false;
    }
}

// Brings the items from one local time of the sequence to another. Relies on items being sorted by
// start time: going forward, the first one past the target ends the walk.
void Node::MoveCursor(double from, double to) {
    if (to >= from) {
        for (auto& it : items) {
            if (it.at > to) break;
            if (!it.tween) {
                if (!it.fired) {
                    // Marked first, so a callback that moves the sequence again isn't run twice.
                    it.fired = true;
                    if (it.callback) it.callback();
                }
                continue;
            }
            double end = it.at + it.tween->Span();
            // Finished items are left alone, so they don't overwrite what has been set since.
            if (end < from && it.tween->completed) continue;
            // The cap makes a step past the item's end land on the end.
            it.tween->Goto(std::min(to - it.at, it.tween->Span()));
        }
    } else {
        // Latest first: where two plain tweens drive the same value, the earlier one's start value
        // is applied last and remains.
        for (auto i = items.rbegin(); i != items.rend(); ++i) {
            auto& it = *i;
            if (it.at > from) continue;
            if (!it.tween) {
                // A callback passed on the way back is armed for the next run forward.
                if (it.at > to) it.fired = false;
                continue;
            }
            double end = it.at + it.tween->Span();
            if (end < to) continue;
            // The time can be negative here; GotoTween then restores the start values.
            it.tween->Goto(to - it.at);
        }
    }
}

// Turns the time into a loop number and a position in that loop, plays out the loops in between,
// then moves to the position. seqLoop and seqPos remember where the last call stopped.
void Node::GotoSequence(double time) {
    double t = time - delay;
    if (t < 0) return;
    if (!started) {
        started = true;
        if (!sorted) {
            // Stable, so items with equal times keep the order they were added in.
            std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.at < b.at; });
            sorted = true;
        }
        if (onStart) onStart();
    }
    double d = LoopDuration();
    bool endless = loops < 0;
    bool yoyo = loopType == LoopType::Yoyo;
    auto forwardLoop = [&](int k) { return !yoyo || (k % 2) == 0; };
    bool done = false;
    int loop;
    double local;
    // Handled apart because the branches below divide by d.
    if (d <= 0) {
        loop = endless ? 0 : loops - 1;
        local = 0;
        done = !endless;
    } else if (!endless && t >= d * loops - kEps) {
        loop = loops - 1;
        local = d;
        done = true;
    } else {
        loop = int(std::floor(t / d));
        local = t - loop * d;
    }
    // Skip whole loops passed in one step, keeping the yoyo parity.
    if (loop - seqLoop > 3) {
        // From loop 0 to loop 10 this skips 8 and plays the last two through. Clearing the low bit
        // keeps the skip even, so seqPos still fits the direction of the loop. Callbacks in
        // skipped loops don't run.
        int skip = (loop - seqLoop - 2) & ~1;
        seqLoop += skip;
    }
    while (seqLoop < loop) {
        // Runs the current loop to its end, so items not yet reached still get their last values
        // and callbacks.
        MoveCursor(seqPos, forwardLoop(seqLoop) ? d : 0);
        seqPos = forwardLoop(seqLoop) ? d : 0;
        ++seqLoop;
        if (!yoyo) {
            // A restarting loop rewinds its items; a yoyo loop carries on from where the last one
            // ended.
            MoveCursor(d, 0);
            seqPos = 0;
        }
    }
    // With d = 2 and t = 2.5, loop is 1 and local is 0.5; yoyo plays that loop backwards, so the
    // target is 1.5.
    double target = forwardLoop(loop) ? local : d - local;
    if (d <= 0) {
        MoveCursor(0, 0);
        if (!endless) {
            for (auto& it : items) it.fired = true;
        }
    } else {
        MoveCursor(seqPos, target);
    }
    seqPos = target;
    if (onUpdate) onUpdate();
    if (done && !completed) {
        completed = true;
        if (onComplete) onComplete();
    }
}

void Node::Complete() {
    // An endless node has no end for Goto to reach, so it becomes a single loop.
    if (loops < 0) loops = 1;
    elapsed = Span();
    Goto(elapsed);
}

}  // namespace tween

// ---------------------------------------------------------------- sequences

Sequence& Sequence::Append(const TweenRef& t) {
    auto tw = t.Native();
    return Set([&](tween::Node& n) {
        // A sequence can't hold itself: it would own itself and its length would recurse without
        // end.
        if (!tw || tw.get() == &n) return;
        tw->inSequence = true;
        n.lastAt = n.appendAt;
        n.items.push_back({n.appendAt, tw, nullptr, false});
        // The span is read now, so set the tween's delay and loops before appending it; later
        // changes don't shift the items that follow.
        n.appendAt += tw->Span();
        n.sorted = false;
    });
}

// After a 1 s append, joining a 2 s tween starts both at 0 and moves the append position to 2.
// lastAt stays, so further joins share that start.
Sequence& Sequence::Join(const TweenRef& t) {
    auto tw = t.Native();
    return Set([&](tween::Node& n) {
        if (!tw || tw.get() == &n) return;
        tw->inSequence = true;
        n.items.push_back({n.lastAt, tw, nullptr, false});
        n.appendAt = std::max(n.appendAt, n.lastAt + tw->Span());
        n.sorted = false;
    });
}

// Leaves the append position alone, so a later Append may overlap this item.
Sequence& Sequence::Insert(float at, const TweenRef& t) {
    auto tw = t.Native();
    return Set([&](tween::Node& n) {
        if (!tw || tw.get() == &n) return;
        tw->inSequence = true;
        n.items.push_back({std::max(0.0f, at), tw, nullptr, false});
        n.sorted = false;
    });
}

// lastAt stays, so a Join after an interval still starts with the item before it.
Sequence& Sequence::AppendInterval(float seconds) {
    return Set([&](tween::Node& n) { n.appendAt += std::max(0.0f, seconds); });
}

// Takes no time, but a following Join starts together with it.
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    return Set([&](tween::Node& n) {
        n.lastAt = n.appendAt;
        n.items.push_back({n.appendAt, nullptr, std::move(fn), false});
        n.sorted = false;
    });
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
    return Set([&](tween::Node& n) {
        n.items.push_back({std::max(0.0f, at), nullptr, std::move(fn), false});
        n.sorted = false;
    });
}

// ---------------------------------------------------------------- factories

TweenRef Tween::Move(Transform& t, Vec3 to, float d) {
    // The callables hold the transform by reference; the link to its object keeps them from
    // running once that is destroyed.
    return Between<Vec3>(&t, &t.Object(), d, [&t] { return t.Position(); }, [&t](Vec3 v) { t.SetPosition(v); }, to,
                         LerpV);
}

TweenRef Tween::MoveLocal(Transform& t, Vec3 to, float d) {
    return Between<Vec3>(&t, &t.Object(), d, [&t] { return t.LocalPosition(); },
                         [&t](Vec3 v) { t.SetLocalPosition(v); }, to, LerpV);
}

TweenRef Tween::MoveX(Transform& t, float x, float d) {
    return Between<float>(
        &t, &t.Object(), d, [&t] { return t.Position().x; },
        [&t](float v) {
            // Reads y and z afresh on each step, so other tweens can move those axes meanwhile.
            Vec3 p = t.Position();
            t.SetPosition({v, p.y, p.z});
        },
        x, LerpF);
}

TweenRef Tween::MoveLocalX(Transform& t, float x, float d) {
    return Between<float>(
        &t, &t.Object(), d, [&t] { return t.LocalPosition().x; },
        [&t](float v) {
            Vec3 p = t.LocalPosition();
            t.SetLocalPosition({v, p.y, p.z});
        },
        x, LerpF);
}

TweenRef Tween::Scale(Transform& t, float to, float d) { return Scale(t, Vec3{to, to, to}, d); }

TweenRef Tween::Scale(Transform& t, Vec3 to, float d) {
    return Between<Vec3>(&t, &t.Object(), d, [&t] { return t.LocalScale(); }, [&t](Vec3 v) { t.SetLocalScale(v); },
                         to, LerpV);
}

TweenRef Tween::RotateZ(Transform& t, float toDeg, float d) {
    return Between<float>(&t, &t.Object(), d, [&t] { return t.LocalEulerZ(); },
                          [&t](float a) { t.SetLocalEulerZ(a); }, toDeg, LerpF);
}

TweenRef Tween::Jump(Transform& t, Vec3 to, float power, int jumps, float d) {
    auto from = Shared<Vec3>();
    int n = std::max(jumps, 1);
    return Make(
        &t, &t.Object(), d, Recycle([from, &t] { *from = t.Position(); }),
        Recycle([from, &t, to, power, n](float e) {
            Vec3 p = Vec3::Lerp(*from, to, e);
            // f is the fraction of the current hop, and 4f(1 - f) peaks at 1 halfway. With 2
            // jumps, e = 0.25 gives f = 0.5: full power above the straight path.
            float f = e * n;
            f -= std::floor(f);
            if (e < 1) p.y += power * 4 * f * (1 - f);
            t.SetPosition(p);
        }));
}

TweenRef Tween::ShakePosition(Transform& t, float d, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return Shake(
        t, d, strength, vibrato, randomness, fadeOut, [&t] { return t.LocalPosition(); },
        [&t](Vec3 v) { t.SetLocalPosition(v); });
}

// Shake works on vectors, so the angle travels in x and only x is written back.
TweenRef Tween::ShakeRotation(Transform& t, float d, float strengthDeg, int vibrato, float randomness, bool fadeOut) {
    return Shake(
        t, d, {strengthDeg, strengthDeg, 0}, vibrato, randomness, fadeOut,
        [&t] { return Vec3{t.LocalEulerZ(), 0, 0}; }, [&t](Vec3 v) { t.SetLocalEulerZ(v.x); });
}

TweenRef Tween::ShakeScale(Transform& t, float d, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return Shake(
        t, d, strength, vibrato, randomness, fadeOut, [&t] { return t.LocalScale(); },
        [&t](Vec3 v) { t.SetLocalScale(v); });
}

TweenRef Tween::Fade(IFadeable& target, float to, float d) {
    IFadeable* f = &target;
    // The key is the IFadeable address, which can differ from the object's own when a class has
    // several bases, so pass Kill the IFadeable pointer. A target that isn't an Object gets no
    // link and must outlive the tween.
    return Between<float>(f, dynamic_cast<Object*>(f), d, [f] { return f->GetAlpha(); },
                          [f](float a) { f->SetAlpha(a); }, to, LerpF);
}

// No key and no link: Kill can't find it by target, and whatever the callables use must outlive it
// unless the caller adds SetLink.
TweenRef Tween::To(std::function<float()> get, std::function<void(float)> set, float to, float d) {
    return Between<float>(nullptr, nullptr, d, std::move(get), std::move(set), to, LerpF);
}

TweenRef Tween::To(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 to, float d) {
    return Between<Vec3>(nullptr, nullptr, d, std::move(get), std::move(set), to, LerpV);
}

TweenRef Tween::To(std::function<Color()> get, std::function<void(Color)> set, Color to, float d) {
    return Between<Color>(nullptr, nullptr, d, std::move(get), std::move(set), to, LerpC);
}

TweenRef Tween::Value(float from, float to, float d, std::function<void(float)> set) {
    return Make(nullptr, nullptr, d, nullptr,
                Recycle([from, to, set = std::move(set)](float e) { set(from + (to - from) * e); }));
}

// An empty tween whose length is the wait. Even at 0 seconds fn runs in a later tween pass, not at
// once.
TweenRef Tween::DelayedCall(float seconds, std::function<void()> fn) {
    TweenRef r = Make(nullptr, nullptr, seconds, nullptr, nullptr);
    r.SetEase(Ease::Linear).OnComplete(std::move(fn));
    return r;
}

Sequence Tween::NewSequence() {
    auto n = TweenManager::Get().Add();
    n->isSequence = true;
    return Sequence(n);
}

// ---------------------------------------------------------------- control

namespace {

template <class Pred>
int KillWhere(Pred pred, bool complete) {
    auto& list = TweenManager::Get().List();
    int count = 0;
    // Completing may run callbacks that add tweens: walk a fixed count by index.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        // Holds its own reference, since a callback may move the list's storage. Nothing is erased
        // here, so a kill made during Tick doesn't shift Tick's indices.
        auto t = list[i];
        if (t->killed || t->inSequence || !pred(*t)) continue;
        if (complete && !t->completed && !t->TargetGone()) t->Complete();
        t->killed = true;
        ++count;
    }
    return count;
}

}  // namespace

int Tweens::Kill(const void* target, bool complete) {
    // Tweens without a target have a null key, so null would match them all.
    if (!target) return 0;
    return KillWhere([target](const Node& n) { return n.key == target; }, complete);
}

// Ids default to 0, so an id of 0 ends every top-level tween that was given none.
int Tweens::KillById(int id, bool complete) {
    return KillWhere([id](const Node& n) { return n.id == id; }, complete);
}

int Tweens::KillAll(bool complete) {
    return KillWhere([](const Node&) { return true; }, complete);
}

// Paused tweens count, but items inside a sequence don't.
bool Tweens::IsTweening(const void* target) {
    for (auto& t : TweenManager::Get().List())
        if (!t->killed && !t->inSequence && !t->completed && t->key == target && !t->TargetGone()) return true;
    return false;
}

size_t Tweens::ActiveCount() {
    size_t c = 0;
    for (auto& t : TweenManager::Get().List())
        if (!t->killed && !t->inSequence && !t->completed && !t->TargetGone()) ++c;
    return c;
}

}  // namespace eng
