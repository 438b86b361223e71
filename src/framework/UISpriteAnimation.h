#pragma once
// A looping picture sequence on the image of its object, SwapDelay seconds of game time per
// picture (a paused game holds it); copies enabled together start at random pictures so that
// they do not run in step. A SwapDelay of 0.01 or less means 0.1.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"

namespace framework {

class UISpriteAnimation : public eng::Component {
public:
    std::vector<eng::Ref<eng::Sprite>> SpriteList;
    float SwapDelay = 0;

    int CurrentIndex() const { return mCurrentIndex; }
    int OffsetIndex() const { return mOffsetIndex; }

    void OnAwake() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    void Show(int index);

    int mCurrentIndex = 0;
    int mOffsetIndex = 0;
    eng::Ref<eng::Image> mUIImage;
};

}  // namespace framework
