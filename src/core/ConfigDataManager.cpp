/*
 * Loads the configuration tables in a coroutine and publishes them through static getters backed
 * by one ConfigTables slot of the running engine. Init queues the callbacks and starts CRInit,
 * which registers the loaders, loads the tables in turn, derives fighter statistics and groups,
 * validates the result and ends in Finish or Fail. GlobalInfo has to exist by then, since the
 * fighter statistics and the validation read it. A getter returns its table as soon as that table
 * is loaded, even if a later step fails, so readers should wait for InitDone or the ready
 * callback.
 */
#include "core/ConfigDataManager.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/ConfigValidator.h"
#include "core/DataAssetLoader.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace core {

namespace {

struct ConfigTables {
    bool loadersRegistered = false;
    eng::Ref<ConfigBattleMap> battleMap;
    eng::Ref<ConfigFighter> fighter;
    eng::Ref<ConfigAI> ai;
    eng::Ref<ConfigDailyMission> dailyMission;
    std::vector<int32_t> availableFighters;
    // Points into the fighter table's records, so it must be rebuilt whenever those rows move or
    // are replaced.
    ConfigDataManager::FighterGroups fighterTypes;
    // Why a table's file could not be read, by path.
    std::map<std::string, std::string, std::less<>> readErrors;
    ConfigDataManager::FighterDataCheck fighterDataCheck;
};

ConfigTables& Tables() { return eng::Runtime::Current().Slot<ConfigTables>(); }

// A keyed table asset: {"primaryKeyName": "id", "records": [ ... ]}.
template <class Table>
void RegisterTable(std::string_view path) {
    // The loader outlives this call, so it captures its own copy of the path rather than the view.
    const std::string exact(path);
    eng::Assets::RegisterLoader(exact, [exact](std::string_view requested) -> std::unique_ptr<eng::Asset> {
        if (requested != exact) return nullptr;
        auto json = ReadAssetJson(requested);
        // No reason is recorded here, so LoadTable later words its error by asking whether the
        // asset exists.
        if (!json) return nullptr;
        auto table = std::make_unique<Table>();
        try {
            if (!json->is_object()) throw std::runtime_error("a table must be a JSON object");
            auto key = json->find("primaryKeyName");
            if (key == json->end() || !key->is_string()) throw std::runtime_error("\"primaryKeyName\" is missing");
            if (key->template get<std::string>() != "id")
                throw std::runtime_error("the key field must be \"id\", not \"" + key->template get<std::string>() + "\"");
            auto recs = json->find("records");
            if (recs == json->end() || !recs->is_array()) throw std::runtime_error("\"records\" is not an array");
            table->primaryKeyName = "id";
            for (size_t i = 0; i < recs->size(); ++i) {
                // The inner try adds the zero-based row number before the outer one logs it: a bad
                // third record is reported as "row 2: ...". One bad row rejects the whole table.
                try {
                    table->records.push_back((*recs)[i].template get<typename decltype(table->records)::value_type>());
                } catch (const std::exception& e) {
                    throw std::runtime_error(fmt::format("row {}: {}", i, e.what()));
                }
            }
        } catch (const std::exception& e) {
            eng::Log::Error("table \"{}\" cannot be read: {}", requested, e.what());
            // Kept because the caller gets just a null asset; LoadTable looks the reason up by
            // path for its error text.
            Tables().readErrors[std::string(requested)] = e.what();
            return nullptr;
        }
        return table;
    });
}

template <class Table>
bool LoadTable(std::string_view path, eng::Ref<Table>& slot, std::string& error) {
    // A filled slot is kept, so a new Init after a failure loads just the tables that are still
    // absent.
    if (!slot) slot = eng::Assets::Load<Table>(path);
    if (slot) return true;
    const auto& reasons = Tables().readErrors;
    if (auto it = reasons.find(path); it != reasons.end())
        error = fmt::format("configuration table \"{}\" cannot be read: {}", path, it->second);
    else
        error = eng::Assets::Exists(path) ? fmt::format("configuration table \"{}\" is not a table of its kind", path)
                                          : fmt::format("configuration table \"{}\" is missing", path);
    return false;
}

}  // namespace

ConfigBattleMap* ConfigDataManager::configBattleMap() { return Tables().battleMap.Get(); }
ConfigFighter* ConfigDataManager::configFighter() { return Tables().fighter.Get(); }
ConfigAI* ConfigDataManager::configAI() { return Tables().ai.Get(); }
ConfigDailyMission* ConfigDataManager::configDailyMission() { return Tables().dailyMission.Get(); }
const std::vector<int32_t>& ConfigDataManager::availableFighters() { return Tables().availableFighters; }
const ConfigDataManager::FighterGroups& ConfigDataManager::fightertypeList() { return Tables().fighterTypes; }

void ConfigDataManager::RegisterLoaders() {
    ConfigTables& t = Tables();
    if (t.loadersRegistered) return;
    t.loadersRegistered = true;
    RegisterTable<ConfigBattleMap>(ConfigBattleMapPath);
    RegisterTable<ConfigFighter>(ConfigFighterPath);
    RegisterTable<ConfigAI>(ConfigAIPath);
    RegisterTable<ConfigDailyMission>(ConfigDailyMissionPath);
}

void ConfigDataManager::SetFighterDataCheck(FighterDataCheck check) { Tables().fighterDataCheck = std::move(check); }

