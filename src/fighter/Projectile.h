#pragma once
// Spawn records that fighter data carries: what a move instantiates, when and where.
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/SharedName.h"
#include "fighter/FighterJson.h"

namespace fighter {

// Template paths are shared names: the records are copied into each move that spawns them.
struct Projectile {
    eng::SharedName prefab;  // stored template path; empty: nothing to spawn
    float timeCreate = 0;
    eng::Vec3 offset;
    bool isAutoDestroy = false;
    float startDelay = 0;
};

enum class UltimateSKillType : int32_t { WaveBeam = 0, Nova = 1, Trap = 2 };

struct ParticleEffect {
    eng::SharedName prefab;
    float timeCreate = 0;
    eng::Vec3 offset;
    bool isAutoDestroy = false;
};

struct UltimateMoveData {
    UltimateSKillType SkillType = UltimateSKillType::WaveBeam;
    std::string SkillAnimation = "ultimate_skill_start";
    std::vector<Projectile> projectiles;
    std::vector<ParticleEffect> prepareFx;
    std::vector<ParticleEffect> auraFx;
    float endTime = 0;
    float chargeEnergyTime = 0;
    float pushSpeed = 0;
    float kiCost = 0;
    int32_t SmallHit = 1;
    int32_t BigHit = 1;
};

ENG_JSON_RECORD(Projectile, prefab, timeCreate, offset, isAutoDestroy, startDelay)
ENG_JSON_RECORD(ParticleEffect, prefab, timeCreate, offset, isAutoDestroy)
ENG_JSON_RECORD(UltimateMoveData, SkillType, SkillAnimation, projectiles, prepareFx, auraFx, endTime, chargeEnergyTime,
                pushSpeed, kiCost, SmallHit, BigHit)

}  // namespace fighter
