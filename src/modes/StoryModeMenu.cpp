#include "modes/StoryModeMenu.h"

#include "core/GameData.h"

namespace modes {

const std::optional<core::StoryModeMission>& StoryModeMenu::CurrentMission() {
    return core::GameData::CurrentStoryMission();
}

void StoryModeMenu::SetNextMission(const core::StoryModeMission& nextConfig) {
    core::GameData::SetCurrentStoryMission(nextConfig);
}

}  // namespace modes
