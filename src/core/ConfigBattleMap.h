#pragma once
// The arenas. Battles address an arena by its position in the table and build it from the stored
// template "Map/" + prefab.
#include <cstdint>
#include <string>

#include "engine/core/Json.h"
#include "framework/OstraDataTable.h"

namespace core {

struct ConfigBattleMapRecord {
    int32_t id = 0;
    std::string name;
    std::string prefab;
};

ENG_JSON_RECORD(ConfigBattleMapRecord, id, name, prefab)

class ConfigBattleMap : public framework::OstraDataTable<ConfigBattleMapRecord> {};

}  // namespace core
