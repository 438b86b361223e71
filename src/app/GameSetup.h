#pragma once
// The game's composition root: everything it registers with the engine before the first frame,
// and the boot scene that creates the long-lived managers.
namespace eng {
class Engine;
}

namespace app {

inline constexpr int kBootSceneIndex = 0;
inline constexpr const char* kBootSceneName = "Boot";
// The region start gate's scene: the splash while the gate decides, then the boot scene.
inline constexpr int kGateSceneIndex = 2;
inline constexpr const char* kGateSceneName = "RegionGate";

// The game's named layers, scenes and stored templates.
void SetupGame(eng::Engine& engine);
// What fighters need to stand in an arena, without the screens (part of SetupGame; tests and the
// balance run use it alone): the arena and fighter layers, the rig cipher, the fighter data
// loader, and the skill and fighter templates.
void RegisterFightContent();
// Starts loading the boot scene (its managers start the game in the next frame).
void LoadBootScene();
// The first scene of a run: the region gate when the build turns it on, else the boot scene.
void LoadFirstScene();

}  // namespace app
