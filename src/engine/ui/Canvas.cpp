/*
 * Sizes a root canvas so that its height in canvas units equals referenceHeight, while its width
 * follows the screen's shape. Awaking registers it with the UI system and fits it; destruction
 * takes it off again.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Runtime.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace eng {

float Canvas::ScaleFactor() const {
    Vec2 s = UISystem::Get().ScreenSize();
    return referenceHeight > 0 ? s.y / referenceHeight : 1.0f;
}

Vec2 Canvas::Size() const {
    Vec2 s = UISystem::Get().ScreenSize();
    float k = ScaleFactor();
    return {s.x / k, s.y / k};
}

// A canvas with a parent is left alone. On a 1920 by 1080 screen with referenceHeight 720, k is
// 1.5, the size 1280 by 720 and the centre (960, 540).
void Canvas::Fit() {
    auto* rt = RectTransform::Of(Owner());
    if (!rt || rt->Parent()) return;
    float k = ScaleFactor();
    Vec2 s = UISystem::Get().ScreenSize();
    if (rt->LocalScale().x != k) rt->SetLocalScale({k, k, 1});
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta({s.x / k, s.y / k});
    rt->SetAnchoredPosition({s.x * 0.5f, s.y * 0.5f});
}

Canvas* Canvas::Create(const std::string& name, int sortOrder) {
    RectTransform* rt = RectTransform::Create(name);
    auto* c = rt->Object().Add<Canvas>();
    c->sortOrder = sortOrder;
    rt->Object().SetLayer(5);
    c->Fit();
    return c;
}

void Canvas::OnAwake() {
    UISystem::Get().AddCanvas(this);
    mListed = true;
    Fit();
}

// A canvas shown or hidden changes what the interface lays out.
void Canvas::OnEnable() { RectTransform::LayoutChanged(); }
void Canvas::OnDisable() { RectTransform::LayoutChanged(); }

void Canvas::OnDestroyed() {
    if (mListed) UISystem::Get().RemoveCanvas(this);
    // Cleared so the destructor doesn't remove the canvas a second time.
    mListed = false;
}

Canvas::~Canvas() {
    // Freed without the destroy hook (engine shutdown): only while the engine still exists.
    if (mListed)
        if (auto* rt = Runtime::CurrentOrNull())
            if (auto* ui = rt->FindSlot<UISystem>()) ui->RemoveCanvas(this);
}

}  // namespace eng
