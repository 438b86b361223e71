/*
 * Checks the configuration tables against one another and gathers a message for each broken rule,
 * carrying on after a fault so that one run shows them together. Validate first collects the
 * fighter ids, then walks the tables in a fixed order, handing those ids to the reward checks and
 * the story opponent checks. The helpers append to the one list they are given and return nothing
 * else. A missing table gets its own message and then counts as empty, so rows elsewhere that
 * refer to it are reported as well.
 */
#include "core/ConfigValidator.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include <fmt/format.h>

#include "core/ConfigAI.h"
#include "core/ConfigBattleMap.h"
#include "core/ConfigDailyMission.h"
#include "core/ConfigDailyReward.h"
#include "core/ConfigFighter.h"
#include "core/ConfigGameMode.h"
#include "core/ConfigStoryMode.h"
#include "core/GameConfig.h"
#include "engine/core/Assets.h"

namespace core {

namespace {

using Errors = std::vector<std::string>;

// Accepts ASCII letters, digits, underscore and hyphen only, by explicit ranges, so the result
// does not depend on the locale. Dots, slashes and spaces fail, which keeps a name to a single
// path component: "hero_01" passes, "a/b" and " hero" do not. An empty name fails too, because
// all_of alone would accept it.
bool SafeName(const std::string& s) {
    if (s.empty()) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Both ends belong to the range: 0 and 100 pass, -1 and 101 do not.
bool InRate(int v) { return v >= 0 && v <= 100; }

// What the amount means depends on the type: for CHARACTER it is a fighter id, so 0 is valid there
// if the table has fighter 0, while for currencies and boosters it is a quantity.
// `allowZeroCurrency` relaxes the gold and diamond rule only; a booster of 0 is reported either
// way. `where` starts each message and must therefore name the row and field.
void CheckReward(Errors& e, const std::string& where, const RewardData& r, const std::set<int>& fighterIds,
                 bool allowZeroCurrency) {
    // Compared as an integer so that a number outside the enum, which the data can contain, ends
    // in the default branch and is reported.
    const int type = int(r.Type());
    const int amount = r.OriginAmount();
    switch (type) {
        case int(RewardType::GOLD):
        case int(RewardType::DIAMOND):
            if (amount < 0 || (amount == 0 && !allowZeroCurrency))
                e.push_back(fmt::format("{}: a gold or diamond reward needs a positive _Amount, not {}", where, amount));
            break;
        case int(RewardType::CHARACTER):
            if (!fighterIds.count(amount))
                e.push_back(fmt::format("{}: fighter reward names fighter {}, which the fighter table lacks", where, amount));
            break;
        case int(RewardType::CUSTOM):
            if (amount != 1) e.push_back(fmt::format("{}: a CUSTOM reward grants something only with _Amount 1, not {}", where, amount));
            break;
        case int(RewardType::HPBOOST):
        case int(RewardType::DMGBOOST):
        case int(RewardType::KIBOOST):
            if (amount <= 0) e.push_back(fmt::format("{}: a booster reward needs a positive _Amount, not {}", where, amount));
            break;
        default: e.push_back(fmt::format("{}: _Type {} is not a reward type", where, type)); break;
    }
}

// Works for any table whose `records` have an `id`. The first row with an id is accepted and each
// later one is reported: ids 3, 5, 3, 3 give messages for rows 2 and 3.
template <class Table>
void CheckUniqueIds(Errors& e, const char* table, const Table& t) {
    std::set<int> seen;
    for (size_t i = 0; i < t.records.size(); ++i)
        if (!seen.insert(t.records[i].id).second)
            e.push_back(fmt::format("{} row {}: id {} repeats an earlier row", table, i, t.records[i].id));
}

// A null table gives an empty set, so callers need no null check and every fighter lookup then
// fails.
std::set<int> FighterIds(const ConfigFighter* f) {
    std::set<int> ids;
    if (f)
        for (const auto& r : f->records) ids.insert(r.id);
    return ids;
}

// Rows are named by position as well as id, since ids may repeat in a faulty table. The rules are
// of two kinds: those for a single row, and those for the whole table (required ids, at least one
// free fighter), which need all rows to be seen.
void CheckFighters(Errors& e, const ConfigFighter& t) {
    const char* T = "ConfigFighter";
    if (t.records.empty()) e.push_back("ConfigFighter: the table has no rows");
    CheckUniqueIds(e, T, t);
    const std::set<int> ids = FighterIds(&t);
    for (int need : ConfigValidator::RequiredFighterIds)
        if (!ids.count(need)) e.push_back(fmt::format("ConfigFighter: fighter {} is missing (the game names it)", need));
    // Set by any free row and judged once after the loop, so a table without a free fighter gets
    // one message rather than one per row.
    bool freeGold = false;
    for (size_t i = 0; i < t.records.size(); ++i) {
        const ConfigFighterRecord& r = t.records[i];
        const std::string row = fmt::format("{} row {} (id {})", T, i, r.id);
        if (r.id < 0) e.push_back(fmt::format("{}: id must not be negative", row));
        if (r.name.empty()) e.push_back(fmt::format("{}: name is empty", row));
        // NUM is the first value past the valid ones, hence the >= here and for the price type
        // below.
        if (int(r.rarity) < 0 || int(r.rarity) >= int(CharacterRarity::NUM))
            e.push_back(fmt::format("{}: rarity {} is not a rarity", row, int(r.rarity)));
        if (int(r.price_type) < 0 || int(r.price_type) >= int(CurrencyType::NUM))
            e.push_back(fmt::format("{}: price_type {} is not a price type", row, int(r.price_type)));
        if (r.unlock_price < 0) e.push_back(fmt::format("{}: unlock_price {} is negative", row, r.unlock_price));
        // 1000000 itself still passes; 1000001 is reported.
        if (r.unlock_price > 1000000)
            e.push_back(fmt::format("{}: unlock_price {} is beyond any price the shop can show", row, r.unlock_price));
        if (r.price_type == CurrencyType::GOLD && r.unlock_price == 0) freeGold = true;
        // Stricter than `freeGold`: a free fighter 5 satisfies the table-wide rule, but fighter 0
        // must be free in its own right.
        if (r.id == 0 && !(r.price_type == CurrencyType::GOLD && r.unlock_price == 0))
            e.push_back(fmt::format("{}: the first fighter must be free (GOLD, unlock_price 0)", row));
        // Pieces come back untrimmed and empty ones are kept, so stray commas and spaces show up
        // as faults: "a,,b" fails at piece 1 and "a, b" fails at piece 1 for its leading space.
        auto levels = r.GetLevelData();
        for (size_t l = 0; l < levels.size(); ++l) {
            if (!SafeName(levels[l])) {
                e.push_back(fmt::format("{}: level_data piece {} (\"{}\") is not a fighter data name", row, l, levels[l]));
                // A bad name is never turned into a path, so such a piece yields one message and
                // no file lookup.
                continue;
            }
            const std::string path = GameConfig::FighterConfigPath(levels[l]);
            if (!eng::Assets::Exists(path))
                e.push_back(fmt::format("{}: level_data piece {} names \"{}\", which is missing", row, l, path));
        }
    }
    if (!freeGold) e.push_back("ConfigFighter: no free fighter (GOLD, unlock_price 0): a new player would own none");
}

void CheckAI(Errors& e, const ConfigAI& t) {
    const char* T = "ConfigAI";
    CheckUniqueIds(e, T, t);
    for (size_t i = 0; i < t.records.size(); ++i) {
        const ConfigAIRecord& r = t.records[i];
        const std::string row = fmt::format("{} row {} (id {})", T, i, r.id);
        // The strings repeat the field names exactly as spelled in the data, so that a message
        // leads straight to the column. A new rate field must be added here to be range checked.
        const std::pair<const char*, int> rates[] = {
            {"defend_rate", r.defend_rate}, {"counter_atk_rate", r.counter_atk_rate},
            {"counter_strong_atk_rate", r.counter_strong_atk_rate}, {"counter_counter_rate", r.counter_counter_rate},
            {"counter_block_rate", r.counter_block_rate}, {"block_counter_rate", r.block_counter_rate},
            {"melee_rate", r.melee_rate}, {"atk_combo_rate", r.atk_combo_rate}, {"atk_strong_rate", r.atk_strong_rate},
            {"counter_tate", r.counter_tate}, {"stop_atk_rate", r.stop_atk_rate},
            {"dash_counter_rate", r.dash_counter_rate}, {"dash_atk_combo_rate", r.dash_atk_combo_rate},
            {"dash_atk_strong_rate", r.dash_atk_strong_rate}, {"dash_atk_counter_rate", r.dash_atk_counter_rate},
            {"normal_skill_rate", r.normal_skill_rate}, {"super_skill_rate", r.super_skill_rate},
            {"charge_rate", r.charge_rate}, {"transorm_rate", r.transorm_rate}};
        for (auto [field, v] : rates)
            if (!InRate(v)) e.push_back(fmt::format("{}: {} {} is not a percentage (0 to 100)", row, field, v));
        // Every action must stay reachable.
        const std::pair<const char*, int> used[] = {
            {"melee_rate", r.melee_rate}, {"atk_combo_rate", r.atk_combo_rate}, {"atk_strong_rate", r.atk_strong_rate},
            {"normal_skill_rate", r.normal_skill_rate}, {"super_skill_rate", r.super_skill_rate},
            {"charge_rate", r.charge_rate}, {"transorm_rate", r.transorm_rate}};
        for (auto [field, v] : used)
            if (v <= 0) e.push_back(fmt::format("{}: {} is 0, so the opponent never takes that action", row, field));
        // In 64 bits: two rates near the 32-bit limit must not wrap into a plausible sum.
        const int64_t comboAndStrong = int64_t(r.atk_combo_rate) + int64_t(r.atk_strong_rate);
        // The counter gets what these two leave of 100: 60 and 39 leave 1 and pass, 60 and 40
        // leave nothing and are reported.
        if (comboAndStrong >= 100)
            e.push_back(fmt::format("{}: atk_combo_rate + atk_strong_rate is {}, leaving no chance of a counter", row,
                                    comboAndStrong));
        // The range and delay rules are written as negated comparisons because any comparison with
        // NaN is false: !(x > 12) reports a NaN, whereas x <= 12 would let it through. The bound
        // is strict, so a range of exactly 12 is reported.
        if (!(r.melee_range > ConfigValidator::FighterCapsuleWidth))
            e.push_back(fmt::format("{}: melee_range {} must lie above the fighter capsule width {}: two fighters "
                                    "never come closer",
                                    row, r.melee_range, ConfigValidator::FighterCapsuleWidth));
        // Equal ranges pass.
        if (!(r.strong_atk_range >= r.melee_range))
            e.push_back(fmt::format("{}: strong_atk_range {} is below melee_range {}", row, r.strong_atk_range, r.melee_range));
        if (!(r.defend_move_range >= 0)) e.push_back(fmt::format("{}: defend_move_range {} is negative", row, r.defend_move_range));
        if (!(r.action_delay >= 0)) e.push_back(fmt::format("{}: action_delay {} is negative", row, r.action_delay));
        if (!(r.think_delay >= 0)) e.push_back(fmt::format("{}: think_delay {} is negative", row, r.think_delay));
    }
}

// Several rows may share a `diffcult` value; one match is enough. Without a table the answer is
// false, so each story mission's AILevel is then reported too.
bool HasAILevel(const ConfigAI* ai, int level) {
    if (!ai) return false;
    return std::any_of(ai->records.begin(), ai->records.end(), [&](const ConfigAIRecord& r) { return r.diffcult == level; });
}

}  // namespace

// The messages follow the order of the checks below, and the set's pointers may each be null.
// Nothing is changed or loaded here; the caller decides what to do with the list.
std::vector<std::string> ConfigValidator::Validate(const ConfigSet& s) {
    Errors e;
    // Built before the null check, because the mission, story, mode and daily reward checks need
    // it whether or not the table exists.
    const std::set<int> fighterIds = FighterIds(s.fighter);

    if (!s.fighter) e.push_back("ConfigFighter: the table is missing");
    else CheckFighters(e, *s.fighter);

    if (!s.battleMap) {
        e.push_back("ConfigBattleMap: the table is missing");
    } else {
        const auto& t = *s.battleMap;
        CheckUniqueIds(e, "ConfigBattleMap", t);
        if (int(t.records.size()) < MinArenaCount)
            e.push_back(fmt::format("ConfigBattleMap: {} arenas; the game needs at least {}", t.records.size(), MinArenaCount));
        for (size_t i = 0; i < t.records.size(); ++i) {
            const auto& r = t.records[i];
            if (r.name.empty()) e.push_back(fmt::format("ConfigBattleMap row {} (id {}): name is empty", i, r.id));
            if (!SafeName(r.prefab))
                e.push_back(fmt::format("ConfigBattleMap row {} (id {}): prefab \"{}\" is not a template name", i, r.id, r.prefab));
        }
    }

    if (!s.ai) {
        e.push_back("ConfigAI: the table is missing");
    } else {
        CheckAI(e, *s.ai);
        // The game's difficulties run from 0 to NUM - 1 and each needs an AI row; rows for other
        // levels are allowed, since story missions may name them.
        for (int d = 0; d < int(GameDifficult::NUM); ++d)
            if (!HasAILevel(s.ai, d)) e.push_back(fmt::format("ConfigAI: no row for difficulty {}", d));
    }

    if (!s.dailyMission) {
        e.push_back("ConfigDailyMission: the table is missing");
    } else {
        const auto& t = *s.dailyMission;
        CheckUniqueIds(e, "ConfigDailyMission", t);
        // This loop demands ids 1 to 5, and the row check below refuses all others. Together with
        // the unique ids, a table that passes has exactly five rows.
        for (int id = 1; id <= 5; ++id)
            if (std::none_of(t.records.begin(), t.records.end(), [&](const auto& r) { return r.id == id; }))
                e.push_back(fmt::format("ConfigDailyMission: mission {} is missing (the game counts it)", id));
        for (size_t i = 0; i < t.records.size(); ++i) {
            const auto& r = t.records[i];
            const std::string row = fmt::format("ConfigDailyMission row {} (id {})", i, r.id);
            if (r.id < 1 || r.id > 5) e.push_back(fmt::format("{}: the game counts only missions 1 to 5", row));
            if (r.target <= 0) e.push_back(fmt::format("{}: target {} must be positive", row, r.target));
            if (r.desciption.empty()) e.push_back(fmt::format("{}: desciption is empty", row));
            CheckReward(e, row + " reward_info", r.reward_info, fighterIds, false);
        }
    }

    const char* storyNames[2] = {"ConfigStoryMode", "ConfigStoryMode02"};
    // `storyNames` is read with the same index as `storyModes`, so the two must grow together; the
    // same holds for `modeNames` and `gameModes` further down.
    for (size_t k = 0; k < s.storyModes.size(); ++k) {
        const ConfigStoryMode* story = s.storyModes[k];
        if (!story) {
            e.push_back(fmt::format("{}: the configuration is missing", storyNames[k]));
            continue;
        }
        if (int(story->Data.size()) < MinStoryMissions)
            e.push_back(fmt::format("{}: {} missions; the story needs at least {}", storyNames[k], story->Data.size(),
                                    MinStoryMissions));
        // The mode menu shows the story's final boss reward: a story needs a boss mission.
        if (std::none_of(story->Data.begin(), story->Data.end(), [](const StoryModeMission& m) { return m.IsBoss; }))
            e.push_back(fmt::format("{}: no boss mission (IsBoss)", storyNames[k]));
        // Without an arenas table the count is 0, so every mission's MapId is reported.
        const size_t maps = s.battleMap ? s.battleMap->records.size() : 0;
        for (size_t i = 0; i < story->Data.size(); ++i) {
            const StoryModeMission& m = story->Data[i];
            const std::string row = fmt::format("{} mission {}", storyNames[k], i);
            if (m.CharacterIds.empty()) e.push_back(fmt::format("{}: CharacterIds is empty (no opponent)", row));
            for (int id : m.CharacterIds)
                if (!fighterIds.count(id)) e.push_back(fmt::format("{}: CharacterIds names fighter {}, which the fighter table lacks", row, id));
            // MapId is a position, not an arena id: with 4 rows, 0 to 3 are valid.
            if (m.MapId < 0 || size_t(m.MapId) >= maps)
                e.push_back(fmt::format("{}: MapId {} is outside the arenas table ({} rows)", row, m.MapId, maps));
            if (!HasAILevel(s.ai, m.AILevel)) e.push_back(fmt::format("{}: AILevel {} has no ConfigAI row", row, m.AILevel));
            // The opponent's hit points are scaled by it: 0 or less would end the fight at once.
            if (!(m.HPScale > 0)) e.push_back(fmt::format("{}: HPScale {} must be above 0", row, m.HPScale));
            CheckReward(e, row + " Reward", m.Reward, fighterIds, false);
            // Checked even when the main reward is not a fighter, because MissionReward pays the
            // alternative for any mission already passed.
            CheckReward(e, row + " AlternativeReward", m.AlternativeReward, fighterIds, false);
        }
    }

    const char* modeNames[5] = {"VERSUS", "TOURNAMENT", "SURVIVAL", "TRAINING", "STORY"};
    for (size_t k = 0; k < s.gameModes.size(); ++k) {
        const ConfigGameMode* mode = s.gameModes[k];
        const std::string row = fmt::format("ConfigGameMode {}", modeNames[k]);
        if (!mode) {
            e.push_back(row + ": the configuration is missing");
            continue;
        }
        if (mode->Description.empty()) e.push_back(row + ": Description is empty");
        // Extra entries are tolerated, but the loop below still checks each of them.
        if (mode->Rewards.size() < size_t(GameDifficult::NUM))
            e.push_back(fmt::format("{}: {} Rewards; one per difficulty ({}) is needed", row, mode->Rewards.size(),
                                    int(GameDifficult::NUM)));
        // Game modes are the one place where a gold or diamond reward of 0 is allowed.
        for (size_t i = 0; i < mode->Rewards.size(); ++i)
            CheckReward(e, fmt::format("{} Rewards[{}]", row, i), mode->Rewards[i], fighterIds, true);
    }

    if (!s.dailyReward) {
        e.push_back("ConfigDailyReward: the configuration is missing");
    } else {
        const auto& d = *s.dailyReward;
        if (d.OriginReward.empty()) e.push_back("ConfigDailyReward: OriginReward is empty");
        // The two lists are paired by index, so a shorter or longer alternative list is a fault.
        // The loop below goes on regardless, which is why it tests the index before reading the
        // alternative.
        if (d.AlternativeReward.size() != d.OriginReward.size())
            e.push_back(fmt::format("ConfigDailyReward: AlternativeReward has {} entries, OriginReward {}; every day needs one",
                                    d.AlternativeReward.size(), d.OriginReward.size()));
        for (size_t i = 0; i < d.OriginReward.size(); ++i) {
            CheckReward(e, fmt::format("ConfigDailyReward OriginReward[{}]", i), d.OriginReward[i], fighterIds, false);
            if (i < d.AlternativeReward.size()) {
                CheckReward(e, fmt::format("ConfigDailyReward AlternativeReward[{}]", i), d.AlternativeReward[i], fighterIds, false);
                // GetCurrentDailyReward hands out the alternative without asking whether the
                // player owns it, so a second fighter here could be one the player already has.
                if (d.OriginReward[i].Type() == RewardType::CHARACTER && d.AlternativeReward[i].Type() == RewardType::CHARACTER)
                    e.push_back(fmt::format("ConfigDailyReward AlternativeReward[{}]: the stand-in for a fighter reward "
                                            "must not be a fighter again",
                                            i));
            }
        }
    }
    return e;
}

}  // namespace core
