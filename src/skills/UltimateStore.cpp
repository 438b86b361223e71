/*
 * Turns authored ultimate data from JSON into sequence records, refuses data with faults, and
 * builds the sequencer object from a record that passed. Text goes through one path: strange
 * members are collected, the record is filled, a wrong kind of value is searched for if filling
 * fails, and Validate then checks values and array lengths. Faults are gathered as readable lines
 * instead of being thrown, so one load can report several. A single file store is shared by
 * lookup, adding, clearing and the object loader. Register installs both the fighter check and the
 * loader, so it has to run before fighters are loaded or sequencers are spawned by path.
 */
#include "skills/UltimateStore.h"

#include <fmt/format.h>

#include <map>
#include <mutex>

#include "core/GlobalInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/Json.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/skeleton/SkeletonData.h"
#include "fighter/CharacterInfo.h"
#include "fighter/FighterJson.h"
#include "skills/AuthoredFiles.h"
#include "skills/UltimateControlSkill.h"

namespace skills {

// The names listed in these records are the member names the JSON must use, odd spellings
// included, so renaming a field also changes the file format. A field left out of its list is not
// read, and a file that gives it is refused, because UnknownMembers compares against a record
// written out through the same lists.
ENG_JSON_RECORD(UltimateCheckNameAnim, nameAnim, isLoop, isNotthingFx, durationOfAnim, plusTimeOnCompleteUltimateSkill)
ENG_JSON_RECORD(UltimateCheckCollider, offsetCollider, isCircleCollider, sizeCollider, radius)
ENG_JSON_RECORD(UltimateCheckBasicState, isCheckHit, isDepawnOnComplete, isMoveThrough, isBulletCheckHit,
                isBulletOfCombat, isHoleToSpawnBullet, isMultiAnim, isSpawnHitFxInEnemy, isTurnSkeleTimeScale,
                isMoveSlow, isFinalHit, isStunHit, isHitOnEnemy, isPlayAnim, isPlayAnimDelayHit, isStartRun,
                isPlayAnimOnHitEnemy, isNextActionMultiHit, isNextActionDelayHit, moveDirection, Pos1, Pos2, Pos3,
                isPullEnemy, isFirstPrepare, isFirstFire, isDash, isTeleport, isBulletCheckHitEnemyControl,
                isHideMove, isNormalSkill)
ENG_JSON_RECORD(UltimateCheckWaveBeam, isWaveBeam, durationToWaveBeam)
ENG_JSON_RECORD(UltimateCheckMove, isMove, isMoveAmplitudeY, moveSpeed, currentMoveSpeed, percentMoveSlow)
ENG_JSON_RECORD(UltimateCheckMovePosAmplitudeY, isMovePosAmplitude_Y, valueToMoveAmplitude_Y,
                currentMoveOffsetSpawn_Y)
ENG_JSON_RECORD(UltimateCheckMoveModeBird, isMoveModeBird, amplitude, verticalSpeed, OriginPosY, MinMaxAmplitude,
                MinMaxVerticalSpeed)
ENG_JSON_RECORD(UltimateCheckMoveDirection, isMoveDirection, directionTargetOffset)
ENG_JSON_RECORD(UltimateCheckMoveRandomDirection, isMoveRandomDirection, targetOffsetMin, targetOffsetMax,
                currentMinMaxOffet)
ENG_JSON_RECORD(UltimateCheckMoveBezier, isMoveBezier, percentMoveBezierDistancePos2, MinMaxBezierPosY)
ENG_JSON_RECORD(UltimateCheckMoveBezierReturnBack, isMoveBezierReturnBack, percentMoveBezierDistancePos2,
                timeScaleAnim, MinMaxBezierPosY)
ENG_JSON_RECORD(UltimateCheckMoveBezierForce, isMoveBezierForce, percentMoveBezierDistancePos2, timeScaleAnim,
                forceDistanceEnemy, MinMaxBezierPosY, MinMaxMoveBezierForceDistanceEnemy)
ENG_JSON_RECORD(UltimateCheckScale, isScale, scaleSpeed, isRandomScaleSpeed, randomValueScaleSpeed, minScale,
                maxScale)
ENG_JSON_RECORD(UltimateCheckMultiHit, isMultiHit, timeToHit, durationToHit, lastHitTime, percentMoveSlow)
ENG_JSON_RECORD(UltimateCheckDelayHit, isDelayHit, durationDelayHit)
ENG_JSON_RECORD(UltimateCheckRotateAngle, isRotateAngle, isLookingEnemy, isUp, isTGLoops, durationRotateAngle,
                endAngle)
ENG_JSON_RECORD(UltimateCheckSpawnProjectileInEnemy, isSpawnProjectileInEnemy, isRandomSpawnProjectileInEnemy,
                randomSpawnInEnemyPointMin, randomSpawnInEnemyPointMax)
ENG_JSON_RECORD(UltimateCheckBulletExplosionOnGround, isBulletExplosionOnGround, isLoop, nameAnimExplosion,
                explosionColliderOffset, explosionColliderSize)
ENG_JSON_RECORD(UltimateCheckSoundAndHitData, hitDataNormal, hitDataHard, hitDataStun, startSound, hitSoundNormal,
                hitSoundHard, normalAmplitude, hardAmplitude, normalDuration, hardDuration)
ENG_JSON_RECORD(UltimateCheckCombatEnemy, isCombatEnemy, isSpawnHitFxInEnemy, IndexToStunHit, frameToCombatEnemy,
                timeToCombatEnemy, CheckSoundAndHitData)
ENG_JSON_RECORD(UltimateCheckTeleportToEnemy, isTeleportToEnemy, timeToTeleport, targetTeleport)
ENG_JSON_RECORD(UltimateCheckRunThrough, isRunThrough, runTurnTime, targetDistance, backupPos)
ENG_JSON_RECORD(UltimateCheckFlyMove, isFlyMove, isPosEnemy, timeAction, durations, target)
ENG_JSON_RECORD(UltimateCheckSkeletonGhost, isEnableSkeleGhost, isIndexPhase, spawnInterval, maximumGhosts, fadeSpeed,
                skeleGhostColor)
ENG_JSON_RECORD(UltimateCheckSpamEffect, isSpawnFX, PrefabEffect, nameAnim, isLoop, LengthToSpawn, scaleEndIn,
                scaleDurationIn, scaleEndOut, scaleDurationOut, durationToDesSpawn, randomMin, randomMax)

// The readers are templates, so the step set and the bullet entry may refer to each other.
ENG_JSON_RECORD(UltimateCheckSpawnBullet, isSpawnBullet, bullet, frameToSpawnBullet)
ENG_JSON_RECORD(UltimateCheckStateManager, CheckNameAnims, CheckCollider, CheckBasicState, CheckWaveBeam, CheckMove,
                CheckMovePosAmplitude_Y, CheckMoveModeBird, CheckMoveDirection, CheckMoveRandomDirection,
                CheckMoveBezier, CheckMoveBezierReturnBack, CheckMoveBezierForce, CheckScale, CheckMultiHit,
                CheckSpawnProjectileInEnemy, CheckBulletExplosionOnGround, CheckDelayHit, CheckRotateAngle,
                CheckCombatEnemy, CheckSpawnBullet, checkSpamEffect, CheckSkeletonGhost, CheckSoundAndHitData)
ENG_JSON_RECORD(UltimateSkillBulletMoveState, projectile, CheckStateManager)
ENG_JSON_RECORD(ControlStateUltimate, CheckNameAnim, CheckSpawnBullet, CheckCombatEnemy, CheckTeleportToEnemy,
                CheckRunThrough, CheckFlyMove, isPullEnemy, isGhostingEnabled)
ENG_JSON_RECORD(UltimateSequence, durationToTimeScale, CheckStateManager, ControlStates)

namespace {

using eng::Json;

// Members of `given` that the record (written out with its defaults as `known`) lacks, with
// the arrays of records followed element by element.
void UnknownMembers(const Json& given, const Json& known, const std::string& at, std::vector<std::string>& out) {
    // A value of the wrong kind is passed over here without a word; KindMismatch names it later if
    // filling the record fails.
    if (!given.is_object() || !known.is_object()) return;
    // A default record may hold its arrays empty, which leaves no element to compare with, so the
    // element defaults are kept here by member name. The name alone is the key, so "bullet" is
    // matched at whatever depth it is nested. A new array of records needs an entry here and in
    // the same table in KindMismatch, or mistakes inside its elements go unreported.
    static const std::map<std::string, Json> kElements = {
        {"ControlStates", Json(ControlStateUltimate{})},
        {"bullet", Json(UltimateSkillBulletMoveState{})},
        {"CheckNameAnims", Json(UltimateCheckNameAnim{})},
    };
    // The walk goes over what the file gives, not over what the record has, so a member left out
    // of the file is no fault and keeps its default.
    for (auto it = given.begin(); it != given.end(); ++it) {
        // Builds the path an author can follow, for example
        // "ControlStates[0].CheckFlyMove.target"; at the root `at` is empty and no leading dot is
        // written.
        const std::string path = at.empty() ? it.key() : at + "." + it.key();
        auto k = known.find(it.key());
        if (k == known.end()) {
            out.push_back(fmt::format("{}: unknown member", path));
            // Nothing below an unknown member is examined, as there is no known record to compare
            // it with; it gives one line however much it contains.
            continue;
        }
        if (it->is_object()) {
            UnknownMembers(*it, *k, path, out);
        } else if (it->is_array()) {
            auto e = kElements.find(it.key());
            // Arrays outside the table, such as lists of numbers, have no member names to check.
            if (e == kElements.end()) continue;
            for (size_t i = 0; i < it->size(); ++i)
                UnknownMembers((*it)[i], e->second, fmt::format("{}[{}]", path, i), out);
        }
    }
}

// Whole and fractional numbers share one kind, so 3 fits where the default is 0.5. A JSON null
// falls through to '-', which matches none of the five kinds.
char Kind(const Json& j) {
    if (j.is_number()) return 'n';
    if (j.is_boolean()) return 'b';
    if (j.is_string()) return 's';
    if (j.is_array()) return 'a';
    if (j.is_object()) return 'o';
    return '-';
}

const char* KindName(char k) {
    switch (k) {
        case 'n': return "a number";
        case 'b': return "true or false";
        case 's': return "a text";
        case 'a': return "an array";
        case 'o': return "an object";
    }
    // Reached for '-': a null given for a number reads "must be a number, is a value".
    return "a value";
}

// The first member of `given` whose kind of value differs from the record's (written out with
// its defaults as `known`), with the arrays of records followed element by element; empty when
// every member the record has fits.
std::string KindMismatch(const Json& given, const Json& known, const std::string& at) {
    // Kinds are compared before anything is descended into, so below this line `given` and `known`
    // are both arrays, both objects, or both plain values that fit.
    if (Kind(given) != Kind(known))
        return fmt::format("{}: must be {}, is {}", at.empty() ? "the file" : at, KindName(Kind(known)),
                           KindName(Kind(given)));
    if (given.is_array()) {
        // An empty default gives no element to judge by, so the array is accepted as it is; if it
        // was the cause, Parse falls back to its general message.
        if (known.empty()) return {};
        for (size_t i = 0; i < given.size(); ++i) {
            // The first default element stands for all of them: with a default of [0, 0], a given
            // [1, "x"] passes index 0 and reports index 1 as "must be a number, is a text".
            std::string why = KindMismatch(given[i], known[0], fmt::format("{}[{}]", at, i));
            if (!why.empty()) return why;
        }
        return {};
    }
    if (!given.is_object()) return {};
    static const std::map<std::string, Json> kElements = {
        {"ControlStates", Json(ControlStateUltimate{})},
        {"bullet", Json(UltimateSkillBulletMoveState{})},
        {"CheckNameAnims", Json(UltimateCheckNameAnim{})},
    };
    for (auto it = given.begin(); it != given.end(); ++it) {
        auto k = known.find(it.key());
        // Members the record lacks are skipped, since UnknownMembers has already listed them and
        // they have no kind to compare.
        if (k == known.end()) continue;
        const std::string path = at.empty() ? it.key() : at + "." + it.key();
        std::string why;
        auto e = kElements.find(it.key());
        // The table is used just when the file really gives an array. Something like "bullet": 5
        // goes to the other branch, where the comparison with the default reports the wrong kind
        // of the member itself.
        if (e != kElements.end() && it->is_array()) {
            // Stops at the first element that does not fit, as a single reason is returned.
            for (size_t i = 0; i < it->size() && why.empty(); ++i)
                why = KindMismatch((*it)[i], e->second, fmt::format("{}[{}]", path, i));
        } else {
            why = KindMismatch(*it, *k, path);
        }
        if (!why.empty()) return why;
    }
    return {};
}

// Walks a filled record and appends a line per fault without stopping at the first. It holds
// references to the caller's file name and list, so it must not outlive them; Validate uses it as
// a local.
struct Checker {
    const std::string& file;
    std::vector<std::string>& out;

