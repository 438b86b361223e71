#include "engine/ui/PaintAhead.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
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
constexpr int kWorkers = 2;

// Copies, made on the main thread, of the pixels a drawing reads.
std::vector<PixelsCopy> CopyPixels(const std::vector<Ref<Sprite>>& reads) {
    std::vector<PixelsCopy> out;
    out.reserve(reads.size());
    for (const Ref<Sprite>& r : reads) {
        PixelsCopy c;
        if (const Sprite* s = r.Get()) c = {s->Width(), s->Height(), s->Pixels()};
        out.push_back(std::move(c));
    }
    return out;
}

// One picture whose drawing may run on a worker; it holds nothing of the engine (the worker may
// be the last to let it go). Its stage moves Here -> Queued -> Drawing -> Drawn on the worker's
// side, and to Taken when the sprite's painter runs on the main thread, which then draws it itself
// unless the worker has (waiting while the worker is at it).
struct OffThreadJob {
    enum class Stage { Here, Queued, Drawing, Drawn, Taken };
    int w, h;
    OffThreadDraw draw;
    std::vector<PixelsCopy> copies;
    std::mutex m;
    std::condition_variable drawn;
    Stage stage = Stage::Here;
    std::unique_ptr<SdfCanvas> canvas;

    OffThreadJob(int w_, int h_, OffThreadDraw d) : w(w_), h(h_), draw(std::move(d)) {}

    // Main thread, from the sprite's painter.
    void PaintInto(Sprite& out, const std::vector<Ref<Sprite>>& reads) {
        std::unique_ptr<SdfCanvas> made;
        {
            std::unique_lock<std::mutex> lock(m);
            drawn.wait(lock, [this] { return stage != Stage::Drawing; });
            if (stage == Stage::Drawn) made = std::move(canvas);
            stage = Stage::Taken;  // a drawing still queued is skipped by the worker
        }
        if (!made) {
            made = std::make_unique<SdfCanvas>(w, h);
            draw(*made, CopyPixels(reads));
        }
        made->WriteTo(out);
    }
    // Worker thread.
    void DrawHere() {
        {
            std::lock_guard<std::mutex> lock(m);
            if (stage != Stage::Queued) return;
            stage = Stage::Drawing;
        }
        auto made = std::make_unique<SdfCanvas>(w, h);
        draw(*made, copies);
        {
            std::lock_guard<std::mutex> lock(m);
            canvas = std::move(made);
            stage = Stage::Drawn;
        }
        drawn.notify_all();
    }
    // Main thread: drawn on a worker, or never sent there (so the painter draws it here).
    bool ReadyHere() {
        std::lock_guard<std::mutex> lock(m);
        return stage != Stage::Queued && stage != Stage::Drawing;
    }
};

// The main thread's side of an off-thread picture, owned by its sprite's painter: it leaves the
// queue's list when the painter goes (run, or its sprite destroyed).
struct OffThreadEntry {
    const Sprite* sprite = nullptr;
    std::shared_ptr<OffThreadJob> job;
    std::vector<Ref<Sprite>> reads;
    ~OffThreadEntry();
};

// Workers drawing queued pictures, first queued first.
class Workers {
public:
    ~Workers() {
        {
            std::lock_guard<std::mutex> lock(mM);
            mStop = true;
        }
        mWake.notify_all();
        for (auto& t : mThreads) t.join();
    }
    void Add(std::shared_ptr<OffThreadJob> job) {
        {
            std::lock_guard<std::mutex> lock(mM);
            mJobs.push_back(std::move(job));
        }
        if (mThreads.empty())
            for (int i = 0; i < kWorkers; ++i) mThreads.emplace_back([this] { Run(); });
        mWake.notify_one();
    }

private:
    void Run() {
        while (true) {
            std::shared_ptr<OffThreadJob> job;
            {
                std::unique_lock<std::mutex> lock(mM);
                mWake.wait(lock, [this] { return mStop || !mJobs.empty(); });
                if (mStop) return;
                job = std::move(mJobs.front());
                mJobs.pop_front();
            }
            job->DrawHere();
        }
    }
    std::mutex mM;
    std::condition_variable mWake;
    std::deque<std::shared_ptr<OffThreadJob>> mJobs;
    std::vector<std::thread> mThreads;
    bool mStop = false;
};

