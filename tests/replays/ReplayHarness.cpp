/*
 * Turns the text of a recording into a fight that is stepped frame by frame and judged against its
 * expected facts. ParseRecording checks every header value up front, and Play relies on that when
 * it converts names and numbers without checking again. Play then builds the engine, the profile,
 * the arena and the two fighters in that order, and after each frame updates a World, which holds
 * the counters the facts are read from. Failures are collected as text instead of stopping the
 * run, so one play reports all facts that did not hold, and an empty list means it passed.
 */
#include "ReplayHarness.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "../TestEngine.h"
#include "../fighter/FighterTestSupport.h"
#include "app/GameSetup.h"
#include "battle/MapInfo.h"
#include "battle/arenas/Arenas.h"
#include "core/ConfigAI.h"
#include "core/ConfigDataManager.h"
#include "core/GameData.h"
#include "engine/core/Assets.h"
#include "fighter/AIControl.h"
#include "fighter/AllStates.h"

namespace replay {

namespace {

// Splits on any run of whitespace; a blank text gives an empty list, which the parser skips.
std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string t; in >> t;) w.push_back(t);
    return w;
}

std::optional<core::GameMode> ModeFromName(const std::string& n) {
    if (n == "VERSUS") return core::GameMode::VERSUS;
    if (n == "TOURNAMENT") return core::GameMode::TOURNAMENT;
    if (n == "SURVIVAL") return core::GameMode::SURVIVAL;
    if (n == "TRAINING") return core::GameMode::TRAINING;
    if (n == "STORY") return core::GameMode::STORY;
    return std::nullopt;
}

// The numbers are used twice in Play: cast to core::GameDifficult for the profile and passed to
// GetAiLevel to pick the opponent's rows, so they must suit both.
std::optional<int> DifficultyFromName(const std::string& n) {
    if (n == "EASY") return 0;
    if (n == "MEDIUM") return 1;
    if (n == "HARD") return 2;
    return std::nullopt;
}

// Must list exactly the names that World::Number handles. A name accepted here but not handled
// there would silently read as end_frame, its final case.
bool IsNumberFact(const std::string& f) {
    return f == "player_hp" || f == "npc_hp" || f == "player_hp_lost" || f == "npc_hp_lost" || f == "player_ki" || f == "npc_ki" || f == "player_dead" ||
           f == "npc_dead" || f == "distance" || f == "battle_end_count" || f == "end_frame" ||
           f == "player_ultimates" || f == "npc_ultimates";
}

bool IsNameFact(const std::string& f) {
    return f == "player_state" || f == "npc_state" || f == "winner" || f == "winner_state";
}

// WIN and DEAD are recognised by comparing state objects before the switch, since none of the ids
// listed there stands for them. An id outside the list gives "?".
std::string StateName(const fighter::BaseCharacter* f) {
    if (!f || !f->currentState) return "NULL";
    if (f->currentState == f->winState.get()) return "WIN";
    if (f->currentState == f->deadState.get()) return "DEAD";
    using fighter::StateID;
    switch (f->currentState->ID()) {
        case StateID::NullStateID: return "NULL";
        case StateID::IdleStateID: return "IDLE";
        case StateID::MoveStateID: return "MOVE";
        case StateID::BlockStateID: return "BLOCK";
        case StateID::ChargeEnergyStateID: return "CHARGE";
        case StateID::DashStateID: return "DASH";
        case StateID::AtkComboStateID: return "ATK";
        case StateID::SuperSkillStateID: return "SUPER";
        case StateID::NormalSkillStateID: return "KI_SHOT";
        case StateID::CounterStateID: return "COUNTER";
        case StateID::UltimateSkillStateID: return "ULTIMATE";
        case StateID::HitNormalStateID: return "HIT";
        case StateID::HitHardStateID: return "HIT_HARD";
        case StateID::AssitJumpInID: return "JUMP_IN";
        case StateID::AssitJumpOutID: return "JUMP_OUT";
    }
    return "?";
}

// Whatever is not one of the five operators tested counts as "!=", which holds only because the
// parser lets no other text through. Equality is exact, with no tolerance, so it suits counts and
// whole hit points better than distances.
bool Compare(double a, const std::string& op, double b) {
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    if (op == "==") return a == b;
    return a != b;
}

