#pragma once
// The battle controller of the battle scene. It registers itself when created and is absent
// outside a fight, so BattleManager::IsInstanceValid() tells whether a fight is loaded. While it
// lives the menus' camera is hidden. It holds the two sides, the damage modifier and the battle
// statistics that the fighters read and raise.
#include <array>
#include <cstdint>

#include "battle/BattleInformation.h"
#include "framework/ManualSingletonMono.h"

namespace battle {

class BattleManager : public framework::ManualSingletonMono<BattleManager> {
public:
    // Records the end of the fight in the profile and returns to the menu frame rate.
    void BattleEnd(bool isWin);
    int DefeatCount() const { return mDefeatCount; }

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

protected:
    void OnAwake() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    void ShowMenuCamera(bool show);
    int mDefeatCount = 0;
};

}  // namespace battle
