#pragma once
// What fighters and their skills see of the fight they are in: whether it is over, the damage
// modifier, the knock-out that ends it, the battle statistics, the battle screen's notices and the
// battle camera's effects. The battle implements it (battle::InstallFight) and installs it in the
// running engine; with none installed a fighter fights alone: the fight never ends, damage is not
// modified, nothing is counted and there is no camera or screen to tell.
#include <array>
#include <cstdint>

namespace fighter {

class BaseCharacter;

// What a battle counts for its end report.
struct FightStats {
    std::array<int32_t, 4> Battle_Combo{};
    int32_t Battle_Shot_skill = 0;
    int32_t Battle_Ulti_skill = 0;
    int32_t Battle_Enemy_combo = 0;
    int32_t Battle_Enemy_shot_skill = 0;
    int32_t Battle_Enemy_Ulti_skill = 0;
    int32_t Battle_Enemy_Defend = 0;
};

class Fight {
public:
    virtual ~Fight() = default;

    // The fight of the running engine; null outside a battle's reach.
    static Fight* Current();
    // Installs the fight of the running engine (null removes it).
    static void Install(Fight* fight);

    // ---- rules ----
    virtual bool IsFightOver() const = 0;
    // The battle-wide factor on every blow (it grows while the fight lasts).
    virtual float DamageModifier() const = 0;
    // The continue: the fight goes on.
    virtual void ClearFightOver() = 0;
    // The first knock-out that ends the fight decides it: true when this call did.
    virtual bool LatchFightEnd() = 0;
    // The decided fight ends: the result is recorded and the battle screen shows it.
    virtual void EndFight(bool playerWon) = 0;
    // Survival: brings in the next opponent when the run goes on; false when it is over (or no
    // survival run is played).
    virtual bool BringNextSurvivalOpponent() = 0;
    virtual void StartVictoryPose(BaseCharacter& winner) = 0;
    // The fighter the player now steers; null for none.
    virtual BaseCharacter* PlayerFighter() const = 0;
    // The battle's counters; null when nothing is counted.
    virtual FightStats* Stats() = 0;

    // ---- the battle screen ----
    // A blow landed on the player's fighter (true) or the opponent's.
    virtual void CountHit(bool playerStruck) = 0;
    // Not enough energy for a move: on the player's bar (true) or the opponent's.
    virtual void NotEnoughKI(bool playerBar) = 0;
    // Energy came back to a fighter (an energy orb): the notice on the left bar (true) or the right.
    virtual void PlusKI(bool leftBar) = 0;

    // ---- the battle camera ----
    // Whether a battle camera is at work (ShakeCamera would otherwise make one).
    virtual bool HasCamera() const = 0;
    virtual void ShakeCamera(float amplitude, float duration) = 0;
    // Slow motion on the struck fighter and a short black fade.
    virtual void CriticalHitEffect() = 0;
    // The darkened scene of an ultimate.
    virtual void DarkenScene(bool on) = 0;
    // The view's left and right edges (world x); false when there is no battle camera.
    virtual bool ViewEdges(float& left, float& right) const = 0;
    // How far the camera is zoomed out, 0 (closest) to 1 (widest); 0 without a battle camera.
    virtual float CameraRatio() const = 0;
};

// The counters of the fight now installed; null when nothing is counted.
inline FightStats* FightStatsNow() {
    Fight* fight = Fight::Current();
    return fight ? fight->Stats() : nullptr;
}

}  // namespace fighter
