#pragma once
// Scene-wide constants, screen identifiers, a few shared values, and the story, game-mode and
// daily-reward configurations. One component in the boot scene.
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ConfigDailyReward.h"
#include "core/ConfigGameMode.h"
#include "core/ConfigStoryMode.h"
#include "core/Enums.h"
#include "engine/core/Component.h"
#include "framework/SingletonMono.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class Image;
class SceneObject;
class Sprite;
}  // namespace eng

namespace core {

// A look an interface image can be given: drawn in grey tones or in colour, times a tint.
struct InterfaceMaterial {
    std::string name;
    bool grey = false;
    eng::Color tint = eng::Color::White();
    void ApplyTo(eng::Image& image) const;
};

class GlobalInfo : public framework::SingletonMono<GlobalInfo> {
public:
    // ---- numbers ----
    static constexpr float durationToActive = 2.0f;
    static constexpr float durationToScaleMoney = 0.2f;
    static constexpr float durationToFade = 0.25f;
    static constexpr float minScaleChar = 0.9f;
    static constexpr float maxScaleChar = 1.1f;
    static constexpr float maxScaleBoderChar = 1.1f;
    static constexpr int MaxFPS_Menu = 30;
    static constexpr int MaxFPS_AP = 45;
    static constexpr int ADSTripleReward = 3;
    static constexpr int ADSDoubleReward = 2;
    static constexpr int IAPBonusMultiplier = 2;
    static constexpr int MaxChar = 1;
    static constexpr int SlowFXChance = 33;
    static constexpr int StoryModeStage = 37;
    static constexpr float CharacterScale = 20.0f;
    static constexpr float normalAmplitude = 1.0f;
    static constexpr float hardAmplitude = 3.0f;
    static constexpr float normalDuration = 0.25f;
    static constexpr float hardDuration = 0.3f;
    static constexpr float MinHitColliderX = 7.0f;
    static constexpr float AssistCooldownTime = 5.0f;
    static constexpr float x2DamageTime = 20.0f;
    static constexpr float DistanceHitATK_X = 7.0f;
    static constexpr float DistanceHitATK_Y = 4.0f;
    static constexpr int DefaultCharacter0 = 22;
    static constexpr int DefaultCharacter1 = 1;
    static constexpr int DefaultCharacter2 = 12;

    // ---- texts ----
    static constexpr std::string_view NoAdsPopupTitle = "No Reward Ads";
    static constexpr std::string_view NoAdsPopupDescription =
        "There is no reward ads available right now. Please check your internet connection or return later!";
    static constexpr std::string_view NoRewardADS = NoAdsPopupDescription;
    static constexpr std::string_view IconCoin2 = "<sprite=2>";
    static constexpr std::string_view IconGem3 = "<sprite=3>";
    static constexpr std::string_view IconCoin4 = "<sprite=4>";
    static constexpr std::string_view IconGem5 = "<sprite=5>";
    static constexpr std::string_view storyHeroPopupText = "Defeat <color=orange>{0}</color>\nto COLLECT hero in your team.";
    static constexpr std::string_view storyHeroFinalPopupText =
        "New content will be coming soon.\nIn the meantime, you can try other modes like\n <color=orange>Versus</color>, "
        "<color=orange>Tournament</color>.";
    static constexpr std::string_view MessageTournament = "Complete stage 6 story mode to unlock this mode!";
    static constexpr std::string_view WatchADS = "WATCH ADS";
    static constexpr std::string_view NoThanks = "NO THANKS";

