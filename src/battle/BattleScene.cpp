/*
 * Fills the battle scene with its objects in code: the camera, two inactive side markers and the
 * controller that holds references to them. RegisterBattleScene hands the populate function to the
 * engine under the scene's index and name, so the objects are made when the engine calls it, not
 * at registration.
 */
#include "battle/BattleScene.h"

#include "battle/BattleCamera.h"
#include "battle/BattleManager.h"
#include "engine/core/Assets.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera2D.h"
#include "fighter/CharacterIndicator.h"
#include "skills/SkillTemplates.h"

namespace battle {

eng::Camera2D* CreateBattleCamera() {
    eng::SceneObject* cameraObject = eng::SceneObject::Create("BattleCamera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform().SetPosition({0, 37, -10});
    eng::Camera2D* camera = cameraObject->Add<eng::Camera2D>();
    camera->orthographicSize = 52;
    cameraObject->Add<BattleCamera>();
    return camera;
}

namespace {

void PopulateBattleScene(eng::Scene& /*scene*/) {
    eng::Camera2D* camera = CreateBattleCamera();

    auto indicator = [](const char* name) {
        fighter::CharacterIndicator* marker = eng::SceneObject::Create(name)->Add<fighter::CharacterIndicator>();
        marker->offset = {0, 40, 0};
        marker->Owner().SetActive(false);  // shown by a mirror match
        return marker;
    };
    fighter::CharacterIndicator* p1 = indicator("P1Indicator");
    fighter::CharacterIndicator* p2 = indicator("P2Indicator");

    BattleManager* manager = eng::SceneObject::Create("BattleManager")->Add<BattleManager>();
    // Add has already returned here, so code that runs inside it, such as an awake step, sees
    // these fields still unset.
    manager->P1Indicator = p1;
    manager->P2Indicator = p2;
    manager->BattleSceneCamera = camera;
    manager->bullet = eng::Assets::Load<eng::Template>(skills::UltimateWarmUpTemplate);
    manager->particleBullet = eng::Assets::Load<eng::Template>(skills::ComboColorWarmUpTemplate);
}

}  // namespace

void RegisterBattleScene() { eng::Scenes::Register(kBattleSceneIndex, kBattleSceneName, PopulateBattleScene); }

}  // namespace battle
