#pragma once
// The player's fighter, steered by the touch controls.
#include "fighter/BaseCharacter.h"

namespace fighter {

class PlayerControl : public BaseCharacter {
public:
    void InitFighter(int id, battle::BattleInformation* ourInfo, battle::BattleInformation* enemyInfo,
                     CharacterLevels lvPowerInfo) override;
    void OnWin() override;
    void OnDead() override;

protected:
    // Each rig the player's fighter builds is drawn above everything ordered before it.
    void ChangeAnimationController(const std::string& animatorController) override;
};

}  // namespace fighter