    // ---- screen identifiers (below the screen root) ----
    static constexpr std::string_view UIDefaultPath = "UI/";
    static constexpr std::string_view UIFirstMenu = "FlashScreen";
    static constexpr std::string_view UIMenuMain = "MainMenu";
    static constexpr std::string_view UIMenuGameMode = "GameModeMenu";
    static constexpr std::string_view UIMenuChooseFighter = "ChooseFighter";
    static constexpr std::string_view UIMenuBattle = "BattleMenu";
    static constexpr std::string_view UIMenuPreBattle = "PreBattle";
    static constexpr std::string_view UIMenuTournament = "TournamentMenu";
    static constexpr std::string_view UIMenuIAPStore = "IAPStoreMenu";
    static constexpr std::string_view UIMenuCasino = "CasinoMenu";
    static constexpr std::string_view UIMenuCharacterUpgrade = "CharacterUpgradeMenu";
    static constexpr std::string_view UIMenuGachaShop = "GachaShopMenu";
    static constexpr std::string_view UIPopupPause = "Popup/PausePopup";
    static constexpr std::string_view UIPopupWin = "Popup/WinPopup";
    static constexpr std::string_view UIPopupLose = "Popup/LosePopup";
    static constexpr std::string_view UIPopupMessage = "Popup/MessagePopup";
    static constexpr std::string_view UIPopupFighterMessage = "Popup/FighterMessagePopup";
    static constexpr std::string_view UIPopupBuyFighter = "Popup/BuyFighterPopup";
    static constexpr std::string_view UIPopupSetting = "Popup/SettingPopup";
    static constexpr std::string_view UIPopupDailyTask = "Popup/DailyTaskPopup";
    static constexpr std::string_view UIPopupReward = "Popup/RewardPopup";
    static constexpr std::string_view UIPopupRewardGift = "Popup/RewardGiftPopup";
    static constexpr std::string_view UIPopupControl = "Popup/ControlPopup";
    static constexpr std::string_view UIPopupBooster = "Popup/BoosterPopup";
    static constexpr std::string_view UIPopupGoldIAP = "Popup/GoldIAPPopup";
    static constexpr std::string_view UIPopupDiamondIAP = "Popup/DiamondIAPPopup";
    static constexpr std::string_view UIPopupAdsMessage = "Popup/AdsMessagePopup";
    static constexpr std::string_view UIPopupRate = "Popup/RatePopup";
    static constexpr std::string_view UIPopupDailyGift = "Popup/DailyGiftPopup";
    static constexpr std::string_view UIPopupStoryLock = "Popup/StoryLockPopup";
    static constexpr std::string_view UIPopupSpecialPack = "Popup/SpecialPackPopup";
    static constexpr std::string_view UIPopupAdsGift = "Popup/AdsGiftPopup";
    static constexpr std::string_view UIPopupFirstPurchase = "Popup/FirstPurchasePopup";
    static constexpr std::string_view UIPopupAdsDiamond = "Popup/AdsDiamondPopup";
    static constexpr std::string_view UIPopupCasino10XSpin = "Popup/Casino10XSpinPopup";
    static constexpr std::string_view UIPopupPolicy = "Popup/PolicyPopup";
    static constexpr std::string_view UIPopupSuggestCharacter = "Popup/SuggestCharacterPopup";
    static constexpr std::string_view UIPopupCheatNPC = "Popup/CheatNPCPopup";
    static constexpr std::string_view UIPopupWinStory = "Popup/WinStoryPopup";
    static constexpr std::string_view UIPopupDiscountPack = "Popup/DiscountPackPopup";

    // Identifiers that follow remote switches ("NewIAP", "ChangeStoryMap").
    static std::string UIMenuShop();
    static std::string UIMenuStoryMode();
    static std::string UIPopupIAPPack();

    // Where the remote switches are read from; the remote configuration installs its reader.
    // Without one every switch is off.
    using RemoteSwitchReader = std::function<bool(std::string_view key)>;
    static void SetRemoteSwitchReader(RemoteSwitchReader reader);
    static bool RemoteSwitch(std::string_view key);

    // ---- shared values ----
    static inline float backupSoftCurrency = 0;
    static inline float backupHardCurrency = 0;
    static inline bool isActiveBackButton = true;
    static inline int MissionCommingSoon = 36;
    static inline eng::Vec3 CharacterOffset{0, -11, 0};
    static inline eng::Vec2 CharacterJump{150, 250};
    // Layer numbers (not masks), set when the component is created.
    static inline int PlayerMask = -1;
    static inline int NPCMask = -1;
    static inline int IgnoreRaycastMask = -1;

