/*
 * Animates interface objects in real time, so the effects keep moving while game time is paused.
 * Popups slide or grow into place when enabled, buttons grow while held, and a highlight sweeps
 * across an object at intervals; a last component scales an object once to its parent's height.
 * The animated effects keep a resting position or scale and return to it on disable, so an
 * interrupted animation leaves nothing behind for the next opening.
 */
#include "menus/InterfaceEffects.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace menus {

namespace {

eng::Vec2 XY(eng::Vec3 v) { return {v.x, v.y}; }
// Doesn't clamp t; the caller keeps it between 0 and 1.
eng::Vec3 Blend(eng::Vec3 a, eng::Vec3 b, float t) { return a + (b - a) * t; }

// A real-time value tween from 0 to 1 that ends with its object.
eng::TweenRef RealTimeProgress(eng::SceneObject& obj, float duration, eng::Ease ease, std::function<void(float)> set) {
    return eng::Tween::Value(0, 1, duration, std::move(set)).SetEase(ease).SetUpdate(true).SetLink(obj);
}

// Kept in a slot of the runtime and shared by all UIScaleToFit components, so each warning is
// logged once per runtime and not once per object.
struct FitWarnings {
    bool scaleWidth = false;
    bool keepHeight = false;
};

}  // namespace

// ---------------------------------------------------------------- EffectMovePopup

void EffectMovePopup::OnAwake() {
    // The resting place has to be read here, before OnEnable moves the object to startPos.
    if (auto* rt = eng::RectTransform::Of(Owner())) backupPos = {rt->AnchoredPosition().x, rt->AnchoredPosition().y, 0};
}

void EffectMovePopup::OnEnable() {
    auto* rt = eng::RectTransform::Of(Owner());
    if (!rt) return;
    // Ends any earlier slide first, or two tweens would write the same position.
    mTween.Kill();
    eng::Vec2 from = XY(startPos), to = XY(backupPos);
    // Placed at the start at once, so the popup isn't drawn at its resting place before the first
    // tween step.
    rt->SetAnchoredPosition(from);
    float duration = isChangeDuration ? durationChange : kDefaultDuration;
    eng::RectRef ref(rt);
    // The reference is checked on every step because the rectangle may be gone. Sliding from y 400
    // to y 0, t = 0.25 gives 400 + (0 - 400) * 0.25 = 300.
    mTween = RealTimeProgress(Owner(), duration, ease, [ref, from, to](float t) {
        if (auto* r = ref.Get()) r->SetAnchoredPosition(from + (to - from) * t);
    });
}

void EffectMovePopup::OnDisable() {
    // A popup closed mid-slide opens at its place next time.
    mTween.Kill();
    if (auto* rt = eng::RectTransform::Of(Owner())) rt->SetAnchoredPosition(XY(backupPos));
}

// ---------------------------------------------------------------- EffectScalePopup

void EffectScalePopup::OnEnable() {
    mTween.Kill();
    eng::Transform& t = GetTransform();
    // Despite its name, backupScale is the scale the popup starts from; endValue is the one it
    // rests at.
    t.SetLocalScale({backupScale, backupScale, 1});
    float from = backupScale, to = endValue;
    float duration = isChangeDuration ? changeDuration : kDefaultDuration;
    // A plain pointer suffices because the tween is linked to the object that owns this transform
    // and ends with it.
    eng::Transform* tr = &t;
    mTween = RealTimeProgress(Owner(), duration, ease, [tr, from, to](float k) {
        float s = from + (to - from) * k;
        tr->SetLocalScale({s, s, 1});
    });
}

void EffectScalePopup::OnDisable() {
    mTween.Kill();
    GetTransform().SetLocalScale({endValue, endValue, 1});
}

// ---------------------------------------------------------------- UIButtonScaleOnTouch

