/*
 * Wires the game together before its first scene loads. SetupGame registers the fight content, the
 * screens, the battle scene and the two start scenes, and gives the adverts and the game manager
 * callbacks through which they can ask about layers above them. The callbacks look their targets
 * up when they are called, so they can be installed before the managers exist. The managers
 * themselves are created when the boot scene is populated. SetupGame has to run before
 * LoadBootScene or LoadFirstScene, because those load scenes by the index registered here.
 */
#include "app/GameSetup.h"

#include "battle/BattleFight.h"
#include "battle/BattleMenu.h"
#include "battle/BattleManager.h"
#include "battle/BattleScene.h"
#include "battle/LeaveBattle.h"
#include "battle/LosePopup.h"
#include "battle/PausePopup.h"
#include "battle/WinPopup.h"
#include "battle/WinStoryPopup.h"
#include "battle/arenas/Arenas.h"
#include "core/AudioManager.h"
#include "core/ConfigDataManager.h"
#include "core/DailyTaskManager.h"
#include "core/FlashScreen.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Engine.h"
#include "engine/render/Camera2D.h"
#include "fighter/CharacterInfo.h"
#include "fighter/FighterPortrait.h"
#include "fighter/FighterTemplates.h"
#include "framework/CanvasManager.h"
#include "framework/MainThreadDispatcher.h"
#include "framework/RigCipher.h"
#include "framework/TimeServer.h"
#include "menus/MainMenu.h"
#include "menus/ShopMenu.h"
#include "menus/MenusSetup.h"
#include "modes/ChooseFighterMenu.h"
#include "modes/GameModeMenu.h"
#include "modes/PreBattleMenu.h"
#include "modes/TournamentManager.h"
#include "modes/TournamentMenu.h"
#include "modes/StoryModeMenu.h"
#include "modes/TutorialManager.h"
#include "kiclash/ServiceSettings.h"
#include "services/CloudMessaging.h"
#include "services/AdsManager.h"
#include "services/CorvalisPlayerFilter.h"
#include "services/AdvertCard.h"
#include "services/GameAds.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"
#include "services/ProfileServicesSetup.h"
#include "skills/SkillTemplates.h"

namespace app {

namespace {

// What the adverts need of the fight and the screens above them.
void InstallAdvertHooks() {
    // The callbacks capture nothing, so they hold no pointer to a fight or a screen that could go
    // stale between two calls.
    services::GameAds::GameHooks hooks;
    hooks.fightRunning = [] { return battle::BattleManager::IsInstanceValid(); };
    hooks.battleUnloading = [] { return battle::IsUnloadScene(); };
    hooks.mainMenuVisited = [] { return menus::MainMenu::HasVisitMainMenu(); };
    hooks.refreshShopHeroes = [] {
        // The cast gives null both when no such screen is shown and when the one found is of
        // another type; in either case there is nothing to refresh.
        if (auto* shop = dynamic_cast<menus::ShopMenu*>(
                framework::CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuShop())))
            shop->UpdateTabHeroes();
    };
    services::GameAds::SetGameHooks(std::move(hooks));
    // The advert card's fighter posters show the fighter's own rig.
    services::AdvertCard::SetFighterPainter([](const eng::ui::Node& area, int fighterId) {
        auto* portrait = area.Add<fighter::FighterPortrait>();
        // The poster is only a picture: it must not take the touches meant for the card it lies
        // on.
        portrait->raycastTarget = false;
        // The result of SetFighter goes back to the card as the painter's answer.
        return portrait->SetFighter(fighterId, fighter::FighterPortrait::Framing::Full);
    });
}

// What start-up needs of the layers above core: their save modules in the fixed order, the
// owned packs, the adverts and their banner, the new-session event, and whether the main menu
// has been seen and a fight runs.
void InstallStartupHooks() {
    core::GameManager::GameHooks hooks;
    // Runs when the game manager calls it, not here, and uses the managers directly, so they have
    // to exist by then.
    hooks.registerSaveModules = [] {
        services::GameAds::I()->RegisterSaveData();
        modes::TournamentManager::I().RegisterSaveData();
        services::GameTracking::I()->RegisterSaveData();
        services::GameIAP::I()->RegisterSaveData();
        services::GameRemoteConfig::I()->RegisterSaveData();
    };
    hooks.saveLoaded = [] { services::GameIAP::I()->UpdateOwnedPack(); };
    hooks.startAdverts = [] { services::GameAds::I()->UpdateAdThread(); };
    // Subscribes the handler and returns the function that ends the subscription. The caller must
    // keep that function and call it when it stops listening, since the id needed to disconnect is
    // held nowhere else.
    hooks.watchBanner = [](std::function<void(bool)> handler) -> std::function<void()> {
        const uint64_t id = services::AdsManager::EventOnBannerAdsChanged().Connect(std::move(handler));
        return [id] {
            // The returned function may be called during shutdown, when no runtime is left; the
            // event is then not touched.
            if (eng::Runtime::CurrentOrNull()) services::AdsManager::EventOnBannerAdsChanged().Disconnect(id);
        };
    };
    hooks.interstitialsRemoved = [] { return services::GameRemoteConfig::I()->RemoveInterstitial; };
    hooks.newSession = [] { services::GameTracking::TrackGameSession(); };
    hooks.mainMenuVisited = [] { return menus::MainMenu::HasVisitMainMenu(); };
    hooks.fightRunning = [] { return battle::BattleManager::IsInstanceValid(); };
    core::GameManager::SetGameHooks(std::move(hooks));
}

// The long-lived managers and the screen stack. The game manager comes last so that every other
// manager is awake when start-up runs.
void PopulateBootScene(eng::Scene& /*scene*/) {
    // Kept in a local pointer until the end of the function, where the game manager is given this
    // camera.
    eng::SceneObject* cameraObject = eng::SceneObject::Create("UICamera");
    cameraObject->SetTag("MainCamera");
    eng::Camera2D* camera = cameraObject->Add<eng::Camera2D>();

    // Comes before the boot interface, whose screens belong on this stack.
    framework::CanvasManager::Create();
    eng::SceneObject::Create("GlobalInfo")->Add<core::GlobalInfo>();
    menus::CreateBootInterface();
    eng::SceneObject::Create("ConfigDataManager")->Add<core::ConfigDataManager>();
    eng::SceneObject::Create("MainThreadDispatcher")->Add<framework::MainThreadDispatcher>();
    eng::SceneObject::Create("TimeServer")->Add<framework::TimeServer>();
    eng::SceneObject::Create("GameTracking")->Add<services::GameTracking>();
    eng::SceneObject::Create("GameRemoteConfig")->Add<services::GameRemoteConfig>();
    eng::SceneObject::Create("CloudMessaging")->Add<services::CloudMessaging>();
    eng::SceneObject::Create("GameAds")->Add<services::GameAds>();
    eng::SceneObject::Create("GameIAP")->Add<services::GameIAP>();
    eng::SceneObject::Create("DailyTaskManager")->Add<core::DailyTaskManager>();
    eng::SceneObject::Create("AudioManager")->Add<core::AudioManager>()->LoadDefaultClips();
    modes::TutorialManager::Create();
    core::GameManager* game = eng::SceneObject::Create("GameManager")->Add<core::GameManager>();
    // Set after Add has returned, so code that runs inside Add cannot rely on it yet.
    game->UICamera = camera;
}

// The splash over the region gate, which loads the boot scene when the device may play.
void PopulateGateScene(eng::Scene& /*scene*/) {
    // The gate needs a camera of its own, because the other one is created only with the boot
    // scene.
    eng::SceneObject* cameraObject = eng::SceneObject::Create("UICamera");
    cameraObject->SetTag("MainCamera");
    cameraObject->Add<eng::Camera2D>();
    // The stack has to exist before the splash can be pushed onto it.
    framework::CanvasManager::Create();
    framework::CanvasManager::Push(core::GlobalInfo::UIFirstMenu);
    // The filter is told here which scene follows, so it needs no knowledge of the boot scene
    // itself.
    eng::SceneObject::Create("CorvalisPlayerFilter")->Add<services::CorvalisPlayerFilter>()->NextSceneIndex =
        kBootSceneIndex;
}

}  // namespace

