/*
 * Builds the table that ties each controller class name to its settings record, its checks and the
 * element records of its arrays. FindKind creates the table on its first call and looks names up
 * in it. The read function that MakeKind puts into an entry fills the settings from the file's
 * fields, then runs the check given here, which adds faults to the error list and animation names
 * to the stored control. A fault does not stop the reading: only a failed conversion returns null,
 * so a caller has to look at the error list as well.
 */
#include "skills/ControlKinds.h"

#include <fmt/format.h>

#include "fighter/FighterJson.h"
#include "skills/CatchAndHitSkillControl.h"
#include "skills/RushSkillControl.h"
#include "skills/TeleportSkillControl.h"
#include "skills/TimedSpawnControls.h"

namespace skills {

// These lists decide which members are written into a kind's defaults and read from a file, so a
// new setting must be added to its list too. Inherited members are named as well: CatchSettings
// repeats those it gets from RushSettings.
ENG_JSON_RECORD(RunAndHitSettings, PrepareAnim, DashAnim, SkillAnim, DetectOffset, DashSpeed, DashTime,
                amplitudeNormalHit, amplitudeBigHit, durationNormalHit, durationBigHit, BrokenAtFirst, DamageObject,
                AdditionNormalDamageObject)
ENG_JSON_RECORD(RunAndTeleportSettings, PrepareAnim, DashAnim, SkillAnim, SkillAnimFinal, DetectOffset, DashSpeed,
                DashTime, amplitudeNormalHit, amplitudeBigHit, durationNormalHit, durationBigHit, BrokenAtFirst,
                isEnemyMoveToPlayer, DamageObject, AdditionNormalDamageObject, TargetPosition)
ENG_JSON_RECORD(DashAndHitSettings, nothingFx, PrepareAnim, DashAnim, SkillAnim, DetectOffset, DashSpeed, DashTime,
                amplitude, duration, BrokenAtFirst, isEnemyMoveToPlayer, isCombo1, DamageObjectCombo1,
                DamageObjectCombo2, AdditionNormalDamageObject)

ENG_JSON_RECORD(CatchSettings, bulletObject, PrepareAnim, DashAnim, SkillAnim, DetectOffset, DashSpeed, DashTime,
                timeToSpawn, amplitude, duration, BrokenAtFirst, DamageObject, AdditionNormalDamageObject,
                pointSpawnBullet)

ENG_JSON_RECORD(TeleportSkillPhase, SkillAnimation, TargetPosition, DamageObject, DelayTime, NeedTeleportIn,
                HitWhenTeleport)
ENG_JSON_RECORD(TeleportSettings, bulletHit, timeToStartSound, timeToLoopSound, timeToEndSound, PrepareAnim, isPain,
                isCustomVanish, isBulletHit, isMove, TeleportPhases)
ENG_JSON_RECORD(TimeBreakSettings, AnimPlayList, NormalHitEffect, HardHitEffect, EnemyOffset)
ENG_JSON_RECORD(SixthSenseSettings, AnimPlayList, HitEffect, KameSkillData, EnemyOffset, WhiteEffectTime,
                CustomHurtAnimation)
ENG_JSON_RECORD(ThunderSettings, BulletConfig, MoveData)
ENG_JSON_RECORD(ImmuteSettings, BulletConfig)

namespace control {

namespace {

// The timed steps of the time controllers: at least `count` of them (their hits and arrivals are
// tied to the first four), no negative waits; the animations they name go to `anims`.
void CheckSteps(Checker& c, const std::vector<SequenceAnimData>& steps, size_t count, std::vector<std::string>& anims) {
    // A short list is reported but the checks go on, so one pass collects the faults of the steps
    // that are there as well.
    if (steps.size() < count)
        c.Fault("AnimPlayList", fmt::format("needs at least {} steps, has {}", count, steps.size()));
    for (size_t i = 0; i < steps.size(); ++i) {
        c.NotNegative(fmt::format("AnimPlayList[{}].DelayTime", i), steps[i].DelayTime);
        c.NotNegative(fmt::format("AnimPlayList[{}].PlayTime", i), steps[i].PlayTime);
        // A name of one character is passed over just like an empty one; only longer names reach
        // the animation list.
        if (steps[i].AnimName.size() > 1) anims.push_back(steps[i].AnimName);
    }
}

// The index goes into the member name, so a fault in the third record is reported under
// BulletConfig[2]. An empty list passes.
void CheckRecords(Checker& c, const char* member, const std::vector<fighter::Projectile>& records) {
    for (size_t i = 0; i < records.size(); ++i) c.Record(fmt::format("{}[{}]", member, i), records[i]);
}

// Shared by the four kinds built on the rush values. The key has to match the member name in their
// records; each kind keeps its own copy of the map.
const std::map<std::string, eng::Json>& ProjectileLists() {
    static const std::map<std::string, eng::Json> lists = {{"AdditionNormalDamageObject", eng::Json(fighter::Projectile{})}};
    return lists;
}

// A new controller needs its settings record above and an entry here. The string is the name
// FindKind compares and the className stored with the control.
std::vector<Kind> MakeKinds() {
    std::vector<Kind> kinds;
    kinds.push_back(MakeKind<RunAndHitSkillControl, RunAndHitSettings>(
        "RunAndHitSkillControl",
        [](Checker& c, const RunAndHitSettings& s, std::vector<std::string>& anims) {
            c.Rush(s, anims);
            // In this kind DashAnim is the strike, while the catch kind below uses the same member
            // for a loop and strikes with SkillAnim.
            c.Needed("DashAnim", s.DashAnim, "the strike played on contact");
            c.Record("DamageObject", s.DamageObject);
        },
        ProjectileLists()));
    kinds.push_back(MakeKind<RunAndTeleportSkillControl, RunAndTeleportSettings>(
        "RunAndTeleportSkillControl",
        [](Checker& c, const RunAndTeleportSettings& s, std::vector<std::string>& anims) {
            c.Rush(s, anims);
            c.Needed("SkillAnim", s.SkillAnim, "the strike played on contact");
            c.Needed("SkillAnimFinal", s.SkillAnimFinal, "the final blow after the teleport");
            // Added by hand next to the names collected by Rush; the guard keeps an empty name out
            // of the list.
            if (!s.SkillAnimFinal.empty()) anims.push_back(s.SkillAnimFinal);
            c.Record("DamageObject", s.DamageObject);
        },
        ProjectileLists()));
    kinds.push_back(MakeKind<DashAndHitSkillControl, DashAndHitSettings>(
        "DashAndHitSkillControl",
        [](Checker& c, const DashAndHitSettings& s, std::vector<std::string>& anims) {
            c.Rush(s, anims);
            // Both records are checked whatever isCombo1 says, so a fault in either one is
            // reported.
            c.Record("DamageObjectCombo1", s.DamageObjectCombo1);
            c.Record("DamageObjectCombo2", s.DamageObjectCombo2);
        },
        ProjectileLists()));
    kinds.push_back(MakeKind<CatchAndHitSkillControl, CatchSettings>(
        "CatchAndHitSkillControl",
        [](Checker& c, const CatchSettings& s, std::vector<std::string>& anims) {
            c.Rush(s, anims);
            c.Needed("SkillAnim", s.SkillAnim, "the strike played on arrival");
            c.Needed("DashAnim", s.DashAnim, "the owner's loop while reeling in");
            // The catch object is spawned by the wind-up, so it is demanded only when PrepareAnim
            // is given; with both empty this check passes.
            if (!s.PrepareAnim.empty()) c.Needed("bulletObject", s.bulletObject, "the wind-up throws the catch object");
            c.NotNegative("timeToSpawn", s.timeToSpawn);
            c.Record("DamageObject", s.DamageObject);
        },
        ProjectileLists()));
    kinds.push_back(MakeKind<TeleportSkillControl, TeleportSettings>(
        "TeleportSkillControl",
        [](Checker& c, const TeleportSettings& s, std::vector<std::string>& anims) {
            // With no phases the loop below does nothing, but the wind-up and sound times are
            // still checked.
            if (s.TeleportPhases.empty()) c.Fault("TeleportPhases", "needs at least one phase");
            for (size_t i = 0; i < s.TeleportPhases.size(); ++i) {
                const TeleportSkillPhase& p = s.TeleportPhases[i];
                c.Needed(fmt::format("TeleportPhases[{}].SkillAnimation", i), p.SkillAnimation,
                         "its completion ends the phase");
                if (!p.SkillAnimation.empty()) anims.push_back(p.SkillAnimation);
                c.Record(fmt::format("TeleportPhases[{}].DamageObject", i), p.DamageObject);
            }
            // Either flag makes PrepareAnim compulsory. Without them it may be empty, and if given
            // it still joins the animation list.
            if (s.isCustomVanish || s.isBulletHit) c.Needed("PrepareAnim", s.PrepareAnim, "the wind-up or vanish");
            if (!s.PrepareAnim.empty()) anims.push_back(s.PrepareAnim);
            // Listed whatever NeedTeleportIn says in the phases, so this kind has at least one
            // animation even when the file names none.
            anims.push_back("basic_anim/teleport_in");
            c.NotNegative("timeToStartSound", s.timeToStartSound);
            c.NotNegative("timeToLoopSound", s.timeToLoopSound);
            c.NotNegative("timeToEndSound", s.timeToEndSound);
        },
        {{"TeleportPhases", eng::Json(TeleportSkillPhase{})}}));
    kinds.push_back(MakeKind<TimeBreakControl, TimeBreakSettings>(
        "TimeBreakControl",
        [](Checker& c, const TimeBreakSettings& s, std::vector<std::string>& anims) {
            CheckSteps(c, s.AnimPlayList, 4, anims);
            c.Positive("EnemyOffset", s.EnemyOffset, "the distance it arrives at");
            c.Record("HardHitEffect", s.HardHitEffect);
        },
        {{"AnimPlayList", eng::Json(SequenceAnimData{})}}));
    kinds.push_back(MakeKind<SixthSenseControl, SixthSenseSettings>(
        "SixthSenseControl",
        [](Checker& c, const SixthSenseSettings& s, std::vector<std::string>& anims) {
            CheckSteps(c, s.AnimPlayList, 4, anims);
            c.Positive("EnemyOffset", s.EnemyOffset, "the distance it arrives at");
            c.NotNegative("WhiteEffectTime", s.WhiteEffectTime);
            c.Record("KameSkillData", s.KameSkillData);
            // Optional: an empty name is no fault and is left out of the list.
            if (!s.CustomHurtAnimation.empty()) anims.push_back(s.CustomHurtAnimation);
        },
        {{"AnimPlayList", eng::Json(SequenceAnimData{})}}));
    kinds.push_back(MakeKind<ThunderSkillControl, ThunderSettings>(
        "ThunderSkillControl",
        [](Checker& c, const ThunderSettings& s, std::vector<std::string>&) {
            // The animation parameter is unnamed because this kind adds none. Empty BulletConfig
            // and MoveData lists pass without a fault.
            CheckRecords(c, "BulletConfig", s.BulletConfig);
            for (size_t i = 0; i < s.MoveData.size(); ++i) {
                c.NotNegative(fmt::format("MoveData[{}].DelayTime", i), s.MoveData[i].DelayTime);
                c.NotNegative(fmt::format("MoveData[{}].MoveTime", i), s.MoveData[i].MoveTime);
            }
        },
        {{"BulletConfig", eng::Json(fighter::Projectile{})}, {"MoveData", eng::Json(SequenceMoveData{})}}));
    kinds.push_back(MakeKind<ImmuteSkillControl, ImmuteSettings>(
        "ImmuteSkillControl",
        [](Checker& c, const ImmuteSettings& s, std::vector<std::string>&) { CheckRecords(c, "BulletConfig", s.BulletConfig); },
        {{"BulletConfig", eng::Json(fighter::Projectile{})}}));
    return kinds;
}

}  // namespace

// The name must match exactly, including case; an unknown one gives null. The table is never
// changed after the first call, so a returned pointer stays valid until the program's static
// objects are destroyed.
const Kind* FindKind(const std::string& name) {
    static const std::vector<Kind> kinds = MakeKinds();
    for (const Kind& k : kinds)
        if (k.name == name) return &k;
    return nullptr;
}

}  // namespace control
}  // namespace skills
