#pragma once
// Ki Clash's own look, made with the engine's art primitives: one palette (deep navy panels with a
// cool gradient and a light rim, warm orange call-to-action buttons, gold and cyan accents), its
// panels and buttons, the currency icons and the stars.
//
// Sprites (besides the engine's): "panel", "panel_light", "header", "pill", "button_orange",
// "button_blue", "button_green", "button_grey", "coin", "diamond", "star", "star_empty", "lock",
// "silhouette". Rich text icons: <sprite=0> star, 1 lock, 2 and 4 gold, 3 and 5 diamond.
#include "engine/core/Math.h"

namespace framework {

namespace palette {
constexpr eng::Color Navy = eng::Color::Hex(0x141B3D);
constexpr eng::Color Panel = eng::Color::Hex(0x1F2A5C);
constexpr eng::Color PanelLight = eng::Color::Hex(0x34449A);
constexpr eng::Color Rim = eng::Color::Hex(0x7FA7FF);
constexpr eng::Color Orange = eng::Color::Hex(0xFF9A1F);
constexpr eng::Color Gold = eng::Color::Hex(0xFFD34D);
constexpr eng::Color Cyan = eng::Color::Hex(0x4FE3FF);
constexpr eng::Color Red = eng::Color::Hex(0xFF4D5E);
constexpr eng::Color Green = eng::Color::Hex(0x5BE37A);
constexpr eng::Color TextLight = eng::Color::Hex(0xF4F7FF);
constexpr eng::Color TextDim = eng::Color::Hex(0xA9B6E8);
}  // namespace palette

// Gives every engine of this process the game's look (idempotent; before the first screen).
void InstallGameTheme();

}  // namespace framework
