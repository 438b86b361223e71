#pragma once
// One side of a battle: its fighters, which of them fights, the energy pool they share, and the
// callbacks that tie the side to its half of the battle screen. The battle builds one per side
// (the player's on the left, the computer's on the right) and fills the callbacks
// (battle::BindSide); a fighter's hit points flow one way: hit, damage, hit points, side, bar.
#include <functional>
#include <vector>

#include "engine/core/Ref.h"

namespace fighter {

class BaseCharacter;
class CharacterIndicator;

class BattleInformation {
public:
    using Roster = std::vector<eng::Ref<BaseCharacter>>;
    using bool_Void = std::function<bool()>;

    Roster CharacterList;
    float TotalKI = 0;
    float TotalMaxKi = 0;
    int CurrentCharacterIndex = 0;
    // Redraws the side's hit-point bar (0..1); may be unset.
    std::function<void(float)> UpdateHP;
    // Redraws the side's energy bar (energy, maximum); may be unset.
    std::function<void(float, float)> UpdateKI;
    // Redraws the side's name, portrait and bars from the roster's active fighter; may be unset.
    std::function<void(const Roster&, int)> UpdateCharacterUI;
    // Slides in the portrait of the fighter with this id; may be unset.
    std::function<void(int)> NotifyAssist;
    // Whether the side's portrait cool-down is over; may be unset.
    bool_Void IsAssistReady;

    // The fighter now fighting; null when the side has none (or the index is out of range).
    BaseCharacter* CurrentCharacter() const;
    // The fighter that fought before the current one; the active fighter never changes, so none.
    BaseCharacter* LastCharacter() const { return nullptr; }
    // Empties the roster and the energy pool.
    void Reset();
    void SetIndicator(CharacterIndicator* indicator);
    // The indicator, when set, follows the active fighter.
    void UpdateIndicatorTarget();
    CharacterIndicator* Indicator() const { return mIndicator.Get(); }

    int AliveCount() const;
    // With one fighter per side nothing switches; an offset of 0 or more writes an error line.
    void SwitchCharacter(int offset, bool force);
    bool CanRequestAssist() const { return false; }
    void RequestAssist();
    // Shows the active fighter's portrait on the side (its ultimate).
    void AssistPerson();
    int LastAssistId() const { return mLastAssistId; }

    void AllPause();
    void AllResume();
    // Revives the fighter now fighting at half its maximum hit points and redraws the side.
    void AllReborn();
    // A fighter of the side was knocked out: the side is redrawn.
    void OnDead(BaseCharacter* deadChar);

private:
    void RedrawRoster();

    int mLastAssistId = -1;
    eng::Ref<CharacterIndicator> mIndicator;
};

}  // namespace fighter
