#include "skills/SkillVariable.h"

#include "engine/core/SceneObject.h"
#include "framework/CorvalisBaseAnimator.h"

namespace skills {

void SkillVariable::IsNextPhase(int32_t& index, float& timer, std::array<bool, 3>& flags) {
    if (index <= 0 || index >= int32_t(flags.size())) return;
    flags[size_t(index - 1)] = false;
    flags[size_t(index)] = true;
    timer = 0;
}

void SkillVariable::ResetAllIsNextPhase(std::array<bool, 3>& flags) {
    flags.fill(false);
    flags[0] = true;
}

float SkillVariable::GetDurationOfAnim(const std::string& name, const framework::CorvalisBaseAnimator* skeleton) {
    if (!skeleton) return 0;
    float d = skeleton->GetAnimDuration(name);
    return d > 0 ? d : 0;
}

void SkillVariable::GetAllDurationOfAnim(std::vector<UltimateCheckNameAnim>& anims,
                                         const framework::CorvalisBaseAnimator* skeleton) {
    for (auto& a : anims) a.durationOfAnim = GetDurationOfAnim(a.nameAnim, skeleton);
}

void SkillVariable::SetOriginalVariable() {
    isSpawnBullet = isCombatEnemy = isTeleportToEnemy = isRunThrough = false;
    isMoveBezierReturnBack = isMoveBezierForce = currentIsNormalMove = currentDelayHit = false;
    currentFinalHit = isSpawnHitFxInEnemy = isFlyMove = false;
    runTurnTime = 0;
    cacheAnimPhaseIndex = cacheBulletIndex = cacheCombatIndex = cacheTeleportIndex = cacheFlyIndex = 0;
    startTime = 0;
    journeyLength = 0;
}

void SkillVariable::SetOriginalVariable(UltimateCheckStateManager& sm, std::vector<ControlStateUltimate>& phases,
                                        int32_t phaseIndex, int32_t /*bulletIndex*/) {
    sm.CheckMove.isMove = false;
    sm.CheckBasicState.isCheckHit = false;
    sm.CheckBasicState.isHitOnEnemy = false;
    sm.CheckBasicState.isPlayAnimOnHitEnemy = false;
    if (phaseIndex < 0 || size_t(phaseIndex) >= phases.size()) return;
    ControlStateUltimate& phase = phases[size_t(phaseIndex)];
    if (phase.CheckSpawnBullet.isSpawnBullet) sm.CheckMovePosAmplitude_Y.currentMoveOffsetSpawn_Y = 0;
    if (phase.CheckRunThrough.isRunThrough) phase.CheckRunThrough.backupPos = GetTransform().Position();
}

void SkillVariable::SetOriginalVariableTimeDelta() {
    CheckTimeDelta.timeDeltaToAnimOnComplete = 0;
    CheckTimeDelta.timeDeltaToReloadStateId = 0;
}

}  // namespace skills
