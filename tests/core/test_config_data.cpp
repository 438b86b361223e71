// Configuration tables: loading, stat derivation, grouping, failures and the shipped data.
#include "TestEngine.h"
#include <gtest/gtest.h>

#include <utility>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/ConfigAI.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/ConfigValidator.h"
#include "core/GameConfig.h"
#include "app/GameSetup.h"
#include "core/FrameworkGlobalConfig.h"
#include "core/GlobalInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/JsonAsset.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace fs = std::filesystem;
using namespace core;

namespace {

// The process id keeps test programs running side by side apart, and the counter keeps calls
// within one process apart. The directory is created here, but removing it is left to the caller.
fs::path UniqueDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    fs::path p = fs::temp_directory_path() /
                 ("kiclash_cfg_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::create_directories(p);
    return p;
}

void WriteFile(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // engine can read the whole file straight away.
    std::ofstream(p) << text;
}

// The shared test engine on the given assets, with the game set up.
struct GameEngine : testing_support::TestEngine {
    // The base class builds the engine from the finished configuration, so the assets folder must
    // be chosen before the constructor body runs. SetupGame follows in the body because it needs
    // the engine to exist.
    explicit GameEngine(const std::string& assets = testing_support::AssetsDir())
        : TestEngine(1.0 / 30, WithAssets(assets)) {
        app::SetupGame(*engine);
    }
    // Static because it runs while the base is still being constructed, when no member of this
    // object may be used yet.
    static eng::EngineConfig WithAssets(const std::string& assets) {
        eng::EngineConfig cfg;
        cfg.assetsFolder = assets;
        return cfg;
    }
};

// Asks for the instance at each call instead of keeping a reference, so a test does not hold on to
// a manager from an earlier engine.
ConfigDataManager& Manager() { return *ConfigDataManager::I(); }

// A fighter data asset with the fields the table reads.
void AddFighterData(const std::string& name, int hp, int dmg, float ki, bool female = false) {
    auto a = std::make_unique<eng::JsonAsset>();
    a->data = {{"maxHP", hp}, {"TotalDamage", dmg}, {"maxKI", ki}, {"isFemale", female},
               {"skinConfigs", name + "_skin"}, {"uiIdleAnim", "basic_anim/idle"}};
    // Registered under the path that FighterConfigPath gives for the name, so a fighter whose
    // level_data is "a" finds "CharacterInfo/a" without a file on disk. The asset store takes
    // ownership.
    eng::Assets::Add("CharacterInfo/" + name, std::move(a));
}

// Builds a bare table row. The levels are a comma-separated list whose first name is the base
// power level; the derived stats are not filled in until the table or the test computes them.
ConfigFighterRecord Fighter(int id, const std::string& levels, CurrencyType type = CurrencyType::GOLD, int price = 0) {
    ConfigFighterRecord r;
    r.id = id;
    r.name = "F" + std::to_string(id);
    r.level_data = levels;
    r.price_type = type;
    r.unlock_price = price;
    return r;
}

}  // namespace

