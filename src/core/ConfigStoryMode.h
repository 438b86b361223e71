#pragma once
// A story map: its missions in story order.
#include <cstdint>
#include <vector>

#include <functional>

#include "core/RewardData.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"

namespace core {

struct StoryModeMission {
    bool IsBoss = false;
    std::vector<int32_t> CharacterIds;  // the first is the opponent of the fight
    int32_t MapId = 0;                  // position in the arenas table
    RewardData Reward;
    RewardData AlternativeReward;
    int32_t AILevel = 0;  // the AI table's `diffcult` the opponent's row is drawn from
    float HPScale = 1;
    float DamageScale = 1;
    int32_t WaitTime = 0;
    int32_t DiamondRequire = 0;
    int32_t MissionID = 0;  // position in the story, assigned when the story is set up
};

ENG_JSON_RECORD(StoryModeMission, IsBoss, CharacterIds, MapId, Reward, AlternativeReward, AILevel, HPScale,
                DamageScale, WaitTime, DiamondRequire, MissionID)

class ConfigStoryMode : public eng::Asset {
public:
    std::vector<StoryModeMission> Data;

    // Every mission's `MissionID` becomes its position in `Data`.
    void SetID();
};

ENG_JSON_RECORD(ConfigStoryMode, Data)

// The reward a mission pays now, first rule that applies: its fighter reward while the player does
// not own that fighter; its alternative reward once the mission is passed (below `progress`); its
// reward when that is not a fighter; else (an owned fighter on a mission not yet passed) the
// nearest earlier mission's diamond reward, or the alternative reward when there is none.
RewardData MissionReward(const ConfigStoryMode& story, const StoryModeMission& mission, int32_t progress,
                         const std::function<bool(int32_t fighterId)>& ownsFighter);

}  // namespace core
