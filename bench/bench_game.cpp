// The whole game the way a player reaches it: start-up on a fresh profile, the splash, the first
// story fight with its tutorial played and both fighters released, then Engine::Frame() timed in
// that fight while the player attacks, shoots and charges and the computer fights back. A duel as it
// stands, and a busy fight topped up to 50 skill objects and 2,000 particles; headless, and in a
// window when a display exists (unpaced, so the time is the frame's own cost). Each reports heap
// allocations, draw calls and triangles per steady-state frame (in a window, KICLASH_BENCH_SHOT
// keeps a picture of the timed fight). Also start-up to the main menu and the save of a full
// profile.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "AllocCounter.h"
#include "app/GameSetup.h"
#include "battle/BattleManager.h"
#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Phases.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Engine.h"
#include "engine/platform/Window.h"
#include "engine/render/DrawList.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RenderWorld.h"
#include "fighter/BaseCharacter.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"
#include "kiclash/BuildPaths.h"
#include "menus/MainMenu.h"
#include "menus/MessagePopup.h"
#include "modes/TutorialManager.h"
#include "skills/BaseSkill.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/KiBlast.h"

namespace fs = std::filesystem;
using battle::BattleManager;

namespace {

bool DisplayPresent() {
    const char* d = std::getenv("DISPLAY");
    return d && *d;
}

// A fresh data folder and an engine started the way main() starts the game.
struct Game {
    std::string dataDir;
    std::unique_ptr<eng::Engine> engine;

