// The templates of the popups that pause and close a fight: the pause popup and its controls help,
// the continue popup, the win screen and the story result screen. Laid out on the 1920 x 1080
// reference the canvas scales; each sits over the battle behind a dark veil.
#include <string>
#include <vector>

#include "battle/LosePopup.h"
#include "battle/PausePopup.h"
#include "battle/WinPopup.h"
#include "battle/WinStoryPopup.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/FighterPortrait.h"
#include "framework/GameTheme.h"

namespace battle {

namespace {

using eng::ui::Node;
namespace pal = framework::palette;

// Restyles the text already on a node: bold, a dark blue outline, 4 wide unless the caller says
// otherwise. A node without a Text is left as it is, so the label must be set before this is
// called.
void Outline(const Node& n, float width = 4) {
    if (auto* t = n.Get<eng::Text>()) {
        t->bold = true;
        t->outlineColor = eng::Color::Hex(0x0b0f24);
        t->outlineWidth = width;
    }
}

// The veil over the fight, a framed panel and its title ribbon; returns the panel.
Node PopupFrame(const Node& root, const std::string& title, eng::Vec2 size, const char* ribbon = "header") {
    // The veil, glow and panel are added to the root as siblings, in that order. The popup's own
    // content then goes into the returned panel and not into the root.
    root.Child("Veil").Stretch().Img("white", eng::Color{0.02f, 0.03f, 0.09f, 0.74f});
    // The glow is larger than the panel so that it shows around the edges: a 980 x 760 panel gets
    // a 1470 x 1216 glow. It is decoration, so the next line takes it out of raycasts.
    root.Child("Glow").Anchors({0.5f, 0.5f}).Size({size.x * 1.5f, size.y * 1.6f}).Img("glow", eng::Color{0.3f, 0.45f, 1, 0.22f});
    if (auto* g = root.Find("Glow").Get<eng::Image>()) g->raycastTarget = false;
    Node panel = root.Child("Panel").Anchors({0.5f, 0.5f}).Size(size).Panel("panel");
    // Negative insets let the rim reach 6 units past the panel on each side. Like the glow, it
    // must not catch presses.
    panel.Child("Rim").Stretch(-6, -6, -6, -6).Panel("panel_light", eng::Color{1, 1, 1, 0.18f});
    if (auto* r = panel.Find("Rim").Get<eng::Image>()) r->raycastTarget = false;
    // The ribbon keeps 80 units free of the panel's width and stops growing at 760. A 900 wide
    // panel gives min(820, 760) = 760, and a panel has to be narrower than 840 before the ribbon
    // shrinks. The f suffix matters, because std::min needs both arguments to be of one type.
    Node ribbonNode = panel.Child("Ribbon").Anchors({0.5f, 1}).Size({std::min(size.x - 80, 760.f), 112}).Pos({0, 8}).Panel(ribbon);
    ribbonNode.Child("Title").Stretch().Label(title, 62, pal::TextLight);
    Outline(ribbonNode.Find("Title"), 5);
    return panel;
}

// Sets no anchors itself. It returns the node so that the caller can chain Anchors, and
// Active(false) for a button that starts hidden.
Node Button(const Node& parent, const char* name, const char* sprite, const std::string& caption, eng::Vec2 pos,
            eng::Vec2 size, float font = 46) {
    Node b = parent.Child(name).Pos(pos).Size(size).ButtonLook(sprite, caption, font);
    return b;
}

// A label column and a control on one row of the settings.
Node SettingRow(const Node& panel, const char* name, const char* caption, float y) {
    // The row hangs from the top edge of the panel, so y is negative and marks the row's centre.
    // The pause popup steps by 110 (-170, -280, -390), which leaves 14 units between rows 96 high.
    Node row = panel.Child(name).Anchors({0.5f, 1}).Pivot({0.5f, 0.5f}).Pos({0, y}).Size({820, 96});
    row.Child("Label").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({10, 0}).Size({280, 80})
        .Label(caption, 44, pal::TextLight, eng::TextAlign::MiddleLeft);
    Outline(row.Find("Label"), 3);
    return row;
}

// The slider has the same child name in each row, so it is told apart by its row, as in
// Sound/Slider and Music/Slider.
eng::Slider* VolumeSlider(const Node& row) {
    eng::Slider* s = eng::ui::MakeSlider(row, "Slider", {140, 0}, {500, 44});
    return s;
}

// A fighter portrait slot on a tinted card.
Node AvatarSlot(const Node& panel, const char* name, eng::Vec2 pos, bool mirror) {
    // Builds the card with its shine, portrait and K.O. badge. Anchors are left to the caller,
    // which chains them on the returned card.
    Node card = panel.Child(name).Pos(pos).Size({300, 380}).Img("panel_light", eng::Color::Hex(0x34449A));
    // Sliced drawing keeps the borders of the sprite unstretched when it is sized to 300 x 380.
    if (auto* img = card.Get<eng::Image>()) img->type = eng::ImageType::Sliced;
    card.Child("Shine").Anchors({0.5f, 0.15f}).Size({360, 200}).Img("glow", eng::Color{1, 1, 1, 0.18f});
    auto* portrait = card.Child("Portrait").Stretch(12, 12, 12, 12).Add<fighter::FighterPortrait>();
    portrait->mirror = mirror;
    card.Child("Dead").Anchors({0.5f, 0.5f}).Size({200, 90}).Rotate(-12).Panel("pill", pal::Red)
        .Child("Text").Stretch().Label("K.O.", 52, pal::TextLight);
    Outline(card.Find("Dead/Text"));
    // The badge is fully built but starts hidden, so a fresh slot shows a fighter still standing.
    card.Find("Dead").Active(false);
    return card;
}

void PauseTemplate(Node root) {
    // The popup component goes on the root itself, and its layer is set before any of the content
    // is built. The other templates here start the same way.
    root.Add<PausePopup>()->_UILayer = framework::eUILayer::Popup;
    Node panel = PopupFrame(root, "PAUSED", {980, 760}, "button_blue");
    Node sound = SettingRow(panel, "Sound", "SOUND", -170);
    VolumeSlider(sound);
    Node music = SettingRow(panel, "Music", "MUSIC", -280);
    VolumeSlider(music);
    Node vib = SettingRow(panel, "Vibration", "VIBRATION", -390);
    Node sw = vib.Child("Switch").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({450, 0}).Size({220, 80}).Panel("pill", pal::Navy);
    // The whole pill is the button for vibration. The slider inside it is for display.
    sw.Add<eng::Button>();
    eng::Slider* show = eng::ui::MakeSlider(sw, "Slider", {-40, 0}, {100, 36});
    // With interaction off, the slider cannot be dragged, so its position does not change apart
    // from the pill's button.
    show->interactable = false;
    sw.Child("Status").Anchors({1, 0.5f}).Pivot({1, 0.5f}).Pos({-18, 0}).Size({90, 60}).Label("ON", 38, pal::Gold);
    Outline(sw.Find("Status"), 3);
    // The three buttons share one line at y -270 with centres 300 apart. Resume is made larger and
    // brighter than the other two.
    Button(panel, "Help", "button_blue", "HELP", {-300, -270}, {250, 110}).Anchors({0.5f, 0.5f});
    Button(panel, "Exit", "button_grey", "QUIT", {0, -270}, {250, 110}).Anchors({0.5f, 0.5f});
    Button(panel, "Resume", "button_orange", "RESUME", {300, -270}, {300, 120}, 50).Anchors({0.5f, 0.5f});
}

// One on-screen button of the help picture, with its keys.
void HelpKey(const Node& pad, const char* caption, const char* keys, eng::Vec2 pos, eng::Color c) {
    // The caption serves as both the child's name and its visible text, so captions must be unique
    // within the pad. ControlTemplate later finds the buttons by these names.
    Node b = pad.Child(caption).Pos(pos).Size({128, 128}).Img("round_button", c);
    // Captions of more than five characters get the smaller font to fit the 128 wide button: BLOCK
    // has five and stays at 32, while CHARGE has six and drops to 24.
    b.Child("Name").Stretch().Label(caption, caption[0] && std::string(caption).size() > 5 ? 24 : 32, pal::TextLight);
    Outline(b.Find("Name"), 3);
    // Anchored to the button's bottom edge with its pivot at its own top, so the key names hang 4
    // units below the circle.
    b.Child("Keys").Anchors({0.5f, 0}).Pivot({0.5f, 1}).Pos({0, -4}).Size({220, 40}).Label(keys, 26, pal::TextDim);
}

void ControlTemplate(Node root) {
    root.Add<ControlPopup>()->_UILayer = framework::eUILayer::Popup;
    Node panel = PopupFrame(root, "CONTROLS", {1500, 860}, "button_blue");
    // The pad is 120 units narrower than the panel. The stick, the keys and the tip are all placed
    // relative to it, so moving the pad moves the whole picture.
    Node pad = panel.Child("Pad").Anchors({0.5f, 0.5f}).Pos({0, 30}).Size({1380, 560}).Panel("panel_light", eng::Color{0.16f, 0.2f, 0.45f, 0.9f});
    // The stick on the left.
    Node stick = pad.Child("Stick").Anchors({0, 0.5f}).Pos({260, -10}).Size({280, 280}).Img("joystick_base", eng::Color{1, 1, 1, 0.85f});
    stick.Child("Knob").Anchors({0.5f, 0.5f}).Size({120, 120}).Img("joystick_knob");
    pad.Child("StickText").Anchors({0, 0.5f}).Pos({260, -200}).Size({420, 90})
        .Label("MOVE / JUMP / GUARD\narrows or W A S D  -  left stick", 28, pal::TextDim);
    // The buttons on the right, as in the fight.
    HelpKey(pad, "ATK", "J  /  A", {360, -110}, pal::Orange);
    HelpKey(pad, "BLOCK", "K  /  B", {190, -150}, eng::Color::Hex(0x3a6fd8));
    HelpKey(pad, "KI", "L  /  X", {450, 60}, pal::Cyan);
    HelpKey(pad, "CHARGE", "Space  /  RT", {270, 40}, pal::Gold);
    HelpKey(pad, "TELEPORT", "U  /  Y", {90, 20}, eng::Color::Hex(0x9b3fc9));
    HelpKey(pad, "ULTIMATE", "I  /  RB", {560, 190}, pal::Red);
    // HelpKey leaves the anchors unset, so they are centred here in one pass. A new key has to be
    // added to this list too, with exactly the same caption.
    for (const char* n : {"ATK", "BLOCK", "KI", "CHARGE", "TELEPORT", "ULTIMATE"}) pad.Find(n).Anchors({0.5f, 0.5f});
    pad.Child("Tip").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({-200, -24}).Size({760, 110})
        .Label("Hit ATK in rhythm for a four-blow combo.\nHold CHARGE to fill your energy, then unleash your ULTIMATE!", 30,
               pal::TextLight);
    Button(panel, "Back", "button_orange", "GOT IT", {0, 90}, {320, 110}).Anchors({0.5f, 0});
}

void LoseTemplate(Node root) {
    root.Add<LosePopup>()->_UILayer = framework::eUILayer::Popup;
    Node panel = PopupFrame(root, "DEFEATED", {900, 760}, "button_grey");
    panel.Child("Hint").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -130}).Size({780, 70})
        .Label("Get back up and finish the fight!", 40, pal::TextDim);
    // The countdown gauge doubles as the second continue button.
    Node gauge = panel.Child("Gauge").Anchors({0.5f, 0.5f}).Pos({0, 50}).Size({300, 300}).Img("ring", eng::Color{1, 1, 1, 0.15f});
    gauge.Add<eng::Button>();
    // The gold ring fills the same rectangle as the faint one behind it, so the two line up as the
    // fill changes.
    Node fill = gauge.Child("Fill").Stretch();
    eng::Image* img = fill.AddImage("ring", pal::Gold);
    img->type = eng::ImageType::Filled;
    // A radial fill uncovers the ring by angle, which is what lets it act as a countdown. The fill
    // amount is not set here.
    img->fillMethod = eng::FillMethod::Radial360;
    // The fill covers the whole gauge, so it is kept out of raycasts and presses go to the gauge's
    // own button.
    img->raycastTarget = false;
    // The caption is a starting text in two lines, the question and the seconds.
    gauge.Child("Caption").Stretch(20, 20, 20, 20).Label("CONTINUE ?\n5s", 44, pal::TextLight);
    Outline(gauge.Find("Caption"));
    Button(panel, "FastForward", "button_blue", ">>", {250, 50}, {110, 110}, 44).Anchors({0.5f, 0.5f});
    Node cont = Button(panel, "Continue", "button_green", "CONTINUE", {0, -170}, {420, 120}, 48).Anchors({0.5f, 0.5f});
    cont.Child("Video").Anchors({0, 0.5f}).Pos({50, 0}).Size({58, 44}).Img("round_button", pal::Red);
    Button(panel, "GiveUp", "button_grey", "GIVE UP", {0, -300}, {300, 96}, 40).Anchors({0.5f, 0.5f});
}

