#pragma once
// The computer's super attack: its end (EndTime, or a skill object's end message) ends the task.
#include "fighter/CharacterSuperSkillState.h"
#include "fighter/NPCStateSupport.h"

namespace fighter {

class NPCSuperSkillState : public CharacterSuperSkillState {
public:
    explicit NPCSuperSkillState(BaseCharacter* parent) : CharacterSuperSkillState(parent) { aiControl = NpcAI(parent); }
    void CheckNextState() override;
    // An end message changes to idle (as the player's), then ends the task.
    void ReloadState(const ReloadStateParam* reloadData) override;
    void EndState();

    AIControl* aiControl = nullptr;
};

}  // namespace fighter
