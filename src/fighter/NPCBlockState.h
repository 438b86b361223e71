#pragma once
// The computer's guard; no decision ever enters it.
#include "fighter/CharacterBlockState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCBlockState : public CharacterBlockState {
public:
    explicit NPCBlockState(BaseCharacter* parent) : CharacterBlockState(parent) { aiControl = NpcAI(parent); }

    AIControl* aiControl = nullptr;
};

}  // namespace fighter