// The counters here are filled only by Play's loop; the other facts are read from the fighters at
// the moment of the check. Both fighter pointers must be set before any fact is read.
struct World {
    fighter::PlayerControl* player = nullptr;
    fighter::NpcControl* npc = nullptr;
    int endsBefore = 0;
    uint64_t endFrame = 0;
    // Entries into the ultimate state so far.
    int playerUltimates = 0, npcUltimates = 0;
    bool playerWasInUltimate = false, npcWasInUltimate = false;

    static bool InUltimate(const fighter::BaseCharacter* f) {
        return f->stateID() == fighter::StateID::UltimateSkillStateID;
    }
    // Counts the change from not being in the ultimate to being in it, so an ultimate lasting from
    // frame 20 to 60 adds one, not forty-one. It has to run once after every frame; an exit and
    // re-entry between two calls would look like one stay.
    void CountUltimates() {
        const bool p = InUltimate(player), n = InUltimate(npc);
        if (p && !playerWasInUltimate) ++playerUltimates;
        if (n && !npcWasInUltimate) ++npcUltimates;
        playerWasInUltimate = p;
        npcWasInUltimate = n;
    }

    // The profile keeps running totals of wins and losses, so ends are counted as a difference:
    // with 3 wins and 2 losses beforehand, endsBefore is 5, and a sixth result makes EndCount 1.
    static int Ends() {
        const auto& d = core::GameData::I().Data();
        return d.WinRecord + d.LostRecord;
    }
    int EndCount() const { return Ends() - endsBefore; }

    // If both fighters are dead, or neither is, there is no winner, and winner_state is then NONE
    // as well.
    std::string Winner() const {
        const bool pd = player->isDead(), nd = npc->isDead();
        if (nd && !pd) return "PLAYER";
        if (pd && !nd) return "NPC";
        return "NONE";
    }

    std::string Name(const std::string& fact) const {
        if (fact == "player_state") return StateName(player);
        if (fact == "npc_state") return StateName(npc);
        if (fact == "winner") return Winner();
        // Only winner_state is left at this point: it is the state of whichever side won.
        const std::string w = Winner();
        if (w == "PLAYER") return StateName(player);
        if (w == "NPC") return StateName(npc);
        return "NONE";
    }

    double Number(const std::string& fact) const {
        if (fact == "player_hp") return player->HP();
        if (fact == "npc_hp") return npc->HP();
        // With 1000 full hit points and 400 left this gives 600.
        if (fact == "player_hp_lost") return player->maxHP - player->HP();
        if (fact == "npc_hp_lost") return npc->maxHP - npc->HP();
        if (fact == "player_ki") return player->KI();
        if (fact == "npc_ki") return npc->KI();
        if (fact == "player_dead") return player->isDead() ? 1 : 0;
        if (fact == "npc_dead") return npc->isDead() ? 1 : 0;
        // The straight-line distance over all axes, so a height difference between the fighters
        // counts too.
        if (fact == "distance") return (player->GetTransform().Position() - npc->GetTransform().Position()).Length();
        if (fact == "battle_end_count") return EndCount();
        if (fact == "player_ultimates") return playerUltimates;
        if (fact == "npc_ultimates") return npcUltimates;
        // Reached for end_frame, which stays 0 until a battle end has been seen.
        return double(endFrame);
    }

    // Empty when the fact holds; otherwise what was seen.
    std::string Check(const Expectation& e) const {
        if (IsNameFact(e.fact)) {
            const std::string seen = Name(e.fact);
            // The parser allows only == and != for names, so anything other than == means !=. What
            // is seen is never an empty text, which leaves the empty string free to mean that the
            // fact holds.
            const bool holds = e.op == "==" ? seen == e.value : seen != e.value;
            return holds ? "" : seen;
        }
        const double seen = Number(e.fact);
        // The value is stored as text and converted here; the parser has already converted it
        // once, so this cannot throw for a parsed recording.
        return Compare(seen, e.op, std::stod(e.value)) ? "" : fmt::format("{}", seen);
    }
};

}  // namespace

std::string Result::Report() const {
    std::string s = passed ? "passed" : "FAILED";
    s += fmt::format(" after {} frames (battle end at frame {})", framesPlayed, endFrame);
    for (const std::string& f : failures) s += "\n  " + f;
    return s;
}

