#pragma once
// The computer's ultimate: leaving it by any route clears the task; a refused entry shows the
// not-enough-energy notice on the opponent's bar.
#include "fighter/CharacterUltimateSkillState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCUltimateSkillState : public CharacterUltimateSkillState {
public:
    explicit NPCUltimateSkillState(BaseCharacter* parent) : CharacterUltimateSkillState(parent) { aiControl = NpcAI(parent); }
    void ExitState() override;

    AIControl* aiControl = nullptr;

protected:
    bool NoticeOnPlayerBar() const override { return false; }
};

}  // namespace fighter
