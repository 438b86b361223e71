#pragma once
// The fighter table: one row per fighter with its price and the names of its per-power-level
// fighter data. Loading derives each row's display statistics from its base power level, its shop
// sort key and card colour from its price, and the table-wide stat ranges the stat bars scale by.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "framework/OstraDataTable.h"

namespace core {

// The fields of a fighter's base power level that the table shows.
struct FighterBaseStats {
    int32_t maxHP = 0;
    int32_t TotalDamage = 0;
    float maxKI = 0;
    bool isFemale = false;
    std::string skinConfigs;
    std::string uiIdleAnim;
};

class ConfigFighterRecord {
public:
    // From the asset.
    int32_t id = 0;
    CharacterRarity rarity = CharacterRarity::Common;
    std::string name;
    std::string avatar_full;
    std::string avatar;
    std::string level_data;
    int32_t ai_level = 0;
    int32_t unlock_price = 0;
    CurrencyType price_type = CurrencyType::GOLD;

    // `level_data` split at every comma; empty pieces kept, nothing trimmed.
    std::vector<std::string> GetLevelData() const;

    // Reads the base power level's data ("CharacterInfo/" + first level name). False, with an
    // error naming the fighter and the path, when that asset is missing or is not fighter data.
    bool UpdateStat();
    // Card colour and shop sort key from the price; `index` is the row's position in the table.
    void UpdateUIInfo(int index);

    eng::Color BackgroundColor() const { return mBackgroundColor; }
    void SetBackgroundColor(eng::Color c) { mBackgroundColor = c; }
    int32_t SortPriority() const { return mSortPriority; }
    void SetSortPriority(int32_t v) { mSortPriority = v; }
    int32_t ConfigHp() const { return mConfigHp; }
    void SetConfigHp(int32_t v) { mConfigHp = v; }
    int32_t ConfigDmg() const { return mConfigDmg; }
    void SetConfigDmg(int32_t v) { mConfigDmg = v; }
    int32_t ConfigKi() const { return mConfigKi; }
    void SetConfigKi(int32_t v) { mConfigKi = v; }
    bool ConfigSex() const { return mConfigSex; }
    void SetConfigSex(bool v) { mConfigSex = v; }
    const std::string& SkinName() const { return mSkinName; }
    void SetSkinName(std::string v) { mSkinName = std::move(v); }
    const std::string& UIAnimIdle() const { return mUIAnimIdle; }
    void SetUIAnimIdle(std::string v) { mUIAnimIdle = std::move(v); }

    // How the base stats are read from a loaded fighter data asset. The default reads the JSON
    // form of the data; the fighter code may install a reader for its typed records. A reader
    // answers nothing for an asset that is not fighter data.
    using StatReader = std::function<std::optional<FighterBaseStats>(const eng::Asset&)>;
    static void SetStatReader(StatReader reader);
    static const StatReader& GetStatReader();
    static std::optional<FighterBaseStats> ReadStats(const eng::Asset& asset);

private:
    eng::Color mBackgroundColor;
    int32_t mSortPriority = 0;
    int32_t mConfigHp = 0;
    int32_t mConfigDmg = 0;
    int32_t mConfigKi = 0;
    bool mConfigSex = false;
    std::string mSkinName;
    std::string mUIAnimIdle;
};

ENG_JSON_RECORD(ConfigFighterRecord, id, rarity, name, avatar_full, avatar, level_data, ai_level, unlock_price,
                price_type)

// Nearest integer, halves to the even neighbour (the game's rounding of derived numbers).
int32_t RoundToInt(float value);

class ConfigFighter : public framework::OstraDataTable<ConfigFighterRecord> {
public:
    // Table-wide ranges. They live with the running engine, start at their initial values and are
    // computed once per load (not reset before a computation).
    static int32_t MinHp();
    static void MinHp(int32_t v);
    static int32_t MinDmg();
    static void MinDmg(int32_t v);
    static int32_t MinKi();
    static void MinKi(int32_t v);
    static int32_t MaxHp();
    static void MaxHp(int32_t v);
    static int32_t MaxDmg();
    static void MaxDmg(int32_t v);
    static int32_t MaxKi();
    static void MaxKi(int32_t v);
    static int32_t DeltaHp();
    static void DeltaHp(int32_t v);
    static int32_t DeltaDmg();
    static void DeltaDmg(int32_t v);
    static int32_t DeltaKi();
    static void DeltaKi(int32_t v);

    // Derives every row (in table order) and the table-wide ranges. False when a row's base power
    // level cannot be read (each such row is logged); the ranges then cover the readable rows.
    bool UpdateGlobalStat();
};

}  // namespace core
