#pragma once
// The generated pictures of the lucky wheel, drawn from shapes once per engine and registered as
// interface sprites:
//
//   "wheel_sector"       one 45-degree slice of the wheel, white with a soft radial shade (tinted
//                        per slot); its apex is the sprite's bottom centre
//   "wheel_sector_line"  the slice's outline (tinted by the slot's line colour)
//   "wheel_rim"          the gold rim with its pegs between the slots, the wheel's full disc size
//   "wheel_hub"          the centre cap with its star
//   "wheel_pointer"      the red pointer that hangs over the top of the wheel, tip down
//   "wheel_bulb"         one rim light
//   "wheel_noads"        the remove-adverts prize badge
//   "wheel_tile"         a prize tile of the ten-spin results (white, tinted)
//   "wheel_tile_line"    that tile's outline
//   "wheel_check"        the claimed tick of calendars and milestones
#include <string>

namespace eng {
class Sprite;
}

namespace menus {

// Sprite sizes in pixels of the slice: the radius (apex to rim) and the width across the rim.
inline constexpr int kWheelSectorRadius = 380;

void EnsureCasinoArt();
eng::Sprite* CasinoSprite(const std::string& name);

}  // namespace menus
