#pragma once
// Resource paths of fighters, fighter data and arenas, and the fighter ki-bonus formula.
#include <string>
#include <string_view>

namespace core {

class ConfigFighterRecord;

class GameConfig {
public:
    static constexpr int MAX_ATK_COMBO = 4;
    static constexpr std::string_view PLAYER_PREFAB_PATH = "Characters/PLAYER";
    static constexpr std::string_view NPC_PREFAB_PATH = "Characters/NPC";
    static constexpr std::string_view FIGHTER_CONFIG_PATH = "CharacterInfo/{0}";
    static constexpr std::string_view MAP_PATH = "Map/{0}";

    // FIGHTER_CONFIG_PATH and MAP_PATH with "{0}" replaced by the name.
    static std::string FighterConfigPath(std::string_view levelName);
    static std::string MapPath(std::string_view prefab);

    // A bonus from the fighter's price, by its price type (integer divisions truncate).
    static int GetCharacterBonusKi(const ConfigFighterRecord& config);
};

}  // namespace core
