#pragma once
// The story map. The mission it chooses for the next fight is kept in the profile's class
// (core::GameData::CurrentStoryMission), where the lower layers read it.
#include <optional>

#include "core/ConfigStoryMode.h"

namespace modes {

class StoryModeMenu {
public:
    // The story mission of the next fight; nothing before one is chosen.
    static const std::optional<core::StoryModeMission>& CurrentMission();
    static void SetNextMission(const core::StoryModeMission& nextConfig);
};

}  // namespace modes
