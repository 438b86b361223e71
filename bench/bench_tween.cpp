// One frame of 1,000 running tweens.
#include <benchmark/benchmark.h>

#include "kiclash/BuildPaths.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Engine.h"
#include "engine/tween/Tween.h"

namespace {

// Times one step of 1,000 tweens: 250 objects are moved, scaled and turned, and 250 plain floats
// are driven through a callback. All of them loop without end, so their number does not fall
// however long the benchmark runs. The loop runs the hooks of the Tweens phase directly instead of
// whole frames, which keeps the other phases out of the time.
void BM_Advance1000Tweens(benchmark::State& state) {
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.fixedDelta = 1.0 / 30;
    cfg.dataFolder = (std::filesystem::temp_directory_path() / ("kiclash_bench_tween_" + std::to_string(::getpid())))
                         .string();
    cfg.assetsFolder = KICLASH_BUILD_ASSETS;
    auto engine = std::make_unique<eng::Engine>(cfg);
    // Sized once and never grown: each value tween keeps a pointer to its element, and a
    // reallocation would leave those pointers dangling.
    std::vector<float> values(250);
    for (int i = 0; i < 250; ++i) {
        eng::Transform& t = eng::SceneObject::Create("t" + std::to_string(i))->GetTransform();
        eng::Tween::Move(t, {100, 50, 0}, 2).SetLoops(-1, eng::LoopType::Yoyo);
        eng::Tween::Scale(t, 2, 1.5f).SetLoops(-1, eng::LoopType::Yoyo).SetEase(eng::Ease::InOutSine);
        // Restarts instead of going back and forth. 720 degrees are two full turns, so the restart
        // shows no jump.
        eng::Tween::RotateZ(t, 720, 3).SetLoops(-1).SetEase(eng::Ease::Linear);
        float* v = &values[size_t(i)];
        eng::Tween::Value(0, 1, 1, [v](float x) { *v = x; }).SetLoops(-1, eng::LoopType::Yoyo).SetEase(eng::Ease::OutBack);
    }
    eng::Runtime& rt = engine->GetRuntime();
    // No frame runs to set the clock, so the step is written by hand, both scaled and unscaled,
    // and holds for all iterations.
    rt.time.delta = rt.time.unscaledDelta = 1.0f / 30;
    for (auto _ : state) rt.RunHooks(eng::Phase::Tweens);
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_Advance1000Tweens)->Unit(benchmark::kMicrosecond);

}  // namespace
