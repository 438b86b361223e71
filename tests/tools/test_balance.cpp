// A short sample of the balance run: a few pairs of fighters with different kinds of ultimate,
// computer against computer; every fight must end with a knock-out inside the time limit.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "BalanceRun.h"
#include "TestEngine.h"
#include "TestPaths.h"

namespace {

balance::Options SampleOptions() {
    balance::Options o;
    o.assetsDir = testing_support::AssetsDir();
    o.fightsPerPair = 1;
    o.jobs = 1;
    // An energy ball, a beam, a sequencer ultimate and a catch (the table keeps its own order).
    o.only = {"ayla", "grub", "rasmus", "tovi"};
    return o;
}

}  // namespace

TEST(BalanceRun, EverySampledFightEndsWithAKnockOut) {
    const balance::Options options = SampleOptions();
    std::vector<balance::Fighter> fighters;
    int aiRow = -1;
    std::string error;
    ASSERT_TRUE(balance::LoadRoster(options, fighters, aiRow, error)) << error;
    ASSERT_EQ(fighters.size(), options.only.size());
    EXPECT_EQ(aiRow, 4) << "the middle row of the medium difficulty";

    balance::Matrix m = balance::RunMatrix(options, fighters, aiRow);
    EXPECT_TRUE(m.errors.empty()) << m.errors.front();
    EXPECT_EQ(m.unfinished, 0);
    EXPECT_GT(m.longestSeconds, 0);
    EXPECT_LE(m.longestSeconds, options.maxSeconds);
    for (size_t a = 0; a < fighters.size(); ++a)
        for (size_t b = 0; b < fighters.size(); ++b) {
            if (a == b) continue;
            // Both orders of the pair were played, and every fight had a winner.
            EXPECT_EQ(m.fights[a][b], 2 * options.fightsPerPair) << fighters[a].name << " " << fighters[b].name;
            EXPECT_EQ(m.wins[a][b] + m.wins[b][a], m.fights[a][b]) << fighters[a].name << " " << fighters[b].name;
        }

    // The written matrix: a header and one row per fighter; the heat map a picture of the grid.
    const std::string csv = balance::MatrixCsv(m);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), long(fighters.size() + 1));
    EXPECT_EQ(csv.rfind("fighter,tovi,rasmus,ayla,grub,overall\n", 0), 0u) << csv;
    const std::string png = testing_support::MakeTempDir("balance") + "/matrix.png";
    ASSERT_TRUE(balance::WriteHeatMap(m, png, error)) << error;
    SDL_Surface* img = IMG_Load(png.c_str());
    ASSERT_NE(img, nullptr);
    EXPECT_GT(img->w, int(fighters.size()) * 20);
    SDL_FreeSurface(img);
}

TEST(BalanceRun, AFightThatCannotBeSetUpSaysWhy) {
    balance::FightSetup s;
    s.left = {"ayla_0"};
    s.right = {"tovi_0"};
    s.aiRow = 4;
    s.arena = "Map/NoSuchPlace";
    balance::FightResult r = balance::PlayFight(s, testing_support::AssetsDir());
    EXPECT_EQ(r.winner, -1);
    EXPECT_NE(r.error.find("Map/NoSuchPlace"), std::string::npos) << r.error;
    s.arena = "Map/GrassPlain";
    s.aiRow = 999;
    EXPECT_NE(balance::PlayFight(s, testing_support::AssetsDir()).error.find("999"), std::string::npos);
}
