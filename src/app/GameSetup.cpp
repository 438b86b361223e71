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
#include "services/CloudMessaging.h"
#include "services/AdvertCard.h"
#include "services/GameAds.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"

namespace app {

namespace {

// What the adverts need of the fight and the screens above them.
void InstallAdvertHooks() {
    services::GameAds::GameHooks hooks;
    hooks.fightRunning = [] { return battle::BattleManager::IsInstanceValid(); };
    hooks.battleUnloading = [] { return battle::IsUnloadScene(); };
    hooks.mainMenuVisited = [] { return menus::MainMenu::HasVisitMainMenu(); };
    hooks.refreshShopHeroes = [] {
        if (auto* shop = dynamic_cast<menus::ShopMenu*>(
                framework::CanvasManager::IsSpecificUIShown(core::GlobalInfo::UIMenuShop())))
            shop->UpdateTabHeroes();
    };
    services::GameAds::SetGameHooks(std::move(hooks));
    // The advert card's fighter posters show the fighter's own rig.
    services::AdvertCard::SetFighterPainter([](const eng::ui::Node& area, int fighterId) {
        auto* portrait = area.Add<fighter::FighterPortrait>();
        portrait->raycastTarget = false;
        return portrait->SetFighter(fighterId, fighter::FighterPortrait::Framing::Full);
    });
}

// The long-lived managers and the screen stack. The game manager comes last so that every other
// manager is awake when start-up runs.
void PopulateBootScene(eng::Scene& /*scene*/) {
    eng::SceneObject* cameraObject = eng::SceneObject::Create("UICamera");
    cameraObject->SetTag("MainCamera");
    eng::Camera2D* camera = cameraObject->Add<eng::Camera2D>();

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
    game->UICamera = camera;
}

}  // namespace

void SetupGame(eng::Engine& /*engine*/) {
    // Arena floors, arena walls and the two sides' fighters.
    for (const char* layer : {"MAP", "WALL", "PLAYER", "NPC"}) eng::Layers::Register(layer);
    framework::InstallRigCipher();
    core::RegisterFlashScreen();
    menus::RegisterMenus();
    fighter::CharacterInfo::RegisterLoader();
    fighter::FighterTemplates::Register();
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
    InstallAdvertHooks();
    eng::Scenes::Register(kBootSceneIndex, kBootSceneName, PopulateBootScene);
}

void LoadBootScene() { eng::Scenes::Load(kBootSceneIndex); }

}  // namespace app
