#pragma once
// The generated pictures of the main menu and the shop, drawn from shapes once per engine:
//
//   "icon_story", "icon_casino", "icon_shop", "icon_tasks", "icon_settings"   the menu buttons
//   "icon_video"        the play mark on offers paid by a video
//   "icon_chest"        the starter pack's chest
//   "mainmenu_backdrop" the dusk sky with the ki aura behind the menu's fighter
//   "fighter_platform"  the glowing disc a shown fighter stands on
//   "logo_burst"        the energy burst behind the title
//   "soon_ribbon"       the grey band that marks a screen still to come
namespace menus {

void EnsureMainMenuArt();

}  // namespace menus