TEST(ConfigData, ShippedTablesLoadInOneFrameAndPassTheCheck) {
    GameEngine te;
    eng::LogCapture log;
    int ready = 0;
    std::string failure;
    // Both callbacks are given, so a failed load shows its message in the check below instead of
    // just a missing ready call.
    Manager().Init([&] { ++ready; }, [&](const std::string& e) { failure = e; });
    // Everything is present, so the callback comes inside Init, before any frame runs.
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(failure, "");
    EXPECT_TRUE(Manager().InitDone());
    EXPECT_EQ(log.Count(eng::Log::Level::Error), 0u) << (log.Entries().empty() ? "" : log.Entries().front().text);

    ASSERT_NE(ConfigDataManager::configFighter(), nullptr);
    ASSERT_NE(ConfigDataManager::configAI(), nullptr);
    ASSERT_NE(ConfigDataManager::configBattleMap(), nullptr);
    ASSERT_NE(ConfigDataManager::configDailyMission(), nullptr);
    const auto& fighters = ConfigDataManager::configFighter()->records;
    EXPECT_GE(fighters.size(), 24u);
    EXPECT_EQ(ConfigDataManager::availableFighters().size(), fighters.size());
    // Ids 0 to 23 must all exist, while the size check above leaves room for more fighters.
    for (int i = 0; i < 24; ++i) EXPECT_NE(ConfigDataManager::configFighter()->GetRecord(i), nullptr) << i;

    // Derived stats came from each fighter's base power level.
    for (const auto& f : fighters) {
        EXPECT_GT(f.ConfigHp(), 0) << f.id;
        EXPECT_GT(f.ConfigDmg(), 0) << f.id;
        EXPECT_GE(f.ConfigKi(), 100) << f.id;
        EXPECT_FALSE(f.SkinName().empty()) << f.id;
        EXPECT_EQ(f.UIAnimIdle(), "basic_anim/idle");
    }
    EXPECT_LE(ConfigFighter::MinHp(), ConfigFighter::MaxHp());
    EXPECT_EQ(ConfigFighter::DeltaHp(), ConfigFighter::MaxHp() - ConfigFighter::MinHp());

    // Every price type but the hero pack is shipped and grouped; 13 keys in all.
    const auto& groups = ConfigDataManager::fightertypeList();
    EXPECT_EQ(groups.size(), 13u);
    // The keys are the price types 0 to 10, then the hero pack as 11 and NUM as 12, which makes
    // 13. The loop stops before the hero pack. at() throws on a missing key, so a type without a
    // list fails the test too.
    for (int k = 0; k < int(CurrencyType::PERSONAL_HERO_PACK); ++k)
        EXPECT_FALSE(groups.at(CurrencyType(k)).empty()) << "price type " << k;
    EXPECT_TRUE(groups.at(CurrencyType::PERSONAL_HERO_PACK).empty());
    EXPECT_TRUE(groups.at(CurrencyType::NUM).empty());

    // A second Init after the load answers at once without loading again.
    ConfigFighter* table = ConfigDataManager::configFighter();
    int again = 0;
    Manager().Init([&] { ++again; });
    EXPECT_EQ(again, 1);
    EXPECT_EQ(ConfigDataManager::configFighter(), table);
    te.engine->Frames(2);
    // Running further frames shows that the first callback was not also queued to fire a second
    // time.
    EXPECT_EQ(ready, 1);
}

TEST(ConfigData, StatDerivationEdgeCases) {
    GameEngine te;
    AddFighterData("a", 1000, 300, 100.5f);
    AddFighterData("b", 1500, 200, 101.5f);
    AddFighterData("c", 2000, 400, 160.0f);
    ConfigFighter table;
    table.primaryKeyName = "id";
    // The third fighter has two levels, "c" and "b". Its stats must come from "c", which is also
    // where the highest health, damage and ki in this test are found.
    table.records = {Fighter(0, "a"), Fighter(1, "b"), Fighter(2, "c,b")};
    EXPECT_TRUE(table.UpdateGlobalStat());

    EXPECT_EQ(table.records[0].ConfigKi(), 100);  // 100.5 rounds to the even neighbour
    EXPECT_EQ(table.records[1].ConfigKi(), 102);  // 101.5 too
    // The lower bound is 85% of the smallest health: 1000 x 0.85 = 850. The upper bound is the
    // largest value as it stands, 2000, so the span is 1150.
    EXPECT_EQ(ConfigFighter::MinHp(), 850);
    EXPECT_EQ(ConfigFighter::MaxHp(), 2000);
    EXPECT_EQ(ConfigFighter::DeltaHp(), 1150);
    EXPECT_EQ(ConfigFighter::MinDmg(), 170);  // 200 x 0.85
    // 400 - 170: the largest damage comes from "c", the lowered smallest one from "b". Minimum and
    // maximum are taken per stat, not from one weakest and one strongest fighter.
    EXPECT_EQ(ConfigFighter::DeltaDmg(), 230);
    EXPECT_EQ(ConfigFighter::MinKi(), 100);  // not lowered
    // The ki span reaches 50 beyond the highest fighter's 160, so it is 210 - 100 = 110. The lower
    // end is the rounded 100 of "a".
    EXPECT_EQ(ConfigFighter::DeltaKi(), 160 + 50 - 100);
    EXPECT_EQ(table.records[2].SkinName(), "c_skin");  // first level only
}

