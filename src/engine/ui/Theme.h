#pragma once
// The generated art of the interface: every picture is drawn from primitives at start-up (no image
// files ship with the game). The engine gives the primitives (an ArtCanvas that composes shapes
// given as signed distances, the shape functions, a rounded panel maker) and makes its own generic
// sprites: "white", "circle", "ring", "glow", "shadow", and the touch controls' "joystick_base",
// "joystick_knob" and "round_button". A game brings its own look through SetThemeArt: its sprites,
// the icons of rich text and the default colour of text.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/SdfCanvas.h"
#include "engine/ui/Sprite.h"

namespace eng::ui {

// The canvas and the shape functions (RoundBox, Circle, Polygon, Mix) come from SdfCanvas.h.
using ArtCanvas = SdfCanvas;

// The ten corners of a five-pointed star, the top point first.
std::vector<Vec2> StarPoints(float cx, float cy, float outer, float inner);
// A rounded panel: gradient body, rim, a soft top highlight. With lip, a darker base under the
// body gives the pressable look of a mobile button. Sliced with borders of radius + rim.
std::unique_ptr<Sprite> MakePanel(Color top, Color bottom, Color rim, float radius, float rimWidth, bool lip);

// A game's look, set once per process before its engines draw.
struct ThemeArt {
    // Makes the game's sprites (Sprite::Register), once per engine, right after the engine's own.
    std::function<void()> makeSprites;
    // The sprite shown for <sprite=N> in rich text, by N; empty or missing: none.
    std::vector<std::string> inlineSprites;
    // The colour text gets when a builder is given none.
    Color text = Color::White();
};
void SetThemeArt(ThemeArt art);
Color DefaultTextColor();

// Makes every theme sprite once per engine (cheap to call again).
void EnsureTheme();
Sprite* ThemeSprite(const std::string& name);
// The sprite of an inline text icon; null when the look names none for this index.
Sprite* InlineSprite(int index);

}  // namespace eng::ui
