#pragma once
// The ultimate move. It may be entered only with at least its energy cost in the side's pool.
#include <cstdint>

#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

class CharacterUltimateSkillState : public CharacterState {
public:
    explicit CharacterUltimateSkillState(BaseCharacter* parent)
        : CharacterState(parent, StateID::UltimateSkillStateID) {}
    void EnterState() override { StopWalkSound(); }
    void LoadData() override;
    bool CanEnterState() override;
    // The id of the current use of the move; skill objects started during it carry it.
    int32_t SkillId() const { return mSkillId; }
    UltimateMoveData data;

protected:
    virtual bool NoticeOnPlayerBar() const { return true; }
    int32_t mSkillId = 0;
};

}  // namespace fighter
