#pragma once
// The computer's dash: the player's, unchanged.
#include "fighter/CharacterDashState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCDashState : public CharacterDashState {
public:
    explicit NPCDashState(BaseCharacter* parent) : CharacterDashState(parent) {}

};

}  // namespace fighter
