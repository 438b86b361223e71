#pragma once
// The battle controller of the battle scene. It registers itself when created and is absent
// outside a fight, so BattleManager::IsInstanceValid() tells whether a fight is loaded. While it
// lives the menus' camera is hidden. It holds the two sides, the damage modifier and the battle
// statistics that the fighters read and raise.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "battle/BattleInformation.h"
#include "engine/core/Routine.h"
#include "framework/ManualSingletonMono.h"

namespace fighter {
class BaseCharacter;
}

namespace battle {

class BattleManager : public framework::ManualSingletonMono<BattleManager> {
public:
    // Records the end of the fight in the profile and returns to the menu frame rate.
    void BattleEnd(bool isWin);
    int DefeatCount() const { return mDefeatCount; }

    // The end of the fight is decided once: the first death that ends the battle latches it
    // (true when this call latched it). A continue clears it.
    bool LatchFightEnd();
    bool IsFightEnded() const { return mFightEnded; }
    void ClearFightEnd() { mFightEnded = false; }

    // Survival: the run is over when more than three opponents of the fighter table are no
    // longer in the pool of those not yet fought.
    bool CheckEndSurvivalMode() const;
    // Survival: one more opponent beaten; the next one is brought in (eventShowNewEnemy).
    void ShowNewEnemy();
    std::vector<int> EnemyPool;  // fighter ids not yet fought in this survival run
    std::function<void()> eventShowNewEnemy;

    // The winner's victory pose: idle, one of the victory animations after 3 s, idle again
    // after 4.665 s more. Started on the battle manager.
    eng::Routine PlayAnimVictory(fighter::BaseCharacter* fighter);

    BattleInformation PlayerInfo;
    BattleInformation NPCInfo;
    float GlobalDamageModifier = 1;

    std::array<int32_t, 4> Battle_Combo{};
    int32_t Battle_Shot_skill = 0;
    int32_t Battle_Ulti_skill = 0;
    int32_t Battle_Enemy_combo = 0;
    int32_t Battle_Enemy_shot_skill = 0;
    int32_t Battle_Enemy_Ulti_skill = 0;
    int32_t Battle_Enemy_Defend = 0;

protected:
    void OnAwake() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    void ShowMenuCamera(bool show);
    int mDefeatCount = 0;
    bool mFightEnded = false;
};

}  // namespace battle
