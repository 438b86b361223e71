#pragma once
// An orthographic 2D camera: it shows orthographicSize world units above and below its
// position (half the view's height), as wide as the screen's aspect allows; its z rotation
// turns the view (camera shakes). Moving it is the game's business (set its transform).
// The main camera is Camera2D::Main().
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/skeleton/Affine2.h"

namespace eng {

class Camera2D : public Component {
public:
    // What a scene shows before it draws anything; also the colour of the window's launch frame.
    static constexpr Color kDefaultBackground = Color::Hex(0x141a2e);

    float orthographicSize = 5;
    Color backgroundColor = kDefaultBackground;
    // When its alpha is above 0 the background is a vertical gradient down to this colour.
    Color backgroundBottomColor = Color::Clear();

    // The camera tagged "MainCamera", else the first active one; null when none.
    static Camera2D* Main();

    // Screen size in pixels: the window's, or the engine's configured size headless.
    static Vec2 ScreenSize();
    // World units to screen pixels (y down) for a screen of the given size.
    Affine2 ViewTransform(Vec2 screenSize) const;
    Affine2 ViewTransform() const { return ViewTransform(ScreenSize()); }
    Vec2 WorldToScreen(Vec2 world) const { return ViewTransform().Apply(world); }
    Vec2 ScreenToWorld(Vec2 screen) const { return ViewTransform().Inverse().Apply(screen); }
    // Half the visible width in world units.
    float HalfWidth() const;
    // The view for a camera-less world: half-height `size` centred on `center`.
    static Affine2 DefaultView(Vec2 screenSize, Vec2 center = {0, 0}, float size = 5, float angleDeg = 0);

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
