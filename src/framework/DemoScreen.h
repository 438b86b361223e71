#pragma once
// A showcase screen of the interface kit in the game's look: themed panels, rich text with inline
// gold and diamond icons, a working button, slider and scroll list, and the on-screen controls.
// Registered as the template "UI/Demo" and placed on its own canvas.
#include "engine/core/SceneObject.h"

namespace framework {

// Builds the demo on a new canvas and returns the screen's root. Paths inside the root:
// "TopBar/Gold/Amount", "Shop/Buy" (button), "Shop/Music" (slider), "Shop/MusicValue",
// "Fighters" (scroll view). With withControls, the touch controls are built too.
eng::SceneObject* BuildDemoScreen(bool withControls = true);
void RegisterDemoTemplate();

}  // namespace framework
