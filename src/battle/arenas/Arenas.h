#pragma once
// The arena templates "Map/{prefab}", one per row of the battle-map table.
#include <string>
#include <vector>

#include "engine/core/Assets.h"

namespace battle {

struct ArenaEntry {
    std::string prefab;
    eng::Template::Builder build;
};

// Every arena the game ships, by the table's template name.
const std::vector<ArenaEntry>& Arenas();
// Registers "Map/" + prefab for each of them with the running engine.
void RegisterArenas();

namespace arena {
void BuildGrassPlain(eng::SceneObject& root);
void BuildCityRooftopNight(eng::SceneObject& root);
void BuildRockyWastelandDusk(eng::SceneObject& root);
void BuildMountainTemple(eng::SceneObject& root);
void BuildFrozenLake(eng::SceneObject& root);
}  // namespace arena

}  // namespace battle