    void Fault(const std::string& member, const std::string& what) {
        out.push_back(fmt::format("{}: {}: {}", file, member, what));
    }
    // Zero passes; only values below it are faults.
    void NotNegative(const std::string& member, float v) {
        if (v < 0) Fault(member, fmt::format("negative duration {}", v));
    }
    template <class V>
    void NoneNegative(const std::string& member, const V& values) {
        for (size_t i = 0; i < values.size(); ++i)
            if (values[i] < 0) Fault(fmt::format("{}[{}]", member, i), fmt::format("negative duration {}", values[i]));
    }
    // Guards lists that are read in parallel, where entry i of one belongs to entry i of the
    // other. Three entries in frameToSpawnBullet with two in bullet give "has 3 entries but bullet
    // has 2", reported under the first name.
    void SameLength(const std::string& at, const char* a, size_t na, const char* b, size_t nb) {
        if (na != nb) Fault(fmt::format("{}.{}", at, a), fmt::format("has {} entries but {} has {}", na, b, nb));
    }

    // Calls StepSet for each bullet, and StepSet calls back here for the bullets that set spawns
    // in turn. The recursion ends because each level goes down into a finite record, at the latest
    // where a bullet list is empty.
    void SpawnRecord(const std::string& at, const UltimateCheckSpawnBullet& s) {
        SameLength(at, "frameToSpawnBullet", s.frameToSpawnBullet.size(), "bullet", s.bullet.size());
        NoneNegative(at + ".frameToSpawnBullet", s.frameToSpawnBullet);
        for (size_t i = 0; i < s.bullet.size(); ++i) {
            const std::string b = fmt::format("{}.bullet[{}]", at, i);
            NotNegative(b + ".projectile.startDelay", s.bullet[i].projectile.startDelay);
            StepSet(b + ".CheckStateManager", s.bullet[i].CheckStateManager);
        }
    }
    // Like the other checks of this struct, it does not ask whether the feature is switched on: a
    // negative time is refused even when isCombatEnemy is false.
    void Combat(const std::string& at, const UltimateCheckCombatEnemy& c) {
        NoneNegative(at + ".frameToCombatEnemy", c.frameToCombatEnemy);
        SoundAndHits(at + ".CheckSoundAndHitData", c.CheckSoundAndHitData);
    }
    void SoundAndHits(const std::string& at, const UltimateCheckSoundAndHitData& s) {
        NotNegative(at + ".normalDuration", s.normalDuration);
        NotNegative(at + ".hardDuration", s.hardDuration);
    }
    // Serves both the sequencer's own set and the set of each nested bullet; `at` carries the
    // whole path, so a fault deep in a chain of bullets can still be located.
    void StepSet(const std::string& at, const UltimateCheckStateManager& m) {
        for (size_t i = 0; i < m.CheckNameAnims.size(); ++i)
            NotNegative(fmt::format("{}.CheckNameAnims[{}].plusTimeOnCompleteUltimateSkill", at, i),
                        m.CheckNameAnims[i].plusTimeOnCompleteUltimateSkill);
        NotNegative(at + ".CheckWaveBeam.durationToWaveBeam", m.CheckWaveBeam.durationToWaveBeam);
        NotNegative(at + ".CheckMultiHit.timeToHit", m.CheckMultiHit.timeToHit);
        NotNegative(at + ".CheckMultiHit.durationToHit", m.CheckMultiHit.durationToHit);
        NotNegative(at + ".CheckDelayHit.durationDelayHit", m.CheckDelayHit.durationDelayHit);
        NotNegative(at + ".CheckRotateAngle.durationRotateAngle", m.CheckRotateAngle.durationRotateAngle);
        NotNegative(at + ".CheckSkeletonGhost.spawnInterval", m.CheckSkeletonGhost.spawnInterval);
        const UltimateCheckSpamEffect& d = m.checkSpamEffect;
        NotNegative(at + ".checkSpamEffect.scaleDurationIn", d.scaleDurationIn);
        NotNegative(at + ".checkSpamEffect.scaleDurationOut", d.scaleDurationOut);
        NotNegative(at + ".checkSpamEffect.durationToDesSpawn", d.durationToDesSpawn);
        Combat(at + ".CheckCombatEnemy", m.CheckCombatEnemy);
        SoundAndHits(at + ".CheckSoundAndHitData", m.CheckSoundAndHitData);
        SpawnRecord(at + ".CheckSpawnBullet", m.CheckSpawnBullet);
    }
    void Phase(const std::string& at, const ControlStateUltimate& p) {
        // A phase must name an animation, whereas the CheckNameAnims entries of a step set may
        // leave theirs empty without a fault.
        if (p.CheckNameAnim.nameAnim.empty()) Fault(at + ".CheckNameAnim.nameAnim", "names no animation");
        NotNegative(at + ".CheckNameAnim.plusTimeOnCompleteUltimateSkill",
                    p.CheckNameAnim.plusTimeOnCompleteUltimateSkill);
        SpawnRecord(at + ".CheckSpawnBullet", p.CheckSpawnBullet);
        Combat(at + ".CheckCombatEnemy", p.CheckCombatEnemy);
        const UltimateCheckTeleportToEnemy& t = p.CheckTeleportToEnemy;
        SameLength(at + ".CheckTeleportToEnemy", "targetTeleport", t.targetTeleport.size(), "timeToTeleport",
                   t.timeToTeleport.size());
        NoneNegative(at + ".CheckTeleportToEnemy.timeToTeleport", t.timeToTeleport);
        const UltimateCheckFlyMove& f = p.CheckFlyMove;
        const std::string fly = at + ".CheckFlyMove";
        // The three lists are each measured against timeAction, so when timeAction is the one with
        // the wrong length, up to three faults appear and all mention it.
        SameLength(fly, "target", f.target.size(), "timeAction", f.timeAction.size());
        SameLength(fly, "durations", f.durations.size(), "timeAction", f.timeAction.size());
        SameLength(fly, "isPosEnemy", f.isPosEnemy.size(), "timeAction", f.timeAction.size());
        NoneNegative(fly + ".timeAction", f.timeAction);
        NoneNegative(fly + ".durations", f.durations);
    }
};

// Built on first use, so callers do not depend on the order in which static objects of other
// sources are initialised. Parse is handed over as the reader, which puts stored text through the
// same checks.
AuthoredFiles<UltimateSequence>& Files() {
    static AuthoredFiles<UltimateSequence> files(&UltimateStore::Parse);
    return files;
}

// A negative index means the layer name is not known yet; it is then registered, so this works
// whether or not something else has set the layer up.
int SkillLayer() {
    int l = eng::Layers::NameToLayer("SKILL");
    return l >= 0 ? l : eng::Layers::Register("SKILL");
}

// The sequencer object: invisible, on the skill layer, its hit box and a deep copy of the data.
// The file gives the hit box in arena units; templates are authored at 1/20 of their world size.
void Build(eng::SceneObject& root, const UltimateSequence& data) {
    root.SetLayer(SkillLayer());
    // Shrinks arena units to template units. With a scale of 20, a radius of 40 becomes 2 here and
    // measures 40 again once the object is scaled up. Sizes and offsets both need the factor, or
    // the hit box would drift from where it was authored.
    constexpr float k = 1.0f / core::GlobalInfo::CharacterScale;
    const UltimateCheckCollider& c = data.CheckStateManager.CheckCollider;
    // A circle without a positive radius is not usable and falls through to the box branch.
    if (c.isCircleCollider && c.radius > 0) {
        auto* circle = root.Add<eng::CircleCollider2D>();
        circle->SetRadius(c.radius * k);
        circle->SetOffset(c.offsetCollider * k);
        circle->isTrigger = true;
    } else {
        auto* box = root.Add<eng::BoxCollider2D>();
        // Both sides must be positive for the authored size to count; 30 by 0 takes the default
        // box whole instead of mixing the two. The authored offset applies in either case.
        const bool sized = c.sizeCollider.x > 0 && c.sizeCollider.y > 0;
        box->SetSize((sized ? c.sizeCollider : UltimateStore::DefaultHitBox) * k);
        box->SetOffset(c.offsetCollider * k);
        box->isTrigger = true;
    }
    auto* skill = root.Add<UltimateControlSkill>();
    skill->durationToTimeScale = data.durationToTimeScale;
    // `data` is const and may serve several spawns, so the skill is given copies it can change
    // while it runs.
    skill->CheckStateManager = data.CheckStateManager;
    skill->ControlStates = data.ControlStates;
}

}  // namespace

std::shared_ptr<const UltimateSequence> UltimateStore::Parse(const std::string& file, std::string_view text,
                                                             std::vector<std::string>& errors) {
    // The caller's list may already hold errors of other files, so success is judged by growth
    // during this call, not by the list being empty.
    const size_t before = errors.size();
    std::optional<Json> json = eng::ParseJson(text);
    if (!json) {
        errors.push_back(fmt::format("{}: not valid JSON", file));
        return nullptr;
    }
    if (!json->is_object()) {
        errors.push_back(fmt::format("{}: must be a JSON object", file));
        return nullptr;
    }
    std::vector<std::string> unknown;
    // An unknown member refuses the file in the end, but reading goes on so that its other faults
    // are reported in the same pass.
    UnknownMembers(*json, Json(UltimateSequence{}), "", unknown);
    for (const std::string& u : unknown) errors.push_back(fmt::format("{}: {}", file, u));
    auto sequence = std::make_shared<UltimateSequence>();
    // KindMismatch runs only after filling has failed, to find a reason worth showing. Validation
    // is skipped then, as a partly filled record would yield misleading faults.
    if (!eng::FromJson(*json, *sequence)) {
        std::string why = KindMismatch(*json, Json(UltimateSequence{}), "");
        errors.push_back(fmt::format("{}: {}", file, why.empty() ? std::string("does not fit the ultimate records") : why));
        return nullptr;
    }
    std::vector<std::string> faults = Validate(file, *sequence);
    errors.insert(errors.end(), faults.begin(), faults.end());
    // This is where unknown members take effect: a record that filled and validated well is still
    // dropped if any line was added above.
    if (errors.size() != before) return nullptr;
    return sequence;
}

std::vector<std::string> UltimateStore::Validate(const std::string& file, const UltimateSequence& s) {
    std::vector<std::string> out;
    Checker check{file, out};
    check.NotNegative("durationToTimeScale", s.durationToTimeScale);
    check.StepSet("CheckStateManager", s.CheckStateManager);
    // A sequence with no phases passes, since nothing here asks for at least one.
    for (size_t i = 0; i < s.ControlStates.size(); ++i) check.Phase(fmt::format("ControlStates[{}]", i), s.ControlStates[i]);
    // The timed hits and a multi-hit stage share their index: a sequencer has one or the other.
    if (s.CheckStateManager.CheckMultiHit.isMultiHit)
        for (size_t i = 0; i < s.ControlStates.size(); ++i)
            if (s.ControlStates[i].CheckCombatEnemy.isCombatEnemy)
                check.Fault(fmt::format("ControlStates[{}].CheckCombatEnemy.isCombatEnemy", i),
                            "timed hits cannot run with the multi-hit stage (CheckStateManager.CheckMultiHit.isMultiHit)");
    return out;
}

// Looks up the phases' animations only, as those are played on the owner's rig; names inside
// bullet step sets are not tested here. An empty name is skipped because Validate already faults
// it.
std::vector<std::string> UltimateStore::ValidateForRig(const std::string& file, const UltimateSequence& s,
                                                       const eng::SkeletonData& rig, const std::string& rigPath) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.ControlStates.size(); ++i) {
        const std::string& name = s.ControlStates[i].CheckNameAnim.nameAnim;
        if (!name.empty() && !rig.FindAnimation(name))
            out.push_back(fmt::format("{}: ControlStates[{}].CheckNameAnim.nameAnim: the owner's rig \"{}\" has no "
                                      "animation \"{}\"",
                                      file, i, rigPath, name));
    }
    return out;
}

