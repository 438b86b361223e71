/*
 * Derives each fighter row's display values and the value ranges across the roster.
 * UpdateGlobalStat drives the work: for each row, UpdateStat loads the base power level and copies
 * its statistics, then UpdateUIInfo sets the sort priority and background colour, and the results
 * are folded into the FighterRanges slot that the static accessors read and write. Statistics come
 * from the installed reader if it recognises the asset, otherwise from the JSON form. GlobalInfo
 * must exist before UpdateUIInfo runs.
 */
#include "core/ConfigFighter.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

#include "core/GameConfig.h"
#include "core/GlobalInfo.h"
#include "engine/core/JsonAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace core {

namespace {

struct FighterRanges {
    // The minima start very high and the maxima very low so that the first fighter replaces both:
    // 1000 HP makes minHp and maxHp 1000.
    int32_t minHp = 9999999, minDmg = 9999999, minKi = 9999999;
    int32_t maxHp = -9999999, maxDmg = -9999999, maxKi = -9999999;
    int32_t deltaHp = 0, deltaDmg = 0, deltaKi = 0;
};

FighterRanges& Ranges() { return eng::Runtime::Current().Slot<FighterRanges>(); }

ConfigFighterRecord::StatReader& InstalledReader() {
    // Shared by the whole process, unlike the ranges, which belong to the running engine. Being
    // local to the function, it is constructed at first use, whenever a reader is installed.
    static ConfigFighterRecord::StatReader reader;
    return reader;
}

// Checks the JSON type before converting, since get would turn 12.5 into the integer 12 without
// complaint. A floating-point member accepts a whole number. On failure the output keeps its
// value.
template <class T>
bool ReadField(const eng::Json& json, const char* name, T& out) {
    auto it = json.find(name);
    if (it == json.end()) return false;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean()) return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
    } else if constexpr (std::is_integral_v<T>) {
        if (!it->is_number_integer()) return false;
    } else {
        if (!it->is_number()) return false;
    }
    out = it->template get<T>();
    return true;
}

// The JSON form of fighter data: the six display fields must be present with their types.
std::optional<FighterBaseStats> ReadJsonStats(const eng::Asset& asset) {
    // An asset of another class gives a null cast and so no statistics, which UpdateStat reports
    // as not being fighter data.
    auto* json = dynamic_cast<const eng::JsonAsset*>(&asset);
    if (!json || !json->data.is_object()) return std::nullopt;
    FighterBaseStats s;
    const eng::Json& d = json->data;
    if (!ReadField(d, "maxHP", s.maxHP) || !ReadField(d, "TotalDamage", s.TotalDamage) ||
        !ReadField(d, "maxKI", s.maxKI) || !ReadField(d, "isFemale", s.isFemale) ||
        !ReadField(d, "skinConfigs", s.skinConfigs) || !ReadField(d, "uiIdleAnim", s.uiIdleAnim))
        return std::nullopt;
    return s;
}