TEST(ConfigData, SortKeysAndCardColours) {
    GameEngine te;
    GlobalInfo& info = *GlobalInfo::I();
    // The sort key is a step for the price type plus price x 1000 plus the index, so the type
    // decides first, then the price, then the position. Diamond at 50 with index 7 gives 90000000
    // + 50000 + 7 = 90050007. A gold fighter with price 0 gets no step at all and its key is just
    // the index, which puts it ahead of the others. The colour is a position in
    // HeroBackgroundColor.
    struct Case {
        CurrencyType type;
        int price;
        int index;
        int sort;
        int colour;
    };
    const Case cases[] = {
        {CurrencyType::GOLD, 0, 3, 3, 0},
        {CurrencyType::DIAMOND, 50, 7, 90000000 + 50000 + 7, 2},
        {CurrencyType::GOLD, 1500, 1, 80000000 + 1500000 + 1, 1},
        {CurrencyType::ADS, 3, 4, 10000000 + 3000 + 4, 3},
        {CurrencyType::REAL_MONEY, 5, 13, 110000000 + 5000 + 13, 4},
        {CurrencyType::PERSONAL_HERO_PACK, 1, 17, 100000000 + 1000 + 17, 4},
        {CurrencyType::DAILY_GIFT, 7, 14, 70000000 + 7000 + 14, 1},
    };
    for (const Case& c : cases) {
        ConfigFighterRecord r = Fighter(0, "a", c.type, c.price);
        // Sort key and colour are worked out here from the row and the index passed in, so this
        // call must come before either is read.
        r.UpdateUIInfo(c.index);
        EXPECT_EQ(r.SortPriority(), c.sort) << int(c.type);
        EXPECT_EQ(r.BackgroundColor().r, info.HeroBackgroundColor[size_t(c.colour)].r) << int(c.type);
        EXPECT_EQ(r.BackgroundColor().b, info.HeroBackgroundColor[size_t(c.colour)].b) << int(c.type);
    }
    // A remote price far beyond the shipped ones saturates instead of overflowing.
    ConfigFighterRecord huge = Fighter(0, "a", CurrencyType::REAL_MONEY, 2000000000);
    huge.UpdateUIInfo(1);
    // The price part alone would be 2000000000 x 1000, about 2 x 10^12, far above what an int
    // holds. Wrapping could turn the key negative and move the dearest fighter to the front.
    EXPECT_EQ(huge.SortPriority(), 2147483647);
}

TEST(ConfigData, LevelDataKeepsEmptyPieces) {
    ConfigFighterRecord r = Fighter(0, "one,two,,three");
    // The piece between the two commas stays as an empty string, so "three" keeps position 3.
    // Dropping it would shift the later levels down by one.
    EXPECT_EQ(r.GetLevelData(), (std::vector<std::string>{"one", "two", "", "three"}));
    EXPECT_EQ(Fighter(0, "solo").GetLevelData(), std::vector<std::string>{"solo"});
}