    explicit Game(bool windowed, double fixedDelta = 1.0 / 30) {
        eng::Log::SetLevel("off");
        std::string tmpl = (fs::temp_directory_path() / "kiclash-bench-XXXXXX").string();
        dataDir = mkdtemp(tmpl.data()) ? tmpl : (fs::temp_directory_path() / "kiclash-bench").string();
        eng::EngineConfig cfg;
        cfg.headless = !windowed;
        cfg.followWindowFocus = false;
        cfg.fixedDelta = fixedDelta;
        cfg.dataFolder = dataDir;
        cfg.assetsFolder = KICLASH_BUILD_ASSETS;
        cfg.deviceId = "0123456789abcdef0123456789abcdef";
        engine = std::make_unique<eng::Engine>(cfg);
        app::SetupGame(*engine);
        app::LoadBootScene();
    }
    ~Game() {
        engine.reset();
        std::error_code ec;
        fs::remove_all(dataDir, ec);
    }
    static fighter::BaseCharacter* Player() {
        return BattleManager::I() ? BattleManager::I()->PlayerInfo.CurrentCharacter() : nullptr;
    }
    static fighter::BaseCharacter* Npc() {
        return BattleManager::I() ? BattleManager::I()->NPCInfo.CurrentCharacter() : nullptr;
    }
    static bool Released() {
        return BattleManager::I() && BattleManager::I()->FightStarted() && Player() && Npc() &&
               Player()->stateID() != fighter::StateID::NullStateID &&
               Npc()->stateID() != fighter::StateID::NullStateID;
    }
    // Presses a touch-control button for two frames, then lets go for `after` frames.
    void Press(const char* button, int after) {
        auto& in = engine->GetRuntime().input;
        in.SetButton(button, true);
        engine->Frames(2);
        in.SetButton(button, false);
        engine->Frames(after);
    }
    // The fresh profile's first story fight, from the splash through its tutorial (two shots,
    // the ultimate, OK on the closing message) to both fighters released for the real fight.
    bool ReachFight() {
        if (!engine->RunUntil(Released, 30 * 120)) return false;
        modes::TutorialManager* t = modes::TutorialManager::I();
        if (!t) return false;
        using Step = modes::eTutorialStep;
        if (!engine->RunUntil([t] { return t->CurrentStep() == Step::KI; }, 30 * 5)) return false;
        Press("KI", 12);
        Press("KI", 12);
        if (!engine->RunUntil([t] { return t->CurrentStep() == Step::SuperKI; }, 30 * 5)) return false;
        Press("ULTIMATE", 2);
        menus::MessagePopup* done = nullptr;
        if (!engine->RunUntil([&done] {
                done = dynamic_cast<menus::MessagePopup*>(
                    framework::CanvasManager::IsSpecificUIShown("Popup/MessagePopup"));
                return done && done->ButtonOk.Get();
            }, 30 * 20))
            return false;
        done->ButtonOk->Press();
        if (!engine->RunUntil([] { return BattleManager::I()->IntroCount() >= 2 && Released(); }, 30 * 10))
            return false;
        engine->Frames(30);  // the release settles
        return true;
    }
    // The player's side of a steady fight, by frame: a combo press every 10 frames, a shot
    // every 40 and a charge now and then, so hits, shots, charges and their effects recur.
    void PlayerInput(int frame) {
        auto& in = engine->GetRuntime().input;
        const int f = frame % 120;
        in.SetButton("ATK", f % 10 < 2 && f < 80);
        in.SetButton("KI", f % 40 == 20 || f % 40 == 21);
        in.SetButton("CHARGE", f >= 90 && f < 110);
    }
    // Nobody is knocked out while the frames are timed: a fighter below half health is healed.
    static void KeepAlive() {
        for (fighter::BaseCharacter* f : {Player(), Npc()})
            if (f && f->HP() < f->maxHP / 2) f->HP(f->maxHP);
    }
    // 50 slow ki blasts above the fighters (they move every frame, as shots do, and last) and
    // 2,000 live particles in four emitters.
    void TopUp() {
        fighter::BaseCharacter* p = Player();
        for (int i = 0; i < 50; ++i) {
            eng::Transform* t = p->effectSpam->SpawnPrefab("Skills/KiBlast");
            if (!t) break;
            t->SetPosition({-250.0f + 10.0f * float(i), 220.0f + 6.0f * float(i % 5), 0});
            skills::BaseSkill::FaceAlong(*t, {i % 2 ? 1.0f : -1.0f, 0, 0});
            auto* shot = t->Object().Get<skills::KiBlast>();
            shot->moveSpeed = 0.2f;
            shot->lifeTime = 1e6f;
            shot->StartSkill(p);
        }
        for (int i = 0; i < 4; ++i) {
            auto* e = eng::SceneObject::Create("BenchSparks")->Add<eng::ParticleEmitter>();
            e->GetTransform().SetPosition({-150.0f + 100.0f * float(i), 120, 0});
            e->maxParticles = 500;
            e->startLifetime = 1.0f;
            e->rateOverTime = 500;
            e->startSpeed = 40.0f;
            e->startSize = 6.0f;
            e->Play();
        }
        engine->Frames(45);  // the emitters reach their steady count
    }
};

void TimeFrames(benchmark::State& state, Game& g, const char* label) {
    int frame = 0;
    auto step = [&] {
        Game::KeepAlive();
        g.PlayerInput(frame++);
        g.engine->Frame();
    };
    // Buffers and pools reach their sizes: every kind of hit, shot and effect has come by.
    // Headless, each fighter's first ultimate too, and a few seconds after the last (a first
    // ultimate grows the recycled memory and lists its effects need; they come 40 to 350
    // seconds into these fights); the window's 20 s keep its runs short and its picture on the
    // same frame. KICLASH_BENCH_WARMUP=N sets a fixed count (600 compares with earlier builds).
    const char* warmUpText = std::getenv("KICLASH_BENCH_WARMUP");
    const int warmUp = warmUpText ? std::atoi(warmUpText) : 600;
    for (int i = 0; i < warmUp; ++i) step();
    if (!warmUpText && !eng::Window::Current()) {
        auto inUltimate = [](fighter::BaseCharacter* f) {
            return f && f->stateID() == fighter::StateID::UltimateSkillStateID;
        };
        bool playerDone = false, npcDone = false;
        for (int i = 0; i < 30 * 600 && !(playerDone && npcDone); ++i) {
            step();
            playerDone = playerDone || inUltimate(Game::Player());
            npcDone = npcDone || inUltimate(Game::Npc());
        }
        for (int i = 0; i < 30 * 10; ++i) step();
    }
    // KICLASH_BENCH_SHOT=PREFIX: a picture of the frame after the warm-up, PREFIX<label>.png
    // (busy-window, duel-window), to see how a drawing change looks: the fight runs on a fixed
    // step, so it is the same frame from one build to the next.
    if (const char* shot = std::getenv("KICLASH_BENCH_SHOT"); shot && eng::Window::Current()) {
        const std::string path = std::string(shot) + label + ".png";
        eng::Runtime& rt = g.engine->GetRuntime();
        const auto hook = rt.AddHook(eng::Phase::Render, [&path] { eng::Window::Current()->SaveScreenshot(path); },
                                     eng::HookOrder::Interface + 1000);
        step();
        rt.RemoveHook(hook);
    }
    if (const char* trace = std::getenv("KICLASH_BENCH_TRACE")) {
        bench::gTrace = true;
        for (int i = 0, n = std::max(2, std::atoi(trace)); i < n; ++i) step();
        bench::gTrace = false;
    }
    const uint64_t before = bench::Allocations(), drawsBefore = eng::SubmittedDrawCalls(),
                   trianglesBefore = eng::SubmittedTriangles();
    // Frames that allocate at all, and the most one frame allocates (the events: an ultimate, a
    // power-up, a new round).
    uint64_t allocatingFrames = 0, most = 0;
    const bool perFrame = std::getenv("KICLASH_BENCH_FRAMES") != nullptr;
    const bool stacks = std::getenv("KICLASH_BENCH_STACKS") != nullptr;
    bench::gStacks = stacks;
    bench::gTrace = stacks;
    for (auto _ : state) {
        const uint64_t at = bench::Allocations();
        step();
        const uint64_t made = bench::Allocations() - at;
        if (made) {
            ++allocatingFrames;
            if (perFrame) std::fprintf(stderr, "frame %d: %llu\n", frame, (unsigned long long)made);
        }
        most = std::max(most, made);
    }
    bench::gTrace = false;
    bench::gStacks = false;
    state.counters["alloc_frames"] = double(allocatingFrames) / double(state.iterations());
    state.counters["max_allocs"] = double(most);
    state.counters["allocs/frame"] = double(bench::Allocations() - before) / double(state.iterations());
    state.counters["draws/frame"] = double(eng::SubmittedDrawCalls() - drawsBefore) / double(state.iterations());
    state.counters["tris/frame"] = double(eng::SubmittedTriangles() - trianglesBefore) / double(state.iterations());
    if (const eng::RenderWorld* world = eng::RenderWorld::Find(); world && eng::Window::Current())
        state.counters["world_tris"] = double(world->LastList().IndexCount() / 3);
    state.counters["objects"] = double(g.engine->GetRuntime().Objects().LiveObjectCount());
}

void BattleFrame(benchmark::State& state, bool windowed, bool busy) {
    if (windowed && !DisplayPresent()) {
        state.SkipWithError("no display");
        return;
    }
    Game g(windowed);
    if (!g.ReachFight()) {
        state.SkipWithError("the first fight did not start");
        return;
    }
    if (busy) g.TopUp();
    eng::App::SetTargetFrameRate(0);  // unpaced: the frame's own cost
    TimeFrames(state, g, windowed ? (busy ? "busy-window" : "duel-window") : (busy ? "busy" : "duel"));
}

void BM_BattleFrameDuel(benchmark::State& state) { BattleFrame(state, false, false); }
void BM_BattleFrameBusy(benchmark::State& state) { BattleFrame(state, false, true); }
void BM_BattleFrameDuelWindow(benchmark::State& state) { BattleFrame(state, true, false); }
void BM_BattleFrameBusyWindow(benchmark::State& state) { BattleFrame(state, true, true); }
BENCHMARK(BM_BattleFrameDuel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFrameBusy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BattleFrameDuelWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BattleFrameBusyWindow)->Unit(benchmark::kMillisecond);

// From constructing the engine to the main menu on a fresh profile. Headless steps 1/30 s a frame
// as fast as it can; the window runs on real time, so its figure includes the splash's own time.
void StartUp(benchmark::State& state, bool windowed) {
    if (windowed && !DisplayPresent()) {
        state.SkipWithError("no display");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double firstFrameMs = 0, firstShownMs = 0, menuMs = 0, lateMs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        Game g(windowed, windowed ? 0.0 : 1.0 / 30);
        // When the tables are in (start-up loads them in the first frame's starts; the frame hooks
        // come right after): the splash's half second runs from there.
        double tablesMs = -1;
        eng::Runtime& rt = g.engine->GetRuntime();
        const eng::Runtime::HookId watch = rt.AddHook(eng::Phase::Frame, [&] {
            if (tablesMs < 0 && core::ConfigDataManager::IsInstanceValid() && core::ConfigDataManager::I()->InitDone())
                tablesMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        }, 0);
        g.engine->Frame();
        const auto firstFrameAt = Clock::now();
        firstFrameMs += std::chrono::duration<double, std::milli>(firstFrameAt - t0).count();
        // On screen first: the window's launch frame when it showed one, else the first frame.
        const eng::Window* window = g.engine->GetWindow();
        const auto launchAt = window ? window->LaunchFrameShownAt() : std::nullopt;
        firstShownMs += std::chrono::duration<double, std::milli>(launchAt.value_or(firstFrameAt) - t0).count();
        if (!g.engine->RunUntil([] { return menus::MainMenu::HasVisitMainMenu(); }, 30 * 60)) {
            state.SkipWithError("the main menu did not open");
            return;
        }
        const double menuAt = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        menuMs += menuAt;
        lateMs += menuAt - (tablesMs + 1000.0 * core::GameManager::kMainMenuDelay);
        rt.RemoveHook(watch);
        state.PauseTiming();
        g.engine.reset();
        state.ResumeTiming();
    }
    state.counters["first_frame_ms"] = firstFrameMs / double(state.iterations());
    if (windowed) state.counters["first_shown_ms"] = firstShownMs / double(state.iterations());
    state.counters["menu_ms"] = menuMs / double(state.iterations());
    // The menu is due half a second after the tables are in; the window's figure is how late it
    // came on screen past that.
    if (windowed) state.counters["menu_late_ms"] = lateMs / double(state.iterations());
}
void BM_StartUpToMenu(benchmark::State& state) { StartUp(state, false); }
void BM_StartUpToMenuWindow(benchmark::State& state) { StartUp(state, true); }
BENCHMARK(BM_StartUpToMenu)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StartUpToMenuWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

// The mandatory and optional groups written with a backup, every module changed, after a long
// career: every fighter owned at top level with pieces, every story mission ranked, purchases.
void BM_SaveFullProfile(benchmark::State& state) {
    Game g(false);
    if (!g.engine->RunUntil([] { return menus::MainMenu::HasVisitMainMenu(); }, 30 * 60)) {
        state.SkipWithError("the main menu did not open");
        return;
    }
    core::GameData& data = core::GameData::I();
    auto& d = data.Data();
    d.CharacterProgress.clear();
    d.UnlockedFighter.clear();
    for (int32_t id = 0; id < 40; ++id) {
        d.CharacterProgress.emplace_back(id, core::CharacterSaveInfo::MaxLevel, 250);
        d.UnlockedFighter.push_back(id);
        d.AdsUnlockProgress[id] = id % 7;
    }
    d.StoryModeProgress = 200;
    d.StoryModeCompleteRank = std::vector<uint8_t>(200, 3);
    d.StoryModePlayTime = std::vector<int16_t>(200, 12);
    for (int i = 0; i < 30; ++i) d.PurchaseData["pack_" + std::to_string(i)] = i;
    d.SoftCurrency = 9999999;
    d.HardCurrency = 99999;
    framework::SaveGameManager& saves = framework::SaveGameManager::I();
    size_t bytes = 0;
    for (auto _ : state) {
        for (auto& [name, module] : saves.MandatoryModules()) module->SetDataChanged(true);
        for (auto& [name, module] : saves.OptionalModules()) module->SetDataChanged(true);
        if (!saves.Save(true, true, true)) {
            state.SkipWithError("the save failed");
            return;
        }
    }
    std::error_code ec;
    bytes = size_t(fs::file_size(fs::path(g.dataDir) / framework::SaveGameManager::MANDATORY_SAVE_NAME, ec));
    state.counters["mandatory_bytes"] = double(bytes);
}
BENCHMARK(BM_SaveFullProfile)->Unit(benchmark::kMicrosecond);

}  // namespace
