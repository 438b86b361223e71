#pragma once
// The ki shot. It may be entered only with at least its energy cost in the side's pool; it pays,
// then spawns the move's particle and shot on their times.
#include "engine/core/Ref.h"
#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

class SkillObject;

class CharacterNormalSkillState : public CharacterState {
public:
    explicit CharacterNormalSkillState(BaseCharacter* parent)
        : CharacterState(parent, StateID::NormalSkillStateID) {}
    void EnterState() override;
    void ExcuseState() override;
    void CheckNextState() override;
    void LoadData() override;
    // Enough energy; otherwise the battle screen's not-enough-energy notice and false.
    bool CanEnterState() override;
    NormalMoveData data;
    float _runStateTime = 0;
    bool isSpawnParticle = false;
    bool isSpawnProjectile = false;

protected:
    // The side whose energy bar shows the notice: the player's (true) or the opponent's.
    virtual bool NoticeOnPlayerBar() const { return true; }
};

}  // namespace fighter
