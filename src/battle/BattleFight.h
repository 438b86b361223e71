#pragma once
// The battle's side of the seams fighters and skills use: the fight (fighter::Fight) over the
// battle manager, the battle screen and the battle camera, and the sides' bar callbacks.
namespace fighter {
class BattleInformation;
}

namespace battle {

// Installs the battle's fight in the running engine; every battle object does on waking, and the
// start-up wiring does once. Each call of the fight asks for the battle's objects anew, so any of
// them may be absent.
void InstallFight();

// Binds a side's callbacks to the left (player) or right half of the open battle screen.
void BindSide(fighter::BattleInformation& side, bool left);

}  // namespace battle