TEST(ConfigData, GroupingByPriceTypeSortsByPrice) {
    // A small assets folder of its own lets the test choose prices and their order: 500, 100 and
    // 300 for gold, with a hero-pack fighter in between.
    fs::path assets = UniqueDir("assets");
    WriteFile(assets / "DataTable/ConfigBattleMap.json", R"({"primaryKeyName":"id","records":[]})");
    WriteFile(assets / "DataTable/ConfigFighter.json",
              R"({"primaryKeyName":"id","records":[
                 {"id":0,"name":"A","level_data":"x","unlock_price":500,"price_type":0},
                 {"id":1,"name":"B","level_data":"x","unlock_price":100,"price_type":0},
                 {"id":2,"name":"C","level_data":"x","unlock_price":1,"price_type":11},
                 {"id":3,"name":"D","level_data":"x","unlock_price":300,"price_type":0}]})");
    WriteFile(assets / "CharacterInfo/x.json",
              R"({"maxHP":900,"TotalDamage":200,"maxKI":100,"isFemale":false,"skinConfigs":"x","uiIdleAnim":"i"})");
    {
        // The engine lives in an inner block so that it is gone before its assets folder is
        // deleted below.
        GameEngine te(assets.string());
        // The load groups the fighters before it stops at the missing AI table.
        Manager().Init({});
        const auto& groups = ConfigDataManager::fightertypeList();
        // Fatal on purpose: the at() calls that follow would throw if the keys had not been
        // created.
        ASSERT_EQ(groups.size(), 13u);
        std::vector<int> prices;
        for (auto* r : groups.at(CurrencyType::GOLD)) prices.push_back(r->unlock_price);
        EXPECT_EQ(prices, (std::vector<int>{100, 300, 500}));
        for (const auto& [type, list] : groups)
            for (auto* r : list) EXPECT_NE(r->id, 2) << "hero-pack fighter in list " << int(type);
        EXPECT_TRUE(groups.at(CurrencyType::NUM).empty());
        // The remote configuration regroups after a price change.
        ConfigDataManager::configFighter()->records[0].unlock_price = 50;
        // The lists do not follow a price change by themselves. After this call fighter 0, now at
        // 50, stands ahead of the one at 100; before it, it was last at 500.
        ConfigDataManager::UpdateCharacterType();
        EXPECT_EQ(ConfigDataManager::fightertypeList().at(CurrencyType::GOLD).front()->id, 0);
    }
    fs::remove_all(assets);
}

