/*
 * Keeps one table that pairs arena names with their builder functions, and registers each as a
 * "Map/" template, so a new arena needs a row here to become loadable.
 */
#include "battle/arenas/Arenas.h"

namespace battle {

const std::vector<ArenaEntry>& Arenas() {
    static const std::vector<ArenaEntry> kArenas = {
        {"GrassPlain", arena::BuildGrassPlain},
        {"CityRooftopNight", arena::BuildCityRooftopNight},
        {"RockyWastelandDusk", arena::BuildRockyWastelandDusk},
        {"MountainTemple", arena::BuildMountainTemple},
        {"FrozenLake", arena::BuildFrozenLake},
    };
    return kArenas;
}

void RegisterArenas() {
    for (const ArenaEntry& a : Arenas()) eng::Assets::RegisterTemplate("Map/" + a.prefab, a.build);
}

}  // namespace battle
