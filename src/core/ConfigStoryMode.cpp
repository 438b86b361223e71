/*
 * Numbers a story's missions by position and picks the reward a mission pays now, from those
 * numbers, the player's progress and the fighters owned.
 */
#include "core/ConfigStoryMode.h"

#include <algorithm>

namespace core {

void ConfigStoryMode::SetID() {
    for (size_t i = 0; i < Data.size(); ++i) Data[i].MissionID = int32_t(i);
}

RewardData MissionReward(const ConfigStoryMode& story, const StoryModeMission& mission, int32_t progress,
                         const std::function<bool(int32_t fighterId)>& ownsFighter) {
    const bool fighter = mission.Reward.Type() == RewardType::CHARACTER;
    // An empty `ownsFighter` counts as not owning the fighter.
    if (fighter && !(ownsFighter && ownsFighter(mission.Reward.OriginAmount()))) return mission.Reward;
    if (mission.MissionID < progress) return mission.AlternativeReward;
    if (!fighter) return mission.Reward;
    // With 37 missions a MissionID of 40 starts at 36, inside `Data`; mission 0 starts at -1 and
    // skips the loop.
    for (int32_t i = std::min<int32_t>(mission.MissionID, int32_t(story.Data.size())) - 1; i >= 0; --i)
        if (story.Data[size_t(i)].Reward.Type() == RewardType::DIAMOND) return story.Data[size_t(i)].Reward;
    return mission.AlternativeReward;
}

}  // namespace core