// The same text is read twice: header lines here, then the whole of it by the input script parser.
// Header values replace the defaults in Recording, and a repeated key overwrites the earlier one,
// except expect, which adds a fact each time.
std::optional<Recording> ParseRecording(const std::string& text, const std::string& name, std::string* error) {
    Recording r;
    r.name = name;
    r.scriptText = text;
    auto fail = [&](int line, const std::string& why) -> std::optional<Recording> {
        if (error) *error = fmt::format("{}:{}: {}", name, line, why);
        return std::nullopt;
    };
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        // Only a '#' in the first column makes a header line; the rest is left to the script
        // parser.
        if (line.empty() || line[0] != '#') continue;
        std::vector<std::string> w = Words(line.substr(1));
        if (w.empty()) continue;
        std::string key = w[0];
        // Lets "pins:" and "pins" name the same key.
        if (!key.empty() && key.back() == ':') key.pop_back();
        // The key itself is w[0], so need(1) asks for at least two words. A known key without its
        // value matches no branch and is passed over as a note.
        auto need = [&](size_t n) { return w.size() >= n + 1; };
        try {
            if (key == "pins") {
                // Takes the raw rest of the line instead of the split words, so the sentence keeps
                // its spacing.
                r.pins = line.substr(line.find(w[0]) + w[0].size());
            } else if (key == "seed" && need(1)) {
                r.seed = std::stoull(w[1]);
            } else if (key == "delta" && need(1)) {
                r.delta = std::stod(w[1]);
                // Written as a negation so that NaN, which std::stod accepts, is refused along
                // with zero and negative values.
                if (!(r.delta > 0)) return fail(lineNo, "delta must be above 0");
            } else if (key == "arena" && need(1)) {
                r.arena = w[1];
            } else if (key == "player" && need(1)) {
                r.player.assign(w.begin() + 1, w.end());
            } else if (key == "npc" && need(1)) {
                // Replaces the default list instead of adding to it: "npc mara_0 mara_1" gives
                // exactly those two levels.
                r.npc.assign(w.begin() + 1, w.end());
            } else if (key == "player_ki" && need(1)) {
                r.playerKi = std::stof(w[1]);
            } else if (key == "npc_ki" && need(1)) {
                r.npcKi = std::stof(w[1]);
            } else if (key == "npc_ultimate" && need(1)) {
                r.npcUltimateAt = std::stoull(w[1]);
            } else if (key == "distance" && need(1)) {
                r.distance = std::stof(w[1]);
            } else if (key == "mode" && need(1)) {
                // Checked here because Play dereferences ModeFromName's result without testing it.
                if (!ModeFromName(w[1])) return fail(lineNo, "unknown mode " + w[1]);
                r.mode = w[1];
            } else if (key == "matches" && need(1)) {
                r.matches = std::stoi(w[1]);
            } else if (key == "difficulty" && need(1)) {
                auto d = DifficultyFromName(w[1]);
                if (!d) return fail(lineNo, "unknown difficulty " + w[1]);
                r.difficulty = *d;
            } else if (key == "ai_row" && need(1)) {
                r.aiRow = std::stoi(w[1]);
            } else if (key == "frames" && need(1)) {
                r.frames = std::stoull(w[1]);
            } else if (key == "tail" && need(1)) {
                r.tail = std::stoull(w[1]);
            } else if (key == "expect") {
                // Five words counting the key, as in "expect 900 npc_hp < 500"; a value therefore
                // cannot contain spaces.
                if (w.size() != 5) return fail(lineNo, "expect needs: FRAME|end FACT OP VALUE");
                Expectation e;
                e.line = lineNo;
                e.atEnd = w[1] == "end";
                if (!e.atEnd) e.frame = std::stoull(w[1]);
                e.fact = w[2];
                e.op = w[3];
                e.value = w[4];
                const bool names = IsNameFact(e.fact);
                if (!names && !IsNumberFact(e.fact)) return fail(lineNo, "unknown fact " + e.fact);
                if (e.op != "<" && e.op != "<=" && e.op != ">" && e.op != ">=" && e.op != "==" && e.op != "!=")
                    return fail(lineNo, "unknown comparison " + e.op);
                if (names && e.op != "==" && e.op != "!=") return fail(lineNo, e.fact + " compares with == or != only");
                // The result is thrown away; the call is there so that a bad number is reported
                // with its line now instead of throwing in the middle of a fight.
                if (!names) (void)std::stod(e.value);
                r.expects.push_back(e);
            }
            // Any other comment line is a note.
        } catch (const std::exception&) {
            // Catches what the std::sto... conversions throw, both for text that is no number and
            // for one out of range.
            return fail(lineNo, "bad number in: " + line);
        }
    }
    std::string scriptError;
    if (!eng::InputScript::Parse(text, &scriptError)) return fail(0, "input script: " + scriptError);
    // With no facts the failure list would stay empty and any fight would count as passed.
    if (r.expects.empty()) return fail(0, "a recording states at least one expected fact");
    return r;
}

