/*
 * Builds and drives the overlay that guides the player through a tutorial step: a dimmed
 * background with framed holes, touch blockers around the target, an animated hand, a speech
 * bubble, a progress line and a skip button. Create builds it all hidden. ShowTutorial then
 * records the canvas size and blocks the whole screen, and SetMask opens a touchable gap by
 * arranging the four blockers around a target. DoneTutorial closes the gap again and HideTutorial
 * clears the overlay. Targets arrive in world coordinates, while the blockers are laid out in the
 * overlay's own units around its centre.
 */
#include "modes/TutorialCanvas.h"

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DimMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "framework/GameTheme.h"
#include "modes/StoryMapArt.h"

namespace modes {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::Node;

// The hand's three motions, chosen by the animator integer "StateIndex".
void AddHandClips(eng::UIAnimator& a) {
    using Track = eng::UIAnimator::Track;
    eng::UIAnimator::Clip touch;
    touch.name = "Touch";
    touch.length = 0.9f;
    touch.loop = true;
    touch.whenParam = "StateIndex";
    touch.whenValue = int(eTutorialInputType::Touch);
    // The glove comes in, rests from 0.35 to 0.5 and returns to its first key, so the loop has no
    // jump. The ripple starts to grow as the glove arrives and has faded out by 0.9, which hides
    // its return to the small size.
    touch.tracks = {{"Glove", Track::Pos, {{0, {26, -46}, ""}, {0.35f, {8, -12}, ""}, {0.5f, {8, -12}, ""}, {0.9f, {26, -46}, ""}}},
                    {"Glove", Track::Scale, {{0, {1, 1}, ""}, {0.35f, {0.86f, 0.86f}, ""}, {0.5f, {0.86f, 0.86f}, ""}, {0.9f, {1, 1}, ""}}},
                    {"Ripple", Track::Scale, {{0, {0.2f, 0.2f}, ""}, {0.35f, {0.2f, 0.2f}, ""}, {0.9f, {1.3f, 1.3f}, ""}}},
                    {"Ripple", Track::Alpha, {{0, {0, 0}, ""}, {0.35f, {0.9f, 0}, ""}, {0.9f, {0, 0}, ""}}}};
    a.AddClip(touch);
    // Copying the touch clip keeps the looping and the "StateIndex" condition; name, length, value
    // and tracks must each be replaced.
    eng::UIAnimator::Clip drag = touch;
    drag.name = "Drag";
    drag.length = 1.6f;
    drag.whenValue = int(eTutorialInputType::Drag);
    // The glove sweeps 80 to either side and back. The ripple is held at zero alpha, since a drag
    // has no tap to show.
    drag.tracks = {{"Glove", Track::Pos, {{0, {-80, -20}, ""}, {0.8f, {80, -20}, ""}, {1.6f, {-80, -20}, ""}}},
                   {"Ripple", Track::Alpha, {{0, {0, 0}, ""}, {1.6f, {0, 0}, ""}}}};
    a.AddClip(drag);
    eng::UIAnimator::Clip hold = touch;
    hold.name = "Hold";
    hold.length = 1.4f;
    hold.whenValue = int(eTutorialInputType::Hold);
    // The glove stays down from 0.3 to 1.2 while the ripple slowly widens, which tells a hold from
    // a touch.
    hold.tracks = {{"Glove", Track::Pos, {{0, {26, -46}, ""}, {0.3f, {8, -12}, ""}, {1.2f, {8, -12}, ""}, {1.4f, {26, -46}, ""}}},
                   {"Ripple", Track::Scale, {{0, {0.3f, 0.3f}, ""}, {0.3f, {0.3f, 0.3f}, ""}, {1.2f, {1.2f, 1.2f}, ""}, {1.4f, {1.2f, 1.2f}, ""}}},
                   {"Ripple", Track::Alpha, {{0, {0, 0}, ""}, {0.3f, {0.9f, 0}, ""}, {1.2f, {0.5f, 0}, ""}, {1.4f, {0, 0}, ""}}}};
    a.AddClip(hold);
}

void SetActive(eng::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace

// The component sits on an overlay inside a canvas of its own. An empty onSkip is allowed and
// leaves the skip button without an action.
TutorialCanvas* TutorialCanvas::Create(std::function<void()> onSkip) {
    EnsureStoryArt();
    eng::Canvas* canvas = eng::Canvas::Create("TutorialCanvas", kSortOrder);
    Node root = Node::Wrap(canvas->Owner());
    // The centred pivot matters: OverlayToWorld and the blocker layout in SetMask both measure
    // from the overlay's middle.
    Node overlay = root.Child("Overlay").Stretch().Pivot({0.5f, 0.5f});
    auto* tc = overlay.Add<TutorialCanvas>();

    Node fade = overlay.Child("FadeBG").Stretch();
    auto* dim = fade.Add<eng::DimMask>();
    dim->color = Color(0, 0, 0, 0);
    dim->holePadding = 0;
    tc->FadeBG = dim;
    for (int i = 0; i < 2; ++i) {
        Node hole = overlay.Child("Mask" + std::to_string(i)).Anchors({0.5f, 0.5f}).Size({100, 100});
        auto* img = hole.AddImage("tutorial_frame", Color::White());
        img->type = eng::ImageType::Sliced;
        img->borderScale = 0.6f;
        img->raycastTarget = false;
        // The dimmer is given the frame's own rectangle as its hole, so moving a mask in SetMask
        // moves frame and hole together.
        dim->AddHole(hole.Rect());
        tc->Mask.push_back(img);
    }
    // Four blockers are needed to surround a target: right, left, below and above, in the order
    // SetMask fills them.
    for (int i = 0; i < 4; ++i) {
        Node blocker = overlay.Child("Ignore" + std::to_string(i)).Anchors({0.5f, 0.5f}).Size({1920, 1080});
        blocker.Add<eng::TouchBlocker>();
        tc->IgnoreImage.push_back(blocker.Rect());
    }
    for (int i = 0; i < 2; ++i) {
        // The holder sits on the point; the glove's fingertip touches it.
        Node hand = overlay.Child("Hand" + std::to_string(i)).Anchors({0.5f, 0.5f}).Size({10, 10});
        hand.Child("Ripple").Anchors({0.5f, 0.5f}).Size({150, 150}).Img("ring", Color(1, 1, 1, 0.9f));
        // The pivot lies near the glove's fingertip, so placing the holder on a point makes the
        // finger touch that point.
        Node glove = hand.Child("Glove").Anchors({0.5f, 0.5f}).Pivot({0.44f, 0.94f}).Size({112, 140});
        glove.Img("tutorial_hand");
        glove.Get<eng::Image>()->raycastTarget = false;
        if (auto* r = hand.Find("Ripple").Get<eng::Image>()) r->raycastTarget = false;
        AddHandClips(*hand.Add<eng::UIAnimator>());
        tc->HandHolder.push_back(hand.Object());
    }

    // The speech bubble hangs from its anchor point.
    Node mc = overlay.Child("MC").Anchors({0.5f, 0.5f}).Pivot({0.5f, 1}).Size({820, 200});
    Node box = mc.Child("Box").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -150}).Size({820, 200});
    auto* bubble = box.AddImage("tutorial_bubble");
    bubble->type = eng::ImageType::Sliced;
    bubble->raycastTarget = false;
    Node tag = box.Child("Tag").Anchors({0, 1}).Pivot({0, 0.5f}).Pos({36, -2}).Size({230, 54}).Panel("pill", framework::palette::Orange);
    tag.Child("Text").Stretch().Label("TUTORIAL", 30, Color::White());
    if (auto* t = tag.Find("Text").Get<eng::Text>()) t->bold = true;
    Node text = box.Child("Text").Stretch(40, 30, 40, 34);
    auto* t = text.AddText("", 34, Color::Hex(0x1a2350));
    t->bold = true;
    tc->TutorialText = t;
    tc->MC = mc.Rect();

