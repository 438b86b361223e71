#pragma once
// A computer combo step: once the step is over (or has landed or been guarded after its change
// time) and its animation has ended, the combo decision arranges the next step, or it goes idle.
#include "fighter/CharacterAtkComboState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCAtkComboState : public CharacterAtkComboState {
public:
    NPCAtkComboState(BaseCharacter* parent, int step) : CharacterAtkComboState(parent, step) { aiControl = NpcAI(parent); }
    void EnterState() override;
    void CheckNextState() override;

    AIControl* aiControl = nullptr;
};

}  // namespace fighter
