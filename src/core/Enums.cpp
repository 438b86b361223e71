/*
 * Holds one fixed table of value and name pairs per enumeration, which EnumName and ParseEnum scan
 * from the front until a pair matches. A table is a static array built on the first call of its
 * Entries() and handed out as a span, so callers share it without copying. A value added to an
 * enumeration needs a pair here too, or EnumName falls back to its decimal text and ParseEnum
 * rejects its name.
 */
#include "core/Enums.h"

namespace core {

namespace {
// Deduces the array length, so that tables of different sizes share one return type. The span owns
// nothing: the array passed in must outlive it, which is why each caller keeps its array static.
template <class E, size_t N>
std::span<const EnumEntry<E>> Table(const std::array<EnumEntry<E>, N>& entries) {
    return entries;
}
}  // namespace

std::span<const EnumEntry<GameMode>> EnumNames<GameMode>::Entries() {
    using enum GameMode;
    // The array size is written by hand. Too small a number fails to compile; too large a one
    // leaves trailing pairs of value 0 and an empty name, which ParseEnum("") would then match.
    static const std::array<EnumEntry<GameMode>, 5> kNames{{
        {VERSUS, "VERSUS"},
        {TOURNAMENT, "TOURNAMENT"},
        {SURVIVAL, "SURVIVAL"},
        {TRAINING, "TRAINING"},
        {STORY, "STORY"},
    }};
    return Table(kNames);
}

std::span<const EnumEntry<GameDifficult>> EnumNames<GameDifficult>::Entries() {
    using enum GameDifficult;
    // NUM has a pair like the real values, so ParseEnum("NUM") succeeds with 3. Callers that index
    // by difficulty must rule it out themselves.
    static const std::array<EnumEntry<GameDifficult>, 4> kNames{{
        {EASY, "EASY"},
        {MEDIUM, "MEDIUM"},
        {HARD, "HARD"},
        {NUM, "NUM"},
    }};
    return Table(kNames);
}

std::span<const EnumEntry<CurrencyType>> EnumNames<CurrencyType>::Entries() {
    using enum CurrencyType;
    // Names such as GOLD and TOURNAMENT also occur in other enumerations; the template argument
    // alone decides which number a text gives. TOURNAMENT is 6 here and 1 in GameMode.
    static const std::array<EnumEntry<CurrencyType>, 13> kNames{{
        {GOLD, "GOLD"},
        {DIAMOND, "DIAMOND"},
        {ADS, "ADS"},
        {WIN, "WIN"},
        {REAL_MONEY, "REAL_MONEY"},
        {CASINO, "CASINO"},
        {TOURNAMENT, "TOURNAMENT"},
        {STORY_MAP, "STORY_MAP"},
        {DAILY_GIFT, "DAILY_GIFT"},
        {ADS_02, "ADS_02"},
        {FREE_RANDOM_ADS, "FREE_RANDOM_ADS"},
        {PERSONAL_HERO_PACK, "PERSONAL_HERO_PACK"},
        {NUM, "NUM"},
    }};
    return Table(kNames);
}

std::span<const EnumEntry<RewardType>> EnumNames<RewardType>::Entries() {
    using enum RewardType;
    // There is no NUM pair here, so EnumName of the number 7 gives the text "7".
    static const std::array<EnumEntry<RewardType>, 7> kNames{{
        {GOLD, "GOLD"},
        {DIAMOND, "DIAMOND"},
        {CHARACTER, "CHARACTER"},
        {CUSTOM, "CUSTOM"},
        {HPBOOST, "HPBOOST"},
        {DMGBOOST, "DMGBOOST"},
        {KIBOOST, "KIBOOST"},
    }};
    return Table(kNames);
}

std::span<const EnumEntry<BoosterType>> EnumNames<BoosterType>::Entries() {
    using enum BoosterType;
    static const std::array<EnumEntry<BoosterType>, 4> kNames{{
        {POWER, "POWER"},
        {HP, "HP"},
        {KI, "KI"},
        {NUM, "NUM"},
    }};
    return Table(kNames);
}

std::span<const EnumEntry<FighterUnlockReason>> EnumNames<FighterUnlockReason>::Entries() {
    using enum FighterUnlockReason;
    // CHEAT is -1 and comes first, so a pair's position is its value plus one: GOLD, value 1, sits
    // at index 2. Search the table by value, never index it.
    static const std::array<EnumEntry<FighterUnlockReason>, 8> kNames{{
        {CHEAT, "CHEAT"},
        {FREE, "FREE"},
        {GOLD, "GOLD"},
        {DIAMOND, "DIAMOND"},
        {ADS, "ADS"},
        {IAP_PACK, "IAP_PACK"},
        {IAP_SINGLE, "IAP_SINGLE"},
        {REWARD, "REWARD"},
    }};
    return Table(kNames);
}

std::span<const EnumEntry<CharacterRarity>> EnumNames<CharacterRarity>::Entries() {
    using enum CharacterRarity;
    // These names are in mixed case and ParseEnum compares exactly, so "Common" is found and
    // "COMMON" gives nullopt.
    static const std::array<EnumEntry<CharacterRarity>, 5> kNames{{
        {Common, "Common"},
        {Rare, "Rare"},
        {Epic, "Epic"},
        {Legendary, "Legendary"},
        {NUM, "NUM"},
    }};
    return Table(kNames);
}

std::span<const EnumEntry<MenuSoundIndex>> EnumNames<MenuSoundIndex>::Entries() {
    using enum MenuSoundIndex;
    // None is -1, which again shifts positions by one against the values.
    static const std::array<EnumEntry<MenuSoundIndex>, 10> kNames{{
        {None, "None"},
        {BACK, "BACK"},
        {FIGHT, "FIGHT"},
        {READY, "READY"},
        {KO, "KO"},
        {CLICK, "CLICK"},
        {CHOOSE, "CHOOSE"},
        {NOTE, "NOTE"},
        {COIN1, "COIN1"},
        {COIN2, "COIN2"},
    }};
    return Table(kNames);
}

std::span<const EnumEntry<MusicIndex>> EnumNames<MusicIndex>::Entries() {
    using enum MusicIndex;
    static const std::array<EnumEntry<MusicIndex>, 7> kNames{{
        {None, "None"},
        {MAIN, "MAIN"},
        {ARCADE, "ARCADE"},
        {VERUS, "VERUS"},
        {PREPARE, "PREPARE"},
        {CHOOSE_FIGHTER, "CHOOSE_FIGHTER"},
        {BATTLE, "BATTLE"},
    }};
    return Table(kNames);
}

std::span<const EnumEntry<SoundIndex>> EnumNames<SoundIndex>::Entries() {
    using enum SoundIndex;
    // None is 0 here, unlike in the two tables above. Numbers follow the enumeration and not the
    // families of names: ATK_4 is 24, far from ATK_3 at 7.
    static const std::array<EnumEntry<SoundIndex>, 32> kNames{{
        {None, "None"},
        {TELEPORT, "TELEPORT"},
        {KI_CHARGE_START, "KI_CHARGE_START"},
        {KI_CHARGE_LOOP, "KI_CHARGE_LOOP"},
        {JUMP, "JUMP"},
        {ATK_1, "ATK_1"},
        {ATK_2, "ATK_2"},
        {ATK_3, "ATK_3"},
        {HIT_1, "HIT_1"},
        {HIT_2, "HIT_2"},
        {HIT_3, "HIT_3"},
        {HIT_4, "HIT_4"},
        {HIT_5, "HIT_5"},
        {NORMAL_SKILL, "NORMAL_SKILL"},
        {FINAL_SKILL_CHARGE, "FINAL_SKILL_CHARGE"},
        {FINAL_SKILL_LAUNCH, "FINAL_SKILL_LAUNCH"},
        {TRANSFORM, "TRANSFORM"},
        {COUNTER, "COUNTER"},
        {GROUND_SMASH, "GROUND_SMASH"},
        {DASH, "DASH"},
        {START_SKILL, "START_SKILL"},
        {HIT_SKILL, "HIT_SKILL"},
        {HIT_SKILL_FINAL, "HIT_SKILL_FINAL"},
        {WALK, "WALK"},
        {ATK_4, "ATK_4"},
        {START_BATTLE, "START_BATTLE"},
        {HIT_NORMAL_SKILL, "HIT_NORMAL_SKILL"},
        {DEAD, "DEAD"},
        {SPAWN_BULLET, "SPAWN_BULLET"},
        {THROW_BULLET, "THROW_BULLET"},
        {START_KI, "START_KI"},
        {END_KI, "END_KI"},
    }};
    return Table(kNames);
}

}  // namespace core
