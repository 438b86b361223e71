// Query cost of a busy fight: 100 box casts a frame against 200 colliders.
#include <benchmark/benchmark.h>

#include "kiclash/BuildPaths.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/platform/Engine.h"

namespace {

// Times box queries against a fixed crowd of 200 colliders in three shapes. The colliders are
// placed by arithmetic on their index, so each run has the same layout and the same hits. One
// engine frame runs after they are placed and none runs inside the timed loop, so the colliders
// stay put and the time is that of the queries. All casts share one result list.
std::unique_ptr<eng::Engine> MakeEngine(const char* tag) {
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.fixedDelta = 1.0 / 30;
    // The tag and the process id keep two benchmark processes running at once out of each other's
    // data folder.
    cfg.dataFolder = (std::filesystem::temp_directory_path() /
                      (std::string("kiclash_bench_") + tag + "_" + std::to_string(::getpid())))
                         .string();
    cfg.assetsFolder = KICLASH_BUILD_ASSETS;
    return std::make_unique<eng::Engine>(cfg);
}

void BM_BoxCasts100Against200Colliders(benchmark::State& state) {
    auto engine = MakeEngine("physics");
    // 200 colliders spread over a 2000 x 600 arena, on four layers.
    for (int i = 0; i < 200; ++i) {
        eng::SceneObject* o = eng::SceneObject::Create("c" + std::to_string(i));
        o->SetLayer(8 + i % 4);
        // The multipliers scatter neighbouring indices: collider 21 lands at x = 2037 % 2000 -
        // 1000 = -963 and y = 1113 % 600 = 513, turned by 273 % 90 = 3 degrees.
        o->GetTransform().SetLocalPosition({float((i * 97) % 2000) - 1000, float((i * 53) % 600), 0});
        o->GetTransform().SetLocalEulerZ(float(i * 13 % 90));
        // Shapes repeat every 3 and layers every 4, so each layer holds all three shapes.
        switch (i % 3) {
            case 0: o->Add<eng::BoxCollider2D>()->SetSize({30, 20}); break;
            case 1: o->Add<eng::CircleCollider2D>()->SetRadius(12); break;
            default: o->Add<eng::CapsuleCollider2D>()->SetSize({20, 60}); break;
        }
    }
    engine->Frame();
    eng::RaycastHits hits;
    hits.reserve(64);
    // Layers 8, 9 and 10 are asked for and 11 is left out, so 50 of the 200 colliders have to be
    // rejected by layer.
    const int mask = (1 << 8) | (1 << 9) | (1 << 10);
    size_t found = 0;
    for (auto _ : state) {
        for (int k = 0; k < 100; ++k) {
            eng::Vec2 c{float((k * 211) % 2000) - 1000, float((k * 37) % 600)};
            // Direction and distance are zero, so each cast tests the box where it stands. Cast 10
            // is centred at x = 2110 % 2000 - 1000 = -890, y = 370, turned by 10 degrees.
            found += eng::Physics2D::BoxCastAll(c, {60, 40}, float(k % 45), {0, 0}, 0, mask, hits);
        }
    }
    // Keeps the sum observable, so the compiler cannot drop the work that leads to it.
    benchmark::DoNotOptimize(found);
    state.counters["hits/frame"] = double(found) / double(state.iterations());
}
BENCHMARK(BM_BoxCasts100Against200Colliders)->Unit(benchmark::kMicrosecond);

}  // namespace
