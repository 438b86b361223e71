#pragma once
// The battle controller of the battle scene, present exactly while a fight is loaded. This holds
// what the fighters read of it: the two sides, the damage modifier and the battle statistics.
#include <array>
#include <cstdint>

#include "battle/BattleInformation.h"
#include "framework/ManualSingletonMono.h"

namespace battle {

class BattleManager : public framework::ManualSingletonMono<BattleManager> {
public:
    BattleInformation PlayerInfo;
    BattleInformation NPCInfo;
    float GlobalDamageModifier = 1;

    std::array<int32_t, 4> Battle_Combo{};
    int32_t Battle_Shot_skill = 0;
    int32_t Battle_Ulti_skill = 0;
    int32_t Battle_Enemy_combo = 0;
    int32_t Battle_Enemy_shot_skill = 0;
    int32_t Battle_Enemy_Ulti_skill = 0;
    int32_t Battle_Enemy_Defend = 0;
};

}  // namespace battle