void ConfigDataManager::UpdateCharacterType() {
    ConfigTables& t = Tables();
    FighterGroups groups;
    // Creating the keys up front gives a price type without fighters an empty list, and lets the
    // lookup below recognise a value outside the range.
    for (int k = int(CurrencyType::GOLD); k <= int(CurrencyType::NUM); ++k) groups[CurrencyType(k)];
    if (ConfigFighter* f = t.fighter.Get()) {
        for (ConfigFighterRecord& r : f->records) {
            if (r.price_type == CurrencyType::PERSONAL_HERO_PACK) continue;
            auto it = groups.find(r.price_type);
            if (it == groups.end()) {
                eng::Log::Error("[ConfigDataManager] fighter {} has price_type {}, which is no price type; left out", r.id,
                                int(r.price_type));
                continue;
            }
            it->second.push_back(&r);
        }
    }
    // The stable sort keeps table order among equal prices: rows A, B, C priced 500, 0, 500 become
    // B, A, C.
    for (auto& [type, list] : groups)
        std::stable_sort(list.begin(), list.end(), [](const ConfigFighterRecord* a, const ConfigFighterRecord* b) {
            return a->unlock_price < b->unlock_price;
        });
    // The groups are built aside and swapped in whole. A reference from fightertypeList then sees
    // the new groups, but references to a single list inside it are no longer valid.
    t.fighterTypes = std::move(groups);
}

void ConfigDataManager::Init(std::function<void()> callback, std::function<void(const std::string&)> onFailed) {
    if (mLoading) {
        // A load is running: wait for its end instead of loading twice.
        if (callback) mCallbacks.push_back(std::move(callback));
        if (onFailed) mFailCallbacks.push_back(std::move(onFailed));
        return;
    }
    if (callback) mCallbacks.push_back(std::move(callback));
    if (onFailed) mFailCallbacks.push_back(std::move(onFailed));
    // The state is set before StartRoutine because the load can run to its end inside that call,
    // and Finish or Fail must have the last word on these flags.
    mLoading = true;
    mFailed = false;
    mError.clear();
    eng::RoutineHandle h = StartRoutine(CRInit());
    // Testing mLoading as well keeps a load that already ended inside StartRoutine from being
    // reported as one that never started.
    if (h.Empty() && mLoading) Fail("the configuration loader could not start (its object is inactive)");
}

void ConfigDataManager::Fail(std::string error) {
    mLoading = false;
    mFailed = true;
    mError = std::move(error);
    eng::Log::Error("[ConfigDataManager] {}", mError);
    mCallbacks.clear();
    // The list is moved out before it is run because a callback may call Init again, which appends
    // to the member; looping over the member itself could then use invalid iterators. The flags
    // are set earlier, so such a retry starts a new load.
    auto failed = std::move(mFailCallbacks);
    mFailCallbacks.clear();
    for (auto& f : failed) f(mError);
}

void ConfigDataManager::Finish() {
    mLoading = false;
    mInitDone = true;
    mFailCallbacks.clear();
    // Moved out first for the same reason as in Fail: a ready callback may call Init and queue
    // another one.
    auto ready = std::move(mCallbacks);
    mCallbacks.clear();
    for (auto& f : ready) f();
}

eng::Routine ConfigDataManager::CRInit() {
    // With everything loaded, Finish runs before the first wait, so the new callbacks are served
    // without a frame's delay.
    if (mInitDone) {
        Finish();
        co_await eng::NextFrame{};
        co_return;
    }
    RegisterLoaders();
    ConfigTables& t = Tables();
    std::string error;
    if (!LoadTable(ConfigBattleMapPath, t.battleMap, error)) {
        Fail(error);
        co_return;
    }
    if (!LoadTable(ConfigFighterPath, t.fighter, error)) {
        Fail(error);
        co_return;
    }
    // This visits the whole roster before it reports failure, so the log holds the errors of all
    // unreadable fighters, not just the first.
    if (!t.fighter->UpdateGlobalStat()) {
        Fail("a fighter's base power level could not be read (see the errors above)");
        co_return;
    }
    UpdateCharacterType();
    if (!LoadTable(ConfigAIPath, t.ai, error)) {
        Fail(error);
        co_return;
    }
    if (!LoadTable(ConfigDailyMissionPath, t.dailyMission, error)) {
        Fail(error);
        co_return;
    }
    // Cleared first because a retry after a failed validation comes through here again and would
    // list the ids twice.
    t.availableFighters.clear();
    for (const ConfigFighterRecord& r : t.fighter->records) t.availableFighters.push_back(r.id);

    // The whole configuration is checked before anything reads it.
    GlobalInfo& info = *GlobalInfo::I();
    // The set borrows raw pointers for the duration of the check; the slots and GlobalInfo keep
    // the references.
    ConfigSet set;
    set.battleMap = t.battleMap.Get();
    set.fighter = t.fighter.Get();
    set.ai = t.ai.Get();
    set.dailyMission = t.dailyMission.Get();
    set.storyModes = {info._ConfigStoryMode.Get(), info._ConfigStoryMode02.Get()};
    for (size_t i = 0; i < set.gameModes.size(); ++i) set.gameModes[i] = info._ConfigGameMode[i].Get();
    set.dailyReward = info._ConfigDailyReward.Get();
    std::vector<std::string> faults = ConfigValidator::Validate(set);
    // Fighters are checked one by one only after the tables pass, so table faults and fighter
    // faults never appear in the same report.
    if (faults.empty() && t.fighterDataCheck) {
        for (const ConfigFighterRecord& r : t.fighter->records) {
            std::vector<std::string> own = t.fighterDataCheck(r);
            faults.insert(faults.end(), own.begin(), own.end());
        }
    }
    if (!faults.empty()) {
        for (const std::string& f : faults) eng::Log::Error("[ConfigDataManager] data error: {}", f);
        Fail(fmt::format("the configuration data has {} error(s); the first: {}", faults.size(), faults.front()));
        co_return;
    }

    Finish();
    co_await eng::NextFrame{};
}

}  // namespace core
