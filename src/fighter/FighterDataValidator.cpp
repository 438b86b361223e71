/*
 * Collects faults in a fighter's data as messages instead of stopping at the first, so one run
 * shows as much as can be checked. ValidateFighter drives the work: it loads each named level,
 * passes its data to ValidateLevel and its rig to ValidateRig, and joins their lists. An empty
 * result means no fault was found. The checks keep no state and change none of the data they are
 * given.
 */
#include "fighter/FighterDataValidator.h"

#include <fmt/format.h>

#include "engine/physics/CapsuleCollider2D.h"
#include "engine/skeleton/SkeletonData.h"
#include "fighter/AnimationIndex.h"
#include "fighter/CharacterInfo.h"

namespace fighter {

namespace {
std::string Where(const std::string& fighter, const std::string& level) {
    return fmt::format("fighter \"{}\" level \"{}\"", fighter, level);
}
}  // namespace

// The caller says through hasFurtherLevel whether another level follows, because one level's data
// alone does not show it.
std::vector<std::string> FighterDataValidator::ValidateLevel(const std::string& fighter, const std::string& level,
                                                             const CharacterInfo& info, bool hasFurtherLevel) {
    std::vector<std::string> out;
    const std::string at = Where(fighter, level);
    // Every entry a move uses, each once and in index order (the stun entry is read by position).
    const auto& table = info.hitDataList;
    // Index 0 has no entry, so index i belongs at position i - 1; index 14, for example, must sit
    // at position 13.
    for (int i = 1; i < kHitDataIndexCount; ++i) {
        auto idx = HitDataIndexName(i);
        const size_t pos = size_t(i - 1);
        // A missing entry also shifts those behind it. If only index 3 is left out of an ordered
        // table, it is reported as missing, and index 4 and all later ones are reported as out of
        // position. The size test covers the last index, whose position is then past the end.
        if (!info.FindHit(idx)) {
            out.push_back(fmt::format("{}: hitDataList has no {} entry", at, HitDataIndexNameText(idx)));
        } else if (pos >= table.size() || table[pos].index != idx) {
            out.push_back(fmt::format("{}: hitDataList position {} must be {} (the table is ordered by index)", at,
                                      pos, HitDataIndexNameText(idx)));
        }
    }
    // An absent counter entry is skipped here, since the loop above has already reported it.
    for (auto idx : {HitDataIndexName::COUNTER, HitDataIndexName::COUNTER_ATK})
        if (const HitData* h = info.FindHit(idx); h && h->canCounter)
            out.push_back(fmt::format("{}: hitDataList {} must not be counterable (canCounter)", at,
                                      HitDataIndexNameText(idx)));
    if (info.atkData.size() != 4)
        out.push_back(fmt::format("{}: atkData has {} entries, needs 4", at, info.atkData.size()));
    // A level with nothing above it may hold less. Otherwise a maximum of 80 is reported, while
    // exactly 100 passes.
    if (hasFurtherLevel && info.maxKI < PowerUpCost)
        out.push_back(fmt::format("{}: maxKI {} is below the power-up cost {}", at, info.maxKI, PowerUpCost));
    if (info.animatorController.empty()) out.push_back(fmt::format("{}: animatorController is empty", at));
    // A fighter without hit points would lose (or win) the moment the fight starts.
    if (info.maxHP <= 0) out.push_back(fmt::format("{}: maxHP {} must be above 0", at, info.maxHP));
    return out;
}

std::vector<std::string> FighterDataValidator::ValidateRig(const std::string& fighter, const std::string& level,
                                                           const std::string& rigPath, const eng::SkeletonData* rig,
                                                           const std::string& ultimateAnimation) {
    std::vector<std::string> out;
    const std::string at = Where(fighter, level);
    // Without a rig none of the later checks can run, so this is the only message.
    if (!rig) {
        out.push_back(fmt::format("{}: animatorController rig \"{}\" is missing or unreadable", at, rigPath));
        return out;
    }
    for (std::string_view name : AnimationIndex::kFighterAnimations)
        if (!rig->FindAnimation(name))
            out.push_back(fmt::format("{}: rig \"{}\" has no animation \"{}\"", at, rigPath, name));
    // An empty name means the level's data names no ultimate animation, which is no fault here.
    if (!ultimateAnimation.empty() && !rig->FindAnimation(ultimateAnimation))
        out.push_back(fmt::format("{}: rig \"{}\" has no animation \"{}\" (ultimateMoveData.SkillAnimation)", at,
                                  rigPath, ultimateAnimation));
    bool marker = false;
    // Only bones flagged to be followed count, under followName if it is set and the bone's own
    // name otherwise. A bone "hand" with followName "GameHitPoint" is a marker; a bone
    // "GameHitPoint" with another followName is not.
    for (const eng::BoneData& b : rig->bones)
        if (b.follow && (b.followName.empty() ? b.name : b.followName) == "GameHitPoint") marker = true;
    if (!marker) out.push_back(fmt::format("{}: rig \"{}\" has no \"GameHitPoint\" marker", at, rigPath));
    return out;
}

// Not part of ValidateFighter, which has no template at hand; whoever holds the capsule has to
// call this.
std::vector<std::string> FighterDataValidator::ValidateCapsule(const std::string& fighter,
                                                               const eng::CapsuleCollider2D* capsule) {
    std::vector<std::string> out;
    if (!capsule) {
        out.push_back(fmt::format("fighter \"{}\": the template has no movement capsule", fighter));
    } else if (capsule->Offset().x != 0 || capsule->Offset().y != 0) {
        out.push_back(fmt::format("fighter \"{}\": capsule offset ({}, {}) must be (0, 0)", fighter,
                                  capsule->Offset().x, capsule->Offset().y));
    }
    return out;
}

std::vector<std::string> FighterDataValidator::ValidateFighter(const std::string& fighter,
                                                               const std::vector<std::string>& levels) {
    std::vector<std::string> out;
    if (levels.empty()) out.push_back(fmt::format("fighter \"{}\": level_data names no power level", fighter));
    // A bad entry is reported and skipped, so the levels after it are still checked.
    for (size_t i = 0; i < levels.size(); ++i) {
        const std::string& name = levels[i];
        if (name.empty()) {
            out.push_back(fmt::format("fighter \"{}\": level_data entry {} is an empty name", fighter, i));
            continue;
        }
        auto info = CharacterInfo::Load(name);
        if (!info) {
            out.push_back(fmt::format("fighter \"{}\": level \"CharacterInfo/{}\" is missing or is not fighter data",
                                      fighter, name));
            continue;
        }
        auto add = [&](std::vector<std::string> v) { out.insert(out.end(), v.begin(), v.end()); };
        // With three names, the first two have a further level and the third has none. The count
        // is of names, whether or not the next one loads.
        add(ValidateLevel(fighter, name, *info, i + 1 < levels.size()));
        // A rig that fails to load is passed on as null, and ValidateRig words the message. The
        // local handle keeps the rig alive during the call.
        auto rig = eng::SkeletonData::FromAssets(info->animatorController);
        add(ValidateRig(fighter, name, info->animatorController, rig.get(), info->ultimateMoveData.SkillAnimation));
    }
    return out;
}

}  // namespace fighter