void UIButtonScaleOnTouch::OnAwake() {
    mButton = Owner().Get<eng::Button>();
    // The grow replaces the button's own squeeze.
    if (mButton) mButton->pressedScale = 1;
    // Read once at awake, while the object is at its designed scale; a later reading could catch
    // it half grown.
    mOriginScale = GetTransform().LocalScale();
    mScaleTo = {mOriginScale.x * ScaleRatio.x, mOriginScale.y * ScaleRatio.y, mOriginScale.z * ScaleRatio.z};
}

void UIButtonScaleOnTouch::OnEnable() {
    // Scale and progress are reset together, since OnFrame derives the one from the other.
    GetTransform().SetLocalScale(mOriginScale);
    mOnSelect = false;
    mScaleProgress = 0;
}

void UIButtonScaleOnTouch::OnDisable() { mOnSelect = false; }

// A disabled button, or an object with no button, doesn't grow. Release clears the flag without a
// check, so a button disabled while held still shrinks back.
void UIButtonScaleOnTouch::OnPointerDown(const eng::PointerEvent&) { mOnSelect = mButton && mButton->Interactable(); }
void UIButtonScaleOnTouch::OnPointerUp(const eng::PointerEvent&) { mOnSelect = false; }

void UIButtonScaleOnTouch::OnFrame() {
    // ScaleSpeed is the time in seconds for the full growth, so a larger value is slower. At 0.1
    // and a 0.02 second frame the step is 0.2, five frames in all. Zero or less jumps in one
    // frame.
    float step = ScaleSpeed > 0 ? eng::Time::UnscaledDelta() / ScaleSpeed : 1;
    float next = std::clamp(mScaleProgress + (mOnSelect ? step : -step), 0.0f, 1.0f);
    // Once fully grown or fully at rest, the scale is no longer written, which leaves it free for
    // other effects on the object.
    if (next == mScaleProgress && (next == 0 || next == 1)) return;
    mScaleProgress = next;
    GetTransform().SetLocalScale(Blend(mOriginScale, mScaleTo, mScaleProgress));
}

// ---------------------------------------------------------------- UIFlashFX

void UIFlashFX::OnAwake() { mOriginScale = GetTransform().LocalScale(); }

void UIFlashFX::OnEnable() {
    mSweeps = 0;
    // The child and its position are looked up until found, then kept. Reading the position again
    // after a sweep was cut short would take a point along the way as the start.
    if (!mFlashFX) {
        if (eng::Transform* child = GetTransform().Find("UIFlashFX")) {
            mFlashFX = child->Object().Get<eng::Image>();
            if (auto* rt = eng::RectTransform::Of(child->Object())) mFXInitPos = rt->AnchoredPosition();
        }
    }
    if (!mFlashFX) return;
    mRunning = true;
    StartRoutine(CRShine());
}

void UIFlashFX::OnDisable() {
    mRunning = false;
    // Tweens go first, otherwise one still running could overwrite the scale and transparency
    // restored below.
    KillTweens();
    GetTransform().SetLocalScale(mOriginScale);
    if (mFlashFX) mFlashFX->color.a = 0;
}

// Covers the targets a sweep animates: this object's scale, the image's fade, and the movement
// tied to the image's object. The cast passes the fadeable base, whose address can differ from the
// image's own.
void UIFlashFX::KillTweens() {
    eng::Tweens::Kill(&GetTransform());
    if (mFlashFX) {
        eng::Tweens::Kill(static_cast<eng::IFadeable*>(mFlashFX.Get()));
        eng::Tweens::Kill(&mFlashFX->Owner());
        eng::Tweens::Kill(&mFlashFX->GetTransform());
    }
}

