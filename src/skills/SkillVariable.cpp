/*
 * Keeps the bookkeeping that scripted skill steps share: stage markers, timed hits, animation
 * lengths and resets. The static helpers hold no state of their own and work on the caller's
 * timers, indices and flags, which must persist between frames. The reset methods clear the
 * object's working fields and the records passed in, so that a new run or phase starts without
 * leftovers.
 */
#include "skills/SkillVariable.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "framework/CorvalisBaseAnimator.h"

namespace skills {

void SkillVariable::IsNextPhase(int32_t& index, float& timer, std::array<bool, 3>& flags) {
    // An index of 0 or 3 changes nothing, not even the timer. Index 1 turns {true, false, false}
    // into {false, true, false}; only the marker just before is cleared, so stages must advance
    // one at a time.
    if (index <= 0 || index >= int32_t(flags.size())) return;
    flags[size_t(index - 1)] = false;
    flags[size_t(index)] = true;
    timer = 0;
}

void SkillVariable::ResetAllIsNextPhase(std::array<bool, 3>& flags) {
    flags.fill(false);
    flags[0] = true;
}

bool SkillVariable::StepTimedHits(const eng::PooledVector<float>& times, int32_t indexToStun, float& timer, int32_t& index,
                                  UltimateCheckBasicState& B) {
    const int32_t count = int32_t(times.size());
    timer += eng::Time::Delta();
    // At most one hit is armed per call, so a long frame delays later hits instead of merging
    // them. With times {0.2, 0.5, 0.9} and indexToStun 1, the second hit stuns and the third is
    // both stun and final.
    if (index >= 0 && index < count && timer >= times[size_t(index)]) {
        B.isStunHit = index >= indexToStun;
        B.isFinalHit = index >= count - 1;
        B.isCheckHit = true;
        ++index;
    }
    // True comes in the same call that arms the last hit, and at once for an empty list.
    if (index < count) return false;
    timer = 0;
    index = 0;
    return true;
}

float SkillVariable::GetDurationOfAnim(const std::string& name, const framework::CorvalisBaseAnimator* skeleton) {
    if (!skeleton) return 0;
    float d = skeleton->GetAnimDuration(name);
    return d > 0 ? d : 0;
}

void SkillVariable::GetAllDurationOfAnim(eng::PooledVector<UltimateCheckNameAnim>& anims,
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

void SkillVariable::SetOriginalVariable(UltimateCheckStateManager& sm, eng::PooledVector<ControlStateUltimate>& phases,
                                        int32_t phaseIndex, int32_t /*bulletIndex*/) {
    sm.CheckMove.isMove = false;
    sm.CheckBasicState.isCheckHit = false;
    sm.CheckBasicState.isHitOnEnemy = false;
    sm.CheckBasicState.isPlayAnimOnHitEnemy = false;
    // The shared flags above are cleared even when the phase index is out of range.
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
