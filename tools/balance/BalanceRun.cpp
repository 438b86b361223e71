/*
 * Plays out a table of computer-against-computer fights and turns the results into win rates. A
 * roster read from the JSON tables goes to RunMatrix, which lists the fights as tasks and plays
 * them in this process or in forked workers. Play turns one task into a fight setup with its own
 * seed, PlayFight builds an engine around it, and Count adds the outcome to the matrix. Workers
 * send back only a task index, winner, time and reason, so the parent must hold the same task list
 * and seed formula. The CSV writers read the finished matrix.
 */
#include "BalanceRun.h"

#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <tuple>
#include <string_view>

#include "app/GameSetup.h"
#include "battle/BattleManager.h"
#include "battle/BattleCamera.h"
#include "battle/BattleScene.h"
#include "battle/MapInfo.h"
#include "battle/arenas/Arenas.h"
#include "core/ConfigAI.h"
#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Engine.h"
#include "engine/skeleton/SkeletonData.h"
#include "fighter/AIControl.h"
#include "fighter/CharacterInfo.h"
#include "fighter/FighterTemplates.h"
#include "fighter/NpcControl.h"
#include "framework/RigCipher.h"

namespace balance {

namespace {

// Serves as both the frame delta and the fixed step, so one engine.Frame() advances the fight by
// one step and frame * kFrame is the game time: 45 frames make 1 s, 5400 make 120 s.
constexpr double kFrame = 1.0 / 45;  // a fight's frame rate
constexpr float kArenaMargin = 30;   // how far past the arena's extent a fighter counts as outside

// Gives nullopt when the file cannot be opened; LoadRoster tests the result before looking for
// "records".
std::optional<eng::Json> ReadJson(const std::string& path) {
    std::ifstream in(path);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return eng::ParseJson(ss.str());
}

// "x_0,x_1" gives two pieces and an empty string gives none, which is how LoadRoster comes to drop
// a row without level data. Spaces around a comma stay in the piece.
std::vector<std::string> SplitLevels(const std::string& s) {
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(s);
    while (std::getline(in, piece, ',')) out.push_back(piece);
    return out;
}

// mkdtemp writes the unique name over the X's in place, so it needs a mutable string. The unique
// name keeps worker processes out of each other's data folder. Returns an empty string on failure.
std::string TempDataDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kiclash-balance-XXXXXX").string();
    char* made = mkdtemp(tmpl.data());
    return made ? std::string(made) : std::string();
}

// One fighter of the fight, built from `templatePath` at x on its side and steered by `row`.
fighter::NpcControl* Spawn(battle::BattleManager& bm, std::string_view templatePath, float x, bool playerSide,
                           const std::vector<std::string>& levels, int id, const core::ConfigAIRecord& row) {
    // A template that does not load, or one without an NpcControl, ends in nullptr, which
    // PlayFight reports as a failed setup.
    auto tpl = eng::Assets::Load<eng::Template>(std::string(templatePath));
    eng::SceneObject* obj = tpl ? eng::Instantiate(tpl.Get(), eng::Vec3{x, 11, 0}, eng::Quat{}) : nullptr;
    auto* f = obj ? obj->Get<fighter::NpcControl>() : nullptr;
    if (!f) return nullptr;
    // The two sides get the same pair of records in opposite order, so each fighter's own record
    // is its opponent's other one. The pointers lead into the battle manager, which must therefore
    // exist before any fighter is spawned.
    fighter::BattleInformation* own = playerSide ? &bm.PlayerInfo : &bm.NPCInfo;
    fighter::BattleInformation* other = playerSide ? &bm.NPCInfo : &bm.PlayerInfo;
    f->InitFighter(id, own, other, fighter::CharacterInfo::LoadLevels(levels));
    if (fighter::AIControl* ai = f->GetAIControl()) ai->SetParam(row);
    return f;
}

// The seed of one fight of a run: every fight of the matrix gets its own, from the two fighters'
// ids (so a run of a few fighters replays the same fights as the whole matrix).
uint64_t FightSeed(uint64_t base, int32_t a, int32_t b, int k) {
    // Each value is mixed in by xor and then multiplied, so the order of the ids matters and the
    // two orders of a pair are seeded separately. Arithmetic wraps at 64 bits by design. RunMatrix
    // calls this again for results from workers, so it must depend on nothing but its arguments.
    uint64_t h = base * 0x9E3779B97F4A7C15ull + 1;
    for (uint64_t v : {uint64_t(uint32_t(a)), uint64_t(uint32_t(b)), uint64_t(k)}) h = (h ^ (v + 0x632BE59BD9B4E019ull)) * 0x100000001B3ull;
    return h ? h : 1;
}

// One fight to play. a and b are positions in the fighters vector, not table ids.
struct Task {
    size_t a = 0, b = 0;  // a on the player's side, b on the opponent's
    int k = 0;
};

struct Outcome {
    Task task;
    uint64_t seed = 0;
    FightResult result;
};

// Enters one fight from both fighters' view, which keeps fights symmetric: with 6 fights per
// ordered pair, fights[a][b] and fights[b][a] both reach 12. A fight without a winner still counts
// as played, so it lowers the rate of both.
void Count(Matrix& m, const Outcome& o) {
    const size_t a = o.task.a, b = o.task.b;
    m.played.push_back({a, b, o.task.k, o.seed, o.result});
    ++m.fights[a][b];
    ++m.fights[b][a];
    if (o.result.winner == 0) ++m.wins[a][b];
    if (o.result.winner == 1) ++m.wins[b][a];
    if (o.result.winner < 0 && o.result.error.empty()) {
        ++m.unfinished;
        m.errors.push_back(fmt::format("{} vs {} (fight {}): no knock-out in {:.0f} s", m.fighters[a].name,
                                       m.fighters[b].name, o.task.k, o.result.seconds));
    }
    if (o.result.seconds > m.longestSeconds) m.longestSeconds = o.result.seconds;
    if (!o.result.error.empty())
        m.errors.push_back(fmt::format("{} vs {}: {}", m.fighters[a].name, m.fighters[b].name, o.result.error));
}

// Runs the same way in this process and in a worker. The seed comes from table ids, while the task
// holds positions, which shift when the roster is filtered.
Outcome Play(const Options& options, const std::vector<Fighter>& fighters, int aiRow, const Task& t) {
    FightSetup s;
    s.left = fighters[t.a].levels;
    s.right = fighters[t.b].levels;
    s.aiRow = aiRow;
    s.seed = FightSeed(options.seed, fighters[t.a].id, fighters[t.b].id, t.k);
    s.maxSeconds = options.maxSeconds;
    s.arena = options.arena;
    return {t, s.seed, PlayFight(s, options.assetsDir)};
}

}  // namespace

