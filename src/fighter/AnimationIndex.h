/*
 * Gives code a compile-time id for each animation, so that playing one needs no string at run
 * time. A hash depends only on the quoted string, so renaming a constant is harmless, while
 * changing a string must go together with the animation's name in the data. Several constants
 * share one string and therefore one value. The fighter strings, STUN included, appear once each
 * in kFighterAnimations, so a new fighter animation needs an entry there and a larger array size.
 */
#pragma once
// Name hashes of the animations the game plays by id (the animators' eng::NameHash). Entries
// with several names hold one hash per name; the user picks one. STUN is a name, not a hash.
#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/NameHash.h"

namespace fighter {

struct AnimationIndex {
    // Interface animators of the battle and menu screens.
    static constexpr uint32_t AnimFullKi = eng::NameHash("AnimFullKiBar");
    static constexpr uint32_t AnimNotFullKi = eng::NameHash("AnimNotFullKiBar");
    // The constant and its string are spelled differently; only the string has to match the
    // animator.
    static constexpr uint32_t AnimNotEnougtKi = eng::NameHash("AnimNotEnoughKiBar");
    static constexpr uint32_t AnimNotEnougtKiBG = eng::NameHash("AnimNotEnoughKiBarBG");
    static constexpr uint32_t AnimHPAlert = eng::NameHash("AnimRed_HP");
    static constexpr uint32_t AnimHPAlertNormal = eng::NameHash("AnimRed_HP_Normal");
    static constexpr uint32_t AnimYellowOutlineSpecialOffer = eng::NameHash("AnimYellow_Outline_Special_Offer");
    // This string and the next lack the Anim prefix, so a string cannot be derived from its
    // constant's name.
    static constexpr uint32_t AnimPlusKI = eng::NameHash("PlusKI");
    static constexpr uint32_t AnimX2DMG = eng::NameHash("vfx_x2_damage");
    static constexpr uint32_t AnimUIScale = eng::NameHash("AnimButtonScale");
    static constexpr uint32_t AnimUIScaleNormal = eng::NameHash("AnimButtonScaleNormal");
    // The spelling inside the string is part of the hash and has to stay equal to the animation's
    // own name.
    static constexpr uint32_t AnimSpecialRewadItem = eng::NameHash("AnimSpecialRewadItem");
    static constexpr uint32_t AnimSpecialRewadItemNormal = eng::NameHash("AnimSpecialRewadItemNormal");

    // Fighter animations.
    static constexpr uint32_t INTRO = eng::NameHash("basic_anim/idle");
    // Equal to INTRO, as are PREPARE and TRANSFORM. Code that sees only the hash cannot tell them
    // apart, and two of them as cases of one switch would not compile.
    static constexpr uint32_t IDLE = INTRO;
    static constexpr uint32_t PREPARE = INTRO;
    static constexpr uint32_t TRANSFORM = INTRO;
    static constexpr uint32_t BLOCK_STANDING = eng::NameHash("basic_anim/guard");
    static constexpr uint32_t BLOCK_ON_HIT = eng::NameHash("basic_anim/guard_success");
    static constexpr uint32_t COUNTER = eng::NameHash("attack_basic/counter");
    static constexpr uint32_t COUNTER_PREPARE = eng::NameHash("attack_basic/counter_prepare");
    static constexpr uint32_t CHARGE = eng::NameHash("basic_anim/charge");
    static constexpr uint32_t MOVE_FORWARD = eng::NameHash("basic_anim/run");
    static constexpr uint32_t MOVE_BACK = eng::NameHash("basic_anim/run_back");
    static constexpr uint32_t JUMP = eng::NameHash("basic_anim/jump");
    // The same value as MOVE_FORWARD: the dash plays the run animation.
    static constexpr uint32_t SUPER_ATK_DASH = eng::NameHash("basic_anim/run");
    static constexpr uint32_t NORMAL_SKILL_0 = eng::NameHash("fireball_attack_01");
    static constexpr uint32_t NORMAL_SKILL_1 = eng::NameHash("fireball_attack_02");
    static constexpr std::array<uint32_t, 3> VICTORY = {eng::NameHash("basic_anim/victory_01"),
                                                        eng::NameHash("basic_anim/victory_02"),
                                                        eng::NameHash("basic_anim/victory_03")};
    static constexpr std::array<uint32_t, 2> HIT_NORMAL_0 = {eng::NameHash("basic_anim/hit_01"),
                                                             eng::NameHash("basic_anim/hit_02")};
    // The second entry is the animation DEAD also names.
    static constexpr std::array<uint32_t, 2> HIT_HARD = {eng::NameHash("basic_anim/hit_knock"),
                                                         eng::NameHash("basic_anim/die")};
    static constexpr uint32_t DEAD = eng::NameHash("basic_anim/die");
    // Kept as text for the play-by-name call. A string_view does not turn into a std::string by
    // itself, so the caller has to build one.
    static constexpr std::string_view STUN = "basic_anim/stun";
    static constexpr uint32_t TELEPORT_HIDE = eng::NameHash("basic_anim/teleport_in");
    static constexpr uint32_t TELEPORT_SHOW = eng::NameHash("basic_anim/teleport_out");
    // Shares its animation with ATK_COMBO_KICK.
    static constexpr uint32_t TELEPORT_ATK_FORWARD = eng::NameHash("attack_basic/attack_basic_02");
    // The words are in another order than in attack_basic_03, and the two are different animations
    // with different hashes.
    static constexpr uint32_t TELEPORT_ATK_BACK = eng::NameHash("attack_basic/basic_attack_03");
    // Both entries are the same animation, so either index plays the same thing.
    static constexpr std::array<uint32_t, 2> COMBO = {eng::NameHash("attack_basic/attack_combo"),
                                                      eng::NameHash("attack_basic/attack_combo")};
    static constexpr std::array<uint32_t, 2> ATK_COMBO_PUNCH = {eng::NameHash("attack_basic/attack_basic_01"),
                                                                eng::NameHash("attack_basic/attack_basic_03")};
    // An array of one, so it is indexed like the punches; only index 0 is valid.
    static constexpr std::array<uint32_t, 1> ATK_COMBO_KICK = {eng::NameHash("attack_basic/attack_basic_02")};
    static constexpr std::array<uint32_t, 1> ATK_COMBO_FINAL = {eng::NameHash("attack_basic/attack_basic_04")};

    // Every fighter animation a state plays by name; a fighter rig must have them all.
    static constexpr std::array<std::string_view, 27> kFighterAnimations = {
        "basic_anim/idle",          "basic_anim/jump",          "basic_anim/run",
        "basic_anim/run_back",      "basic_anim/guard",         "basic_anim/guard_success",
        "attack_basic/counter_prepare", "attack_basic/counter",  "attack_basic/attack_basic_01",
        "attack_basic/attack_basic_02", "attack_basic/attack_basic_03", "attack_basic/attack_basic_04",
        "basic_anim/hit_01",        "basic_anim/hit_02",        "basic_anim/stun",
        "basic_anim/hit_knock",     "basic_anim/die",           "basic_anim/victory_01",
        "basic_anim/victory_02",    "basic_anim/victory_03",    "basic_anim/charge",
        "basic_anim/teleport_in",   "basic_anim/teleport_out",  "attack_basic/basic_attack_03",
        "attack_basic/attack_combo", "fireball_attack_01",      "fireball_attack_02"};
};

}  // namespace fighter
