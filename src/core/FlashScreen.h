#pragma once
// The splash screen: the game's title in a glow of energy, a tagline and a loading bar, shown
// first by start-up. It sits on the Popup layer, so opening the main menu closes it; its close
// frees it (the next open builds it again from its template).
#include <array>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class CanvasGroup;
class Image;
class RectTransform;
class SceneObject;
class Text;
}  // namespace eng

namespace core {

class FlashScreen : public framework::BaseUIMenu {
public:
    static constexpr const char* kTitle = "KI CLASH";
    static constexpr const char* kTagline = "CHARGE YOUR KI  \xE2\x80\xA2  BREAK YOUR LIMITS";

    // Closes through the stack with destruction.
    void Pop() override;

    // The loading bar's fill at a number of seconds after opening (0 to 1, rising ever slower).
    static float ProgressAt(float seconds);

    void OnAwake() override;
    void OnEnable() override;
    void OnFrame() override;

private:
    struct Spark {
        eng::Ref<eng::SceneObject> obj;
        float x, speed, phase, size;
    };
    void Animate(float t);

    double mOpenedAt = 0;
    eng::Ref<eng::CanvasGroup> mGroup;
    eng::Ref<eng::SceneObject> mTitle, mAura, mSpinner;
    std::array<eng::Ref<eng::SceneObject>, 3> mRings;
    std::array<eng::Ref<eng::Text>, 2> mTitleGlow;
    eng::Ref<eng::Image> mBloom;
    eng::Ref<eng::SceneObject> mFill, mShine;
    eng::Ref<eng::Text> mPercent, mStatus;
    std::vector<Spark> mSparks;
};

// Registers the splash screen's template under "UI/FlashScreen".
void RegisterFlashScreen();

}  // namespace core
