#pragma once
// The computer's ki shot: the ki-shot follow-up may fire it again without leaving the state;
// a refused entry shows the not-enough-energy notice on the opponent's bar.
#include "fighter/CharacterNormalSkillState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCNormalSkillState : public CharacterNormalSkillState {
public:
    explicit NPCNormalSkillState(BaseCharacter* parent) : CharacterNormalSkillState(parent) { aiControl = NpcAI(parent); }
    void CheckNextState() override;
    // Fires the shot again: pays its cost, faces the player, plays the shot sound and restarts.
    void ResetSkill();

    AIControl* aiControl = nullptr;

protected:
    bool NoticeOnPlayerBar() const override { return false; }
};

}  // namespace fighter
