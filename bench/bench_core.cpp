// The engine loop: a frame of many updating objects, routine resumes, allocations per frame.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocCounter.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/platform/Engine.h"

namespace {

// Measures what one headless engine frame costs under two loads: 1,000 components that each move
// their transform, and 100 or 1,000 routines that each resume once a frame. Each benchmark builds
// its own engine, fills it with objects and runs three frames before it reads the allocation
// counter. The timed loop then does nothing but call Frame() and count. Allocations are read again
// after the loop, so the reported figure is a mean over the timed frames.
std::unique_ptr<eng::Engine> MakeEngine() {
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.fixedDelta = 1.0 / 30;
    cfg.dataFolder = (std::filesystem::temp_directory_path() / "kiclash-bench").string();
    cfg.deviceId = "0123456789abcdef0123456789abcdef";
    return std::make_unique<eng::Engine>(cfg);
}

// Writes its transform on every frame, so no object in the benchmark is ever idle. At speed 5 and
// 1/30 s a frame it moves about 0.167, and needs some 600 frames from 0 to the limit at 100.
class Spinner : public eng::Component {
    float mSpeed = 5;

public:
    void OnFrame() override {
        auto& t = GetTransform();
        eng::Vec3 p = t.LocalPosition();
        p.x += mSpeed * eng::Time::Delta();
        // The next step is as long as the one that crossed the limit, so it brings the object back
        // inside and the sign flips once per turn.
        if (p.x > 100 || p.x < -100) mSpeed = -mSpeed;
        t.SetLocalPosition(p);
    }
};

class Ticker : public eng::Component {
public:
    // Has no exit: each pass suspends at NextFrame, so a started routine gives one resume per
    // frame for as long as the engine runs.
    eng::Routine Loop() {
        while (true) {
            ++ticks;
            co_await eng::NextFrame{};
        }
    }
    uint64_t ticks = 0;
};

void BM_FrameWith1000UpdatingObjects(benchmark::State& state) {
    auto engine = MakeEngine();
    for (int i = 0; i < 1000; ++i) eng::SceneObject::Create("o")->Add<Spinner>();
    engine->Frames(3);
    uint64_t before = bench::Allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        engine->Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
}
BENCHMARK(BM_FrameWith1000UpdatingObjects)->Unit(benchmark::kMicrosecond);

void BM_RoutineResume(benchmark::State& state) {
    auto engine = MakeEngine();
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        auto* t = eng::SceneObject::Create("r")->Add<Ticker>();
        t->StartRoutine(t->Loop());
    }
    // The routines' first passes happen in these frames, before the counter is read, so their
    // start is not charged to the timed frames.
    engine->Frames(3);
    uint64_t before = bench::Allocations();
    uint64_t frames = 0;
    for (auto _ : state) {
        engine->Frame();
        ++frames;
    }
    // One item is one resume, which makes the two sizes comparable: 2,000 frames with 100 routines
    // count as 200,000 items.
    state.SetItemsProcessed(int64_t(frames) * n);
    state.counters["allocs_per_frame"] = double(bench::Allocations() - before) / double(frames);
}
BENCHMARK(BM_RoutineResume)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
