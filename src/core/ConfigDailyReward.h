#pragma once
// The daily-reward sequence: one reward per day, and at the same positions the reward paid instead
// when that day's reward is a fighter the player already owns.
#include <vector>

#include "core/RewardData.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"

namespace core {

class ConfigDailyReward : public eng::Asset {
public:
    std::vector<RewardData> OriginReward;
    std::vector<RewardData> AlternativeReward;
};

ENG_JSON_RECORD(ConfigDailyReward, OriginReward, AlternativeReward)

}  // namespace core
