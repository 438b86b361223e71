#pragma once
// Base of the data-driven step objects of scripted ultimates and their effects: each carries a
// step set, optional phase list, timers and the working flags the steps share.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "skills/BaseSkill.h"
#include "skills/UltimateCheckRecords.h"

namespace framework {
class CorvalisBaseAnimator;
}

namespace skills {

class SkillVariable : public BaseSkill {
public:
    eng::Transform* thisTrans = nullptr;
    std::vector<ControlStateUltimate> ControlStates;
    UltimateCheckStateManager CheckStateManager;
    UltimateCheckTimeDelta CheckTimeDelta;
    bool isSpawnBullet = false;
    bool isCombatEnemy = false;
    bool isTeleportToEnemy = false;
    bool isRunThrough = false;
    bool isMoveBezierReturnBack = false;
    bool isMoveBezierForce = false;
    bool currentIsNormalMove = false;
    bool currentDelayHit = false;
    bool currentFinalHit = false;
    bool isSpawnHitFxInEnemy = false;
    bool isFlyMove = false;
    int32_t runTurnTime = 0;
    int32_t cacheAnimPhaseIndex = 0;
    int32_t cacheBulletIndex = 0;
    int32_t cacheCombatIndex = 0;
    int32_t cacheTeleportIndex = 0;
    int32_t cacheFlyIndex = 0;
    float startTime = 0;
    float journeyLength = 0;
    eng::Ref<framework::CorvalisBaseAnimator> skeletonAnim;

    void OnAwake() override { thisTrans = &GetTransform(); }

    // Moves a one-hot stage marker to `index` (already increased by the caller); clears timer.
    static void IsNextPhase(int32_t& index, float& timer, std::array<bool, 3>& flags);
    static void ResetAllIsNextPhase(std::array<bool, 3>& flags);
    // Length of the named animation; 0 without an animator or such an animation.
    static float GetDurationOfAnim(const std::string& name, const framework::CorvalisBaseAnimator* skeleton);
    static void GetAllDurationOfAnim(std::vector<UltimateCheckNameAnim>& anims,
                                     const framework::CorvalisBaseAnimator* skeleton);
    void SetOriginalVariable();
    void SetOriginalVariable(UltimateCheckStateManager& stateManager, std::vector<ControlStateUltimate>& phases,
                             int32_t phaseIndex, int32_t bulletIndex);
    void SetOriginalVariableTimeDelta();
};

}  // namespace skills
