#pragma once
// The computer's counter stance: a triggered counter goes on to the counter follow-up; an
// untriggered stance ends the task.
#include "fighter/CharacterCounterState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCCounterState : public CharacterCounterState {
public:
    explicit NPCCounterState(BaseCharacter* parent) : CharacterCounterState(parent) { aiControl = NpcAI(parent); }
    void CheckNextState() override;

    AIControl* aiControl = nullptr;
};

}  // namespace fighter
