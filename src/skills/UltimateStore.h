#pragma once
// The authored scripted ultimates: one JSON file per ultimate under assets/Ultimates/, loaded,
// checked and kept here; the template "Ultimates/<name>" (what a fighter's ultimate data names
// as its projectile) builds an UltimateControlSkill that owns a fresh deep copy of the records,
// so no two uses of an ultimate share a runtime field.
//
// File schema (assets/Ultimates/<name>.json). Every member may be left out and then keeps the
// default of its record (UltimateCheckRecords.h); members the records do not have are refused.
//
//   {
//     "durationToTimeScale": 3,        seconds the opponent's animation stays frozen (>= 0)
//     "CheckStateManager": {           the sequencer's step set, one record of each kind:
//       "CheckBasicState":   { "isFirstPrepare", "isFirstFire", "isDash", "isTeleport",
//                              "isHideMove", "isNormalSkill", ... }   the start modes
//       "CheckCollider":     { "offsetCollider": {x, y}, "sizeCollider": {x, y},
//                              "isCircleCollider", "radius" }   the sequencer's hit box
//                              (a zero size keeps the template's 30 x 32 box)
//       "CheckMove":         { "moveSpeed", "percentMoveSlow" (default 1) }   dash speed
//       "CheckMultiHit":     { "isMultiHit", "timeToHit", "durationToHit", "percentMoveSlow" }
//       "CheckSkeletonGhost": { "isEnableSkeleGhost", "isIndexPhase", "spawnInterval",
//                               "maximumGhosts", "fadeSpeed", "skeleGhostColor": {r, g, b, a} }
//       "CheckSoundAndHitData": { "hitDataNormal", "hitDataHard", "hitDataStun" (hit-table
//                               indices), "startSound", "hitSoundNormal", "hitSoundHard" (sound
//                               indices), "normalAmplitude", "hardAmplitude", "normalDuration",
//                               "hardDuration" }   camera shake and sounds of the hits
//       "checkSpamEffect", "CheckMovePosAmplitude_Y", ... (the other step records)
//     },
//     "ControlStates": [               the phases, in order:
//       { "CheckNameAnim": { "nameAnim", "isLoop", "plusTimeOnCompleteUltimateSkill" },
//         "CheckCombatEnemy": { "isCombatEnemy", "IndexToStunHit", "frameToCombatEnemy": [..],
//                               "isSpawnHitFxInEnemy", "CheckSoundAndHitData": {..} },
//         "CheckSpawnBullet": { "isSpawnBullet", "bullet": [ { "projectile": {..},
//                               "CheckStateManager": {..} } ], "frameToSpawnBullet": [..] },
//         "CheckTeleportToEnemy": { "isTeleportToEnemy", "timeToTeleport": [..],
//                                   "targetTeleport": [ {x, y, z} ] },
//         "CheckRunThrough": { "isRunThrough", "runTurnTime", "targetDistance" },
//         "CheckFlyMove": { "isFlyMove", "isPosEnemy": [..], "timeAction": [..],
//                           "durations": [..], "target": [ {x, y} ] },
//         "isPullEnemy", "isGhostingEnabled" }
//     ]
//   }
//
// Frame counts (frameTo...) are frames at 30 per second. The first fly target of the first
// phase is relative twice (once at the start, once when the move starts): author it so.
//
// Refused (each message names the file and the member): text that is not JSON or does not fit
// the records, unknown members, parallel arrays of different lengths (spawn frames against bullet
// entries, the fly arrays, the teleport arrays), timed hits together with a multi-hit stage,
// negative durations and frame counts, a phase without an animation name, and (once the owner is
// known) a phase animation the owner's rig lacks.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "skills/UltimateCheckRecords.h"

namespace eng {
struct SkeletonData;
}

namespace skills {

// One authored ultimate, as stored.
struct UltimateSequence {
    float durationToTimeScale = 3;
    UltimateCheckStateManager CheckStateManager;
    eng::PooledVector<ControlStateUltimate> ControlStates;
};

class UltimateStore {
public:
    // The asset folder and template prefix of the ultimates.
    static constexpr std::string_view Prefix = "Ultimates/";
    // The sequencer's hit box when the file gives none.
    static constexpr eng::Vec2 DefaultHitBox{30, 32};

    // Registers the loader of the "Ultimates/<name>" templates with the running engine.
    static void Register();

    // Reads one file's text; `file` names it in the messages. Null (and the faults in `errors`)
    // when the text is refused.
    static std::shared_ptr<const UltimateSequence> Parse(const std::string& file, std::string_view text,
                                                         std::vector<std::string>& errors);
    // The checks that need no owner.
    static std::vector<std::string> Validate(const std::string& file, const UltimateSequence& sequence);
    // The phase animations the rig lacks.
    static std::vector<std::string> ValidateForRig(const std::string& file, const UltimateSequence& sequence,
                                                   const eng::SkeletonData& rig, const std::string& rigPath);

    // The stored ultimate of a template path ("Ultimates/<name>"), loaded on first use; null
    // when the path is no ultimate or its file was refused (the faults then in `errors`).
    static std::shared_ptr<const UltimateSequence> Find(std::string_view path, std::vector<std::string>* errors = nullptr);
    static bool IsUltimatePath(std::string_view path) { return path.substr(0, Prefix.size()) == Prefix; }
    // The faults of an ultimate template for an owner with that rig: the file's own faults, or
    // the animations the rig lacks. Empty for a path that is no ultimate.
    static std::vector<std::string> CheckForOwner(std::string_view path, const eng::SkeletonData* rig,
                                                  const std::string& rigPath);
    // Stores an ultimate from text under a template path, replacing what the path held (a
    // refused text leaves the path refused); returns the faults.
    static std::vector<std::string> Add(const std::string& path, std::string_view text);
    // Forgets what was loaded.
    static void Clear();
};

}  // namespace skills
