/*
 * Keeps a smoothed frame duration and prints it on a canvas created for it at awake. The per-frame
 * update moves the smoothed value, and the late update then sizes the label and writes the text
 * from it. Enabling, disabling and destroying the component act on the canvas object, which is
 * reached through a reference checked before use.
 */
#include "framework/FPSDisplay.h"

#include <fmt/format.h>

#include "engine/core/App.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace framework {

std::string FPSDisplay::FormatReadout(float dt) {
    float fps = dt > 0 ? 1.0f / dt : 0.0f;
    return fmt::format("{:.1f} ms ({:.0f} fps)", dt * 1000.0f, fps);
}

void FPSDisplay::OnAwake() {
    // The read-out draws on a canvas of its own, over every screen.
    eng::Canvas* canvas = eng::Canvas::Create("[FPSDisplay]", 1000);
    mOverlay = &canvas->Owner();
    eng::SceneObject* labelObj = eng::SceneObject::CreateWith(
        "Readout", &canvas->GetTransform(), [](eng::SceneObject* o) { return std::make_unique<eng::RectTransform>(o); });
    eng::Text* label = labelObj->Add<eng::Text>();
    label->alignment = eng::TextAlign::UpperLeft;
    label->wrap = false;
    label->richText = false;
    label->color = eng::Color::White();
    mLabel = label;
}

void FPSDisplay::OnFrame() { deltaTime += (eng::Time::Delta() - deltaTime) * 0.1f; }

void FPSDisplay::OnLateFrame() {
    eng::Text* label = mLabel.Get();
    eng::SceneObject* overlay = mOverlay.Get();
    if (!label || !overlay) return;
    int h = eng::Screen::Height();
    // Integer division in pixels: a height of 1080 gives 2160 / 80 = 27.
    int line = 2 * h / 80;
    float perUnit = overlay->Get<eng::Canvas>()->ScaleFactor();
    // Rectangle and font sizes are in canvas units, so pixels are divided by this factor: 27
    // pixels at 1.5 become 18 units. The fallback to 1 keeps the division valid.
    if (perUnit <= 0) perUnit = 1;
    auto* rt = dynamic_cast<eng::RectTransform*>(&label->GetTransform());
    if (rt) {
        rt->SetAnchors({0, 1}, {1, 1});
        rt->SetPivot({0, 1});
        rt->SetAnchoredPosition({0, 0});
        rt->SetSizeDelta({0, float(line) / perUnit});
    }
    label->fontSize = float(line) / perUnit;
    label->SetText(FormatReadout(deltaTime));
}

void FPSDisplay::OnEnable() {
    if (eng::SceneObject* o = mOverlay.Get()) o->SetActive(true);
}

void FPSDisplay::OnDisable() {
    if (eng::SceneObject* o = mOverlay.Get()) o->SetActive(false);
}

void FPSDisplay::OnDestroyed() {
    if (eng::SceneObject* o = mOverlay.Get()) eng::Destroy(o);
}

}  // namespace framework
