/*
 * Multiplies the object's scale once, at start, by the mismatch between the aspect ratios of its
 * sprite and its rectangle; without a sprite, a RectTransform or positive sizes the scale stays
 * unchanged.
 */
#include "framework/ImageAutoFit.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace framework {

void ImageAutoFit::OnStart() {
    eng::Image* image = Owner().Get<eng::Image>();
    eng::Sprite* sprite = image ? image->sprite.Get() : nullptr;
    auto* rt = dynamic_cast<eng::RectTransform*>(&GetTransform());
    if (sprite && rt && sprite->Width() > 0 && sprite->Height() > 0) {
        eng::Vec2 size = rt->Size();
        if (size.x > 0 && size.y > 0) {
            float a = float(sprite->Width()) / float(sprite->Height());
            float b = size.x / size.y;
            // Larger over smaller is at least 1: a 200 by 100 sprite in a square gives 2 / 1 = 2.
            float factor = std::max(a, b) / std::min(a, b);
            GetTransform().SetLocalScale(GetTransform().LocalScale() * factor);
        }
    }
    if (AutoDestroy) eng::Destroy(this);
}

}  // namespace framework
