#pragma once
// The overlay both tutorials draw on, on its own canvas above the screens and the touch
// controls: a dimmed screen with cut-out holes (a glowing frame marks each), touch blockers
// around the highlighted control, an animated pointing hand per hole, a speech bubble, a
// progress line and a skip button.
//
// Holes and hands are placed in world space (canvas pixels); the blockers and the canvas size in
// the overlay's own units, centred on the screen.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "framework/BaseUIComp.h"

namespace eng {
class Button;
class Canvas;
class DimMask;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace modes {

enum class eTutorialInputType : int32_t { None = -1, Touch = 0, Drag = 1, Hold = 2, NUM = 3 };

class TutorialCanvas : public framework::BaseUIComp {
public:
    static constexpr int kSortOrder = 70;
    static constexpr float kFadeAlpha = 0.7058824f;

    std::vector<eng::Ref<eng::Image>> Mask;
    eng::Ref<eng::DimMask> FadeBG;
    std::vector<eng::RectRef> IgnoreImage;
    std::vector<eng::Ref<eng::SceneObject>> HandHolder;
    eng::RectRef MC;
    eng::Ref<eng::Text> TutorialText;
    eng::Ref<eng::Text> TutorialProgressText;
    eng::Ref<eng::Button> SkipButton;
    eng::Vec2 mCanvasSize;

    // Makes the overlay on a new canvas (hidden parts, skip button connected to `onSkip`).
    static TutorialCanvas* Create(std::function<void()> onSkip);

    void ShowTutorial();
    void ShowFadeBG();
    void HideTutorial();
    void DoneTutorial(const std::string& content);
    void SetMessage(bool isShow, const std::string& message, eng::Vec2 pos, bool zoomFX);
    void SetMask(int maskIndex, eng::Vec2 targetPos, eng::Vec2 targetSize, bool zoomFX, eng::Vec2 handPos,
                 eTutorialInputType inputType, float maskScale);
    void DisableAllMask();
    void HideSkipButton();
    void SetProgress(bool show, const std::string& text = "");
    int NumMask() const { return int(Mask.size()); }
    eng::Vec2 TutorialCanvasSize() const { return mCanvasSize; }

    // The canvas's size in its own units and its scale (pixels per unit).
    eng::Vec2 CanvasSize() const;
    float WorldScale() const;
    // The world position (pixels) of a point given in overlay units from the centre.
    eng::Vec2 OverlayToWorld(eng::Vec2 local) const;
    eng::Vec2 WorldToOverlay(eng::Vec2 world) const;

private:
    eng::RectTransform* Root() const;
};

}  // namespace modes