// Pools the fights instead of averaging the pair rates. 9 wins of 12 and 3 of 12 give 12 / 24 =
// 0.5. The diagonal is zero and adds nothing; no fights at all gives 0.
double Matrix::WinRate(size_t a) const {
    int w = 0, n = 0;
    for (size_t b = 0; b < fighters.size(); ++b) {
        w += wins[a][b];
        n += fights[a][b];
    }
    return n ? double(w) / n : 0;
}

double Matrix::PairRate(size_t a, size_t b) const { return fights[a][b] ? double(wins[a][b]) / fights[a][b] : 0; }

bool LoadRoster(const Options& options, std::vector<Fighter>& fighters, int& aiRow, std::string& error) {
    const std::string dir = options.assetsDir + "/DataTable/";
    auto table = ReadJson(dir + "ConfigFighter.json");
    auto ai = ReadJson(dir + "ConfigAI.json");
    // Both tables are checked before `fighters` is cleared, so the caller's list is untouched on
    // this failure. Later failures leave it already refilled.
    if (!table || !ai || !table->contains("records") || !ai->contains("records")) {
        error = "cannot read the fighter table or the computer-opponent table in " + dir;
        return false;
    }
    fighters.clear();
    for (const auto& r : (*table)["records"]) {
        Fighter f;
        f.id = r.value("id", 0);
        std::vector<std::string> levels = SplitLevels(r.value("level_data", std::string()));
        // `level` is an index, so a fighter with two levels has 0 and 1 and is skipped at level 2.
        if (int(levels.size()) <= options.level) continue;
        // Drops the levels below the starting one: at level 1, x_0,x_1,x_2 becomes x_1,x_2. The
        // first entry left is where the fighter starts.
        f.levels.assign(levels.begin() + options.level, levels.end());
        const std::string& base = levels.front();
        // The name is the part before the first underscore, "ayla" from "ayla_0", or the whole
        // text if there is none. It is taken from the lowest level, so it stays the same whatever
        // level is chosen.
        f.name = base.substr(0, base.find('_'));
        if (!options.only.empty() && std::find(options.only.begin(), options.only.end(), f.name) == options.only.end())
            continue;
        fighters.push_back(std::move(f));
    }
    aiRow = options.aiRow;
    // A row id of 0 or more is passed on unchecked here; PlayFight looks it up and reports an
    // unknown one.
    if (aiRow < 0) {
        std::vector<int> medium;
        for (const auto& r : (*ai)["records"])
            if (r.value("diffcult", -1) == int(core::GameDifficult::MEDIUM)) medium.push_back(r.value("id", -1));
        if (medium.empty()) {
            error = "the computer-opponent table has no MEDIUM row";
            return false;
        }
        // With an even count this takes the upper of the two middle rows: index 1 of three rows,
        // index 2 of four.
        aiRow = medium[medium.size() / 2];
    }
    // Counted after the level and name filters, since either can leave too few fighters to form a
    // pair.
    if (fighters.size() < 2) {
        error = "fewer than two fighters to match";
        return false;
    }
    return true;
}

