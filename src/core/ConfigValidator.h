#pragma once
// The start-up check of the configuration data: every table and configuration against the rules
// the game relies on. Each fault is one message naming the table, the row and the field.
#include <array>
#include <string>
#include <vector>

namespace core {

class ConfigBattleMap;
class ConfigFighter;
class ConfigAI;
class ConfigDailyMission;
class ConfigStoryMode;
class ConfigGameMode;
class ConfigDailyReward;

struct ConfigSet {
    const ConfigBattleMap* battleMap = nullptr;
    const ConfigFighter* fighter = nullptr;
    const ConfigAI* ai = nullptr;
    const ConfigDailyMission* dailyMission = nullptr;
    std::array<const ConfigStoryMode*, 2> storyModes{};  // the two story maps
    std::array<const ConfigGameMode*, 5> gameModes{};    // by GameMode
    const ConfigDailyReward* dailyReward = nullptr;
};

class ConfigValidator {
public:
    // Width of the fighters' movement capsule in world units: two fighters' centres come no closer
    // than this, so every AI row's melee range must lie above it.
    static constexpr float FighterCapsuleWidth = 12.0f;
    // Fighter ids that the game names in code (default picks, the first opponent).
    static constexpr std::array<int, 5> RequiredFighterIds = {0, 1, 12, 19, 22};
    // Arena rows the game needs: the first story mission and the first match use arena 2.
    static constexpr int MinArenaCount = 4;
    static constexpr int MinStoryMissions = 37;

    // Every fault found; empty when the data is sound. Absent parts are reported as missing.
    static std::vector<std::string> Validate(const ConfigSet& set);
};

}  // namespace core