// Clamps to the 32-bit limits, so 3000000000 becomes 2147483647 instead of wrapping to a negative
// number.
int32_t Saturate(long long v) {
    return int32_t(std::clamp<long long>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

int32_t RoundToInt(float value) {
    // nearbyint rounds in the current mode; the default mode is to nearest, halves to even.
    const int previous = std::fegetround();
    // The caller's rounding mode is changed only when it differs, and is put back right after the
    // rounding. With nearest-even, 2.5 gives 2 and 3.5 gives 4.
    if (previous != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    float r = std::nearbyint(value);
    if (previous != FE_TONEAREST) std::fesetround(previous);
    // Written as a negated comparison so that NaN, which fails every ordered comparison, also ends
    // here and gives the minimum.
    if (!(r >= float(std::numeric_limits<int32_t>::min()))) return std::numeric_limits<int32_t>::min();
    // The bound is 2 to the power 31 because a float cannot hold 2147483647 exactly. Converting a
    // value this large to int32_t would be undefined.
    if (r >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    return int32_t(r);
}

// Splits at commas and keeps empty pieces: "a,,b" gives "a", "" and "b". Empty text gives one
// empty piece, so the result always has a front, which UpdateStat relies on.
std::vector<std::string> ConfigFighterRecord::GetLevelData() const {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t comma = level_data.find(',', start);
        if (comma == std::string::npos) {
            pieces.push_back(level_data.substr(start));
            break;
        }
        pieces.push_back(level_data.substr(start, comma - start));
        start = comma + 1;
    }
    return pieces;
}

void ConfigFighterRecord::SetStatReader(StatReader reader) { InstalledReader() = std::move(reader); }
const ConfigFighterRecord::StatReader& ConfigFighterRecord::GetStatReader() { return InstalledReader(); }

std::optional<FighterBaseStats> ConfigFighterRecord::ReadStats(const eng::Asset& asset) {
    if (InstalledReader()) {
        // A reader that returns nothing does not end the search; the JSON form is tried next.
        if (auto s = InstalledReader()(asset)) return s;
    }
    return ReadJsonStats(asset);
}

bool ConfigFighterRecord::UpdateStat() {
    // The first listed level is the base one; the later pieces are not read here.
    const std::string path = GameConfig::FighterConfigPath(GetLevelData().front());
    eng::Asset* asset = eng::Assets::LoadAny(path);
    if (!asset) {
        eng::Log::Error("[ConfigFighter] fighter {} (\"{}\"): base power level \"{}\" is missing", id, name, path);
        return false;
    }
    auto stats = ReadStats(*asset);
    if (!stats) {
        eng::Log::Error(
            "[ConfigFighter] fighter {} (\"{}\"): \"{}\" is not fighter data (needs maxHP, TotalDamage, maxKI, "
            "isFemale, skinConfigs, uiIdleAnim)",
            id, name, path);
        return false;
    }
    // Assigned only after both checks pass, so a failed read leaves the earlier values untouched.
    mConfigHp = stats->maxHP;
    mConfigDmg = stats->TotalDamage;
    mConfigKi = RoundToInt(stats->maxKI);
    mConfigSex = stats->isFemale;
    mSkinName = stats->skinConfigs;
    mUIAnimIdle = stats->uiIdleAnim;
    return true;
}

void ConfigFighterRecord::UpdateUIInfo(int index) {
    int colour = -1;
    long long base = 0;
    switch (price_type) {
        case CurrencyType::GOLD:
            colour = unlock_price == 0 ? 0 : 1;
            base = unlock_price == 0 ? 0 : 80000000;
            break;
        case CurrencyType::DIAMOND: colour = 2; base = 90000000; break;
        case CurrencyType::ADS: colour = 3; base = 10000000; break;
        case CurrencyType::WIN: colour = 0; base = 50000000; break;
        case CurrencyType::REAL_MONEY: colour = 4; base = 110000000; break;
        case CurrencyType::CASINO: colour = 3; base = 30000000; break;
        case CurrencyType::TOURNAMENT: colour = 0; base = 50000000; break;
        case CurrencyType::STORY_MAP: colour = 0; base = 60000000; break;
        case CurrencyType::DAILY_GIFT: colour = 1; base = 70000000; break;
        case CurrencyType::ADS_02: colour = 3; base = 30000000; break;
        case CurrencyType::FREE_RANDOM_ADS: colour = 3; base = 20000000; break;
        case CurrencyType::PERSONAL_HERO_PACK: colour = 4; base = 100000000; break;
        default: return;  // unknown price type: both stay as they were
    }
    // A free gold fighter sorts by table position alone. Otherwise price outweighs position within
    // a type while the index stays below 1000: gold at price 500 and index 3 gives 80000000 +
    // 500000 + 3 = 80500003.
    if (price_type == CurrencyType::GOLD && unlock_price == 0) {
        mSortPriority = index;
    } else {
        // Computed wide and saturated: a remote price far above the shipped ones must not overflow.
        mSortPriority = Saturate(base + (long long)unlock_price * 1000 + index);
    }
    GlobalInfo& info = *GlobalInfo::I();
    // A colour list that is too short keeps the old background and logs the entry needed. The
    // initial -1 cannot get here, because unknown price types have already returned.
    if (colour < int(info.HeroBackgroundColor.size())) {
        mBackgroundColor = info.HeroBackgroundColor[size_t(colour)];
    } else {
        eng::Log::Error("[ConfigFighter] GlobalInfo.HeroBackgroundColor has {} colours; fighter {} needs entry {}",
                        info.HeroBackgroundColor.size(), id, colour);
    }
}

int32_t ConfigFighter::MinHp() { return Ranges().minHp; }
void ConfigFighter::MinHp(int32_t v) { Ranges().minHp = v; }
int32_t ConfigFighter::MinDmg() { return Ranges().minDmg; }
void ConfigFighter::MinDmg(int32_t v) { Ranges().minDmg = v; }
int32_t ConfigFighter::MinKi() { return Ranges().minKi; }
void ConfigFighter::MinKi(int32_t v) { Ranges().minKi = v; }
int32_t ConfigFighter::MaxHp() { return Ranges().maxHp; }
void ConfigFighter::MaxHp(int32_t v) { Ranges().maxHp = v; }
int32_t ConfigFighter::MaxDmg() { return Ranges().maxDmg; }
void ConfigFighter::MaxDmg(int32_t v) { Ranges().maxDmg = v; }
int32_t ConfigFighter::MaxKi() { return Ranges().maxKi; }
void ConfigFighter::MaxKi(int32_t v) { Ranges().maxKi = v; }
int32_t ConfigFighter::DeltaHp() { return Ranges().deltaHp; }
void ConfigFighter::DeltaHp(int32_t v) { Ranges().deltaHp = v; }
int32_t ConfigFighter::DeltaDmg() { return Ranges().deltaDmg; }
void ConfigFighter::DeltaDmg(int32_t v) { Ranges().deltaDmg = v; }
int32_t ConfigFighter::DeltaKi() { return Ranges().deltaKi; }
void ConfigFighter::DeltaKi(int32_t v) { Ranges().deltaKi = v; }

bool ConfigFighter::UpdateGlobalStat() {
    FighterRanges& r = Ranges();
    bool ok = true;
    for (size_t i = 0; i < records.size(); ++i) {
        ConfigFighterRecord& rec = records[i];
        if (!rec.UpdateStat()) {
            // The loop goes on so that all unreadable fighters are logged in one pass; a failed
            // one gets no display values and does not touch the ranges.
            ok = false;
            continue;
        }
        rec.UpdateUIInfo(int(i));
        r.minHp = std::min(r.minHp, rec.ConfigHp());
        r.minDmg = std::min(r.minDmg, rec.ConfigDmg());
        r.minKi = std::min(r.minKi, rec.ConfigKi());
        r.maxHp = std::max(r.maxHp, rec.ConfigHp());
        r.maxDmg = std::max(r.maxDmg, rec.ConfigDmg());
        r.maxKi = std::max(r.maxKi, rec.ConfigKi());
    }
    // The lower end is set to 85 percent of the weakest value, which keeps that fighter above the
    // bottom of the range. With HP from 1000 to 2000, minHp becomes 850 and deltaHp 1150.
    r.minHp = RoundToInt(float(r.minHp) * 0.85f);
    r.minDmg = RoundToInt(float(r.minDmg) * 0.85f);
    // Subtracted in 64 bits, since a large maximum minus a negative minimum could overflow 32. The
    // minima must be scaled before this point.
    r.deltaHp = Saturate((long long)r.maxHp - r.minHp);
    r.deltaDmg = Saturate((long long)r.maxDmg - r.minDmg);
    // Ki widens the range at the top by 50 and leaves its minimum unscaled: 100 to 200 gives 150.
    r.deltaKi = Saturate((long long)r.maxKi + 50 - r.minKi);
    return ok;
}

}  // namespace core
