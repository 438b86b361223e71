#pragma once
// The counter stance and the counter attack: the first counterable blow that reaches the stance
// is answered by the fighter's COUNTER entry (the hit rules deal it), then the counter animation
// plays and the counter's projectiles and effects come out on their times.
#include <cstdint>

#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

class CharacterCounterState : public CharacterState {
public:
    explicit CharacterCounterState(BaseCharacter* parent) : CharacterState(parent, StateID::CounterStateID) {}
    void LoadData() override;
    void EnterState() override;
    void ExcuseState() override;
    void CheckNextState() override;
    void ExitState() override;
    // The counter has triggered.
    void ReloadState(const ReloadStateParam* reloadData) override;
    void SpawnProjectile(int index);
    void SpawnFX(int index);

    bool CounterActive() const { return mCounterActive; }
    float RunStateTime() const { return mRunStateTime; }
    CounterStateData data;

private:
    float mRunStateTime = 0;
    bool mCounterActive = false;
    int32_t mSpawnProjectileIndex = 0;
    int32_t mSpawnFXIndex = 0;
};

}  // namespace fighter
