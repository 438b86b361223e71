#include "skills/ControlKinds.h"

#include "fighter/FighterJson.h"
#include "skills/RushSkillControl.h"

namespace skills {

ENG_JSON_RECORD(RunAndHitSettings, PrepareAnim, DashAnim, SkillAnim, DetectOffset, DashSpeed, DashTime,
                amplitudeNormalHit, amplitudeBigHit, durationNormalHit, durationBigHit, BrokenAtFirst, DamageObject,
                AdditionNormalDamageObject)
ENG_JSON_RECORD(RunAndTeleportSettings, PrepareAnim, DashAnim, SkillAnim, SkillAnimFinal, DetectOffset, DashSpeed,
                DashTime, amplitudeNormalHit, amplitudeBigHit, durationNormalHit, durationBigHit, BrokenAtFirst,
                isEnemyMoveToPlayer, DamageObject, AdditionNormalDamageObject, TargetPosition)
ENG_JSON_RECORD(DashAndHitSettings, nothingFx, PrepareAnim, DashAnim, SkillAnim, DetectOffset, DashSpeed, DashTime,
                amplitude, duration, BrokenAtFirst, isEnemyMoveToPlayer, isCombo1, DamageObjectCombo1,
                DamageObjectCombo2, AdditionNormalDamageObject)

namespace control {

namespace {

const std::map<std::string, eng::Json>& ProjectileLists() {
    static const std::map<std::string, eng::Json> lists = {{"AdditionNormalDamageObject", eng::Json(fighter::Projectile{})}};
    return lists;
}

std::vector<Kind> MakeKinds() {
    std::vector<Kind> kinds;
    kinds.push_back(MakeKind<RunAndHitSkillControl, RunAndHitSettings>(
        "RunAndHitSkillControl",
        [](Checker& c, const RunAndHitSettings& s, std::vector<std::string>& anims) {
            c.Rush(s, anims);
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
            if (!s.SkillAnimFinal.empty()) anims.push_back(s.SkillAnimFinal);
            c.Record("DamageObject", s.DamageObject);
        },
        ProjectileLists()));
    kinds.push_back(MakeKind<DashAndHitSkillControl, DashAndHitSettings>(
        "DashAndHitSkillControl",
        [](Checker& c, const DashAndHitSettings& s, std::vector<std::string>& anims) {
            c.Rush(s, anims);
            c.Record("DamageObjectCombo1", s.DamageObjectCombo1);
            c.Record("DamageObjectCombo2", s.DamageObjectCombo2);
        },
        ProjectileLists()));
    return kinds;
}

}  // namespace

const Kind* FindKind(const std::string& name) {
    static const std::vector<Kind> kinds = MakeKinds();
    for (const Kind& k : kinds)
        if (k.name == name) return &k;
    return nullptr;
}

}  // namespace control
}  // namespace skills
