#pragma once
#include <functional>
// The tuning of one power level of a fighter: a data asset "CharacterInfo/<name>" holding its
// hit points, energy, colours, rig, sounds, hit table and one record per move. Records are
// shared per asset; a fight takes its own copy of each level (Clone) so that what skills change
// in a hit table lasts for that fighter's fight only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/AudioHandle.h"
#include "core/Enums.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "fighter/FighterJson.h"
#include "fighter/HitData.h"
#include "fighter/Projectile.h"

namespace fighter {

struct NormalMoveData {
    Projectile projectile;
    ParticleEffect particleFx;
    float endTime = 0;
    float kiCost = 0;
    bool bulletReturnBack = false;
};
ENG_JSON_RECORD(NormalMoveData, projectile, particleFx, endTime, kiCost, bulletReturnBack)

struct SuperMoveData {
    std::vector<Projectile> Projectiles;
    std::vector<ParticleEffect> PrepareFx;
    float EndTime = 0;
};
ENG_JSON_RECORD(SuperMoveData, Projectiles, PrepareFx, EndTime)

struct AtkStateData {
    float spdMax = 0;
    core::SoundIndex atkSound = core::SoundIndex::None;
    float friction = 0;
    float moveTime = 0;
    float endTime = 0;
    float changeTime = 0;
};
ENG_JSON_RECORD(AtkStateData, spdMax, atkSound, friction, moveTime, endTime, changeTime)

struct CounterStateData {
    float spd = 0;
    float moveTime = 0;
    float friction = 0;
    float endTime = 0;
    float counterTime = 0;
    std::vector<Projectile> projectile;
    std::vector<ParticleEffect> particleFx;
};
ENG_JSON_RECORD(CounterStateData, spd, moveTime, friction, endTime, counterTime, projectile, particleFx)

struct DashStateData {
    float endTime = 0;
    float speed = 0;
};
ENG_JSON_RECORD(DashStateData, endTime, speed)

struct TeleportStateData {
    float waitTime = 0;
    float changeTime = 0;
    float endTime = 0;
    float kiCost = 0;
};
ENG_JSON_RECORD(TeleportStateData, waitTime, changeTime, endTime, kiCost)

struct ChargeEnergyData {
    float recoverySpd = 0;
    float waitTime = 0;
    float tranformTime = 0;
};
ENG_JSON_RECORD(ChargeEnergyData, recoverySpd, waitTime, tranformTime)

// One sound slot of the fighter's sound player, as stored (the clip by its asset path).
struct SoundData {
    core::SoundIndex soundIndex = core::SoundIndex::None;
    std::string clip;
    float volume = 1;
    float pitch = 1;
    bool isLoop = false;
};
ENG_JSON_RECORD(SoundData, soundIndex, clip, volume, pitch, isLoop)

// Declared records that nothing uses.
struct GuardStateData {
    std::string hitPrefab;
};
struct CommonParticleEffect {
    std::string prefab;
    eng::Vec3 offset;
};

// The fields of a power level, in their stored order.
struct CharacterInfoData {
    std::string fighterName;
    bool isFemale = false;
    bool isWeaponts = false;
    std::string animatorController;
    std::string skinConfigs;
    std::string uiIdleAnim;
    int32_t maxHP = 0;
    int32_t def = 0;
    float maxKI = 0;
    eng::Vec2 moveSpd;
    eng::Color kiColor;
    eng::Color kiColor2;
    eng::Color ghostColor;
    eng::Color colorComboHit;
    NormalMoveData normalMoveData;
    UltimateMoveData ultimateMoveData;
    SuperMoveData superMoveData;
    ChargeEnergyData chargeEnergyData;
    std::vector<AtkStateData> atkData;
    CounterStateData counterStateData;
    TeleportStateData teleportStateData;
    DashStateData dashStateData;
    std::vector<HitData> hitDataList;
    std::vector<SoundData> soundData;
    int32_t TotalDamage = 0;
    std::vector<std::string> ComboAtkAnim;
};
ENG_JSON_RECORD(CharacterInfoData, fighterName, isFemale, isWeaponts, animatorController, skinConfigs, uiIdleAnim, maxHP,
                def, maxKI, moveSpd, kiColor, kiColor2, ghostColor, colorComboHit, normalMoveData, ultimateMoveData,
                superMoveData, chargeEnergyData, atkData, counterStateData, teleportStateData, dashStateData,
                hitDataList, soundData, TotalDamage, ComboAtkAnim)

class CharacterInfo : public eng::Asset, public CharacterInfoData {
public:
    CharacterInfo() = default;
    explicit CharacterInfo(const CharacterInfoData& data) : CharacterInfoData(data) {}

    // The level's sound slots for the fighter's sound player (clips loaded; a missing clip is
    // an empty slot). The second form fills a list the caller keeps (a power-up reloads them).
    std::vector<core::SoundData> AudioSlots() const;
    void AudioSlots(std::vector<core::SoundData>& out) const;

    // A deep copy of this level (hit table included) that belongs to one fighter of one fight.
    std::shared_ptr<CharacterInfo> Clone() const;
    // The first hit-table entry with that index; null when there is none.
    HitData* FindHit(HitDataIndexName index);
    const HitData* FindHit(HitDataIndexName index) const;

    // Registers the loader of "CharacterInfo/<name>" with the running engine (typed fighter
    // data; a file that does not fit logs an error naming the path and loads as plain JSON).
    // A level that ExtraChecks faults is a load error too: each fault is logged, nothing loads.
    static void RegisterLoader();
    // Checks of a level that need what lives above the fighters (the authored ultimates its
    // moves name), one message per fault. Set by the skills when they register; unset: none.
    static inline std::function<std::vector<std::string>(const CharacterInfo&)> ExtraChecks;
    // The level named `name` ("CharacterInfo/" + name); empty when missing or not fighter data.
    static eng::Ref<CharacterInfo> Load(const std::string& name);
    // Loads every level of a fighter (the names of its level data) as this fight's own copies.
    // A missing level is left out, with an error naming it.
    static std::vector<std::shared_ptr<CharacterInfo>> LoadLevels(const std::vector<std::string>& names);
};

inline void from_json(const eng::Json& j, CharacterInfo& c) { from_json(j, static_cast<CharacterInfoData&>(c)); }
inline void to_json(eng::Json& j, const CharacterInfo& c) { to_json(j, static_cast<const CharacterInfoData&>(c)); }

using CharacterLevels = std::vector<std::shared_ptr<CharacterInfo>>;

}  // namespace fighter