TEST(ConfigData, MissingOrWrongTablesFailVisiblyInsteadOfHanging) {
    struct Case {
        const char* name;
        std::string battleMap;  // empty: no file
        std::string fighter;
        const char* expected;
    };
    // A valid battle map for the cases that are about fighters. The map table is read first, so
    // without it the load would stop there and the fighter error would not be reached.
    const std::string goodMap = R"({"primaryKeyName":"id","records":[{"id":0,"name":"P","prefab":"P"}]})";
    // Each case breaks one thing, and the expected text must name the table and, for a bad row,
    // the row and field or the fighter. The texts are matched as parts of the logged error, so
    // they may end before the full message does.
    const Case cases[] = {
        {"missing", "", "", "\"DataTable/ConfigBattleMap\" is missing"},
        {"wrong kind", R"({"primaryKeyName":"id","records":{"id":0}})", "",
         "\"DataTable/ConfigBattleMap\" cannot be read: \"records\" is not an array"},
        {"bad key field", R"({"primaryKeyName":"name","records":[]})", "",
         "\"DataTable/ConfigBattleMap\" cannot be read: the key field must be \"id\""},
        // A number its member cannot hold is refused, never wrapped (4294967346 would become 50).
        {"id beyond 32 bits", R"({"primaryKeyName":"id","records":[{"id":0,"name":"P","prefab":"P"},{"id":4294967346}]})",
         "", "\"DataTable/ConfigBattleMap\" cannot be read: row 1: id: 4294967346 is outside -2147483648..2147483647"},
        {"a price below the 32-bit range", goodMap,
         R"({"primaryKeyName":"id","records":[{"id":7,"name":"Seven","unlock_price":-2147483649}]})",
         "\"DataTable/ConfigFighter\" cannot be read: row 0: unlock_price: -2147483649 is outside"},
        {"missing base level", goodMap,
         R"({"primaryKeyName":"id","records":[{"id":7,"name":"Seven","level_data":"nothing_here","price_type":0}]})",
         "fighter 7 (\"Seven\"): base power level \"CharacterInfo/nothing_here\" is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path assets = UniqueDir("assets");
        if (!c.battleMap.empty()) WriteFile(assets / "DataTable/ConfigBattleMap.json", c.battleMap);
        if (!c.fighter.empty()) WriteFile(assets / "DataTable/ConfigFighter.json", c.fighter);
        {
            GameEngine te(assets.string());
            // Capturing starts before Init because a load can fail within the call itself, ahead
            // of the first frame.
            eng::LogCapture log;
            int ready = 0;
            std::string failure;
            Manager().Init([&] { ++ready; }, [&](const std::string& e) { failure = e; });
            // A few frames give a late ready callback or a retry the chance to show itself before
            // the state is checked.
            te.engine->Frames(3);
            EXPECT_EQ(ready, 0);
            EXPECT_FALSE(Manager().InitDone());
            EXPECT_TRUE(Manager().LoadFailed());
            EXPECT_FALSE(Manager().IsLoading());
            // The caller is told through the failure callback, while the exact wording is checked
            // against the error log.
            EXPECT_FALSE(failure.empty());
            EXPECT_TRUE(log.Contains(eng::Log::Level::Error, c.expected)) << failure;
            // No routine may still be waiting for the tables, since after a failure nothing would
            // wake it.
            EXPECT_EQ(eng::Runtime::Current().Routines().WaitingCount(), 0u);
        }
        fs::remove_all(assets);
    }
}

TEST(ConfigData, InitDuringALoadJoinsIt) {
    GameEngine te;
    int first = 0, joined = 0, reads = 0;
    // The stat reader runs in the middle of the load: a second Init there must join, not reload.
    auto previous = ConfigFighterRecord::GetStatReader();
    // The lambda holds references to this test's local counters, so the reader must be put back
    // before the test ends.
    ConfigFighterRecord::SetStatReader([&](const eng::Asset& asset) -> std::optional<FighterBaseStats> {
        // The counter limits the second Init to the first fighter read. Without it each later read
        // would join once more and the expected count of 1 would be wrong.
        if (reads++ == 0) Manager().Init([&] { ++joined; });
        return previous ? previous(asset) : std::nullopt;  // then the game's own reader
    });
    Manager().Init([&] { ++first; });
    // The reader is static and outlives the engine, so leaving it set would let later tests call
    // into variables that no longer exist.
    ConfigFighterRecord::SetStatReader(previous);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(joined, 1);
    // One read per fighter means one pass over the table. A second load started by the inner Init
    // would have raised the count above the number of records.
    EXPECT_EQ(size_t(reads), ConfigDataManager::configFighter()->records.size());  // loaded once
    EXPECT_TRUE(Manager().InitDone());
}

TEST(ConfigData, ValidatorNamesTheBadRowAndField) {
    GameEngine te;
    Manager().Init({});
    ASSERT_TRUE(Manager().InitDone());
    GlobalInfo& info = *GlobalInfo::I();
    // Collects pointers to the live tables, not copies, so a change made to a record afterwards is
    // seen by the next validation. It is called anew for each check to pick up the current
    // pointers.
    auto makeSet = [&] {
        ConfigSet s;
        s.battleMap = ConfigDataManager::configBattleMap();
        s.fighter = ConfigDataManager::configFighter();
        s.ai = ConfigDataManager::configAI();
        s.dailyMission = ConfigDataManager::configDailyMission();
        s.storyModes = {info._ConfigStoryMode.Get(), info._ConfigStoryMode02.Get()};
        for (size_t i = 0; i < 5; ++i) s.gameModes[i] = info._ConfigGameMode[i].Get();
        s.dailyReward = info._ConfigDailyReward.Get();
        return s;
    };
    // The shipped data must pass first. Otherwise the faults found below could not be put down to
    // the one value that each case changes.
    EXPECT_TRUE(ConfigValidator::Validate(makeSet()).empty());

    // Breaks one value, validates, and puts the value back before any check. The order matters: a
    // fatal check leaves the lambda at once, and a restore placed after it would be skipped,
    // spoiling the cases that follow. The test itself goes on with the next case.
    auto expectFault = [&](const char* what, auto mutate, auto restore, const std::string& text) {
        SCOPED_TRACE(what);
        mutate();
        auto faults = ConfigValidator::Validate(makeSet());
        restore();
        ASSERT_FALSE(faults.empty());
        // One matching fault is enough, because a single wrong value may be reported in more than
        // one way.
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(), [&](const std::string& f) { return f.find(text) != std::string::npos; }))
            << faults.front();
    };
    auto& ai = ConfigDataManager::configAI()->records[0];
    const float melee = ai.melee_range;
    expectFault("melee range inside the capsules", [&] { ai.melee_range = 10; }, [&] { ai.melee_range = melee; },
                "ConfigAI row 0 (id 0): melee_range 10 must lie above the fighter capsule width 12");
    const int combo = ai.atk_combo_rate;
    // The combo and strong rates share 100, and what remains is the chance of a counter. Setting
    // combo to 100 minus strong makes the remainder exactly 0.
    expectFault("no counter left", [&] { ai.atk_combo_rate = 100 - ai.atk_strong_rate; }, [&] { ai.atk_combo_rate = combo; },
                "leaving no chance of a counter");
    auto& mission = info._ConfigStoryMode->Data[3];
    const int map = mission.MapId;
    expectFault("arena out of range", [&] { mission.MapId = 99; }, [&] { mission.MapId = map; },
                "ConfigStoryMode mission 3: MapId 99 is outside the arenas table");
    const int level = mission.AILevel;
    expectFault("story AI level without rows", [&] { mission.AILevel = 77; }, [&] { mission.AILevel = level; },
                "ConfigStoryMode mission 3: AILevel 77 has no ConfigAI row");
    std::vector<bool> bosses;
    // std::exchange returns the old flag and stores false, so one pass both saves and clears the
    // bosses. That is why the mutate step below is empty and all the work is in the restore step.
    for (auto& m : info._ConfigStoryMode02->Data) bosses.push_back(std::exchange(m.IsBoss, false));
    expectFault("story without a boss", [] {},
                [&] {
                    for (size_t i = 0; i < bosses.size(); ++i) info._ConfigStoryMode02->Data[i].IsBoss = bosses[i];
                },
                "ConfigStoryMode02: no boss mission");
    // The reference points into the live reward list, so the test keeps a full copy to restore.
    // Removing one prize leaves two for three difficulties.
    auto& tournament = info._ConfigGameMode[size_t(GameMode::TOURNAMENT)]->Rewards;
    const std::vector<RewardData> prizes = tournament;
    expectFault("two prizes for three difficulties", [&] { tournament.pop_back(); }, [&] { tournament = prizes; },
                "ConfigGameMode TOURNAMENT: 2 Rewards; one per difficulty (3) is needed");
    // The third record carries mission 3. Giving it id 9 leaves a gap in the numbering, and the
    // fault names the mission that is gone, not the stray id.
    auto& daily = ConfigDataManager::configDailyMission()->records[2];
    const int id = daily.id;
    expectFault("daily mission missing", [&] { daily.id = 9; }, [&] { daily.id = id; }, "mission 3 is missing");
    auto& gift = info._ConfigDailyReward->OriginReward[0];
    const RewardData keep = gift;
    expectFault("fighter reward of an unknown fighter", [&] { gift = RewardData(RewardType::CHARACTER, 404); },
                [&] { gift = keep; }, "ConfigDailyReward OriginReward[0]: fighter reward names fighter 404");
    auto& fighter0 = ConfigDataManager::configFighter()->records[0];
    const std::string levels = fighter0.level_data;
    // The level name becomes part of an asset path, so a name with dots and slashes is reported as
    // no fighter data name, whether or not such an asset exists.
    expectFault("level name that is no asset name", [&] { fighter0.level_data = "../../etc/passwd"; },
                [&] { fighter0.level_data = levels; }, "is not a fighter data name");
}

