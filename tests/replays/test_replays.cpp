// Every recording in tests/replays plays as its own test; a recording named "must_fail_*" pins a
// fact that cannot hold, so the harness must report it failed.
#include "TestPaths.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ReplayHarness.h"

namespace {

// Runs while the tests are being registered, before any of them starts. Directory order is
// unspecified, so sorting keeps the order of the tests the same everywhere.
std::vector<std::string> Recordings() {
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::directory_iterator(testing_support::TestsDir() + "/replays"))
        if (e.path().extension() == ".replay") paths.push_back(e.path().filename().string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class Replays : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(Replays, PlaysAsRecorded) {
    const std::string name = GetParam();
    std::string error;
    auto rec = replay::LoadRecording(std::string(testing_support::TestsDir() + "/replays/") + name, &error);
    // Stops here on a bad recording, with the parser's reason, since the result is dereferenced
    // next.
    ASSERT_TRUE(rec) << error;
    replay::Result result = replay::Play(*rec);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    const bool mustFail = name.rfind("must_fail_", 0) == 0;
    if (mustFail) {
        EXPECT_FALSE(result.passed) << "the harness let a recording that must fail pass: " << result.Report();
        // A failed run must also say why.
        EXPECT_FALSE(result.failures.empty());
    } else {
        EXPECT_TRUE(result.passed) << rec->pins << "\n" << result.Report();
    }
}

INSTANTIATE_TEST_SUITE_P(Recorded, Replays, ::testing::ValuesIn(Recordings()),
                         [](const ::testing::TestParamInfo<std::string>& p) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "a-b.replay" becomes "a_b". Two files that differ only in
                             // such characters would clash.
                             std::string n = p.param.substr(0, p.param.find('.'));
                             std::replace_if(n.begin(), n.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return n;
                         });

TEST(ReplayHarness, RejectsBadHeadersAndNeedsAFact) {
    std::string error;
    // Most cases below break one rule each. This one has a valid script line and no header, so
    // only the missing fact can be the cause.
    EXPECT_FALSE(replay::ParseRecording("10 button_tap ATK\n", "none", &error));
    EXPECT_NE(error.find("expected fact"), std::string::npos) << error;
    EXPECT_FALSE(replay::ParseRecording("# expect 10 npc_hp ~ 5\n", "op", &error));
    EXPECT_NE(error.find("op:1"), std::string::npos) << error;
    EXPECT_FALSE(replay::ParseRecording("# expect 10 mood == happy\n", "fact", &error));
    EXPECT_FALSE(replay::ParseRecording("# expect end winner < 3\n", "names", &error));
    EXPECT_FALSE(replay::ParseRecording("# difficulty VERY\n# expect end npc_hp > 0\n", "diff", &error));
    // The header is sound, so the refusal has to come from the script parser.
    EXPECT_FALSE(replay::ParseRecording("# expect end npc_hp > 0\n12 jump ATK\n", "script", &error));
    EXPECT_NE(error.find("input script"), std::string::npos) << error;
    auto ok = replay::ParseRecording("# seed 9\n# difficulty HARD\n# expect 30 npc_hp <= 500\n30 button_tap ATK\n", "ok",
                                     &error);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(ok->seed, 9u);
    EXPECT_EQ(ok->difficulty, 2);
    ASSERT_EQ(ok->expects.size(), 1u);
    EXPECT_EQ(ok->expects[0].frame, 30u);
}

// Twenty frames are played and the fact is for frame 50, so the loop never tests it. Exactly one
// failure is expected, which also shows that the setup itself added none.
TEST(ReplayHarness, AFactAtAFrameNeverPlayedFails) {
    auto rec = replay::ParseRecording("# frames 20\n# ai_row 0\n# expect 50 npc_hp > 0\n");
    ASSERT_TRUE(rec);
    replay::Result r = replay::Play(*rec);
    EXPECT_FALSE(r.passed);
    ASSERT_EQ(r.failures.size(), 1u);
    EXPECT_NE(r.failures[0].find("never played"), std::string::npos) << r.Report();
}
