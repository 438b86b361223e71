// Every shipped fighter's own moves, at every power level: its super and its ultimate start from
// the fighter data, land on an opponent standing in front and end by themselves; no two fighters
// a higher power level hits harder than the one below it; no two fighters share an ultimate.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../fighter/FighterTestSupport.h"
#include "TestPaths.h"
#include "engine/core/Json.h"
#include "fighter/AllStates.h"
#include "fighter/CharacterInfo.h"

namespace {

using fighter::BaseCharacter;

struct ShippedFighter {
    std::string name;
    std::vector<std::string> levels;
};

eng::Json ReadJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    auto json = eng::ParseJson(ss.str());
    return json ? *json : eng::Json{};
}

std::vector<ShippedFighter> Fighters() {
    std::vector<ShippedFighter> out;
    const eng::Json table = ReadJson(testing_support::AssetsDir() + "/DataTable/ConfigFighter.json");
    for (const auto& r : table["records"]) {
        ShippedFighter f;
        std::stringstream levels(r.value("level_data", std::string()));
        for (std::string l; std::getline(levels, l, ',');) f.levels.push_back(l);
        f.name = f.levels.front().substr(0, f.levels.front().find('_'));
        out.push_back(f);
    }
    return out;
}

// The fighter at power level `level` plays one move against an opponent standing 40 units in
// front; returns the opponent's lost hit points, or -1 when the move never ended.
int PlayMove(const ShippedFighter& f, size_t level, bool ultimate, std::string& failure) {
    fightertest::Fight fight;
    std::vector<std::string> from(f.levels.begin() + long(level), f.levels.end());
    auto* me = fight.Spawn<fighter::PlayerControl>("Characters/PLAYER", -20, true, from);
    auto* other = fight.Spawn<fighter::NpcControl>("Characters/NPC", 20, false, {"tovi_0"});
    if (!me || !other) {
        failure = "the fighters could not be built";
        return -1;
    }
    me->StartFight();
    other->StartFight();
    fight.te->Frames(3);
    other->maxHP = other->HP() * 10;  // no knock-out ends the move early
    other->HP(other->maxHP);
    const int before = other->HP();
    fighter::BasicState* state = ultimate ? static_cast<fighter::BasicState*>(me->ultimateSkillState.get())
                                          : me->superSkillState.get();
    if (ultimate) {
        me->KI(me->maxKI());
        if (!me->ultimateSkillState->CanEnterState()) {
            failure = "the ultimate cannot be started with full energy";
            return -1;
        }
    }
    me->ChangeState(state);
    int frames = 0;
    while (me->currentState == state && frames < 45 * 15) {
        fight.te->Frame();
        ++frames;
    }
    if (me->currentState == state) {
        failure = "still running after 15 s";
        return -1;
    }
    fight.te->Frames(45);  // the last blows and explosions land
    return before - other->HP();
}

void PrintTo(const ShippedFighter& f, std::ostream* os) { *os << f.name; }

eng::Json Level(const std::string& name) {
    return ReadJson(testing_support::AssetsDir() + "/CharacterInfo/" + name + ".json");
}

class Movesets : public ::testing::TestWithParam<ShippedFighter> {};

}  // namespace

TEST_P(Movesets, SuperAndUltimateStartLandAndEndAtEveryLevel) {
    const ShippedFighter& f = GetParam();
    int lastSuper = 0, lastUltimate = 0;
    for (size_t level = 0; level < f.levels.size(); ++level) {
        for (bool ultimate : {false, true}) {
            std::string failure;
            const int dealt = PlayMove(f, level, ultimate, failure);
            const std::string what = f.levels[level] + (ultimate ? " ultimate" : " super");
            ASSERT_GE(dealt, 0) << what << ": " << failure;
            EXPECT_GT(dealt, 0) << what << " did not land on an opponent in front";
            int& last = ultimate ? lastUltimate : lastSuper;
            EXPECT_GT(dealt, last) << what << " is no stronger than the level below";
            last = dealt;
            if (std::getenv("KICLASH_MOVESET_TRACE")) std::printf("[moves] %s %d\n", what.c_str(), dealt);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, Movesets, ::testing::ValuesIn(Fighters()),
                         [](const ::testing::TestParamInfo<ShippedFighter>& p) { return p.param.name; });

TEST(Movesets, NoTwoFightersShareAnUltimate) {
    std::map<std::string, std::string> owner;  // the ultimate's templates -> the fighter
    for (const ShippedFighter& f : Fighters()) {
        std::set<std::string> mine;
        for (const std::string& level : f.levels) {
            const eng::Json data = Level(level);
            std::string key;
            for (const auto& p : data["ultimateMoveData"]["projectiles"]) key += p.value("prefab", "") + ";";
            mine.insert(key);
        }
        for (const std::string& key : mine) {
            auto [it, fresh] = owner.emplace(key, f.name);
            EXPECT_TRUE(fresh || it->second == f.name) << f.name << " shares its ultimate " << key << " with "
                                                       << it->second;
        }
    }
}
