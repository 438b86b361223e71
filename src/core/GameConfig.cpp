/*
 * Builds resource paths from one-slot patterns and works out a fighter's ki bonus from its price
 * and price type.
 */
#include "core/GameConfig.h"

#include "core/ConfigFighter.h"

namespace core {

namespace {
std::string Fill(std::string_view pattern, std::string_view name) {
    std::string out(pattern);
    auto at = out.find("{0}");
    // Only the first "{0}" is replaced, its 3 characters swapped for the name; a pattern without
    // it comes back unchanged.
    if (at != std::string::npos) out.replace(at, 3, name);
    return out;
}
}  // namespace

std::string GameConfig::FighterConfigPath(std::string_view levelName) { return Fill(FIGHTER_CONFIG_PATH, levelName); }
std::string GameConfig::MapPath(std::string_view prefab) { return Fill(MAP_PATH, prefab); }

int GameConfig::GetCharacterBonusKi(const ConfigFighterRecord& config) {
    // 64-bit intermediates: a large price must not overflow the multiplication.
    const long long price = config.unlock_price;
    long long bonus = 50;
    switch (config.price_type) {
        // A gold price of 1000 gives 1000 * 10 / 50 + 50 = 250.
        case CurrencyType::GOLD: bonus = price * 10 / 50 + 50; break;
        case CurrencyType::DIAMOND:
        case CurrencyType::STORY_MAP:
        case CurrencyType::DAILY_GIFT: bonus = price * 10 / 50 + 60; break;
        case CurrencyType::ADS:
        case CurrencyType::ADS_02:
        // A price of 5 gives (50 + 50) / 10 + 50 = 60.
        case CurrencyType::FREE_RANDOM_ADS: bonus = (price * 10 + 50) / 10 + 50; break;
        case CurrencyType::REAL_MONEY:
        case CurrencyType::PERSONAL_HERO_PACK: bonus = 100; break;
        default: bonus = 50; break;
    }
    return int(bonus);
}

}  // namespace core
