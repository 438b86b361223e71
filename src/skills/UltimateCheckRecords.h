#pragma once
// The data of scripted ultimate moves: the sequencer's phases, the step set a sequencer or a
// bullet plays (one record of each kind), the bullet entries and the step objects' timers.
// The values below are those of a record made without data; everything else is authored in
// the ultimate templates. Fields marked "runtime" are working state the step objects write.
// Frame counts (frameTo...) are frames at 30 per second; the step objects turn them into
// seconds when a sequence starts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/core/Math.h"
#include "engine/core/SharedName.h"
#include "engine/core/SmallBlocks.h"
#include "fighter/HitData.h"
#include "fighter/Projectile.h"

namespace skills {

using fighter::Projectile;

struct UltimateCheckNameAnim {
    eng::SharedName nameAnim;
    bool isLoop = true;
    bool isNotthingFx = false;  // the hit effect shows nothing and is removed at once
    float durationOfAnim = 0;   // runtime: the animation's length
    float plusTimeOnCompleteUltimateSkill = 0;
};

struct UltimateCheckCollider {
    eng::Vec2 offsetCollider;
    bool isCircleCollider = false;
    eng::Vec2 sizeCollider;
    float radius = 0;
};

struct UltimateCheckBasicState {
    bool isCheckHit = false;
    bool isDepawnOnComplete = false;
    bool isMoveThrough = false;
    bool isBulletCheckHit = false;
    bool isBulletOfCombat = false;
    bool isHoleToSpawnBullet = false;
    bool isMultiAnim = false;
    bool isSpawnHitFxInEnemy = false;
    bool isTurnSkeleTimeScale = false;
    bool isMoveSlow = false;
    bool isFinalHit = false;
    bool isStunHit = false;
    bool isHitOnEnemy = false;
    bool isPlayAnim = false;
    bool isPlayAnimDelayHit = false;
    bool isStartRun = true;  // the owning object subscribes to the hub only while this is set
    bool isPlayAnimOnHitEnemy = true;
    std::array<bool, 3> isNextActionMultiHit{};  // one-hot stage marker
    std::array<bool, 3> isNextActionDelayHit{};
    eng::Vec3 moveDirection;
    eng::Vec2 Pos1, Pos2, Pos3;
    bool isPullEnemy = false;
    bool isFirstPrepare = false;
    bool isFirstFire = false;
    bool isDash = false;
    bool isTeleport = false;
    bool isBulletCheckHitEnemyControl = false;
    bool isHideMove = false;
    bool isNormalSkill = false;
};

struct UltimateCheckWaveBeam {
    bool isWaveBeam = false;
    float durationToWaveBeam = 0;
};

struct UltimateCheckMove {
    bool isMove = false;
    bool isMoveAmplitudeY = false;
    float moveSpeed = 0;
    float currentMoveSpeed = 0;
    float percentMoveSlow = 1;  // 1 keeps the authored speed (0 would freeze every move)
};

struct UltimateCheckMovePosAmplitudeY {
    bool isMovePosAmplitude_Y = false;
    float valueToMoveAmplitude_Y = 0;
    float currentMoveOffsetSpawn_Y = 0;
};

struct UltimateCheckMoveModeBird {
    bool isMoveModeBird = false;
    float amplitude = 0;
    float verticalSpeed = 0;
    float OriginPosY = 0;
    eng::Vec2 MinMaxAmplitude;
    eng::Vec2 MinMaxVerticalSpeed;
};

struct UltimateCheckMoveDirection {
    bool isMoveDirection = false;
    eng::Vec3 directionTargetOffset;
};

struct UltimateCheckMoveRandomDirection {
    bool isMoveRandomDirection = false;
    eng::Vec2 targetOffsetMin, targetOffsetMax;
    eng::Vec2 currentMinMaxOffet;
};

struct UltimateCheckMoveBezier {
    bool isMoveBezier = false;
    float percentMoveBezierDistancePos2 = 0;
    eng::Vec2 MinMaxBezierPosY;
};

struct UltimateCheckMoveBezierReturnBack {
    bool isMoveBezierReturnBack = false;
    float percentMoveBezierDistancePos2 = 0;
    float timeScaleAnim = 0;
    eng::Vec2 MinMaxBezierPosY;
};

struct UltimateCheckMoveBezierForce {
    bool isMoveBezierForce = false;
    float percentMoveBezierDistancePos2 = 0;
    float timeScaleAnim = 1;
    float forceDistanceEnemy = 0;
    eng::Vec2 MinMaxBezierPosY;
    eng::Vec2 MinMaxMoveBezierForceDistanceEnemy;
};

struct UltimateCheckScale {
    bool isScale = false;
    float scaleSpeed = 0;
    bool isRandomScaleSpeed = false;
    eng::Vec2 randomValueScaleSpeed;
    float minScale = 0.01f;
    float maxScale = 20;
};

struct UltimateCheckMultiHit {
    bool isMultiHit = false;
    float timeToHit = 0;
    float durationToHit = 0;
    float lastHitTime = 0;
    float percentMoveSlow = 0;
};

struct UltimateCheckDelayHit {
    bool isDelayHit = false;
    float durationDelayHit = 0;
};

struct UltimateCheckRotateAngle {
    bool isRotateAngle = false;
    bool isLookingEnemy = false;
    bool isUp = false;
    bool isTGLoops = false;
    float durationRotateAngle = 0;
    float endAngle = 0;
};

struct UltimateCheckSpawnProjectileInEnemy {
    bool isSpawnProjectileInEnemy = false;
    bool isRandomSpawnProjectileInEnemy = false;
    eng::Vec2 randomSpawnInEnemyPointMin, randomSpawnInEnemyPointMax;
};

struct UltimateCheckBulletExplosionOnGround {
    bool isBulletExplosionOnGround = false;
    bool isLoop = false;
    eng::SharedName nameAnimExplosion;
    eng::Vec2 explosionColliderOffset;
    eng::Vec2 explosionColliderSize;  // x is the radius of a circle shape
};

struct UltimateCheckSoundAndHitData {
    fighter::HitDataIndexName hitDataNormal = fighter::HitDataIndexName::ULTIMATE_MOVE_1;
    fighter::HitDataIndexName hitDataHard = fighter::HitDataIndexName::ULTIMATE_MOVE_0;
    fighter::HitDataIndexName hitDataStun = fighter::HitDataIndexName::ULTIMATE_MOVE_2;
    core::SoundIndex startSound = core::SoundIndex::START_SKILL;
    core::SoundIndex hitSoundNormal = core::SoundIndex::HIT_SKILL;
    core::SoundIndex hitSoundHard = core::SoundIndex::HIT_SKILL_FINAL;
    float normalAmplitude = 1;
    float hardAmplitude = 3;
    float normalDuration = 0.25f;
    float hardDuration = 0.3f;
};

struct UltimateCheckCombatEnemy {
    bool isCombatEnemy = false;
    bool isSpawnHitFxInEnemy = false;
    int32_t IndexToStunHit = 0;
    eng::PooledVector<int32_t> frameToCombatEnemy;
    eng::PooledVector<float> timeToCombatEnemy;  // runtime: the frames in seconds
    UltimateCheckSoundAndHitData CheckSoundAndHitData;
};

struct UltimateCheckStateManager;

// One bullet entry of a spawn step: what to spawn and the step set the bullet plays.
struct UltimateSkillBulletMoveState;

struct UltimateCheckSpawnBullet {
    bool isSpawnBullet = false;
    eng::PooledVector<UltimateSkillBulletMoveState> bullet;
    eng::PooledVector<int32_t> frameToSpawnBullet;  // one per bullet entry
};

struct UltimateCheckTeleportToEnemy {
    bool isTeleportToEnemy = false;
    eng::PooledVector<float> timeToTeleport;
    eng::PooledVector<eng::Vec3> targetTeleport;
};

struct UltimateCheckRunThrough {
    bool isRunThrough = false;
    int32_t runTurnTime = 0;
    float targetDistance = 0;
    eng::Vec3 backupPos;
};

struct UltimateCheckFlyMove {
    bool isFlyMove = false;
    eng::PooledVector<bool> isPosEnemy;
    eng::PooledVector<float> timeAction;
    eng::PooledVector<float> durations;
    eng::PooledVector<eng::Vec2> target;
};

struct UltimateCheckSkeletonGhost {
    bool isEnableSkeleGhost = false;
    bool isIndexPhase = false;
    float spawnInterval = 0.0333334f;
    int32_t maximumGhosts = 10;
    int32_t fadeSpeed = 10;
    eng::Color skeleGhostColor = eng::Color::White();
};

struct UltimateCheckSpamEffect {
    bool isSpawnFX = false;
    eng::SharedName PrefabEffect;  // stored template path
    eng::SharedName nameAnim;
    bool isLoop = false;
    int32_t LengthToSpawn = 0;
    float scaleEndIn = 0, scaleDurationIn = 0, scaleEndOut = 0, scaleDurationOut = 0;
    float durationToDesSpawn = 0;
    eng::Vec2 randomMin, randomMax;
};

// The step set: every record of one object, always all present.
struct UltimateCheckStateManager {
    eng::PooledVector<UltimateCheckNameAnim> CheckNameAnims;
    UltimateCheckCollider CheckCollider;
    UltimateCheckBasicState CheckBasicState;
    UltimateCheckWaveBeam CheckWaveBeam;
    UltimateCheckMove CheckMove;
    UltimateCheckMovePosAmplitudeY CheckMovePosAmplitude_Y;
    UltimateCheckMoveModeBird CheckMoveModeBird;
    UltimateCheckMoveDirection CheckMoveDirection;
    UltimateCheckMoveRandomDirection CheckMoveRandomDirection;
    UltimateCheckMoveBezier CheckMoveBezier;
    UltimateCheckMoveBezierReturnBack CheckMoveBezierReturnBack;
    UltimateCheckMoveBezierForce CheckMoveBezierForce;
    UltimateCheckScale CheckScale;
    UltimateCheckMultiHit CheckMultiHit;
    UltimateCheckSpawnProjectileInEnemy CheckSpawnProjectileInEnemy;
    UltimateCheckBulletExplosionOnGround CheckBulletExplosionOnGround;
    UltimateCheckDelayHit CheckDelayHit;
    UltimateCheckRotateAngle CheckRotateAngle;
    UltimateCheckCombatEnemy CheckCombatEnemy;
    UltimateCheckSpawnBullet CheckSpawnBullet;
    UltimateCheckSpamEffect checkSpamEffect;
    UltimateCheckSkeletonGhost CheckSkeletonGhost;
    UltimateCheckSoundAndHitData CheckSoundAndHitData;
};

struct UltimateSkillBulletMoveState {
    Projectile projectile;
    UltimateCheckStateManager CheckStateManager;
};

// One phase of the fighter-side sequencer.
struct ControlStateUltimate {
    UltimateCheckNameAnim CheckNameAnim;
    UltimateCheckSpawnBullet CheckSpawnBullet;
    UltimateCheckCombatEnemy CheckCombatEnemy;
    UltimateCheckTeleportToEnemy CheckTeleportToEnemy;
    UltimateCheckRunThrough CheckRunThrough;
    UltimateCheckFlyMove CheckFlyMove;
    bool isPullEnemy = false;
    bool isGhostingEnabled = false;
};

struct ControlStateUltimateList {
    eng::PooledVector<ControlStateUltimate> phases;
};

// The step objects' timers, seconds, each grown by the frame time by the step that owns it.
struct UltimateCheckTimeDelta {
    float timeDeltaToAnimOnComplete = 0;
    float timeDeltaToSpawnBullet = 0;
    float timeDeltaToHitCombatEnemy = 0;
    float timeDeltaToHitCombatMultiEnemy = 0;
    float timeDeltaToTeleportEnemy = 0;
    float timeDeltaToReloadStateId = 0;  // since a dash or flight began (off-screen end test)
    float timeDeltaToFlyMove = 0;
};

}  // namespace skills
