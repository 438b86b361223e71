#pragma once
// The ultimate move. It may be entered only with at least its energy cost in the side's pool.
//
// Playable is the one switch that says whether this state plays an ultimate through to its end.
// While it is false the state is never entered (CanEnterState refuses, without the energy notice),
// the computer opponent never chooses it and the battle screen greys the ULTIMATE button, so no
// fighter can be stranded in a move that never finishes. Turn it on once the state really ends.
#include <cstdint>

#include "fighter/BasicState.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

class CharacterUltimateSkillState : public CharacterState {
public:
    explicit CharacterUltimateSkillState(BaseCharacter* parent)
        : CharacterState(parent, StateID::UltimateSkillStateID) {}
    static inline bool Playable = false;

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