// The reward picture of each type, stacked in one place.
void RewardPictures(const Node& reward) {
    // All four pictures are built active around the same centre, and nothing in this function
    // hides any of them. Gold and Diamond carry their own Amount label, which starts empty.
    // Fighter and Custom have none.
    Node gold = reward.Child("Gold").Anchors({0.5f, 0.5f}).Pos({0, 30}).Size({220, 220});
    gold.Child("Glow").Anchors({0.5f, 0.5f}).Size({360, 360}).Img("glow", eng::Color{1, 0.8f, 0.2f, 0.45f});
    gold.Child("Icon").Stretch().Img("coin", eng::Color::White(), true);
    gold.Child("Amount").Anchors({0.5f, 0}).Pivot({0.5f, 1}).Pos({0, -4}).Size({300, 70}).Label("", 56, pal::Gold);
    Outline(gold.Find("Amount"));
    Node dia = reward.Child("Diamond").Anchors({0.5f, 0.5f}).Pos({0, 30}).Size({220, 220});
    dia.Child("Glow").Anchors({0.5f, 0.5f}).Size({360, 360}).Img("glow", eng::Color{0.3f, 0.9f, 1, 0.45f});
    dia.Child("Icon").Stretch().Img("diamond", eng::Color::White(), true);
    dia.Child("Amount").Anchors({0.5f, 0}).Pivot({0.5f, 1}).Pos({0, -4}).Size({300, 70}).Label("", 56, pal::Cyan);
    Outline(dia.Find("Amount"));
    Node fighterPic = reward.Child("Fighter").Anchors({0.5f, 0.5f}).Pos({0, 20}).Size({260, 320});
    fighterPic.Child("Glow").Anchors({0.5f, 0.5f}).Size({420, 420}).Img("glow", eng::Color{1, 1, 1, 0.35f});
    fighterPic.Child("Portrait").Stretch().Add<fighter::FighterPortrait>();
    Node custom = reward.Child("Custom").Anchors({0.5f, 0.5f}).Pos({0, 30}).Size({200, 200});
    custom.Child("Icon").Stretch().Img("star", eng::Color::White(), true);
    // Custom has no glow, so it is absent from this list. The paths are relative to the reward
    // node, and the glows are larger than their pictures, so they would otherwise catch presses
    // outside them.
    for (const char* n : {"Gold/Glow", "Diamond/Glow", "Fighter/Glow"})
        if (auto* g = reward.Find(n).Get<eng::Image>()) g->raycastTarget = false;
}

