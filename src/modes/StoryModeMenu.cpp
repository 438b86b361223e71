#include "modes/StoryModeMenu.h"

#include "engine/core/Runtime.h"

namespace modes {

namespace {
struct StorySlot {
    std::optional<core::StoryModeMission> current;
};
}  // namespace

const std::optional<core::StoryModeMission>& StoryModeMenu::CurrentMission() {
    return eng::Runtime::Current().Slot<StorySlot>().current;
}

void StoryModeMenu::SetNextMission(const core::StoryModeMission& nextConfig) {
    eng::Runtime::Current().Slot<StorySlot>().current = nextConfig;
}

}  // namespace modes
