#pragma once
// The daily missions: counted tasks that start over each day, each with a reward. The ids the game
// counts: 1 versus battle started, 2 tournament battle started, 3 reward video watched to the end,
// 4 lucky-wheel spin (+10 for a ten-spin), 5 daily mission claimed.
#include <cstdint>
#include <string>

#include "core/RewardData.h"
#include "engine/core/Json.h"
#include "framework/OstraDataTable.h"

namespace core {

struct ConfigDailyMissionRecord {
    int32_t id = 0;
    std::string desciption;
    int32_t target = 0;
    RewardData reward_info;
};

ENG_JSON_RECORD(ConfigDailyMissionRecord, id, desciption, target, reward_info)

class ConfigDailyMission : public framework::OstraDataTable<ConfigDailyMissionRecord> {};

}  // namespace core
