#pragma once
// The game's remote switches, rates and prices (the game's keys of the remote configuration),
// and the save module "remote_config" that keeps the values that must hold from the next start
// before any fetch: five flags, the fighter price table and the advert-paid pack table.
//
// Every remote value is parsed and checked before anything changes: a table or value that does
// not meet its form is logged and changes nothing, and only accepted tables are stored. A stored
// table is checked again when it is re-applied at start.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "core/ProfileServices.h"
#include "engine/core/Json.h"
#include "engine/core/Signal.h"
#include "framework/ISaveData.h"
#include "services/CloudRemoteConfig.h"

namespace services {

// One entry of the fighter price table.
struct FighterPriceEntry {
    int32_t fighterId = 0;
    core::CurrencyType priceType = core::CurrencyType::GOLD;
    int32_t price = 0;
};

// The advert-paid pack table.
struct AdsPackTable {
    int32_t availableDay = 0;
    int32_t hourLimit = 0;
    eng::JsonMap<std::string, int32_t> prices;  // pack name to adverts to watch
};

class GameRemoteConfig : public CloudRemoteConfig, public framework::ISaveData {
public:
    static constexpr const char* SaveKey = "remote_config";
    static constexpr const char* REMOTE_VERSION = "a102";
    static constexpr const char* IAP_PRICE = "iap_price";
    static constexpr const char* PREBATTLE_ADS = "prebattle_ads";
    static constexpr const char* MAX_TRIAL_PER_DAY = "max_trial";
    static constexpr const char* MIN_VERSION = "min_version";
    static constexpr const char* CASINO_RATE = "casino_rate";
    static constexpr const char* REMOTE_INTERSTITIAL = "remove_interstitial";
    static constexpr const char* CHAR_PRICE_V2 = "char_price_a102";
    static constexpr const char* PREADS_RATE = "preads_rate";
    static constexpr const char* ADS_PACK = "ads_pack_a102";
    static constexpr const char* NEW_IAPUI = "new_uapui_a102";
    static constexpr const char* SHOW_IAP_PROMO_IN_MAINMENU = "mainmenu_iap_promo_a102";
    static constexpr const char* SHOW_CHARACTER_IN_MAINMENU = "show_character_in_main_menu_a102";
    static constexpr const char* INACTIVE_ADS_TIME = "inactive_ads_time";
    static constexpr const char* X2_NOTHANKS = "x2_nothanks";
    static constexpr const char* STORY_MENU_NEW = "story_menu_new_a102";
    static constexpr const char* TUTORIAL_TO_STORY = "tutorial_to_story";
    static constexpr const char* ADS_GIFT = "ads_gift";

    struct SaveGameData {
        std::string FighterPriceV2;
        std::string AdsPackRemoteData;
        bool _newIAP = false;
        bool _StoryMenuNew = false;
        bool _MainMenuIAPPromo = true;
        bool _ShowCharacterInMainMenu = true;
        bool _AdsGift = false;
    };

    static GameRemoteConfig* I() { return framework::SingletonMono<GameRemoteConfig>::I(); }
    static bool IsInstanceValid() { return framework::SingletonMono<GameRemoteConfig>::IsInstanceValid(); }

    bool PreBattleAdsFeature = true;
    int32_t InactiveAdsTime = -1;
    int64_t MaxTrialPerDay = core::kDefaultMaxTrialPerDay;
    int64_t MinVersion = 0;  // set to the application's version number on creation
    bool RemoveInterstitial = false;
    bool MainMenuIAPPromo = true;
    bool ShowCharacterInMainMenu = true;
    bool ChangeNoThanks = false;
    bool ChangeStoryMap = false;
    // The story set-up of this run: the saved switch as start-up loaded it. A fetched change is
    // saved and applies from the next run, so the map and its missions never change under a player.
    bool ChangeStoryMapThisRun = false;
    bool ShowGameIAP = true;
    bool TutorialToStory = false;
    bool AdsGift = false;
    bool NewIAP = false;
    std::vector<int32_t> mPrebattleAdsRate{50, 50, 50};
    bool AdsPackFeatureAvailable = false;
    int32_t AdsPackAvailableDay = 0;
    int32_t AdsPackHourLimit = 0;
    std::optional<eng::JsonMap<std::string, int32_t>> AdsPackPrice;
    // The lucky wheel's rates out of 100000 for its 8 fighter entries, once a server sent them.
    std::optional<std::array<int32_t, 8>> CasinoRates;

