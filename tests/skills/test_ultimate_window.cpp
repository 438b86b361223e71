// Each shipped ultimate played in a window (run under xvfb-run): the fighter winds up, closes in
// and lands its finisher, then stands again. Set KICLASH_ULTIMATE_SHOTS to a folder to keep the
// screenshots (four per fighter).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../fighter/FighterTestSupport.h"
#include "engine/platform/Engine.h"
#include "fighter/AllStates.h"

namespace {

class UltimateWindow : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(UltimateWindow, TheFinisherLandsAndTheFighterStandsAgain) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    const std::string name = GetParam();
    std::string dir = testing_support::ShotFolder("KICLASH_ULTIMATE_SHOTS", "kiclash-ultimates");
    std::string data = testing_support::MakeTempDir();
    eng::EngineConfig cfg = testing_support::WindowConfig("Ultimate " + name, data);
    cfg.fixedStep = 1.0 / 45;
    constexpr int kStart = 8;
    std::vector<std::string> shots;
    for (int at : {30, 52, 75, 100}) {
        shots.push_back(dir + "/ultimate_" + name + "_" + std::to_string(at) + ".png");
        cfg.screenshots.push_back({uint64_t(kStart + at), shots.back()});
    }
    {
        eng::Engine engine(cfg);
        if (engine.IsHeadless()) GTEST_SKIP() << "no window";
        engine.Frame();
        battle::BattleManager* bm = fightertest::SetUpFightWorld();
        fightertest::MakeTestCamera(42, 30, 0x1d2448, 0x7a5c7e);
        const fightertest::Duel duel = fightertest::SpawnDuel(bm, -45, 45, name + "_0", "mara_0");
        ASSERT_TRUE(duel);
        duel.player->StartFight();
        duel.npc->StartFight();
        engine.Frames(kStart - 1);
        duel.player->KI(duel.player->maxKI());
        const int32_t hp = duel.npc->HP();
        ASSERT_TRUE(duel.player->ultimateSkillState->CanEnterState());
        duel.player->ChangeState(duel.player->ultimateSkillState.get());
        bool ended = false;
        for (int i = 0; i < 45 * 6 && !ended; ++i) {
            engine.Frame();
            ended = i > 100 && duel.player->stateID() != fighter::StateID::UltimateSkillStateID;
        }
        EXPECT_TRUE(ended) << name << " is still in its ultimate";
        EXPECT_EQ(duel.player->stateID(), fighter::StateID::IdleStateID);
        EXPECT_LE(duel.npc->HP(), hp - 100) << name << "'s finisher did not land";
        eng::SkeletonData::SetDecipher(nullptr);
    }
    for (const auto& shot : shots) EXPECT_TRUE(std::filesystem::exists(shot)) << shot;
    std::error_code ec;
    std::filesystem::remove_all(data, ec);
}

INSTANTIATE_TEST_SUITE_P(Shipped, UltimateWindow,
                         ::testing::Values("ayla", "brask", "corvin", "dov", "hesper", "ikaro", "rasmus", "suri", "tamsin",
                                           "vela", "tovi", "juno", "lin", "oskar"));