// The doubling button: a video mark, the doubled amount and the x2 badge.
void AdsButton(const Node& panel, eng::Vec2 pos) {
    // The look gets an empty caption because the Amount child below carries the text. The wide
    // first inset of that label keeps it clear of the video mark.
    Node ads = panel.Child("Ads").Anchors({0.5f, 0}).Pos(pos).Size({440, 130}).ButtonLook("button_green", "", 48);
    ads.Child("Video").Anchors({0, 0.5f}).Pos({56, 0}).Size({64, 48}).Img("round_button", pal::Red);
    ads.Child("Amount").Stretch(100, 0, 20, 0).Label("", 50, pal::TextLight);
    Outline(ads.Find("Amount"));
    Node x2 = ads.Child("X2").Anchors({1, 1}).Pos({-10, -6}).Size({110, 70}).Rotate(12).Panel("pill", pal::Red);
    x2.Child("Text").Stretch().Label("x2", 44, pal::TextLight);
    Outline(x2.Find("Text"));
}

void WinTemplate(Node root) {
    root.Add<WinPopup>()->_UILayer = framework::eUILayer::Popup;
    Node panel = PopupFrame(root, "VICTORY", {1000, 820});
    // This title is a direct child of the panel. The ribbon's VICTORY text is a different node, at
    // Ribbon/Title.
    panel.Child("Title").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -120}).Size({800, 70}).Label("X2 REWARDS", 48, pal::Gold);
    Outline(panel.Find("Title"));
    Node reward = panel.Child("Reward").Anchors({0.5f, 0.5f}).Pos({0, 60}).Size({700, 340});
    RewardPictures(reward);
    panel.Child("Content").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 300}).Size({860, 60}).Label("", 36, pal::TextDim);
    AdsButton(panel, {-200, 150});
    Button(panel, "Take", "button_orange", "GET", {250, 150}, {300, 120}, 50).Anchors({0.5f, 0});
    // Leaving without the reward is not offered; the take appears after its countdown.
    Button(panel, "Skip", "button_grey", "SKIP", {0, 40}, {200, 70}, 32).Anchors({0.5f, 0}).Active(false);
}