    Node progress = overlay.Child("Progress").Anchors({0.5f, 0.5f}).Pos({0, 150}).Size({700, 80});
    auto* pt = progress.AddText("", 52, framework::palette::Gold);
    pt->bold = true;
    pt->outlineColor = Color::Hex(0x1a1030);
    pt->outlineWidth = 5;
    tc->TutorialProgressText = pt;

    Node skip = overlay.Child("SkipButton").Anchors({1, 1}).Pivot({1, 1}).Pos({-30, -190}).Size({200, 84});
    skip.ButtonLook("button_grey", "SKIP", 36);
    tc->SkipButton = skip.Get<eng::Button>();
    if (onSkip) tc->SkipButton->OnClick.Connect(std::move(onSkip));

    // At creation: nothing shows.
    tc->DisableAllMask();
    for (auto& h : tc->HandHolder) SetActive(h.Get(), false);
    for (auto& b : tc->IgnoreImage) SetActive(b ? &b->Object() : nullptr, false);
    fade.Active(false);
    mc.Active(false);
    progress.Active(false);
    skip.Active(false);
    return tc;
}

eng::RectTransform* TutorialCanvas::Root() const { return eng::RectTransform::Of(Owner()); }

// Falls back to 1920 x 1080 when the overlay has no rectangle.
Vec2 TutorialCanvas::CanvasSize() const {
    eng::RectTransform* rt = Root();
    return rt ? rt->Size() : Vec2{1920, 1080};
}

