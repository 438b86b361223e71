#pragma once
// The menus' part of the game's start-up: the screen and popup templates, and the long-lived
// interface layers of the boot scene.
namespace menus {

// Registers the templates of the menus' screens and popups (once per engine).
void RegisterMenus();
// Makes the boot scene's flying-coin layer over the screen stack.
void CreateBootInterface();

}  // namespace menus
