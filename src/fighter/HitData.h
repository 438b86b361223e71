#pragma once
// One entry of a fighter's hit table and the keys and kinds it is chosen and handled by.
#include <cstdint>
#include <string>

#include "core/Enums.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/SharedName.h"
#include "fighter/FighterJson.h"

namespace fighter {

enum class HitDataIndexName : int32_t {
    NONE = 0,
    ATK_COMBO_1 = 1,
    ATK_COMBO_2 = 2,
    ATK_COMBO_3 = 3,
    ATK_COMBO_4 = 4,
    NORMAL_MOVE = 5,
    ULTIMATE_MOVE_0 = 6,
    SUPER_ATK_1 = 7,
    SUPER_ATK_2 = 8,
    SUPER_ATK_PUSH = 9,
    DASH_ATK = 10,
    COUNTER = 11,
    COUNTER_ATK = 12,
    ULTIMATE_MOVE_1 = 13,
    ULTIMATE_MOVE_2 = 14,
    ULTIMATE_MOVE_LOSE = 15,
};
constexpr int kHitDataIndexCount = 16;
const char* HitDataIndexNameText(HitDataIndexName index);

enum class HitType : int32_t { Normal = 0, Hard = 1, Broken = 2 };
enum class HitDirection : int32_t { Horizontal = 0, Vertical = 1, None = 2 };

struct HitData {
    HitDataIndexName index = HitDataIndexName::NONE;
    HitType hitType = HitType::Normal;
    HitDirection hitDirection = HitDirection::Horizontal;
    int32_t dame = 0;
    // Shared names: an entry is copied with every blow and shot, and copies must not allocate.
    eng::SharedName hitFx;  // stored template path; empty: none
    eng::SharedName nameAnim;
    eng::SharedName ChangeAnimStun;
    core::SoundIndex hitSound = core::SoundIndex::None;
    eng::Vec2 pushVector;
    float friction = 0;
    float stunTime = 0;
    float moveTime = 0;
    bool canCounter = false;
    bool canBreakBlock = false;
    bool showSlowMotion = false;
    bool isNotthingFx = false;
};
ENG_JSON_RECORD(HitData, index, hitType, hitDirection, dame, hitFx, nameAnim, ChangeAnimStun, hitSound, pushVector,
                friction, stunTime, moveTime, canCounter, canBreakBlock, showSlowMotion, isNotthingFx)

// Carries the colour of a landed hit to the colour-change effect; one per fighter.
class ComboAttackHitCheckColor {
public:
    eng::Color hitColor{1, 1, 1, 1};
};

}  // namespace fighter