float TutorialCanvas::WorldScale() const {
    const eng::Canvas* canvas = Owner().GetInParent<eng::Canvas>();
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

// Scales overlay units to world units and adds the overlay's centre. At a scale of 0.5, the local
// point (100, 0) lies 50 world units right of the centre.
Vec2 TutorialCanvas::OverlayToWorld(Vec2 local) const {
    eng::RectTransform* rt = Root();
    const Vec2 centre = rt ? rt->WorldPosition() : Vec2{};
    return centre + local * WorldScale();
}

Vec2 TutorialCanvas::WorldToOverlay(Vec2 world) const {
    eng::RectTransform* rt = Root();
    return rt ? rt->WorldToLocal2(world) : world;
}

void TutorialCanvas::ShowTutorial() {
    // SetMask and DoneTutorial work with this stored size, so ShowTutorial has to run before them.
    mCanvasSize = CanvasSize();
    for (auto& b : IgnoreImage)
        if (eng::RectTransform* r = b.Get()) {
            r->SetAnchoredPosition({0, 0});
            // Each blocker covers the full canvas for now, so nothing beneath can be touched until
            // SetMask arranges them.
            r->SetSizeDelta(mCanvasSize);
            r->Object().SetActive(true);
        }
    if (auto* s = SkipButton.Get()) s->Owner().SetActive(true);
}

void TutorialCanvas::ShowFadeBG() {
    eng::DimMask* fade = FadeBG.Get();
    if (!fade) return;
    // Stops a fade-out still running from HideTutorial, which would otherwise work against the new
    // fade-in.
    eng::Tweens::Kill(fade);
    fade->Owner().SetActive(true);
    // The flag also tells HideTutorial's completion callback that the background is in use again.
    fade->raycastTarget = true;
    fade->color.a = 0;
    eng::Tween::Fade(*fade, kFadeAlpha, 0.5f).SetUpdate(true);
}

void TutorialCanvas::HideTutorial() {
    if (eng::DimMask* fade = FadeBG.Get()) {
        eng::Tweens::Kill(fade);
        fade->raycastTarget = false;
        eng::Ref<eng::DimMask> f(fade);
        eng::Tween::Fade(*fade, 0, 0.3f).SetUpdate(true).OnComplete([f] {
            // Switches the background off unless ShowFadeBG has claimed it again in the meantime;
            // the reference covers the case that it was destroyed during the fade.
            if (f && !f->raycastTarget) f->Owner().SetActive(false);
        });
    }
    if (eng::RectTransform* mc = MC.Get()) {
        eng::Tweens::Kill(mc);
        eng::RectRef m(mc);
        // A bubble that is already hidden needs no shrinking. The tween leaves the scale at 0.5,
        // which SetMessage resets when it shows the bubble again.
        if (mc->Object().ActiveSelf())
            eng::Tween::Scale(*mc, 0.5f, 0.2f).SetUpdate(true).OnComplete([m] {
                if (m) m->Object().SetActive(false);
            });
    }
    DisableAllMask();
    for (auto& b : IgnoreImage) SetActive(b ? &b->Object() : nullptr, false);
    for (auto& h : HandHolder) SetActive(h.Get(), false);
    HideSkipButton();
}

void TutorialCanvas::DoneTutorial(const std::string& content) {
    DisableAllMask();
    for (auto& h : HandHolder) SetActive(h.Get(), false);
    // One blocker stretched over the whole canvas is enough to close the gap that SetMask left.
    if (!IgnoreImage.empty())
        if (eng::RectTransform* r = IgnoreImage[0].Get()) {
            r->SetAnchoredPosition({0, 0});
            r->SetSizeDelta(mCanvasSize);
            r->Object().SetActive(true);
        }
    // Changes the words alone; whether the bubble is visible is left as it was.
    if (auto* t = TutorialText.Get()) t->SetText(content);
}

void TutorialCanvas::SetMessage(bool isShow, const std::string& message, Vec2 pos, bool zoomFX) {
    eng::RectTransform* mc = MC.Get();
    if (!mc) return;
    if (!isShow) {
        mc->Object().SetActive(false);
        return;
    }
    mc->Object().SetActive(true);
    mc->SetAsLastSibling();
    // A shrink begun by HideTutorial would hide the bubble when it finished, so it is stopped
    // before the bubble is shown again.
    eng::Tweens::Kill(mc);
    if (zoomFX) {
        const Vec2 size = mCanvasSize.x > 0 ? mCanvasSize : CanvasSize();
        // The position is a fraction of the canvas measured from its lower corner: (0.5, 0.5) on
        // 1920 x 1080 is (960, 540) before scaling. Without zoomFX the position is ignored and the
        // bubble stays where it was.
        mc->SetWorldPosition(Vec2{pos.x * size.x, pos.y * size.y} * WorldScale() + Root()->WorldRect().Min());
        mc->SetScale(0.5f);
        eng::Tween::Scale(*mc, 1.0f, 0.2f).SetEase(eng::Ease::OutBack).SetUpdate(true);
    } else {
        mc->SetScale(1);
    }
    if (auto* t = TutorialText.Get()) t->SetText(message);
}

void TutorialCanvas::SetMask(int maskIndex, Vec2 targetPos, Vec2 targetSize, bool zoomFX, Vec2 handPos,
                             eTutorialInputType inputType, float maskScale) {
    if (maskIndex < 0 || maskIndex >= NumMask()) return;
    eng::Image* mask = Mask[size_t(maskIndex)].Get();
    if (!mask) return;
    eng::RectTransform* rt = eng::RectTransform::Of(mask->Owner());
    mask->Owner().SetActive(true);
    rt->SetWorldPosition(targetPos);
    // The extra scale widens the frame and its hole, while the blockers below follow the plain
    // target size.
    rt->SetSizeDelta(targetSize * maskScale);
    if (zoomFX) {
        eng::Tweens::Kill(rt);
        rt->SetScale(1.5f);
        eng::Tween::Scale(*rt, 1.0f, 0.2f).SetUpdate(true);
    }
    // With None the blockers and hands stay as they are, so the target is shown but not opened for
    // touch.
    if (inputType != eTutorialInputType::None) {
        const Vec2 c = WorldToOverlay(targetPos);
        const float xMin = c.x - targetSize.x / 2, xMax = c.x + targetSize.x / 2;
        const float yMin = c.y - targetSize.y / 2, yMax = c.y + targetSize.y / 2;
        const float W = mCanvasSize.x, H = mCanvasSize.y;
        // Each blocker fills the space between one target edge and the canvas edge. For W = 1920
        // and a target spanning x from 150 to 250, the right one is centred at (250 + 960) / 2 =
        // 605 with width 960 - 250 = 710, so it covers 250 to 960. The pair above and below is as
        // wide as the target and closes the remaining strip.
        const Vec2 pos[4] = {{(xMax + W / 2) / 2, 0}, {(xMin - W / 2) / 2, 0}, {c.x, (yMin - H / 2) / 2}, {c.x, (yMax + H / 2) / 2}};
        const Vec2 size[4] = {{W / 2 - xMax, H}, {W / 2 + xMin, H}, {targetSize.x, H / 2 + yMin}, {targetSize.x, H / 2 - yMax}};
        for (size_t i = 0; i < 4 && i < IgnoreImage.size(); ++i)
            if (eng::RectTransform* b = IgnoreImage[i].Get()) {
                b->SetAnchoredPosition(pos[i]);
                // A target reaching past the canvas edge gives a negative size, which is cut to
                // zero: with xMax at 1000 the right blocker would be -40 wide.
                b->SetSizeDelta({std::max(0.0f, size[i].x), std::max(0.0f, size[i].y)});
                b->Object().SetActive(true);
            }
        if (size_t(maskIndex) < HandHolder.size())
            if (eng::SceneObject* hand = HandHolder[size_t(maskIndex)].Get()) {
                hand->SetActive(true);
                if (auto* hrt = eng::RectTransform::Of(*hand)) {
                    hrt->SetWorldPosition(handPos);
                    hrt->SetAsLastSibling();
                }
                if (auto* a = hand->Get<eng::UIAnimator>()) {
                    // Going through -1 makes the value change even when the same input type is
                    // asked for twice in a row.
                    a->SetInteger("StateIndex", -1);
                    a->SetInteger("StateIndex", int(inputType));
                }
            }
    }
    // The hand has just been moved to the front, so the bubble is raised again to stay readable
    // above it.
    if (eng::RectTransform* mc = MC.Get()) mc->SetAsLastSibling();
}

// Hides the frames alone; hands and blockers are reset by the callers that need it.
void TutorialCanvas::DisableAllMask() {
    for (auto& m : Mask)
        if (eng::Image* img = m.Get()) img->Owner().SetActive(false);
}

void TutorialCanvas::HideSkipButton() {
    if (auto* s = SkipButton.Get()) s->Owner().SetActive(false);
}

void TutorialCanvas::SetProgress(bool show, const std::string& text) {
    eng::Text* t = TutorialProgressText.Get();
    if (!t) return;
    t->Owner().SetActive(show);
    // Hiding leaves the old text in place, and the next show replaces it.
    if (show) t->SetText(text);
}

}  // namespace modes
