/*
 * Picks the sprite from game time rather than by counting frames, so a slow frame skips sprites
 * instead of delaying the cycle. Each enable draws a new random offset into the list.
 */
#include "framework/UISpriteAnimation.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

namespace framework {

void UISpriteAnimation::OnAwake() {
    // OnFrame divides by this delay, so zero, negative and tiny values become 0.1 seconds.
    if (SwapDelay <= 0.01f) SwapDelay = 0.1f;
    mUIImage = Owner().Get<eng::Image>();
    Show(mCurrentIndex);
}

void UISpriteAnimation::OnEnable() {
    int n = int(SpriteList.size());
    mOffsetIndex = n > 0 ? eng::Runtime::Current().rng.Range(0, n) : 0;
}

void UISpriteAnimation::OnFrame() {
    int n = int(SpriteList.size());
    if (n == 0) return;
    // Ties round to the even step (the default rounding mode).
    long long step = std::llrint(eng::Time::GameTime() / double(SwapDelay));
    // With 4 sprites, offset 3 and step 2, 5 % 4 shows sprite 1.
    int i = int((mOffsetIndex + step) % n);
    if (i < 0) i += n;
    if (i != mCurrentIndex) {
        mCurrentIndex = i;
        Show(i);
    }
}

void UISpriteAnimation::Show(int index) {
    eng::Image* image = mUIImage.Get();
    if (!image || index < 0 || size_t(index) >= SpriteList.size()) return;
    image->SetSprite(SpriteList[size_t(index)].Get());
}

}  // namespace framework