    // ---- scene settings ----
    // Count-up progress of the top bar per second (2: half a second from old to new balance).
    float speedAddCurrent = 2;
    int chance = 100;
    int lengthMoneyObject = 5;
    float Push = 0.2f;
    int OrbKILength = 1;
    float OrbKIOnFloor = 6;
    // Fighter card backgrounds by price group: 0 free fighter, 1 gold or daily-gift fighter,
    // 2 diamond fighter, 3 video or lucky-wheel fighter, 4 pack fighter.
    std::vector<eng::Color> HeroBackgroundColor = {
        eng::Color::Hex(0x4f6d7a), eng::Color::Hex(0xc08a2e), eng::Color::Hex(0x3a6fd8), eng::Color::Hex(0x3fa34d),
        eng::Color::Hex(0x9b3fc9)};
    std::vector<eng::Color> CasinoLineColor = {eng::Color::Hex(0xffd34d), eng::Color::Hex(0x4dd2ff),
                                               eng::Color::Hex(0xff6b6b), eng::Color::Hex(0x8cff66)};
    eng::Color TournamentWinColor = eng::Color::Hex(0xffc93c);
    eng::Color TournamentLoseColor = eng::Color::Hex(0x7a7a7a);
    eng::Color TournamentNodeColor = eng::Color::Hex(0xe8e8e8);

    // ---- looks and pictures (made when the component is created) ----
    // The grey of unavailable buttons and knocked-out avatars, the see-through ghost look, and
    // the fighter-choice avatars' default look.
    InterfaceMaterial GreyMaterial{"Grey", true, eng::Color(0.85f, 0.85f, 0.85f, 1)};
    InterfaceMaterial GhostMaterial{"Ghost", false, eng::Color(0.6f, 0.85f, 1, 0.55f)};
    InterfaceMaterial DefaultAvatarMask{"DefaultAvatarMask", false, eng::Color::White()};
    // Reward icons by RewardType; gold and diamond amounts from small to large.
    std::vector<eng::Ref<eng::Sprite>> RewardIcon, IconRewardGold, IconRewardDiamond;
    // Tournament bracket nodes: locked, open, won, lost.
    std::vector<eng::Ref<eng::Sprite>> TournamentNodeStatus;
    // The hit counter's word: [0] for a single hit, [1] for a combo of two or more.
    std::vector<eng::Ref<eng::Sprite>> Hits;
    eng::Ref<eng::Sprite> TournamentMessageSpirte;
    // Arena thumbnails of the fighter-choice screen, in map-table order.
    std::vector<eng::Ref<eng::Sprite>> MiniMap;
    // The ki orb effect: an inactive glow object under this one (its transform places it).
    eng::Ref<eng::SceneObject> OrbKI;
    // The rectangle where the main menu's flying money lands (its object); set by the main menu,
    // unset until then.
    eng::Ref<eng::SceneObject> MoneyJums;

    // The configurations (loaded from the data assets below when the component is created).
    static constexpr std::string_view ConfigStoryModePath = "DataTable/ConfigStoryMode";
    static constexpr std::string_view ConfigStoryMode02Path = "DataTable/ConfigStoryMode02";
    static constexpr std::string_view ConfigDailyRewardPath = "DataTable/ConfigDailyReward";
    // Game-mode configuration paths, indexed by GameMode.
    static const std::array<std::string_view, 5> ConfigGameModePaths;

    eng::Ref<ConfigDailyReward> _ConfigDailyReward;
    eng::Ref<ConfigStoryMode> _ConfigStoryMode;
    eng::Ref<ConfigStoryMode> _ConfigStoryMode02;
    std::array<eng::Ref<ConfigGameMode>, 5> _ConfigGameMode;

    // Seconds from now (device UTC) until the profile's special-offer time, rounded up to a whole
    // number; negative once that time has passed.
    static double GetRemainSecondsStarterPack();

    ConfigStoryMode* GetConfigStoryMode() const;
    ConfigGameMode* GetConfigGameMode(GameMode mode) const;
    ConfigDailyReward* GetConfigDailyReward() const { return _ConfigDailyReward.Get(); }

    // Registers the typed loaders of the story, game-mode and daily-reward assets with the
    // running engine (once per engine).
    static void RegisterLoaders();

    void OnAwake() override;
};

}  // namespace core
