#pragma once
// The computer's teleport; no decision ever enters it.
#include "fighter/CharacterTeleportState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCTeleportState : public CharacterTeleportState {
public:
    explicit NPCTeleportState(BaseCharacter* parent) : CharacterTeleportState(parent) { aiControl = NpcAI(parent); }

    AIControl* aiControl = nullptr;
};

}  // namespace fighter