TEST(ConfigData, ShippedStoryAndAIRules) {
    GameEngine te;
    Manager().Init({});
    ASSERT_TRUE(Manager().InitDone());
    GlobalInfo& info = *GlobalInfo::I();
    // Both stories obey the same rules, so switching from one to the other keeps the opening
    // arena, the first listed opponent and the rising difficulty.
    for (ConfigStoryMode* story : {info._ConfigStoryMode.Get(), info._ConfigStoryMode02.Get()}) {
        ASSERT_NE(story, nullptr);
        ASSERT_GE(story->Data.size(), size_t(GlobalInfo::StoryModeStage));
        EXPECT_EQ(story->Data[0].MapId, 2);
        EXPECT_EQ(story->Data[0].CharacterIds.front(), 19);
        // A mission's id equals its position in the list, so inserting or removing a mission means
        // renumbering those after it.
        for (size_t i = 0; i < story->Data.size(); ++i) EXPECT_EQ(story->Data[i].MissionID, int(i));
        // Neighbours may share an AI level, but a later mission must not have a lower one than the
        // mission before it.
        for (size_t i = 1; i < story->Data.size(); ++i) EXPECT_GE(story->Data[i].AILevel, story->Data[i - 1].AILevel);
    }
    ConfigAI* ai = ConfigDataManager::configAI();
    for (int d : {0, 1, 2}) EXPECT_GE(ai->GetAiLevel(d).size(), 2u) << d;
    // A level without rows yields an empty list, so callers have to check for that before they
    // pick a row.
    EXPECT_TRUE(ai->GetAiLevel(12345).empty());
}

