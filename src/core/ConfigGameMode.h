#pragma once
// One game mode's description and its rewards (by difficulty).
#include <string>
#include <vector>

#include "core/RewardData.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"

namespace core {

class ConfigGameMode : public eng::Asset {
public:
    std::string Description;
    std::vector<RewardData> Rewards;
};

ENG_JSON_RECORD(ConfigGameMode, Description, Rewards)

}  // namespace core
