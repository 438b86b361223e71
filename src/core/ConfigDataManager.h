#pragma once
// Loads the four keyed configuration tables, derives the fighter statistics and groupings, checks
// the whole configuration, and holds it for the rest of the run. The tables belong to the running
// engine (a new engine starts without them).
//
// A table that is missing or of the wrong kind (a row that does not fit its record, a number out
// of its member's range: the log names the table, the row and the member), a fighter whose base
// power level cannot be read, or data that fails the checks (the tables' and every fighter's own
// data) ends the load as failed: every fault is logged, LoadFailed() turns
// true, LoadError() says what went wrong, and the failure callbacks run instead of the ready ones.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/ConfigAI.h"
#include "core/ConfigBattleMap.h"
#include "core/ConfigDailyMission.h"
#include "core/ConfigFighter.h"
#include "core/Enums.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/SingletonMono.h"

namespace core {

class ConfigDataManager : public framework::SingletonMono<ConfigDataManager> {
public:
    static constexpr std::string_view ConfigBattleMapPath = "DataTable/ConfigBattleMap";
    static constexpr std::string_view ConfigFighterPath = "DataTable/ConfigFighter";
    static constexpr std::string_view ConfigAIPath = "DataTable/ConfigAI";
    static constexpr std::string_view ConfigDailyMissionPath = "DataTable/ConfigDailyMission";

    using FighterGroups = std::map<CurrencyType, std::vector<ConfigFighterRecord*>>;

    // The tables (nothing before they are loaded).
    static ConfigBattleMap* configBattleMap();
    static ConfigFighter* configFighter();
    static ConfigAI* configAI();
    static ConfigDailyMission* configDailyMission();
    // Every fighter id, in table order.
    static const std::vector<int32_t>& availableFighters();
    // Fighters by price type: a list under every key GOLD..NUM, each sorted by price; fighters of
    // PERSONAL_HERO_PACK are in no list.
    static const FighterGroups& fightertypeList();
    // Rebuilds fightertypeList from the current fighter rows (after prices changed).
    static void UpdateCharacterType();

    // Loads the tables and invokes `callback` once they are ready: in the same frame when every
    // table is present, at once when they already are. A call while a load runs joins that load.
    // `onFailed` (optional) runs with the error text when the load fails.
    void Init(std::function<void()> callback, std::function<void(const std::string&)> onFailed = {});
    bool InitDone() const { return mInitDone; }
    bool IsLoading() const { return mLoading; }
    bool LoadFailed() const { return mFailed; }
    const std::string& LoadError() const { return mError; }

    // Registers the typed loaders of the four tables with the running engine (once per engine).
    static void RegisterLoaders();

    // The check of one fighter's own data (its power levels and their rigs), installed for the
    // running engine by the layer that owns fighter data. Every fault it gives fails the load,
    // like a fault of the tables: a fighter that cannot be fought is refused at start-up.
    using FighterDataCheck = std::function<std::vector<std::string>(const ConfigFighterRecord&)>;
    static void SetFighterDataCheck(FighterDataCheck check);

private:
    eng::Routine CRInit();
    void Fail(std::string error);
    void Finish();

    bool mInitDone = false;
    bool mLoading = false;
    bool mFailed = false;
    std::string mError;
    std::vector<std::function<void()>> mCallbacks;
    std::vector<std::function<void(const std::string&)>> mFailCallbacks;
};

}  // namespace core