// A path that is no ultimate path gives null and adds no error, so a caller that must tell it from
// a refused file should test IsUltimatePath itself.
std::shared_ptr<const UltimateSequence> UltimateStore::Find(std::string_view path, std::vector<std::string>* errors) {
    if (!IsUltimatePath(path)) return nullptr;
    return Files().Find(path, errors);
}

// An empty result means no fault was found, which includes a path that is no ultimate. If the file
// was refused, only its reading errors are returned. If `rig` is null, the animation names are
// left unchecked.
std::vector<std::string> UltimateStore::CheckForOwner(std::string_view path, const eng::SkeletonData* rig,
                                                      const std::string& rigPath) {
    std::vector<std::string> out;
    if (!IsUltimatePath(path)) return out;
    auto s = Find(path, &out);
    if (s && rig) {
        auto more = ValidateForRig(std::string(path) + ".json", *s, *rig, rigPath);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

std::vector<std::string> UltimateStore::Add(const std::string& path, std::string_view text) {
    return Files().Add(path, text);
}

void UltimateStore::Clear() { Files().Clear(); }

void UltimateStore::Register() {
    // A fighter level whose ultimate is refused, or names animations its rig lacks, does not load.
    fighter::CharacterInfo::ExtraChecks = [](const fighter::CharacterInfo& info) {
        std::vector<std::string> out;
        // The rig is read at most once per fighter, and only if a projectile names an ultimate.
        // The separate flag records the attempt, so a rig that came back null is not read again
        // for the next projectile.
        std::shared_ptr<eng::SkeletonData> rig;
        bool rigRead = false;
        for (const Projectile& p : info.ultimateMoveData.projectiles) {
            if (!IsUltimatePath(p.prefab)) continue;
            if (!rigRead) {
                rig = eng::SkeletonData::FromAssets(info.animatorController);
                rigRead = true;
            }
            std::vector<std::string> faults = CheckForOwner(p.prefab, rig.get(), info.animatorController);
            out.insert(out.end(), faults.begin(), faults.end());
        }
        return out;
    };
    Files().RegisterLoader(Prefix, "ultimate", [](eng::SceneObject& root, const UltimateSequence& data) { Build(root, data); });
}

}  // namespace skills