void WinStoryTemplate(Node root) {
    root.Add<WinStoryPopup>()->_UILayer = framework::eUILayer::Popup;
    Node panel = PopupFrame(root, "MISSION COMPLETE", {1400, 900});
    // Three stars, the middle one raised.
    Node stars = panel.Child("Stars").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -118}).Size({560, 170});
    // The three arrays are read by the same index: star 0 is at (-170, -20) with size 130, and
    // star 1 at (0, 10) with size 160.
    const float sx[3] = {-170, 0, 170}, sy[3] = {-20, 10, -20}, ss[3] = {130, 160, 130};
    for (int i = 0; i < 3; ++i)
        stars.Child("Star" + std::to_string(i)).Anchors({0.5f, 0.5f}).Pos({sx[i], sy[i]}).Size({ss[i], ss[i]})
            .Img("star", eng::Color::Hex(0xffd34d), true);
    // The two cards face each other: the left portrait is drawn as it is and the right one is
    // mirrored.
    AvatarSlot(panel, "Avatar0", {-500, 20}, false).Anchors({0.5f, 0.5f});
    AvatarSlot(panel, "Avatar1", {500, 20}, true).Anchors({0.5f, 0.5f});
    panel.Child("Caption").Anchors({0.5f, 0.5f}).Pos({0, 110}).Size({300, 60}).Label("REWARD", 40, pal::TextDim);
    Node reward = panel.Child("Reward").Anchors({0.5f, 0.5f}).Pos({0, -60}).Size({520, 300});
    RewardPictures(reward);
    // This Amount and the Name below belong to the reward node itself, apart from Gold/Amount and
    // Diamond/Amount inside the pictures.
    reward.Child("Amount").Anchors({0.5f, 0}).Pivot({0.5f, 1}).Pos({0, 60}).Size({400, 70}).Label("", 60, pal::Gold);
    Outline(reward.Find("Amount"));
    reward.Child("Name").Anchors({0.5f, 0}).Pivot({0.5f, 1}).Pos({0, 40}).Size({500, 60}).Label("", 42, pal::TextLight);
    Outline(reward.Find("Name"));
    AdsButton(panel, {-240, 120});
    Button(panel, "Claim", "button_orange", "GET", {240, 120}, {320, 124}, 50).Anchors({0.5f, 0});
    // Exit takes the same spot as Claim and starts inactive, so the two do not cover each other
    // when the screen is built.
    Button(panel, "Exit", "button_grey", "NO, THANKS", {240, 120}, {320, 110}, 38).Anchors({0.5f, 0}).Active(false);
    // The take buttons pulse to draw the eye.
    auto* anim = panel.Find("Claim").Add<eng::UIAnimator>();
    eng::UIAnimator::Clip pulse;
    pulse.name = "AnimButtonScale";
    pulse.length = 1.2f;
    pulse.loop = true;
    eng::UIAnimator::Track t;
    t.prop = eng::UIAnimator::Track::Scale;
    // The scale goes from 1 to 1.08 at 0.6 s and back to 1 at 1.2 s. The last key matches the
    // first and falls on the clip's length, so the loop repeats without a jump.
    t.keys = {{0, {1, 1}, ""}, {0.6f, {1.08f, 1.08f}, ""}, {1.2f, {1, 1}, ""}};
    // The track is copied into the list here, so its property and keys must be filled in before
    // this line.
    pulse.tracks = {t};
    anim->AddClip(pulse);
    // Unscaled time keeps the pulse independent of the game's time scale, so slowing or stopping
    // the fight does not affect it.
    anim->unscaledTime = true;
}

}  // namespace

// The builders above are private to this source, and these methods hand them out by registering
// each one under its popup's Identifier. A new popup needs both a builder and such a method.
void PausePopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, PauseTemplate); }
void ControlPopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, ControlTemplate); }
void LosePopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, LoseTemplate); }
void WinPopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, WinTemplate); }
void WinStoryPopup::RegisterTemplate() { eng::ui::RegisterScreen(Identifier, WinStoryTemplate); }

}  // namespace battle
