#pragma once
// Which buttons of the touch controls give a fighter a move now. A button that would do nothing
// for it is greyed by the battle screen rather than left to do nothing:
//   "KI"               its power level has no ki shot;
//   "ULTIMATE"         its power level has no ultimate (or the ultimate state is switched off);
//   "TELEPORT"         its teleport cannot be entered and its side has nobody to switch to;
//   "ASSIST-ULTIMATE"  its side has nobody to call in.
// Every other button (attack, guard, charge, the screen tap) always has its move.
#include <string_view>

namespace fighter {

class BaseCharacter;

bool ControlHasMove(const BaseCharacter& f, std::string_view button);

}  // namespace fighter