FightResult PlayFight(const FightSetup& setup, const std::string& assetsDir) {
    FightResult result;
    const std::string dataDir = TempDataDir();
    {
        // The engine lives in this inner block so that it is destroyed before its data folder is
        // deleted below.
        eng::EngineConfig cfg;
        cfg.headless = true;
        cfg.fixedDelta = kFrame;
        cfg.fixedStep = kFrame;
        cfg.seed = setup.seed;
        cfg.dataFolder = dataDir;
        cfg.assetsFolder = assetsDir;
        cfg.deviceId = "ba1a2ce0ba1a2ce0ba1a2ce0ba1a2ce0";
        eng::Engine engine(cfg);
        engine.Frame();  // the start scene

        core::GameData& profile = core::GameData::I();
        profile.SetCurrentGameMode(core::GameMode::VERSUS);
        profile.SetDifficulty(core::GameMode::VERSUS, core::GameDifficult::MEDIUM);
        profile.Data().MatchCount = 10;  // past the first matches' weakened opponents

        app::RegisterFightContent();
        core::ConfigDataManager::RegisterLoaders();
        battle::RegisterArenas();
        // The tables, loaded and checked as at start-up (the opponents' decisions read them).
        bool tablesIn = false;
        // The callback writes to a local by reference and may come during a later frame, so up to
        // five frames are run to wait for it.
        core::ConfigDataManager::I()->Init([&tablesIn] { tablesIn = true; });
        for (int i = 0; i < 5 && !tablesIn; ++i) engine.Frame();

        // Returns false so that a step of the setup can record its reason and leave in one
        // statement. The winner stays -1 and the seconds stay 0.
        auto fail = [&](std::string why) {
            result.error = std::move(why);
            return false;
        };
        // The fight is a lambda so that every early return still passes through the cleanup after
        // it.
        auto run = [&]() -> bool {
            if (!tablesIn) return fail("the configuration tables did not load: " + core::ConfigDataManager::I()->LoadError());
            // The battle's camera before the arena: the arena puts its walls at the camera's edges,
            // as in a real fight (without them a dash or a knock-back can leave the arena).
            eng::Camera2D* camera = battle::CreateBattleCamera();
            auto arenaTpl = eng::Assets::Load<eng::Template>(setup.arena);
            eng::SceneObject* arena = arenaTpl ? eng::Instantiate(arenaTpl.Get()) : nullptr;
            battle::MapInfo* map = arena ? arena->Get<battle::MapInfo>() : nullptr;
            if (!map || !map->p1SpawmPoint || !map->p2SpawmPoint) return fail("no arena " + setup.arena);
            const core::ConfigAIRecord* row = nullptr;
            // Matches by the row's id, not its position in the table. If an id occurs twice, the
            // later row is used.
            if (core::ConfigAI* aiTable = core::ConfigDataManager::configAI())
                for (const auto& r : aiTable->records)
                    if (r.id == setup.aiRow) row = &r;
            if (!row) return fail(fmt::format("no computer-opponent row {}", setup.aiRow));

            auto* bm = eng::SceneObject::Create("BattleManager")->Add<battle::BattleManager>();
            const float leftX = map->p1SpawmPoint->GetTransform().Position().x;
            const float rightX = map->p2SpawmPoint->GetTransform().Position().x;
            fighter::NpcControl* left = Spawn(*bm, fighter::FighterTemplates::ComputerOnPlayerSidePath, leftX, true,
                                              setup.left, 0, *row);
            fighter::NpcControl* right =
                Spawn(*bm, fighter::FighterTemplates::NpcPath, rightX, false, setup.right, 1, *row);
            if (!left || !right) return fail("the fighters could not be built");
            battle::BattleCamera::I()->Init(camera);
            // Both fighters are started before the next frame runs, so neither gets a frame's head
            // start.
            left->StartFight();
            right->StartFight();
            bm->x2DamageTimeCount = battle::BattleManager::kDamageStepSeconds;  // the fight's damage steps

            // Rounds to the nearest frame, since the division may land just under a whole number
            // and the cast would then drop the last frame.
            const auto maxFrames = uint64_t(setup.maxSeconds / kFrame + 0.5);
            // KICLASH_BALANCE_TRACE=1 writes both fighters' hit points, energy, state and place once
            // a second (for looking into a fight that does not end); KICLASH_BALANCE_TRACE=frames
            // writes them every frame at full precision (for comparing two runs of one fight).
            const char* traceMode = std::getenv("KICLASH_BALANCE_TRACE");
            const bool everyFrame = traceMode && std::string_view(traceMode) == "frames";
            // Reads the first level name of each side, so both level lists must be non-empty.
            if (traceMode)
                std::fprintf(stderr, "[balance] fight %s vs %s, seed %llu\n", setup.left.front().c_str(),
                             setup.right.front().c_str(), static_cast<unsigned long long>(setup.seed));
            // Counts from 1 because the time is read after the frame has run: frame 45 is 1 s.
            for (uint64_t frame = 1; frame <= maxFrames; ++frame) {
                engine.Frame();
                if (everyFrame || (traceMode && frame % 45 == 0)) {
                    // Both formats take the same arguments in the same order, so one call serves
                    // either. The first is a frame number or a time, passed as a double in both
                    // cases. Nine significant digits are enough to tell any two floats apart.
                    const char* line =
                        everyFrame ? "[balance] %5.0f  left %4d hp %.9g ki state %2d x %.9g y %.9g | right %4d hp %.9g ki state %2d x %.9g y %.9g\n"
                                   : "[balance] %3.0f s  left %4d hp %3.0f ki state %2d x %6.1f y %5.1f | right %4d hp %3.0f ki state %2d x %6.1f y %5.1f\n";
                    std::fprintf(stderr, line, everyFrame ? double(frame) : double(frame) * kFrame, left->HP(),
                                 double(left->KI()), int(left->stateID()), double(left->GetTransform().Position().x),
                                 double(left->GetTransform().Position().y), right->HP(), double(right->KI()),
                                 int(right->stateID()), double(right->GetTransform().Position().x),
                                 double(right->GetTransform().Position().y));
                }
                // A fighter outside the arena (through a wall, under the floor) would fall for the
                // rest of the fight: a fault of the fight code, named at once.
                for (const fighter::NpcControl* f : {left, right}) {
                    // There is no upper limit on y. This check comes before the knock-out check,
                    // so a fighter that is down but outside ends the fight with an error instead
                    // of a result.
                    const eng::Vec3 p = f->GetTransform().Position();
                    if (p.x < map->left - kArenaMargin || p.x > map->right + kArenaMargin || p.y < map->ground - kArenaMargin)
                        return fail(fmt::format("{} left the arena after {:.0f} s (at x {:.0f}, y {:.0f})",
                                                (f == left ? setup.left : setup.right).front(), double(frame) * kFrame,
                                                double(p.x), double(p.y)));
                }
                // Both states are read before judging, so a knock-out on the same frame favours
                // neither side: both down gives -1, only the right one down gives 0, only the left
                // one 1.
                const bool leftDown = left->isDead(), rightDown = right->isDead();
                if (leftDown || rightDown) {
                    result.seconds = double(frame) * kFrame;
                    result.winner = leftDown == rightDown ? -1 : (rightDown ? 0 : 1);
                    return true;
                }
            }
            // Time ran out: the winner stays -1 with no error text, which is what makes Count list
            // the fight as unfinished.
            result.seconds = setup.maxSeconds;
            return true;
        };
        // The return value is not needed, as `result` already holds the winner or the reason.
        run();
        // The decipher hook is static and would outlast this engine, so it is cleared after failed
        // fights too.
        eng::SkeletonData::SetDecipher(nullptr);
    }
    // With an error code remove_all does not throw, so a folder that cannot be deleted does not
    // cost the fight's result.
    std::error_code ec;
    if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    return result;
}

