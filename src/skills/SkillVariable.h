#pragma once
// Base of the data-driven step objects of scripted ultimates and their effects: each carries a
// step set, optional phase list, timers and the working flags the steps share.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/core/Ref.h"
#include "engine/core/SmallBlocks.h"
#include "engine/physics/RaycastHit2D.h"
#include "skills/BaseSkill.h"
#include "skills/UltimateCheckRecords.h"

namespace eng {
class Collider2D;
class GhostTrail;
class TrackEntry;
}  // namespace eng

namespace fighter {
struct HitData;
}

namespace framework {
class CorvalisBaseAnimator;
}

namespace skills {

class SkillVariable : public BaseSkill {
public:
    eng::Transform* thisTrans = nullptr;
    eng::PooledVector<ControlStateUltimate> ControlStates;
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
    // The after-image trail of that animation.
    eng::Ref<eng::GhostTrail> skeletonGhost;
    // The opponent's animation, frozen and released by the steps.
    eng::Ref<framework::CorvalisBaseAnimator> skeletonEnemy;
    // The entry playing on track 0 (owned by the animation state; null when none).
    eng::TrackEntry* trackEntry = nullptr;
    // The owner's hit-table entries named by the step set (owned by the owner's table).
    fighter::HitData* hitNormal = nullptr;
    fighter::HitData* hitHard = nullptr;
    fighter::HitData* hitStun = nullptr;
    core::SoundIndex startSound = core::SoundIndex::START_SKILL;
    core::SoundIndex hitSoundNormal = core::SoundIndex::HIT_SKILL;
    core::SoundIndex hitSoundHard = core::SoundIndex::HIT_SKILL_FINAL;
    // The object's hit shape (set on the template) and the results of its last hit test.
    eng::Ref<eng::Collider2D> collider2D;
    eng::RaycastHits raycastHit;

    void OnAwake() override { thisTrans = &GetTransform(); }

    // Moves a one-hot stage marker to `index` (already increased by the caller); clears timer.
    static void IsNextPhase(int32_t& index, float& timer, std::array<bool, 3>& flags);
    static void ResetAllIsNextPhase(std::array<bool, 3>& flags);
    // One frame of a list of timed hits (seconds from the list's start): at each time reached the
    // hit test is armed with the stun flag (index >= indexToStun) and the final flag (the last).
    // True when the list has run through (timer and index are then back at 0).
    static bool StepTimedHits(const eng::PooledVector<float>& times, int32_t indexToStun, float& timer, int32_t& index,
                              UltimateCheckBasicState& B);
    // Length of the named animation; 0 without an animator or such an animation.
    static float GetDurationOfAnim(const std::string& name, const framework::CorvalisBaseAnimator* skeleton);
    static void GetAllDurationOfAnim(eng::PooledVector<UltimateCheckNameAnim>& anims,
                                     const framework::CorvalisBaseAnimator* skeleton);
    void SetOriginalVariable();
    void SetOriginalVariable(UltimateCheckStateManager& stateManager, eng::PooledVector<ControlStateUltimate>& phases,
                             int32_t phaseIndex, int32_t bulletIndex);
    void SetOriginalVariableTimeDelta();
};

}  // namespace skills
