#pragma once
// A list item for choosing an arena: its picture, its name, a highlight when chosen and a fill
// that shows when the arena is open to the player.
#include <string>

#include "engine/core/Ref.h"
#include "framework/BaseUIComp.h"

namespace eng {
class Button;
class Image;
class SceneObject;
class Sprite;
class Text;
class Transform;
}  // namespace eng

namespace battle {

class MiniMapItem : public framework::BaseUIComp {
public:
    eng::Transform* thisTrans = nullptr;
    eng::Ref<eng::Button> chooseButton;
    eng::Ref<eng::Image> YellowBG;
    eng::Ref<eng::Image> ImageMiniMap;
    eng::Ref<eng::Text> MapNameText;
    eng::Ref<eng::SceneObject> FillMap;
    int MapId = 0;
    float durationScale = 0.5f;
    float newScale = 1.1f;
    float originScale = 1;
    float durationColor = 0.25f;

    // Grows the item and lights its highlight.
    void SelectedMap();
    // Back to its own size, the highlight off.
    void UnSelected();
    void SetData(eng::Sprite* spirteMap, const std::string& mapName, bool isUnLocked);

protected:
    void OnAwake() override;

private:
    void Animate(float scale, float alpha);
};

}  // namespace battle
