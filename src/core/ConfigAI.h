#pragma once
// Computer-opponent levels: several rows per difficulty (or story AI level), one drawn per fight.
// Rates are whole percentages, ranges world units, delays seconds.
#include <cstdint>
#include <vector>

#include "engine/core/Json.h"
#include "framework/OstraDataTable.h"

namespace core {

struct ConfigAIRecord {
    int32_t id = 0;
    int32_t diffcult = 0;
    float melee_range = 0;
    float defend_move_range = 0;
    float strong_atk_range = 0;
    int32_t defend_rate = 0;
    int32_t counter_atk_rate = 0;
    int32_t counter_strong_atk_rate = 0;
    int32_t counter_counter_rate = 0;
    int32_t counter_block_rate = 0;
    int32_t block_counter_rate = 0;
    int32_t melee_rate = 0;
    int32_t atk_combo_rate = 0;
    int32_t atk_strong_rate = 0;
    int32_t counter_tate = 0;
    int32_t stop_atk_rate = 0;
    int32_t dash_counter_rate = 0;
    int32_t dash_atk_combo_rate = 0;
    int32_t dash_atk_strong_rate = 0;
    int32_t dash_atk_counter_rate = 0;
    int32_t normal_skill_rate = 0;
    int32_t super_skill_rate = 0;
    int32_t charge_rate = 0;
    int32_t transorm_rate = 0;
    float action_delay = 0;
    float think_delay = 0;
};

ENG_JSON_RECORD(ConfigAIRecord, id, diffcult, melee_range, defend_move_range, strong_atk_range, defend_rate,
                counter_atk_rate, counter_strong_atk_rate, counter_counter_rate, counter_block_rate,
                block_counter_rate, melee_rate, atk_combo_rate, atk_strong_rate, counter_tate, stop_atk_rate,
                dash_counter_rate, dash_atk_combo_rate, dash_atk_strong_rate, dash_atk_counter_rate,
                normal_skill_rate, super_skill_rate, charge_rate, transorm_rate, action_delay, think_delay)

class ConfigAI : public framework::OstraDataTable<ConfigAIRecord> {
public:
    // Every row of that difficulty, in table order; empty (never nothing) when none has it.
    std::vector<ConfigAIRecord*> GetAiLevel(int difficult);
};

}  // namespace core