    // Screens already built listen here to follow a fetched value (per engine):
    // the main menu's promotion area and fighter picture; shop prices and fighter avatars after
    // new fighter prices; the lucky wheel's rates.
    static eng::Signal<>& EventOnMainMenuSwitchesChanged();
    static eng::Signal<>& EventOnFighterPricesChanged();
    static eng::Signal<const std::array<int32_t, 8>&>& EventOnCasinoRatesChanged();

    // ---- save module ----
    eng::Json GetData() override;
    bool SetData(const std::string& data) override;
    void OnAllDataLoaded() override;
    void RegisterSaveData() override;
    SaveGameData& Data() { return mSaveData; }

    // The pre-battle interstitial chance out of 100000, by the daily gifts claimed.
    int32_t GetPrebattleAdsRate() const;
    // The offer of that advert-paid pack runs now.
    bool IsAdsPackAvailable(const std::string& packName) const;
    void TryChangeNoThank() { ChangeNoThanks = !ChangeNoThanks; }
    void TryChangeStoryMap() { ChangeStoryMap = !ChangeStoryMap; }
    void TryChangeAdsGift() { AdsGift = !AdsGift; }

    // "id;TYPE;price;..." applied to the fighter table. False, with nothing changed, unless the
    // text parses as a whole (ParseFighterPrices).
    bool UpdateCharacterPriceV2(const std::string& priceData);
    // "day;hours;pack;videos;..." ; an empty text clears the table. False, with nothing changed,
    // unless the text parses (ParseAdsPack).
    bool UpdateAdsPackData(const std::string& adsPackData);

    // ---- parsers: nullopt for a text that does not meet its form ----
    // Triples of an integer fighter id, a price type name (GOLD to FREE_RANDOM_ADS) and a price of
    // 0 or more; at least one triple.
    static std::optional<std::vector<FighterPriceEntry>> ParseFighterPrices(const std::string& text);
    // At least 4 parts: day (0 or more), hours (0 or more), then pairs of a pack name and an
    // advert count (0 or more); an odd last part is ignored.
    static std::optional<AdsPackTable> ParseAdsPack(const std::string& text);
    // At least 11 characters: exactly 8 integers of 0 or more summing to 100000.
    static std::optional<std::array<int32_t, 8>> ParseCasinoRate(const std::string& text);
    // At least 2 characters: one or more integers, each taken into 0..100.
    static std::optional<std::vector<int32_t>> ParsePreadsRate(const std::string& text);

    // ---- idle-time interstitial and new-version notice ----
    static constexpr const char* INACTIVE_ADS_PLACEMENT = "background";
    // The idle count in seconds (-1 before the routine first sets it).
    double InactiveTimeCount() const { return mInactiveTimeCount; }
    bool InactiveAdsRunning() const { return mInactiveAdsThreadRunning; }
    void OnAdCallback(bool result);
    eng::Routine CRInactiveAdsThread();
    eng::Routine CRNewVersionPopup();
    int NewVersionNotices() const { return mNewVersionNotices; }

protected:
    void OnAwake() override;
    void OnFrame() override;
    void OnAppPause(bool paused) override;
    void SetupDefaultConfig() override;
    void UpdateGameParams() override;

private:
    void ApplyFighterPrices(const std::vector<FighterPriceEntry>& entries);
    void ApplyAdsPack(const AdsPackTable& table);
    void AfterAdsPackAccepted();
    void UpdateInactiveAds();
    bool ResetsIdleCount() const;
    SaveGameData mSaveData;
    double mInactiveTimeCount = -1;
    eng::RoutineHandle mInactiveAdsThread;
    bool mInactiveAdsThreadRunning = false;
    bool mAutoAdsCallback = false;
    int mNewVersionNotices = 0;
};

ENG_JSON_RECORD(GameRemoteConfig::SaveGameData, FighterPriceV2, AdsPackRemoteData, _newIAP, _StoryMenuNew,
                _MainMenuIAPPromo, _ShowCharacterInMainMenu, _AdsGift)

}  // namespace services
