#pragma once
// The battle scene (build index 1): the battle camera, the battle controller and the two side
// markers of a mirror match. The pre-battle screen loads it additively over the boot scene and
// hands over to the controller; the arena and the fighters are built by the controller's set-up.
namespace eng {
class Camera2D;
}

namespace battle {

inline constexpr int kBattleSceneIndex = 1;
inline constexpr const char* kBattleSceneName = "Battle";

// The battle's camera as the scene has it: the main camera with its BattleCamera (which puts the
// arena's walls at the edges of the view). For fights built outside the scene (the balance run).
eng::Camera2D* CreateBattleCamera();

// Registers the scene with the running engine.
void RegisterBattleScene();

}  // namespace battle