TEST(ConfigData, BonusKiAndPaths) {
    struct Case {
        CurrencyType type;
        int price;
        int bonus;
    };
    // Type, price and expected bonus. No engine is started here: the bonus comes from the record
    // alone, and the paths come from joining a folder and a name.
    const Case cases[] = {{CurrencyType::GOLD, 1000, 250}, {CurrencyType::DIAMOND, 24, 64}, {CurrencyType::ADS, 3, 58},
                          {CurrencyType::REAL_MONEY, 9, 100}, {CurrencyType::WIN, 10, 50}};
    for (const Case& c : cases) EXPECT_EQ(GameConfig::GetCharacterBonusKi(Fighter(0, "a", c.type, c.price)), c.bonus);
    EXPECT_EQ(GameConfig::FighterConfigPath("tovi_0"), "CharacterInfo/tovi_0");
    EXPECT_EQ(GameConfig::MapPath("GrassPlain"), "Map/GrassPlain");
}

TEST(ConfigData, StoryMapSwitch) {
    GameEngine te;
    GlobalInfo& info = *GlobalInfo::I();
    EXPECT_EQ(GlobalInfo::UIMenuStoryMode(), "StoryModeMenu");
    EXPECT_EQ(info.GetConfigStoryMode(), info._ConfigStoryMode.Get());
    // The reader answers true for this one key. Menu name and story configuration must switch
    // together, while the shop, whose switch stays off, keeps its old menu.
    GlobalInfo::SetRemoteSwitchReader([](std::string_view key) { return key == "ChangeStoryMap"; });
    EXPECT_EQ(GlobalInfo::UIMenuStoryMode(), "StoryModeMenu02");
    EXPECT_EQ(info.GetConfigStoryMode(), info._ConfigStoryMode02.Get());
    EXPECT_EQ(GlobalInfo::UIMenuShop(), "ShopMenuOld");
    // The reader is static, so it is cleared here to stop the switched story from leaking into
    // later tests.
    GlobalInfo::SetRemoteSwitchReader({});
    EXPECT_EQ(GlobalInfo::PlayerMask, eng::Layers::NameToLayer("PLAYER"));
    EXPECT_EQ(GlobalInfo::IgnoreRaycastMask, 2);
}

