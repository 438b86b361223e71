#pragma once
// The computer's fighter, steered by its decision component (AIControl). Its input record is
// never written by any control.
#include "fighter/BaseCharacter.h"

namespace fighter {

class AIControl;

class NpcControl : public BaseCharacter {
public:
    void InitFighter(int id, BattleInformation* ourInfo, BattleInformation* enemyInfo,
                     CharacterLevels lvPowerInfo) override;
    void OnWin() override;
    void OnDead() override;
    AIControl* GetAIControl() const { return mAIControl.Get(); }
    // A power-up keeps the fight's hit-point scale: the new maximum is scaled again and the hit
    // points stay within it.
    bool PowerUpLevel() override;
    float HPScale() const { return mHPScale; }

protected:
    void MakeFSM() override;
    // The stat scaling: story missions' scales, or the first matches' 30% hit points and 20% damage.
    void LoadLevelPower() override;
    // The player's power booster adds 30% to every blow taken.
    void OnGetDame(int dame) override;
    void CountHitTaken(const HitData& hit) override;
    void CountComboBlow() override;
    // The computer's rig is drawn behind the player's: every renderer 100 orders lower.
    void ChangeAnimationController(const std::string& animatorController) override;

private:
    eng::Ref<AIControl> mAIControl;
    std::unique_ptr<NullState> mStartState;
    float mHPScale = 1;
};

}  // namespace fighter
