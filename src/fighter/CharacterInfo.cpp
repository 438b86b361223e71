/*
 * Registers how power levels are read from disk and hands them out, either shared or as private
 * copies. RegisterLoader ties the "CharacterInfo/" prefix to a parser that yields typed records,
 * and Load casts whatever sits under that prefix to CharacterInfo. LoadLevels builds on Load and
 * then Clone, so a fight edits its own hit tables and leaves the shared asset alone. The same
 * registration step gives the configuration code its fighter check and its statistics reader.
 */
#include "fighter/CharacterInfo.h"

#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/DataAssetLoader.h"
#include "engine/core/Log.h"
#include "fighter/FighterDataValidator.h"

namespace fighter {

// The enum value is the array position, so the names must stay in enum order. A name missing at
// the end would compile and leave a null pointer. Values outside the table give "?".
const char* HitDataIndexNameText(HitDataIndexName index) {
    static const char* const kNames[kHitDataIndexCount] = {
        "NONE",       "ATK_COMBO_1",  "ATK_COMBO_2", "ATK_COMBO_3",    "ATK_COMBO_4",     "NORMAL_MOVE",
        "ULTIMATE_MOVE_0", "SUPER_ATK_1", "SUPER_ATK_2", "SUPER_ATK_PUSH", "DASH_ATK", "COUNTER",
        "COUNTER_ATK", "ULTIMATE_MOVE_1", "ULTIMATE_MOVE_2", "ULTIMATE_MOVE_LOSE"};
    int i = int(index);
    return (i >= 0 && i < kHitDataIndexCount) ? kNames[i] : "?";
}

std::shared_ptr<CharacterInfo> CharacterInfo::Clone() const {
    // The cast picks the constructor that copies only the data fields. The path is not one of
    // them, so it is set separately.
    auto copy = std::make_shared<CharacterInfo>(static_cast<const CharacterInfoData&>(*this));
    copy->SetPath(Path());
    return copy;
}

std::vector<core::SoundData> CharacterInfo::AudioSlots() const {
    std::vector<core::SoundData> out;
    AudioSlots(out);
    return out;
}

void CharacterInfo::AudioSlots(std::vector<core::SoundData>& out) const {
    // Clearing keeps the caller's allocation, so refilling the same list on a power-up can reuse
    // it. Slots come out in stored order.
    out.clear();
    out.reserve(soundData.size());
    for (const SoundData& s : soundData) {
        core::SoundData d;
        d.soundIndex = s.soundIndex;
        if (!s.clip.empty()) d.clip = eng::Assets::Load<eng::AudioClip>(s.clip);
        d.volume = s.volume;
        d.pitch = s.pitch;
        d.isLoop = s.isLoop;
        out.push_back(d);
    }
}

// The result points into hitDataList, so adding or removing entries can invalidate it. With
// duplicate indexes, later entries are never reached.
HitData* CharacterInfo::FindHit(HitDataIndexName index) {
    for (HitData& h : hitDataList)
        if (h.index == index) return &h;
    return nullptr;
}

const HitData* CharacterInfo::FindHit(HitDataIndexName index) const {
    return const_cast<CharacterInfo*>(this)->FindHit(index);
}

void CharacterInfo::RegisterLoader() {
    eng::Assets::RegisterLoader("CharacterInfo/", [](std::string_view path) -> std::unique_ptr<eng::Asset> {
        auto json = core::ReadAssetJson(path);
        if (!json) return nullptr;
        auto asset = core::ParseDataAsset<CharacterInfo>(path, *json);
        // ExtraChecks is looked up at each load, not at registration, so it may be set afterwards.
        // An asset of another type skips the checks and is returned as parsed.
        if (auto* info = dynamic_cast<CharacterInfo*>(asset.get()); info && ExtraChecks) {
            const std::vector<std::string> faults = ExtraChecks(*info);
            for (const std::string& f : faults) eng::Log::Error("fighter data \"{}\": {}", path, f);
            if (!faults.empty()) return nullptr;
        }
        return asset;
    });
    // Start-up refuses a fighter whose own data cannot be fought (a level or rig that does not
    // load, no hit points, ...), with the exit status of broken data.
    core::ConfigDataManager::SetFighterDataCheck([](const core::ConfigFighterRecord& record) {
        return FighterDataValidator::ValidateFighter(record.name, record.GetLevelData());
    });
    // The fighter table reads its display statistics from the typed records.
    core::ConfigFighterRecord::SetStatReader([](const eng::Asset& asset) -> std::optional<core::FighterBaseStats> {
        auto* info = dynamic_cast<const CharacterInfo*>(&asset);
        if (!info) return std::nullopt;
        core::FighterBaseStats s;
        s.maxHP = info->maxHP;
        s.TotalDamage = info->TotalDamage;
        s.maxKI = info->maxKI;
        s.isFemale = info->isFemale;
        s.skinConfigs = info->skinConfigs;
        s.uiIdleAnim = info->uiIdleAnim;
        return s;
    });
}

eng::Ref<CharacterInfo> CharacterInfo::Load(const std::string& name) {
    return eng::Assets::Load<CharacterInfo>("CharacterInfo/" + name);
}

CharacterLevels CharacterInfo::LoadLevels(const std::vector<std::string>& names) {
    CharacterLevels out;
    for (const std::string& n : names) {
        auto info = Load(n);
        if (!info) {
            eng::Log::Error("fighter data \"CharacterInfo/{}\" is missing or is not fighter data", n);
            // Skipping shortens the list and shifts later levels: names A, B, C with B missing
            // give A, C, with C at position 1.
            continue;
        }
        out.push_back(info->Clone());
    }
    return out;
}

}  // namespace fighter
