#pragma once
// The story map. The mission chosen for the next fight is kept class-wide (per engine).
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
