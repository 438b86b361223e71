#pragma once
// The game's remote switches, rates and prices, and the save module "remote_config" that keeps
// the values that must hold from the next start before any fetch: five flags, the fighter price
// table and the advert-paid pack table. Every property starts at its in-app default; no remote
// service is wired into this build, so the defaults and the saved tables are what apply.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Json.h"
#include "framework/ISaveData.h"
#include "framework/SingletonMono.h"

namespace services {

class GameRemoteConfig : public framework::SingletonMono<GameRemoteConfig>, public framework::ISaveData {
public:
    static constexpr const char* SaveKey = "remote_config";

    struct SaveGameData {
        std::string FighterPriceV2;
        std::string AdsPackRemoteData;
        bool _newIAP = false;
        bool _StoryMenuNew = false;
        bool _MainMenuIAPPromo = true;
        bool _ShowCharacterInMainMenu = true;
        bool _AdsGift = false;
    };

    bool PreBattleAdsFeature = true;
    int32_t InactiveAdsTime = -1;
    int64_t MaxTrialPerDay = 1;
    int64_t MinVersion = 0;  // set to the application's version number on creation
    bool RemoveInterstitial = false;
    bool MainMenuIAPPromo = true;
    bool ShowCharacterInMainMenu = true;
    bool ChangeNoThanks = false;
    bool ChangeStoryMap = false;
    bool ShowGameIAP = true;
    bool TutorialToStory = false;
    bool AdsGift = false;
    bool NewIAP = false;
    std::vector<int32_t> mPrebattleAdsRate{50, 50, 50};
    bool AdsPackFeatureAvailable = false;
    int32_t AdsPackAvailableDay = 0;
    int32_t AdsPackHourLimit = 0;
    std::optional<eng::JsonMap<std::string, int32_t>> AdsPackPrice;

    // ---- save module ----
    eng::Json GetData() override;
    bool SetData(const std::string& data) override;
    void OnAllDataLoaded() override;
    void RegisterSaveData() override;
    SaveGameData& Data() { return mSaveData; }

    // "id;TYPE;price;..." triples applied to the fighter table; false for an empty text or a count
    // of parts that is not a multiple of 3.
    bool UpdateCharacterPriceV2(const std::string& priceData);
    // "day;hours;pack;videos;..." ; an empty text clears the table. False (nothing changed) for
    // fewer than 4 parts or numbers that do not parse.
    bool UpdateAdsPackData(const std::string& adsPackData);

protected:
    void OnAwake() override;

private:
    SaveGameData mSaveData;
};

ENG_JSON_RECORD(GameRemoteConfig::SaveGameData, FighterPriceV2, AdsPackRemoteData, _newIAP, _StoryMenuNew,
                _MainMenuIAPPromo, _ShowCharacterInMainMenu, _AdsGift)

}  // namespace services
