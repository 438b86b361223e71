#pragma once
// The player's fighter, steered by the touch controls.
#include "fighter/BaseCharacter.h"

namespace fighter {

class PlayerControl : public BaseCharacter {
public:
    void InitFighter(int id, BattleInformation* ourInfo, BattleInformation* enemyInfo,
                     CharacterLevels lvPowerInfo) override;
    void OnWin() override;
    void OnDead() override;
    // The base reaction, then one light-impact haptic unless the hit has no direction (only
    // with the profile's vibration on).
    void OnGetHit(const HitData& hit, eng::Vec3 position) override;
    bool PowerUpLevel() override;
    // Light-impact haptics played in this engine run (the device layer plays them).
    static int LightImpactCount();

protected:
    // The HP booster: 1.5 times the hit points; the KI booster: the side's pool full.
    void LoadLevelPower() override;
    // Each rig the player's fighter builds is drawn above everything ordered before it.
    void ChangeAnimationController(const std::string& animatorController) override;
};

}  // namespace fighter
