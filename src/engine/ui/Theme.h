#pragma once
// The generated look of the interface: every picture is drawn from primitives at start-up (no
// image files ship with the game). One palette: deep navy panels with a cool gradient and a light
// rim, warm orange call-to-action buttons, gold and cyan accents.
//
// Sprites (Sprite::Find or ThemeSprite): "white", "panel", "panel_light", "header", "pill",
// "button_orange", "button_blue", "button_green", "button_grey", "circle", "ring", "glow",
// "coin", "diamond", "star", "star_empty", "lock", "silhouette", "joystick_base",
// "joystick_knob", "round_button", "shadow".
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Sprite.h"

namespace eng::ui {

namespace palette {
constexpr Color Navy = Color::Hex(0x141B3D);
constexpr Color Panel = Color::Hex(0x1F2A5C);
constexpr Color PanelLight = Color::Hex(0x34449A);
constexpr Color Rim = Color::Hex(0x7FA7FF);
constexpr Color Orange = Color::Hex(0xFF9A1F);
constexpr Color Gold = Color::Hex(0xFFD34D);
constexpr Color Cyan = Color::Hex(0x4FE3FF);
constexpr Color Red = Color::Hex(0xFF4D5E);
constexpr Color Green = Color::Hex(0x5BE37A);
constexpr Color TextLight = Color::Hex(0xF4F7FF);
constexpr Color TextDim = Color::Hex(0xA9B6E8);
}  // namespace palette

// Makes every theme sprite once per engine (cheap to call again).
void EnsureTheme();
Sprite* ThemeSprite(const std::string& name);
// The sprite of an inline text icon: 2 and 4 gold, 3 and 5 diamond, 0 star, 1 lock; null otherwise.
Sprite* InlineSprite(int index);

}  // namespace eng::ui