Matrix RunMatrix(const Options& options, const std::vector<Fighter>& fighters, int aiRow,
                 const std::function<void(int done, int total)>& progress) {
    Matrix m;
    m.fighters = fighters;
    m.aiRow = aiRow;
    m.level = options.level;
    m.fightsPerPair = options.fightsPerPair;
    const size_t n = fighters.size();
    m.wins.assign(n, std::vector<int>(n, 0));
    m.fights.assign(n, std::vector<int>(n, 0));
    // A task's index here is its identity on the pipe, so the list must be complete before any
    // fork. Four fighters at one fight per pair give 4 * 3 = 12 tasks.
    std::vector<Task> tasks;
    for (size_t a = 0; a < n; ++a)
        for (size_t b = 0; b < n; ++b)
            if (a != b)
                for (int k = 0; k < options.fightsPerPair; ++k)
                    if (options.onlyFight < 0 || options.onlyFight == k) tasks.push_back({a, b, k});
    const int total = int(tasks.size());

    const int jobs = std::max(1, options.jobs);
    // Plays in this process without forking; tasks are taken in list order, so `played` needs no
    // sorting. Zero or negative `jobs` also ends up here.
    if (jobs == 1) {
        int done = 0;
        for (const Task& t : tasks) {
            Count(m, Play(options, fighters, aiRow, t));
            if (progress) progress(++done, total);
        }
        return m;
    }

    // Worker processes: each plays every jobs-th fight and writes one line per fight to a pipe.
    // Every fight has its own engine and seed, so the matrix does not depend on the split.
    struct Worker {
        pid_t pid = -1;
        FILE* out = nullptr;
    };
    std::vector<Worker> workers;
    for (int j = 0; j < jobs; ++j) {
        int fds[2];
        // When a pipe or fork fails, the workers already started carry on. The stride stays
        // `jobs`, so the missing workers' shares are not handed over but reported at the end as
        // never played.
        if (pipe(fds) != 0) break;
        // A child inherits unflushed output buffers, and flushing them there would print the same
        // text twice.
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            FILE* w = fdopen(fds[1], "w");
            // With 3 jobs, worker 1 plays tasks 1, 4, 7 and so on; the shares never overlap.
            for (size_t i = size_t(j); i < tasks.size(); i += size_t(jobs)) {
                const Outcome o = Play(options, fighters, aiRow, tasks[i]);
                // A line is one record, so a line break inside the reason would split it in two.
                std::string why = o.result.error;
                for (char& c : why)
                    if (c == '\n') c = ' ';
                std::fprintf(w, "%zu %d %.4f %s\n", i, o.result.winner, o.result.seconds, why.c_str());
                // Flushing after each fight lets progress show while the worker runs and keeps
                // finished fights if it later crashes.
                std::fflush(w);
            }
            std::fclose(w);
            // _exit skips the exit handlers and static destructors inherited from the parent,
            // which are the parent's to run.
            _exit(0);
        }
        // Must happen before the next fork. A write end still open here or copied into a later
        // child would keep the reader from ever seeing the end of this pipe.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            break;
        }
        workers.push_back({pid, fdopen(fds[0], "r")});
    }
    if (workers.empty()) {
        m.errors.push_back("no worker process could be started");
        return m;
    }
    // The workers' lines, read in turn (each worker's pipe is drained before the next, the
    // others block only when their pipe is full, which a line per fight keeps rare).
    std::vector<bool> played(tasks.size(), false);
    int done = 0;
    for (Worker& w : workers) {
        char line[512];
        while (std::fgets(line, sizeof line, w.out)) {
            size_t i = 0;
            int winner = -1;
            double seconds = 0;
            int used = 0;
            // %n is not counted in the return value, so three conversions make a valid line. It
            // stores where the reason begins: "7 0 31.2000 " is task 7, won by the left side, with
            // an empty reason.
            if (std::sscanf(line, "%zu %d %lf %n", &i, &winner, &seconds, &used) < 3 || i >= tasks.size()) continue;
            std::string why = line + used;
            while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
            const Task& t = tasks[i];
            // The seed is not sent over the pipe but computed again from the same inputs Play
            // used.
            Outcome o{t, FightSeed(options.seed, fighters[t.a].id, fighters[t.b].id, t.k), {winner, seconds, why}};
            Count(m, o);
            played[i] = true;
            if (progress) progress(++done, total);
        }
        // Reading stops at the end of the pipe; waitpid then collects the exit status so no zombie
        // process stays behind.
        std::fclose(w.out);
        int status = 0;
        waitpid(w.pid, &status, 0);
        // A worker killed by a signal also counts as abnormal. The fights it had already reported
        // stay in the matrix.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            m.errors.push_back(fmt::format("a worker process ended abnormally (status {})", status));
    }
    // Results arrive grouped by worker: with 2 jobs tasks 0, 2, 4 come before 1, 3, 5. Sorting
    // makes the fight list independent of the number of jobs.
    std::sort(m.played.begin(), m.played.end(), [](const PlayedFight& x, const PlayedFight& y) {
        return std::tie(x.a, x.b, x.k) < std::tie(y.a, y.b, y.k);
    });
    // These fights count as unfinished but were never passed to Count, so they do not enter the
    // win rates.
    for (size_t i = 0; i < tasks.size(); ++i)
        if (!played[i]) {
            m.errors.push_back(fmt::format("{} vs {}: the fight was never played", fighters[tasks[i].a].name,
                                           fighters[tasks[i].b].name));
            ++m.unfinished;
        }
    return m;
}

