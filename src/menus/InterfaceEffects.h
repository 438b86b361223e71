#pragma once
// Small interface components of the screen templates: two popup entrance motions, the
// press-and-grow feedback of buttons, the repeating shine sweep of a highlighted element and the
// one-shot fit of an element to its parent. All of them run on real time, so they play the same
// while the game's time scale is 0 (a paused fight, an advert).
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenRef.h"
#include "engine/ui/EventSystem.h"
#include "framework/BaseUIComp.h"

namespace eng {
class Button;
class Image;
}  // namespace eng

namespace menus {

// Each time its object becomes active, jumps to startPos and slides back to where the template
// placed it, in 0.2 s (or durationChange when isChangeDuration), with `ease`.
class EffectMovePopup : public eng::Component {
public:
    eng::Vec3 backupPos{0, 0, 0};
    eng::Vec3 startPos{0, 0, 0};
    eng::Ease ease = eng::Ease::Linear;
    bool isChangeDuration = false;
    float durationChange = 0.2f;

    static constexpr float kDefaultDuration = 0.2f;

    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::TweenRef mTween;
};

// Each time its object becomes active, pops from a uniform backupScale to endValue in 0.2 s (or
// changeDuration when isChangeDuration), with `ease`.
class EffectScalePopup : public eng::Component {
public:
    float endValue = 1;
    eng::Ease ease = eng::Ease::Linear;
    bool isChangeDuration = false;
    float changeDuration = 0.2f;
    float backupScale = 0.01f;

    static constexpr float kDefaultDuration = 0.2f;

    void OnEnable() override;
    void OnDisable() override;

private:
    eng::TweenRef mTween;
};

// Grows its button to ScaleRatio of its size while it is held, and back on release, at
// ScaleSpeed seconds for the whole way. A button that is not interactable does not grow. It takes
// over the button's own press squeeze.
class UIButtonScaleOnTouch : public eng::Component,
                             public eng::IPointerDownHandler,
                             public eng::IPointerUpHandler,
                             public eng::IPointerEnterHandler,
                             public eng::IPointerExitHandler {
public:
    eng::Vec3 ScaleRatio{1.15f, 1.15f, 1};
    float ScaleSpeed = 0.08f;

    bool IsPressed() const { return mOnSelect; }
    float Progress() const { return mScaleProgress; }

    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;
    void OnPointerDown(const eng::PointerEvent&) override;
    void OnPointerUp(const eng::PointerEvent&) override;
    void OnPointerEnter(const eng::PointerEvent&) override {}
    void OnPointerExit(const eng::PointerEvent&) override {}

private:
    eng::Ref<eng::Button> mButton;
    bool mOnSelect = false;
    eng::Vec3 mOriginScale{1, 1, 1};
    eng::Vec3 mScaleTo{1, 1, 1};
    float mScaleProgress = 0;
};

// A light band that sweeps across its element every Interval seconds while the element swells a
// little. The band is the image of a direct child named "UIFlashFX" (or mFlashFX when set); it
// runs from that child's template position to the mirrored one. The first sweep starts after
// DelayTime seconds, or a random 0-1 s when DelayTime is negative. Nothing without a band.
class UIFlashFX : public eng::Component {
public:
    float Duration = 0.6f;
    float Interval = 2.0f;
    float ScaleSize = 1.1f;
    float DelayTime = -1;
    eng::Ref<eng::Image> mFlashFX;

    // Sweeps started since the object was last activated.
    int SweepCount() const { return mSweeps; }
    bool Running() const { return mRunning; }

    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine CRShine();
    void KillTweens();

    eng::Vec2 mFXInitPos{0, 0};
    eng::Vec3 mOriginScale{1, 1, 1};
    int mSweeps = 0;
    bool mRunning = false;
};

// One frame after it starts, scales its element so that its height fills the parent's (Height
// mode), and with KeepSize Width narrows its own width by the new scale so that its visible width
// stays. The other modes are not supported: they log once and keep the size.
class UIScaleToFit : public eng::Component {
public:
    enum class eRectOption { None = 0, Height = 1, Width = 2 };
    eRectOption ScaleMode = eRectOption::Height;
    eRectOption KeepSize = eRectOption::None;

    bool Fitted() const { return mFitted; }

    void OnStart() override;

private:
    eng::Routine CRFit();
    bool mFitted = false;
};

}  // namespace menus