// Registers what fights need without any menu, scene or manager, and takes no engine, so it can
// also be called apart from SetupGame.
void RegisterFightContent() {
    // Arena floors, arena walls and the two sides' fighters.
    for (const char* layer : {"MAP", "WALL", "PLAYER", "NPC"}) eng::Layers::Register(layer);
    // Installed ahead of the character loader and the templates, so that nothing can be loaded
    // through them before it is in place.
    framework::InstallRigCipher();
    fighter::CharacterInfo::RegisterLoader();
    skills::RegisterSkillTemplates();
    fighter::FighterTemplates::Register();
}

// The engine is not read, but asking for it makes the caller build one first. Call this once per
// engine, before a scene is loaded.
void SetupGame(eng::Engine& /*engine*/) {
    RegisterFightContent();
    core::RegisterFlashScreen();
    menus::RegisterMenus();
    battle::RegisterArenas();
    modes::PreBattleMenu::RegisterTemplate();
    modes::ChooseFighterMenu::RegisterTemplate();
    modes::TournamentManager::InstallBattleRecorder();
    modes::TournamentMenu::RegisterTemplate();
    modes::GameModeMenu::RegisterTemplate();
    modes::StoryModeMenu::RegisterTemplate();
    modes::TutorialManager::InstallHooks();
    battle::BattleMenu::RegisterTemplate();
    battle::PausePopup::RegisterTemplate();
    battle::ControlPopup::RegisterTemplate();
    battle::LosePopup::RegisterTemplate();
    battle::WinPopup::RegisterTemplate();
    battle::WinStoryPopup::RegisterTemplate();
    battle::RegisterBattleScene();
    battle::InstallFight();
    // Both sets of hooks go in before any scene is loaded, so the managers find them in place from
    // their first frame.
    InstallAdvertHooks();
    services::InstallProfileServices();
    InstallStartupHooks();
    // Each scene is registered under an index and a name with the function that fills it; the gate
    // hands over to the boot scene by that index.
    eng::Scenes::Register(kBootSceneIndex, kBootSceneName, PopulateBootScene);
    eng::Scenes::Register(kGateSceneIndex, kGateSceneName, PopulateGateScene);
}

// Goes straight to the boot scene, whatever KICLASH_REGION_GATE says.
void LoadBootScene() { eng::Scenes::Load(kBootSceneIndex); }

// A nonzero KICLASH_REGION_GATE starts at the gate, which leads on to the boot scene; zero skips
// it, and the splash pushed by the gate scene with it.
void LoadFirstScene() { eng::Scenes::Load(KICLASH_REGION_GATE ? kGateSceneIndex : kBootSceneIndex); }

}  // namespace app