// The cell of a fighter against itself is left empty but keeps its comma, so columns stay aligned:
// with two fighters a row may read "ayla,,0.750,0.750". Names are written without quoting.
std::string MatrixCsv(const Matrix& m) {
    std::string s = "fighter";
    for (const Fighter& f : m.fighters) s += "," + f.name;
    s += ",overall\n";
    for (size_t a = 0; a < m.fighters.size(); ++a) {
        s += m.fighters[a].name;
        for (size_t b = 0; b < m.fighters.size(); ++b)
            s += a == b ? std::string(",") : fmt::format(",{:.3f}", m.PairRate(a, b));
        s += fmt::format(",{:.3f}\n", m.WinRate(a));
    }
    return s;
}

// Rows follow the order of `played`. Seconds have four decimals, the same as on the worker pipe,
// so fights played in workers and in this process print alike. "none" covers time-outs, double
// knock-outs and failed setups.
std::string FightsCsv(const Matrix& m) {
    std::string s = "left,right,fight,seed,winner,seconds\n";
    for (const PlayedFight& f : m.played) {
        const char* winner = f.result.winner == 0 ? "left" : f.result.winner == 1 ? "right" : "none";
        s += fmt::format("{},{},{},{},{},{:.4f}\n", m.fighters[f.a].name, m.fighters[f.b].name, f.k, f.seed, winner,
                         f.result.seconds);
    }
    return s;
}

}  // namespace balance
