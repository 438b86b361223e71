// Each shipped ultimate played in a window (run under xvfb-run): the fighter winds up, closes in
// and lands its finisher, then stands again; the bullets, shots, fireworks, ghosts and carriers of
// the ultimates that have them fly in the arena on the way. Set KICLASH_ULTIMATE_SHOTS to a folder
// to keep the screenshots (four per fighter).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "../battle/WindowDuel.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Engine.h"
#include "fighter/AllStates.h"
#include "skills/AreaBlasts.h"
#include "skills/BlastCarriers.h"
#include "skills/SkillObjects.h"
#include "skills/UltimateEffectSteps.h"
#include "skills/UltimateKiBlasts.h"
#include "skills/UltimateSkillBulletMove.h"

namespace {

class UltimateWindow : public ::testing::TestWithParam<const char*> {};

// The kinds of flying objects an ultimate shows (a name for each kind seen in the arena).
template <class T>
void Note(eng::SceneObject& o, const char* kind, std::set<std::string>& seen) {
    if (o.Get<T>()) seen.insert(kind);
}
// Called after every frame, because such objects may live only briefly; seen gathers kinds over
// the whole ultimate, and repeats change nothing. Objects already marked for destruction are
// passed over.
void NoteFlyingObjects(std::set<std::string>& seen) {
    eng::Runtime::Current().SceneList().ForEachLoadedObject([&](eng::SceneObject& o) {
        if (o.DestroyRequested()) return;
        Note<skills::UltimateSkillBulletMove>(o, "bullet", seen);
        Note<skills::UltimateKiBlast>(o, "ki blast", seen);
        Note<skills::UltimateKiBlastOnGround>(o, "falling shot", seen);
        Note<skills::Firework>(o, "firework", seen);
        Note<skills::GhostSkill>(o, "ghost", seen);
        Note<skills::SpamEffect>(o, "debris", seen);
        Note<skills::BulletMoveBezierSkill>(o, "carrier", seen);
        Note<skills::StarDustSkill>(o, "star", seen);
        Note<skills::KillSelf>(o, "dome", seen);
    });
}

// What each ultimate with flying objects must show.
const std::map<std::string, std::set<std::string>>& Expected() {
    // Built once, on first use. A fighter without an entry has no required kinds, and extra kinds
    // beyond the listed ones are not an error.
    static const std::map<std::string, std::set<std::string>> expected = {
        {"zorath", {"debris"}}, {"hesper", {"bullet"}}, {"corvin", {"bullet"}},
        {"ikaro", {"bullet"}},           {"nix", {"firework", "falling shot"}},
        {"pip", {"ki blast", "ghost"}},  {"quint", {"carrier", "star", "dome"}}};
    return expected;
}

}  // namespace

// The ultimate is entered directly through the state machine, then played frame by frame until the
// fighter has left it. Without a display or a window the test is skipped, not failed.
TEST_P(UltimateWindow, TheFinisherLandsAndTheFighterStandsAgain) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    const std::string name = GetParam();
    std::string dir = testing_support::ShotFolder("KICLASH_ULTIMATE_SHOTS", "kiclash-ultimates");
    eng::EngineConfig cfg = testing_support::WindowConfig("Ultimate " + name);
    cfg.fixedStep = 1.0 / 45;
    constexpr int kStart = 8;
    std::vector<std::string> shots;
    // Offsets in frames from the start of the ultimate: 30 is taken at engine frame 8 + 30 = 38.
    // The list goes into the configuration before the duel is built from it.
    for (int at : {30, 52, 75, 100}) {
        shots.push_back(dir + "/ultimate_" + name + "_" + std::to_string(at) + ".png");
        cfg.screenshots.push_back({uint64_t(kStart + at), shots.back()});
    }
    {
        // The duel lives in its own block, so the window and engine are gone before the screenshot
        // files are looked for.
        battletest::WindowDuel duel(cfg, {.player = {name + "_0"}, .sky = battletest::kNightSky});
        if (duel.Headless()) GTEST_SKIP() << "no window";
        ASSERT_TRUE(duel);
        eng::Engine& engine = duel.engine;
        duel.StartBoth();
        engine.Frames(kStart - 1);
        // A full bar, so that lack of energy cannot keep the fighter out of its ultimate.
        duel.player->KI(duel.player->maxKI());
        const int32_t hp = duel.npc->HP();
        ASSERT_TRUE(duel.player->ultimateSkillState->CanEnterState());
        duel.player->ChangeState(duel.player->ultimateSkillState.get());
        bool ended = false;
        std::set<std::string> seen;
        for (int i = 0; i < 45 * 6 && !ended; ++i) {
            engine.Frame();
            NoteFlyingObjects(seen);
            // Leaving the state counts only after more than 100 frames, so that the loop also runs
            // past the last screenshot, due at offset 100. The upper limit is 270 frames, or 6 s.
            ended = i > 100 && duel.player->stateID() != fighter::StateID::UltimateSkillStateID;
        }
        // The lookup uses find, so a fighter that is not in the table is simply not checked for
        // flying objects.
        if (auto it = Expected().find(name); it != Expected().end()) {
            for (const std::string& kind : it->second) EXPECT_TRUE(seen.count(kind)) << name << " shows no " << kind;
        }
        EXPECT_TRUE(ended) << name << " is still in its ultimate";
        EXPECT_EQ(duel.player->stateID(), fighter::StateID::IdleStateID);
        // The opponent must have lost at least 100 health since just before the ultimate, so a few
        // weak hits on the way do not pass for the finisher.
        EXPECT_LE(duel.npc->HP(), hp - 100) << name << "'s finisher did not land";
    }
    for (const auto& shot : shots) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

INSTANTIATE_TEST_SUITE_P(Shipped, UltimateWindow,
                         ::testing::Values("ayla", "brask", "corvin", "dov", "hesper", "ikaro", "rasmus", "suri", "tamsin",
                                           "vela", "tovi", "zorath", "nix", "pip", "quint", "juno", "lin",
                                           "oskar"));
