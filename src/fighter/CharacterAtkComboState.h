#pragma once
// One melee combo step (steps 0 to 3 share the class; the step index tells them apart).
#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

class CharacterAtkComboState : public CharacterState {
public:
    CharacterAtkComboState(BaseCharacter* parent, int step)
        : CharacterState(parent, StateID::AtkComboStateID), mStep(step) {}
    void EnterState() override { StopWalkSound(); }
    void LoadData() override;
    int Step() const { return mStep; }
    AtkStateData data;

private:
    int mStep;
};

}  // namespace fighter
