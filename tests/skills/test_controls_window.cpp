// The move controllers played in a window (run under xvfb-run): a fighter's super or ultimate
// runs its controller against an idle opponent, lands, and the fighter stands again. Set
// KICLASH_CONTROL_SHOTS to a folder to keep the screenshots (six per move).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../battle/WindowDuel.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Engine.h"
#include "fighter/AllStates.h"

namespace {

// One test case: the fighter's level name, which of its two moves it plays, and the least damage
// that counts as landed.
struct Move {
    const char* level;
    bool ultimate;
    int minDamage;
};

// Also serves as the gtest parameter name, which must be unique and made of letters, digits and
// underscores, and as a part of the screenshot file names.
std::string NameOf(const Move& m) { return std::string(m.level) + (m.ultimate ? "_ultimate" : "_super"); }

class ControlWindow : public ::testing::TestWithParam<Move> {};

}  // namespace

TEST_P(ControlWindow, TheMoveLandsAndTheFighterStandsAgain) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    const Move move = GetParam();
    const std::string name = NameOf(move);
    std::string dir = testing_support::ShotFolder("KICLASH_CONTROL_SHOTS", "kiclash-controls");
    eng::EngineConfig cfg = testing_support::WindowConfig("Move " + name);
    // A fixed step ties frames to time: 45 frames are one second however fast the machine draws.
    cfg.fixedStep = 1.0 / 45;
    // The move begins after this run-in, so a shot listed at 20 is taken at engine frame 28.
    constexpr int kStart = 8;
    std::vector<std::string> shots;
    const std::vector<int> frames = move.ultimate ? std::vector<int>{20, 48, 58, 70, 85, 105}
                                                  : std::vector<int>{8, 16, 24, 32, 44, 58};
    for (int at : frames) {
        shots.push_back(dir + "/control_" + name + "_" + std::to_string(at) + ".png");
        // Queued in the config before the duel is built, because the engine receives its
        // screenshot list with the config.
        cfg.screenshots.push_back({uint64_t(kStart + at), shots.back()});
    }
    {
        // The inner block ends the duel before the screenshot files are looked for.
        battletest::WindowDuel duel(cfg,
                                    {.player = {move.level}, .playerX = -60, .npcX = 40, .sky = battletest::kNightSky});
        if (duel.Headless()) GTEST_SKIP() << "no window";
        ASSERT_TRUE(duel);
        eng::Engine& engine = duel.engine;
        fightertest::UltimatePlayable playable;
        duel.StartBoth();
        engine.Frames(kStart - 1);
        // Taken after the run-in, so only what happens from the move on counts as its damage.
        const int32_t hp = duel.npc->HP();
        // The two states have different pointer types. Casting one arm to the common base gives
        // the conditional a single type.
        fighter::BasicState* state = move.ultimate ? static_cast<fighter::BasicState*>(duel.player->ultimateSkillState.get())
                                                   : duel.player->superSkillState.get();
        if (move.ultimate) {
            duel.player->KI(duel.player->maxKI());
            // Checked after the pool is filled, so a refused entry shows up here and not as a move
            // that never ended.
            ASSERT_TRUE(duel.player->ultimateSkillState->CanEnterState());
        }
        duel.player->ChangeState(state);
        bool ended = false;
        // Waits at most 9 seconds, so a controller that never lets go fails the test instead of
        // hanging it.
        for (int i = 0; i < 45 * 9 && !ended; ++i) {
            engine.Frame();
            ended = duel.player->currentState != state;
        }
        EXPECT_TRUE(ended) << name << " never ended";
        // The state after the move need not be idle at once, so the fighter gets up to one more
        // second to stand.
        for (int i = 0; i < 45 && duel.player->stateID() != fighter::StateID::IdleStateID; ++i) engine.Frame();
        // Damage objects that remove themselves may still be striking.
        engine.Frames(30);
        EXPECT_EQ(duel.player->stateID(), fighter::StateID::IdleStateID) << name;
        EXPECT_LE(duel.npc->HP(), hp - move.minDamage) << name << " did not land";
        // Controllers may switch the body off while they run, and it must be on again after the
        // move.
        EXPECT_TRUE(duel.player->bodyCollider->Enabled()) << name;
    }
    for (const auto& shot : shots) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
}

// Supers must take at least 40 health, ultimates 80 or 100. The last argument names each case, for
// example grub_0_ultimate.
INSTANTIATE_TEST_SUITE_P(Shipped, ControlWindow,
                         ::testing::Values(Move{"ayla_0", false, 40}, Move{"brask_0", false, 40},
                                           Move{"corvin_0", false, 40}, Move{"dov_0", false, 40}, Move{"ikaro_0", false, 40},
                                           Move{"vela_0", false, 40}, Move{"grub_0", true, 100},
                                           Move{"juno_0", true, 100}, Move{"kestrel_0", true, 80},
                                           Move{"lin_0", true, 80}, Move{"mordecai_0", true, 80},
                                           Move{"nix_0", true, 80}, Move{"orla_0", true, 80},
                                           Move{"oskar_0", true, 80}, Move{"pell_0", true, 80},
                                           Move{"pip_0", true, 80}, Move{"quint_0", true, 80},
                                           Move{"mara_0", true, 80}),
                         [](const ::testing::TestParamInfo<Move>& p) { return NameOf(p.param); });
