// Rig and particle costs per frame: a 20-bone rig with 4 tracks advanced and its draw list
// built, and 2,000 live particles stepped. Each reports heap allocations per iteration.
#include <benchmark/benchmark.h>

#include "kiclash/BuildPaths.h"

#include <filesystem>
#include <string>

#include "AllocCounter.h"
#include "engine/core/Json.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Engine.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/RigRenderer.h"
#include "engine/skeleton/Rig.h"

namespace {

// Times rig and particle work by calling it directly, with no engine frame inside the timed loops.
// The rig benchmark advances four looping animation tracks and has the render world rebuild a draw
// list; the particle benchmarks step an emitter, once alone and once with its drawing. Each brings
// its subject to a steady state first and reads the allocation counter only then. The draw lists
// live outside the loops and are used again by each iteration.
std::unique_ptr<eng::Engine> MakeEngine() {
    eng::EngineConfig cfg;
    cfg.headless = true;
    cfg.fixedDelta = 1.0 / 30;
    cfg.assetsFolder = KICLASH_BUILD_ASSETS;
    cfg.dataFolder = (std::filesystem::temp_directory_path() / "kiclash-bench").string();
    return std::make_unique<eng::Engine>(cfg);
}

// A chain-and-branch rig of 20 bones, each with a capsule, and 4 animations keying all bones.
std::shared_ptr<eng::SkeletonData> TwentyBoneRig() {
    // The rig is put together as JSON and handed to SkeletonData::FromJson, so no asset file is
    // needed for it.
    eng::Json j;
    j["name"] = "bench";
    eng::Json bones = eng::Json::array(), slots = eng::Json::array(), atts = eng::Json::object();
    for (int i = 0; i < 20; ++i) {
        std::string n = "b" + std::to_string(i);
        eng::Json b = {{"name", n}, {"x", 0.3}, {"rotation", 10.0 * (i % 5)}, {"length", 0.3}};
        // Bones 0 to 4 form a chain, and the other fifteen hang from it three to a link: b5, b10
        // and b15 on b0, b7, b12 and b17 on b2. A parent always has a lower index than its child,
        // so it is listed first.
        if (i > 0) b["parent"] = "b" + std::to_string(i < 5 ? i - 1 : (i % 5));
        bones.push_back(b);
        slots.push_back({{"name", n}, {"bone", n}, {"attachment", "c"}});
        // Attachments are keyed by slot and then by name, so all slots can call theirs "c" and
        // still have their own.
        atts[n]["c"] = {{"type", "capsule"}, {"length", 0.3}, {"radius", 0.06}, {"color", "#ff8040"},
                        {"outline", "#000000"}, {"shade", 0.5}};
    }
    j["bones"] = bones;
    j["slots"] = slots;
    j["attachments"] = atts;
    for (int a = 0; a < 4; ++a) {
        eng::Json anim;
        // The lengths are 1, 1.25, 1.5 and 1.75 s, so the looping tracks drift apart and come back
        // into step only after 105 s. The timed frames therefore see many mixes of poses.
        anim["duration"] = 1.0 + a * 0.25;
        // At 0.5 s the event lies inside even the shortest animation, so each full loop passes it.
        anim["events"] = eng::Json::array({{{"time", 0.5}, {"name", "hit"}}});
        // Each animation keys every second bone from its own number on: a0 has b0, b2 to b18, and
        // a1 has b1, b3 to b19. Since a2 and a3 start at b2 and b3, b0 and b1 are keyed by one
        // animation and the other bones by two.
        for (int i = a; i < 20; i += 2) {
            std::string n = "b" + std::to_string(i);
            // The last key is at 1 s in all four, so the longer animations have a stretch without
            // keys at their end, 0.75 s in a3.
            anim["bones"][n]["rotate"] = {{{"time", 0}, {"value", 0}}, {{"time", 0.5}, {"value", 20}}, {{"time", 1}, {"value", 0}}};
            anim["bones"][n]["translate"] = {{{"time", 0}, {"x", 0}, {"y", 0}}, {{"time", 1}, {"x", 0.05}, {"y", 0.02}}};
        }
        j["animations"]["a" + std::to_string(a)] = anim;
    }
    return eng::SkeletonData::FromJson(j);
}

void BM_Rig20Bones4Tracks(benchmark::State& state) {
    auto engine = MakeEngine();
    eng::SceneObject* o = eng::SceneObject::Create("rig");
    eng::Rig* rig = o->Add<eng::Rig>();
    rig->SetData(TwentyBoneRig());
    o->Add<eng::RigRenderer>();
    int events = 0;
    // The handler only counts, which makes event delivery a part of the timed Advance.
    rig->State()->OnEvent.Connect([&](eng::TrackEntry&, const eng::AnimationEvent&) { ++events; });
    // Track t loops animation t, so all four are applied together on each Advance.
    for (int t = 0; t < 4; ++t) rig->SetAnimation(t, "a" + std::to_string(t), true);
    engine->Frames(2);
    eng::DrawList list;
    eng::RenderWorld& world = eng::RenderWorld::Get();
    for (int i = 0; i < 60; ++i) {  // warm up: let the draw list reach its size
        rig->Advance(1.0f / 30);
        world.Build(list, nullptr, 1280, 720);
    }
    uint64_t allocs = bench::Allocations();
    for (auto _ : state) {
        rig->Advance(1.0f / 30);
        world.Build(list, nullptr, 1280, 720);
        benchmark::DoNotOptimize(list.VertexCount());
    }
    state.counters["allocs/frame"] = double(bench::Allocations() - allocs) / double(state.iterations());
    state.counters["vertices"] = double(list.VertexCount());
}
BENCHMARK(BM_Rig20Bones4Tracks)->Unit(benchmark::kMicrosecond);

void BM_Particles2000(benchmark::State& state) {
    auto engine = MakeEngine();
    eng::SceneObject* o = eng::SceneObject::Create("sparks");
    auto* p = o->Add<eng::ParticleEmitter>();
    p->maxParticles = 2000;
    p->startLifetime = 1.0f;
    p->rateOverTime = 2000;  // steady state: 2,000 alive
    p->gravity = {0, -3};
    p->drag = 0.2f;
    p->colorOverLifetimeEnabled = true;
    p->colorOverLifetime = eng::Gradient::Between(eng::Color::White(), eng::Color(1, 0.3f, 0, 0));
    p->Play();
    // 90 steps are 3 s, three lifetimes, so particles expire as fast as they are born: about 67 of
    // each per step.
    for (int i = 0; i < 90; ++i) p->Simulate(1.0f / 30);
    uint64_t allocs = bench::Allocations();
    for (auto _ : state) {
        p->Simulate(1.0f / 30);
        benchmark::DoNotOptimize(p->ParticleCount());
    }
    state.counters["allocs/frame"] = double(bench::Allocations() - allocs) / double(state.iterations());
    state.counters["particles"] = double(p->ParticleCount());
}
BENCHMARK(BM_Particles2000)->Unit(benchmark::kMicrosecond);

void BM_Particles2000Drawn(benchmark::State& state) {
    auto engine = MakeEngine();
    // Lifetime, gravity and drag keep the emitter's defaults here, unlike in the benchmark above,
    // so the two times differ by more than the drawing.
    auto* p = eng::SceneObject::Create("sparks")->Add<eng::ParticleEmitter>();
    p->maxParticles = 2000;
    p->rateOverTime = 2000;
    p->colorOverLifetimeEnabled = true;
    p->colorOverLifetime = eng::Gradient::Between(eng::Color::White(), eng::Color(1, 0.3f, 0, 0));
    p->Play();
    for (int i = 0; i < 90; ++i) p->Simulate(1.0f / 30);
    eng::DrawList list;
    // One draw before the counter is read, so that the growth of an empty list is not charged to
    // the loop.
    p->Draw(list);
    uint64_t allocs = bench::Allocations();
    for (auto _ : state) {
        // Without this the vertices of each iteration would pile up on those of the last, and the
        // list would keep growing.
        list.Clear();
        p->Simulate(1.0f / 30);
        p->Draw(list);
        benchmark::DoNotOptimize(list.VertexCount());
    }
    state.counters["allocs/frame"] = double(bench::Allocations() - allocs) / double(state.iterations());
}
BENCHMARK(BM_Particles2000Drawn)->Unit(benchmark::kMicrosecond);

}  // namespace
