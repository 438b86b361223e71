#pragma once
// One side of a battle: its fighters and the energy pool they share. The battle builds one per
// side and binds its display callbacks to the battle screen.
#include <functional>
#include <vector>

#include "engine/core/Ref.h"

namespace fighter {
class BaseCharacter;
}

namespace battle {


class BattleInformation {
public:
    std::vector<eng::Ref<fighter::BaseCharacter>> CharacterList;
    int CurrentCharacterIndex = 0;
    float TotalKI = 0;
    float TotalMaxKi = 0;
    // Redraws the side's hit-point bar (0..1); may be unset.
    std::function<void(float)> UpdateHP;
    // Redraws the side's energy bar (energy, maximum); may be unset.
    std::function<void(float, float)> UpdateKI;
    // Raised with the fighter's id when the side calls its partner in.
    std::function<void(int)> eventAssist;

    // The fighter now fighting; null when the side has none (or the index is out of range).
    fighter::BaseCharacter* CurrentCharacter() const;
    int AliveCount() const;
    // With one fighter per side nothing switches; an offset of 0 or more writes an error line.
    void SwitchCharacter(int offset, bool force);
    void AssistPerson();
    bool CanRequestAssist() const { return false; }
    void RequestAssist();

    void AllPause();
    void AllResume();
    // Revives the fighter now fighting at half its maximum hit points.
    void AllReborn();
};

}  // namespace battle