struct Queue {
    std::vector<Ref<Sprite>> sprites;
    // Queued pictures still being drawn on a worker, for a later frame end.
    std::vector<Ref<Sprite>> drawing;
    size_t next = 0;
    bool hooked = false;
    // The pictures made with LaterOffThread whose painting is still owed.
    std::unordered_map<const Sprite*, OffThreadEntry*> offThread;
    // Last: stopped (and joined) first when the engine goes.
    Workers workers;

    bool ReadyHere(const Sprite* s) {
        auto it = offThread.find(s);
        return it == offThread.end() || it->second->job->ReadyHere();
    }
    void SendToWorker(const Sprite* s) {
        auto it = offThread.find(s);
        if (it == offThread.end()) return;
        OffThreadEntry& entry = *it->second;
        OffThreadJob& job = *entry.job;
        {
            std::lock_guard<std::mutex> lock(job.m);
            if (job.stage != OffThreadJob::Stage::Here) return;
        }
        std::vector<PixelsCopy> copies = CopyPixels(entry.reads);
        {
            std::lock_guard<std::mutex> lock(job.m);
            job.copies = std::move(copies);
            job.stage = OffThreadJob::Stage::Queued;
        }
        workers.Add(entry.job);
    }
    void PaintSome() {
        if (Runtime::Current().time.frame < kFirstFrame) return;
        const auto start = std::chrono::steady_clock::now();
        while (next < sprites.size()) {
            Sprite* s = sprites[next++].Get();
            if (!s || !s->IsPaintPending()) continue;
            if (!ReadyHere(s)) {
                drawing.emplace_back(s);
                continue;
            }
            if (Window* w = Window::Current()) s->Texture(w->Renderer());
            const double spent = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            if (spent >= kBudgetMs) break;
        }
        if (next == sprites.size()) {
            sprites = std::move(drawing);
            drawing.clear();
            next = 0;
        }
    }
};

OffThreadEntry::~OffThreadEntry() {
    Runtime* rt = Runtime::CurrentOrNull();
    Queue* q = rt ? rt->FindSlot<Queue>() : nullptr;
    if (!q) return;
    auto it = q->offThread.find(sprite);
    if (it != q->offThread.end() && it->second == this) q->offThread.erase(it);
}

Queue& TheQueue() {
    Runtime& rt = Runtime::Current();
    Queue& q = rt.Slot<Queue>();
    if (!q.hooked) {
        q.hooked = true;
        Queue* self = &q;
        rt.AddHook(Phase::EndOfFrame, [self] { self->PaintSome(); }, kAfterAudio);
    }
    return q;
}

}  // namespace

void PaintAhead(Sprite* sprite) {
    if (!sprite || !sprite->IsPaintPending() || !Window::Current()) return;
    Queue& q = TheQueue();
    q.SendToWorker(sprite);
    q.sprites.emplace_back(sprite);
}

size_t PaintAheadPending() {
    Runtime* rt = Runtime::CurrentOrNull();
    const Queue* q = rt ? rt->FindSlot<Queue>() : nullptr;
    return q ? q->sprites.size() - q->next + q->drawing.size() : 0;
}

std::unique_ptr<Sprite> LaterOffThread(int w, int h, OffThreadDraw draw, float border, std::vector<Sprite*> reads) {
    auto entry = std::make_shared<OffThreadEntry>();
    entry->job = std::make_shared<OffThreadJob>(w, h, std::move(draw));
    for (Sprite* r : reads) entry->reads.emplace_back(r);
    auto sprite = std::make_unique<Sprite>(w, h, [entry](Sprite& out) { entry->job->PaintInto(out, entry->reads); });
    for (float& b : sprite->border) b = border;
    entry->sprite = sprite.get();
    if (Runtime* rt = Runtime::CurrentOrNull()) rt->Slot<Queue>().offThread[sprite.get()] = entry.get();
    return sprite;
}

std::unique_ptr<Sprite> LaterOffThread(int w, int h, std::function<void(SdfCanvas&)> draw, float border) {
    return LaterOffThread(w, h, [draw = std::move(draw)](SdfCanvas& canvas, const std::vector<PixelsCopy>&) { draw(canvas); },
                          border);
}

}  // namespace eng::ui
