/*
 * Supplies the defaults that drawn elements share: colour multiplied by tint and group alpha, hit
 * testing against the rectangle, and reaching for the interface system on waking.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace eng {

RectTransform* Graphic::Rect() const { return RectTransform::Of(Owner()); }

Color Graphic::DrawColor(float groupAlpha) const {
    Color c = color * mTint;
    c.a *= groupAlpha;
    return c;
}

bool Graphic::HitTest(Vec2 world) const {
    RectTransform* r = Rect();
    return r && r->ContainsWorld(world);
}

void Graphic::OnAwake() { UISystem::Get(); }

}  // namespace eng