std::optional<Recording> LoadRecording(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // Without a '/' the search gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // name.
    std::string name = path.substr(path.find_last_of('/') + 1);
    return ParseRecording(ss.str(), name, error);
}

Result Play(const Recording& rec) {
    Result result;
    auto script = eng::InputScript::Parse(rec.scriptText);
    if (!script) {
        result.failures.push_back("the input script does not parse");
        return result;
    }
    // Read before the script is moved into the engine's configuration below.
    const uint64_t lastScripted = script->LastFrame();
    eng::EngineConfig cfg = fightertest::FightConfig();
    cfg.seed = rec.seed;
    // The fixed step and the test engine get the same delta, so a frame lasts equally long on
    // every run.
    cfg.fixedStep = rec.delta;
    cfg.input = std::make_shared<eng::InputScript>(std::move(*script));
    testing_support::TestEngine te{rec.delta, cfg};

    te->Frame();  // frame 1: the start scene; the fight is built after it
    core::GameData& profile = core::GameData::I();
    const core::GameMode mode = *ModeFromName(rec.mode);
    // The profile is filled before the battle manager and the fighters are created, so they find
    // the recording's settings already in place.
    profile.SetCurrentGameMode(mode);
    profile.SetDifficulty(mode, core::GameDifficult(rec.difficulty));
    profile.Data().MatchCount = rec.matches;

    app::RegisterFightContent();
    core::ConfigDataManager::RegisterLoaders();

    // The fighters stand evenly about the origin: a distance of 80 puts them at -40 and 40.
    float playerX = -rec.distance / 2, npcX = rec.distance / 2;
    if (rec.arena == "test") {
        battle::TestArena::Build();
    } else {
        battle::RegisterArenas();
        auto tpl = eng::Assets::Load<eng::Template>(rec.arena);
        // Each step passes a null on, so a missing template, a missing MapInfo and a missing spawn
        // point all end in the one failure below.
        eng::SceneObject* arena = tpl ? eng::Instantiate(tpl.Get()) : nullptr;
        battle::MapInfo* map = arena ? arena->Get<battle::MapInfo>() : nullptr;
        if (!map || !map->p1SpawmPoint || !map->p2SpawmPoint) {
            result.failures.push_back("no arena " + rec.arena + " with spawn points");
            // This setting belongs to the class and not to the engine object, so every return from
            // here on clears it; otherwise it would carry over into the next Play in the same
            // process.
            eng::SkeletonData::SetDecipher(nullptr);
            return result;
        }
        // Only x is taken from the spawn points, and the recording's distance plays no part in
        // such an arena.
        playerX = map->p1SpawmPoint->GetTransform().Position().x;
        npcX = map->p2SpawmPoint->GetTransform().Position().x;
    }
    auto* bm = eng::SceneObject::Create("BattleManager")->Add<battle::BattleManager>();

    World w;
    // Must be read before the fight can end, or its own result would be part of the baseline.
    w.endsBefore = World::Ends();
    w.player = fightertest::SpawnFighter<fighter::PlayerControl>(bm, "Characters/PLAYER", playerX, true, rec.player);
    w.npc = fightertest::SpawnFighter<fighter::NpcControl>(bm, "Characters/NPC", npcX, false, rec.npc, 1);
    fighter::AIControl* ai = w.npc ? w.npc->GetAIControl() : nullptr;
    if (!w.player || !w.npc || !ai) {
        result.failures.push_back("the fighters could not be built");
        eng::SkeletonData::SetDecipher(nullptr);
        return result;
    }

    // The opponent's row: by id, or drawn among the rows of the difficulty on the seeded generator.
    auto table = eng::Assets::Load<core::ConfigAI>(std::string(core::ConfigDataManager::ConfigAIPath));
    const core::ConfigAIRecord* row = nullptr;
    if (table) {
        if (rec.aiRow >= 0) {
            for (const auto& r : table->records)
                if (r.id == rec.aiRow) row = &r;
        } else {
            std::vector<core::ConfigAIRecord*> rows = table->GetAiLevel(rec.difficulty);
            // The draw uses the engine's own generator, so the same seed gives the same row. Any
            // code that draws from it earlier shifts the result and can change the opponent in
            // existing recordings.
            if (!rows.empty()) row = rows[size_t(te.rt().rng.Range(0, int(rows.size())))];
        }
    }
    if (!row) {
        result.failures.push_back("no computer-opponent row for the recording");
        eng::SkeletonData::SetDecipher(nullptr);
        return result;
    }
    ai->SetParam(*row);
    w.player->StartFight();
    w.npc->StartFight();
    // Set after StartFight so that the recording's value is the one in force. Zero is a real
    // value, which is why negative means unset.
    if (rec.playerKi >= 0) w.player->KI(rec.playerKi);
    if (rec.npcKi >= 0) w.npc->KI(rec.npcKi);

    // A script whose last input is at frame 60 is played to frame 61 when no limit is given.
    const uint64_t maxFrames = rec.frames ? rec.frames : lastScripted + 1;
    // Starts at 1 because the setup above has already run one frame.
    uint64_t frame = 1;
    // KICLASH_REPLAY_TRACE=1 writes both fighters' state once a second, for writing recordings.
    const bool trace = std::getenv("KICLASH_REPLAY_TRACE") != nullptr;
    auto checkAt = [&](uint64_t f, bool atEnd) {
        for (const Expectation& e : rec.expects) {
            // Facts for the end ignore the frame number; the others are tested only at their exact
            // frame.
            if (e.atEnd != atEnd || (!atEnd && e.frame != f)) continue;
            std::string seen = w.Check(e);
            if (!seen.empty())
                result.failures.push_back(fmt::format("line {}: at {} expected {} {} {}, saw {}", e.line,
                                                      atEnd ? std::string("the end") : fmt::format("frame {}", f),
                                                      e.fact, e.op, e.value, seen));
        }
    };
    while (frame < maxFrames) {
        // The frame about to run is frame + 1, so the state is changed just before it. There is a
        // single attempt: if the opponent cannot enter its ultimate then, it is not tried again.
        if (rec.npcUltimateAt && frame + 1 == rec.npcUltimateAt && w.npc->ultimateSkillState->CanEnterState())
            w.npc->ChangeState(w.npc->ultimateSkillState.get());
        te->Frame();
        ++frame;
        // Counters and the end frame are updated before the facts are checked, so a fact at this
        // frame already sees an ultimate or a battle end that happened in it.
        w.CountUltimates();
        // Zero means not yet ended, so only the first end is kept.
        if (!w.endFrame && w.EndCount() > 0) w.endFrame = frame;
        checkAt(frame, false);
        if (trace && frame % 45 == 0)
            std::fprintf(stderr, "[replay] %s frame %llu: player %d hp %s | npc %d hp %.0f ki %s task %s | d %.1f\n",
                         rec.name.c_str(), (unsigned long long)frame, w.player->HP(), StateName(w.player).c_str(),
                         w.npc->HP(), double(w.npc->KI()), StateName(w.npc).c_str(), fighter::TaskName(ai->currentTask),
                         w.Number("distance"));
        // With an end at frame 300 and a tail of 90 the run stops after frame 390, unless the
        // frame limit comes first.
        if (w.endFrame && frame >= w.endFrame + rec.tail) break;
    }
    // A fact later than the last frame was never tested, and without this it would pass unnoticed
    // when a fight ends early.
    for (const Expectation& e : rec.expects)
        if (!e.atEnd && e.frame > frame)
            result.failures.push_back(fmt::format("line {}: frame {} was never played (the run ended at frame {})",
                                                  e.line, e.frame, frame));
    // Comes after the loop because the last frame is known only now, whether the limit or the tail
    // ended the run.
    checkAt(frame, true);
    result.framesPlayed = frame;
    result.endFrame = w.endFrame;
    result.passed = result.failures.empty();
    eng::SkeletonData::SetDecipher(nullptr);
    return result;
}

}  // namespace replay
