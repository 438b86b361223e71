/*
 * Shows one arena in a choice list and animates its chosen state. SetData fills in the widgets,
 * while SelectedMap and UnSelected both go through Animate, which runs a scale tween and a
 * highlight tween side by side; widgets that are not set are skipped.
 */
#include "battle/MiniMapItem.h"

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace battle {

void MiniMapItem::OnAwake() {
    // References that were already set are kept; only empty ones fall back to the item's own
    // components.
    if (!thisTrans) thisTrans = &GetTransform();
    if (!chooseButton) chooseButton = Owner().Get<eng::Button>();
}

void MiniMapItem::Animate(float scale, float alpha) {
    if (thisTrans) eng::Tween::Scale(*thisTrans, scale, durationScale).SetEase(eng::Ease::Linear);
    // The highlight fades towards a target on the 0..255 scale, so it is opaque almost at once;
    // the alpha itself stays within 0..1.
    if (eng::Image* bg = YellowBG.Get()) {
        // The tween's callbacks hold a Ref and test it at each step, since the image may be
        // destroyed before the tween ends.
        eng::Ref<eng::Image> target(bg);
        eng::Tween::To([target] { return target ? target->GetAlpha() : 0.0f; },
                       [target](float a) {
                           if (target) target->SetAlpha(a < 0 ? 0 : (a > 1 ? 1 : a));
                       },
                       alpha, durationColor)
            .SetEase(eng::Ease::Linear);
    }
}

void MiniMapItem::SelectedMap() { Animate(newScale, 255); }

void MiniMapItem::UnSelected() { Animate(originScale, 0); }

void MiniMapItem::SetData(eng::Sprite* spirteMap, const std::string& mapName, bool isUnLocked) {
    if (eng::Image* image = ImageMiniMap.Get()) image->SetSprite(spirteMap);
    if (eng::Text* text = MapNameText.Get()) text->SetText(mapName);
    if (eng::SceneObject* fill = FillMap.Get()) fill->SetActive(isUnLocked);
}

}  // namespace battle