TEST(ConfigData, GlobalPicturesLooksAndTheFrameworkConfiguration) {
    GameEngine te;
    const GlobalInfo& info = *GlobalInfo::I();
    // The list is held by reference, so the checks look at the pictures GlobalInfo really holds.
    // The table entries must not outlive it.
    struct List {
        const char* name;
        const std::vector<eng::Ref<eng::Sprite>>& sprites;
        size_t size;
    };
    const List lists[] = {{"RewardIcon", info.RewardIcon, 7},          {"IconRewardGold", info.IconRewardGold, 4},
                          {"IconRewardDiamond", info.IconRewardDiamond, 4}, {"TournamentNodeStatus", info.TournamentNodeStatus, 4},
                          {"Hits", info.Hits, 2},                      {"MiniMap", info.MiniMap, 5}};
    for (const List& l : lists) {
        SCOPED_TRACE(l.name);
        // Fatal, because a wrong size means the list differs from what its users index into, and
        // the remaining checks would say little.
        ASSERT_EQ(l.sprites.size(), l.size);
        for (const auto& s : l.sprites) {
            ASSERT_TRUE(s);
            EXPECT_GT(s->Width(), 0);
        }
        // Each entry is its own picture.
        for (size_t i = 1; i < l.sprites.size(); ++i) EXPECT_NE(l.sprites[i].Get(), l.sprites[i - 1].Get());
    }
    // Headless nothing has been drawn, so nothing has been painted; a picture is painted once asked.
    eng::Sprite& trophy = *info.TournamentMessageSpirte;
    // The width of this map picture was already read in the loop above, so knowing a sprite's size
    // does not cause it to be painted. Asking for its pixels does.
    EXPECT_TRUE(info.MiniMap[3]->IsPaintPending());
    EXPECT_TRUE(trophy.IsPaintPending());
    const std::vector<uint8_t>& px = trophy.Pixels();
    EXPECT_FALSE(trophy.IsPaintPending());
    // Row 64, column 64 of a picture 128 wide with four bytes per pixel: (64 x 128 + 64) x 4 =
    // 33024, and 3 more is the alpha byte.
    EXPECT_GT(px[(64 * 128 + 64) * 4 + 3], 200) << "the cup's middle is opaque";
    EXPECT_TRUE(info.TournamentMessageSpirte);
    EXPECT_GT(info.Hits[1]->Width(), info.Hits[0]->Width()) << "HITS is the longer word";
    ASSERT_TRUE(info.OrbKI);
    EXPECT_FALSE(info.OrbKI->ActiveSelf());
    EXPECT_FALSE(info.MoneyJums) << "the main menu sets it";

    auto* img = eng::SceneObject::Create("Avatar")->Add<eng::Image>();
    info.GreyMaterial.ApplyTo(*img);
    EXPECT_TRUE(img->grey);
    // A look replaces the previous one instead of adding to it: the default mask has to clear the
    // grey flag and bring the colour back to white, or an avatar shown grey once would stay grey.
    info.DefaultAvatarMask.ApplyTo(*img);
    EXPECT_FALSE(img->grey);
    EXPECT_EQ(img->color, eng::Color::White());
    info.GhostMaterial.ApplyTo(*img);
    EXPECT_LT(img->color.a, 1);

    eng::Ref<FrameworkGlobalConfig> config = FrameworkGlobalConfig::Load();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->IAPConfig(), config->_IAPConfig);
    EXPECT_EQ(config->AdsConfig(), config->_AdsConfig);
    EXPECT_FALSE(config->IAPConfig().empty());
    // The VIP text must differ from the one returned. If the two were equal, the comparison with
    // _IAPConfig above could not tell which of them had been chosen.
    EXPECT_NE(config->IAPConfig(), config->_IAPConfigVIP);
    EXPECT_TRUE(config->iOSAdditionalFramework().empty());
}
