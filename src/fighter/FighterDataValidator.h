#pragma once
// Checks a fighter's data when it loads: its hit table holds every entry its moves use (ordered
// by index, so the stun entry sits at position 13), the counter entries cannot be countered,
// four combo steps, enough energy to power up where a further level exists, a rig with every
// animation the states play and at least one "GameHitPoint", a capsule without offset, and no
// empty level name, and hit points above 0. Start-up runs ValidateFighter on every fighter of the
// table (installed with the fighter data loader) and refuses the game when any fault is found.
// Each fault is one message naming the fighter, the level and the field.
#include <string>
#include <vector>

namespace eng {
class CapsuleCollider2D;
struct SkeletonData;
}  // namespace eng

namespace fighter {

class CharacterInfo;

struct FighterDataValidator {
    // Energy a power-up costs; a level below a further one must hold at least this much.
    static constexpr float PowerUpCost = 100;

    static std::vector<std::string> ValidateLevel(const std::string& fighter, const std::string& level,
                                                  const CharacterInfo& info, bool hasFurtherLevel);
    static std::vector<std::string> ValidateRig(const std::string& fighter, const std::string& level,
                                                const std::string& rigPath, const eng::SkeletonData* rig,
                                                const std::string& ultimateAnimation);
    static std::vector<std::string> ValidateCapsule(const std::string& fighter, const eng::CapsuleCollider2D* capsule);
    // Loads every level named (from "CharacterInfo/<name>") and its rig and checks them all.
    static std::vector<std::string> ValidateFighter(const std::string& fighter, const std::vector<std::string>& levels);
};

}  // namespace fighter