eng::Routine UIFlashFX::CRShine() {
    // A negative DelayTime picks a random wait of up to a second, so objects shown together don't
    // all shine in step.
    double delay = DelayTime >= 0 ? DelayTime : eng::Runtime::Current().rng.Range(0.0f, 1.0f);
    co_await eng::WaitRealSeconds{delay};
    while (mFlashFX) {
        ++mSweeps;
        // When Interval is shorter than Duration the previous sweep is still running here, and has
        // to end before the new one starts.
        KillTweens();
        eng::Transform& self = GetTransform();
        self.SetLocalScale(mOriginScale);
        eng::Image* flash = mFlashFX.Get();
        flash->color = eng::Color(1, 1, 1, 0);
        // Two alternating loops of half the duration each: with Duration 1, the flash reaches 0.8
        // at half a second and is clear again at one.
        eng::Tween::Fade(*flash, 0.8f, Duration / 2).SetLoops(2, eng::LoopType::Yoyo).SetUpdate(true).SetEase(eng::Ease::Linear);
        if (auto* rt = eng::RectTransform::Of(flash->Owner())) {
            rt->SetAnchoredPosition(mFXInitPos);
            // The end is the start mirrored through the anchor: from (-150, 0) to (150, 0),
            // crossing the middle just as the flash is brightest.
            eng::Vec2 from = mFXInitPos, to = -mFXInitPos;
            eng::RectRef ref(rt);
            eng::Tween::Value(0, 1, Duration, [ref, from, to](float k) {
                if (auto* r = ref.Get()) r->SetAnchoredPosition(from + (to - from) * k);
            })
                .SetEase(eng::Ease::Linear)
                .SetUpdate(true)
                .SetLink(flash->Owner());
        }
        // Computed from the original scale, so repeated sweeps don't add up; depth is left as it
        // was.
        eng::Vec3 big = mOriginScale * ScaleSize;
        big.z = mOriginScale.z;
        eng::Tween::Scale(self, big, Duration / 2).SetEase(eng::Ease::OutCubic).SetLoops(2, eng::LoopType::Yoyo).SetUpdate(true);
        // Counted from the start of the sweep: Duration 1 and Interval 3 leave two seconds of
        // rest. The minimum keeps a zero interval from restarting the sweep without pause.
        co_await eng::WaitRealSeconds{std::max(0.05f, Interval)};
    }
}

// ---------------------------------------------------------------- UIScaleToFit

void UIScaleToFit::OnStart() { StartRoutine(CRFit()); }

eng::Routine UIScaleToFit::CRFit() {
    // Sizes are read a frame after the start, giving layouts time to set them.
    co_await eng::NextFrame{};
    auto* rt = eng::RectTransform::Of(Owner());
    auto* parent = rt && rt->Parent() ? eng::RectTransform::Of(rt->Parent()->Object()) : nullptr;
    auto& warned = eng::Runtime::Current().Slot<FitWarnings>();
    if (rt && parent) {
        if (ScaleMode == eRectOption::Height) {
            float own = rt->Size().y;
            if (own > 0) {
                eng::Vec3 s = rt->LocalScale();
                // Both axes take the same factor, which keeps the proportions: 200 high in a
                // parent of 300 gives 1.5. The check above avoids dividing by a zero height.
                float k = parent->Size().y / own;
                rt->SetLocalScale({s.x * k, s.y * k, s.z});
            }
        } else if (ScaleMode == eRectOption::Width && !warned.scaleWidth) {
            warned.scaleWidth = true;
            eng::Log::Warn("[UIScaleToFit] Fitting to the parent's width is not supported; \"{}\" keeps its size", Owner().Name());
        }
        // Must follow the scaling, because it divides the width by the final scale: 300 wide at
        // 1.5 becomes 200, which still shows as 300.
        if (KeepSize == eRectOption::Width) {
            float sx = rt->LocalScale().x;
            if (sx != 0) {
                eng::Vec2 size = rt->Size();
                rt->SetSize({size.x / sx, size.y});
            }
        } else if (KeepSize == eRectOption::Height && !warned.keepHeight) {
            warned.keepHeight = true;
            eng::Log::Warn("[UIScaleToFit] Keeping the height is not supported; \"{}\" keeps its size", Owner().Name());
        }
    }
    // Set even when there was no parent or nothing to fit, so it means the attempt is over.
    mFitted = true;
}

}  // namespace menus
