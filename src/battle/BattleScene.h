#pragma once
// The battle scene (build index 1): the battle camera, the battle controller and the two side
// markers of a mirror match. The pre-battle screen loads it additively over the boot scene and
// hands over to the controller; the arena and the fighters are built by the controller's set-up.
namespace battle {

inline constexpr int kBattleSceneIndex = 1;
inline constexpr const char* kBattleSceneName = "Battle";

// Registers the scene with the running engine.
void RegisterBattleScene();

}  // namespace battle
