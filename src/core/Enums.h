#pragma once
// The shared enumerations. Their numbers are stored in the configuration data and the saves, and
// their value names are sent as text in analytics events, so both are fixed, spellings included
// (MusicIndex::VERUS). EnumName / ParseEnum convert between a value and its name.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace core {

enum class GameMode : int32_t { VERSUS = 0, TOURNAMENT = 1, SURVIVAL = 2, TRAINING = 3, STORY = 4 };
// The number of game modes (sizes the profile's per-mode difficulties).
inline constexpr int kGameModeCount = 5;

enum class GameDifficult : int32_t { EASY = 0, MEDIUM = 1, HARD = 2, NUM = 3 };

enum class CurrencyType : int32_t {
    GOLD = 0,
    DIAMOND = 1,
    ADS = 2,
    WIN = 3,
    REAL_MONEY = 4,
    CASINO = 5,
    TOURNAMENT = 6,
    STORY_MAP = 7,
    DAILY_GIFT = 8,
    ADS_02 = 9,
    FREE_RANDOM_ADS = 10,
    PERSONAL_HERO_PACK = 11,
    NUM = 12,
};

enum class RewardType : int32_t { GOLD = 0, DIAMOND = 1, CHARACTER = 2, CUSTOM = 3, HPBOOST = 4, DMGBOOST = 5, KIBOOST = 6 };

enum class BoosterType : int32_t { POWER = 0, HP = 1, KI = 2, NUM = 3 };

enum class FighterUnlockReason : int32_t {
    CHEAT = -1,
    FREE = 0,
    GOLD = 1,
    DIAMOND = 2,
    ADS = 3,
    IAP_PACK = 4,
    IAP_SINGLE = 5,
    REWARD = 6,
};

enum class CharacterRarity : int32_t { Common = 0, Rare = 1, Epic = 2, Legendary = 3, NUM = 4 };

enum class MenuSoundIndex : int32_t {
    None = -1,
    BACK = 0,
    FIGHT = 1,
    READY = 2,
    KO = 3,
    CLICK = 4,
    CHOOSE = 5,
    NOTE = 6,
    COIN1 = 7,
    COIN2 = 8,
};

enum class MusicIndex : int32_t { None = -1, MAIN = 0, ARCADE = 1, VERUS = 2, PREPARE = 3, CHOOSE_FIGHTER = 4, BATTLE = 5 };

enum class SoundIndex : int32_t {
    None = 0,
    TELEPORT = 1,
    KI_CHARGE_START = 2,
    KI_CHARGE_LOOP = 3,
    JUMP = 4,
    ATK_1 = 5,
    ATK_2 = 6,
    ATK_3 = 7,
    HIT_1 = 8,
    HIT_2 = 9,
    HIT_3 = 10,
    HIT_4 = 11,
    HIT_5 = 12,
    NORMAL_SKILL = 13,
    FINAL_SKILL_CHARGE = 14,
    FINAL_SKILL_LAUNCH = 15,
    TRANSFORM = 16,
    COUNTER = 17,
    GROUND_SMASH = 18,
    DASH = 19,
    START_SKILL = 20,
    HIT_SKILL = 21,
    HIT_SKILL_FINAL = 22,
    WALK = 23,
    ATK_4 = 24,
    START_BATTLE = 25,
    HIT_NORMAL_SKILL = 26,
    DEAD = 27,
    SPAWN_BULLET = 28,
    THROW_BULLET = 29,
    START_KI = 30,
    END_KI = 31,
};

// The name table of an enumeration, in declaration order.
template <class E>
struct EnumNames;

template <class E>
using EnumEntry = std::pair<E, std::string_view>;

#define KICLASH_ENUM_NAMES(Type)                                               \
    template <>                                                                       \
    struct EnumNames<Type> {                                                          \
        static std::span<const EnumEntry<Type>> Entries();                            \
    };
KICLASH_ENUM_NAMES(GameMode)
KICLASH_ENUM_NAMES(GameDifficult)
KICLASH_ENUM_NAMES(CurrencyType)
KICLASH_ENUM_NAMES(RewardType)
KICLASH_ENUM_NAMES(BoosterType)
KICLASH_ENUM_NAMES(FighterUnlockReason)
KICLASH_ENUM_NAMES(CharacterRarity)
KICLASH_ENUM_NAMES(MenuSoundIndex)
KICLASH_ENUM_NAMES(MusicIndex)
KICLASH_ENUM_NAMES(SoundIndex)
#undef KICLASH_ENUM_NAMES

// The value's name; a number that names no value gives its decimal text.
template <class E>
std::string EnumName(E value) {
    for (const auto& [v, name] : EnumNames<E>::Entries())
        if (v == value) return std::string(name);
    return std::to_string(static_cast<std::underlying_type_t<E>>(value));
}

// The value with this exact name; nullopt for any other text.
template <class E>
std::optional<E> ParseEnum(std::string_view name) {
    for (const auto& [v, n] : EnumNames<E>::Entries())
        if (n == name) return v;
    return std::nullopt;
}

}  // namespace core
