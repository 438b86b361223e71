#pragma once
// The super attack: a dash with an after-image trail that spawns the move's attack objects on a
// timetable; an end message from one of them, or EndTime, returns the fighter to idle, and the
// last spawned object goes with the state.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

class SkillObject;

class CharacterSuperSkillState : public CharacterState {
public:
    explicit CharacterSuperSkillState(BaseCharacter* parent) : CharacterState(parent, StateID::SuperSkillStateID) {}
    void EnterState() override;
    void ExcuseState() override;
    void CheckNextState() override;
    void ExitState() override;
    void ReloadState(const ReloadStateParam* reloadData) override;
    void LoadData() override;
    SuperMoveData data;
    float _runStateTime = 0;
    eng::Vec3 atkDirection;
    std::vector<bool> isSpawnProjectile;
    eng::Ref<SkillObject> mSuperSkill;

protected:
    void SpawnProjectile(size_t index, float startDelay);
};

}  // namespace fighter
