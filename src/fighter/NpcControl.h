#pragma once
// The computer's fighter, steered by its decision component (AIControl). Its input record is
// never written by any control.
#include "fighter/BaseCharacter.h"

namespace fighter {

class AIControl;

class NpcControl : public BaseCharacter {
public:
    void InitFighter(int id, battle::BattleInformation* ourInfo, battle::BattleInformation* enemyInfo,
                     CharacterLevels lvPowerInfo) override;
    void OnWin() override;
    void OnDead() override;
    AIControl* GetAIControl() const { return aiControl.Get(); }

protected:
    void MakeFSM() override;
    // The computer's rig is drawn behind the player's: every renderer 100 orders lower.
    void ChangeAnimationController(const std::string& animatorController) override;

private:
    eng::Ref<AIControl> aiControl;
    std::unique_ptr<NullState> mStartState;
};

}  // namespace fighter
