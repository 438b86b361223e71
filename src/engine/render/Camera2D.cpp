/*
 * Maps world positions to window pixels for a camera, and keeps the RenderWorld informed as
 * cameras are enabled and disabled.
 */
#include "engine/render/Camera2D.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/platform/Window.h"
#include "engine/render/RenderWorld.h"

namespace eng {

Camera2D* Camera2D::Main() {
    RenderWorld* w = RenderWorld::Find();
    return w ? w->MainCamera() : nullptr;
}

Vec2 Camera2D::ScreenSize() {
    if (Window* w = Window::Current()) return {float(w->Width()), float(w->Height())};
    if (Runtime* rt = Runtime::CurrentOrNull()) return {float(rt->app.width), float(rt->app.height)};
    return {1280, 720};
}

Affine2 Camera2D::DefaultView(Vec2 screen, Vec2 center, float size, float angleDeg) {
    // size is half the visible height in world units: 720 pixels at size 5 give 72 pixels per
    // unit. The lower bound prevents division by zero.
    float ppu = screen.y / (2.0f * std::max(size, 1e-4f));
    // screen = half + diag(ppu, -ppu) * R(-angle) * (world - center)
    Affine2 toCam = Affine2::TRS({0, 0}, -angleDeg, {1, 1}) * Affine2::Translation(-center);
    // The negative scale flips y, which grows downward on screen, and the offsets put center in
    // the middle.
    Affine2 toScreen{ppu, 0, 0, -ppu, screen.x * 0.5f, screen.y * 0.5f};
    return toScreen * toCam;
}

Affine2 Camera2D::ViewTransform(Vec2 screen) const {
    Vec3 p = GetTransform().Position();
    return DefaultView(screen, {p.x, p.y}, orthographicSize, GetTransform().EulerZ());
}

float Camera2D::HalfWidth() const {
    Vec2 s = ScreenSize();
    // A height of zero counts as a square screen.
    return orthographicSize * (s.y > 0 ? s.x / s.y : 1.0f);
}

void Camera2D::OnEnable() { RenderWorld::Get().Add(this); }

void Camera2D::OnDisable() {
    if (RenderWorld* w = RenderWorld::Find()) w->Remove(this);
}

}  // namespace eng
