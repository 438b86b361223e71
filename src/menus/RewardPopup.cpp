/*
 * Builds the node trees of the two reward popups and runs them from opening to closing. Init reads
 * the parameters, ShowReward fills and switches on the picture for the type, and a currency amount
 * is held back from the top bar until it is released or handed to the coin flight. The gift popup
 * reuses this, but grants the reward itself and hides the filled picture behind a box animation
 * until Reveal. Init clears what an earlier opening left behind, and mClosing lets one closing
 * through per opening, whether the button, the timer or the back key asks first.
 */
#include "menus/RewardPopup.h"

#include <fmt/format.h>

#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "menus/EffectMoneyJumps.h"
#include "menus/InterfaceEffects.h"
#include "menus/MenuArt.h"
#include "menus/PopupLook.h"
#include "menus/TopBar.h"

namespace menus {

namespace {

using core::RewardType;
using eng::ui::Node;
namespace pal = framework::palette;

constexpr eng::Vec2 kPanelSize{980, 780};
constexpr eng::Vec2 kLidHome{0, 118};
// Indexed by int(RewardType), so the order must follow the enum. These are also node names:
// BuildReward finds each picture by its entry here to fill RewardTypeObject and RewardAmount.
const char* const kTypeNames[RewardPopup::kTypeCount] = {"Gold", "Diamond", "Character", "Custom", "HP", "Damage", "Ki"};

bool IsCurrency(RewardType t) { return t == RewardType::GOLD || t == RewardType::DIAMOND; }

// Accepts the type as a RewardType or as a plain int. The pointer form of any_cast gives null on a
// different type instead of throwing, so an int falls through to the second read. A missing or
// empty value becomes -1, which ShowReward sends to its default case.
RewardType TypeAt(const framework::UIParams& p) {
    if (p.empty() || !p[0].has_value()) return RewardType(-1);
    if (const RewardType* t = std::any_cast<RewardType>(&p[0])) return *t;
    return RewardType(framework::UIParam<int>(p, 0, -1));
}

const char* TitleOf(RewardType t) {
    switch (t) {
        case RewardType::CHARACTER: return "NEW FIGHTER!";
        case RewardType::HPBOOST:
        case RewardType::DMGBOOST:
        case RewardType::KIBOOST: return "BOOSTER";
        default: return "REWARD";
    }
}

// A reward picture with its amount underneath.
Node Visual(const Node& area, int type, const char* sprite, eng::Vec2 iconSize, const char* caption) {
    Node v = area.Child(kTypeNames[type]).Stretch();
    Node icon = v.Child("Icon").Pos({0, 62}).Size(iconSize);
    icon.Img(sprite, eng::Color::White(), true);
    if (auto* img = icon.Get<eng::Image>()) img->raycastTarget = false;
    // With a caption the amount starts at 40 instead of 0, to make room for the caption along the
    // bottom edge.
    Node amount = v.Child("Amount").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, caption && *caption ? 40.0f : 0.0f}).Size({0, 100});
    BoldLabel(amount, "", 80, type == int(RewardType::DIAMOND) ? pal::Cyan : pal::Gold, 5)->wrap = false;
    if (caption && *caption) {
        Node c = v.Child("Caption").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, -6}).Size({0, 56});
        BoldLabel(c, caption, 40, pal::TextLight, 3);
    }
    v.Active(false);
    return v;
}

// Pass gift as true only when popup really is a RewardGiftPopup, because the static_cast below is
// unchecked. RewardArea, Rays, Box and Lid are looked up by name later, in OnEnable and CROpenBox,
// so a rename here must be repeated there.
void BuildReward(Node root, RewardPopup* popup, bool gift) {
    popup->_UILayer = framework::eUILayer::Popup;
    Node panel = PopupPanel(root, kPanelSize);
    TitleRibbon(panel, "REWARD", 600);

    Node area = panel.Child("RewardArea").Stretch(40, 190, 40, 100);
    // A slow turning sunburst behind the reward.
    Node rays = area.Child("Rays").Pos({0, 70}).Size({760, 760});
    rays.Img("rays", eng::Color(1, 0.86f, 0.45f, 0.55f));
    if (auto* img = rays.Get<eng::Image>()) img->raycastTarget = false;

    Node gold = Visual(area, int(RewardType::GOLD), "reward_gold_0", {400, 400}, "");
    Node gems = Visual(area, int(RewardType::DIAMOND), "reward_diamond_0", {400, 400}, "");
    popup->GoldBigIcon = gold.Find("Icon").Get<eng::Image>();
    popup->DiamondBigIcon = gems.Find("Icon").Get<eng::Image>();

    // A fighter reward has no button: it takes the button's room too.
    Node fighter = area.Child(kTypeNames[int(RewardType::CHARACTER)]).Stretch(0, -150, 0, 0);
    Node portrait = fighter.Child("Portrait").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 100}).Size({290, 440});
    popup->CharacterIcon = portrait.Add<fighter::FighterPortrait>();
    Node name = fighter.Child("Name").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 10}).Size({0, 80});
    popup->CharacterName = BoldLabel(name, "", 60, pal::Gold, 4);
    fighter.Active(false);

    area.Child(kTypeNames[int(RewardType::CUSTOM)]).Stretch().Active(false);
    Visual(area, int(RewardType::HPBOOST), "booster_hp", {280, 280}, "HP BOOST");
    Visual(area, int(RewardType::DMGBOOST), "booster_dmg", {280, 280}, "DAMAGE BOOST");
    Visual(area, int(RewardType::KIBOOST), "booster_ki", {280, 280}, "KI BOOST");

    // Collects the pictures by type index. The Character and Custom nodes have no Amount child, so
    // their RewardAmount slots stay empty and must be tested before use.
    for (int i = 0; i < RewardPopup::kTypeCount; ++i) {
        Node v = area.Find(kTypeNames[i]);
        popup->RewardTypeObject[size_t(i)] = v.Object();
        if (Node amount = v.Find("Amount")) popup->RewardAmount[size_t(i)] = amount.Get<eng::Text>();
    }

    Node close = PopupButton(panel, "CloseButton", "button_orange", "COLLECT", {0, -kPanelSize.y / 2 + 104}, {380, 120});
    AddShine(close);
    popup->CloseButton = close.Get<eng::Button>();
    // Pop is virtual, so the same click runs Close(true) on the plain popup and the gift's own Pop
    // on a gift.
    close.OnClick([popup] { popup->Pop(); });

    if (gift) {
        auto* g = static_cast<RewardGiftPopup*>(popup);
        g->RewardArea = area.Object();
        Node box = panel.Child("GiftBox").Stretch(40, 150, 40, 100);
        Node glow = box.Child("Glow").Pos({0, 20}).Size({620, 620});
        glow.Img("glow", eng::Color(1, 0.75f, 0.95f, 0.7f));
        Node body = box.Child("Box").Pos({0, -20}).Size({380, 380});
        body.Img("gift_box", eng::Color::White(), true);
        Node lid = body.Child("Lid").Pos(kLidHome).Size({380, 238});
        lid.Img("gift_lid", eng::Color::White(), true);
        for (const Node& n : {glow, body, lid})
            if (auto* img = n.Get<eng::Image>()) img->raycastTarget = false;
        g->GiftBox = box.Object();
        // The revealed reward pops in.
        auto* pop = area.Add<EffectScalePopup>();
        pop->ease = eng::Ease::OutBack;
        pop->isChangeDuration = true;
        pop->changeDuration = 0.3f;
        pop->backupScale = 0.3f;
        box.Active(false);
    }
}

}  // namespace

// ---------------------------------------------------------------- tiers

int RewardPopup::GoldIconTier(int32_t n) { return n <= 50 ? 0 : n <= 100 ? 1 : n <= 250 ? 2 : 3; }
int RewardPopup::DiamondIconTier(int32_t n) { return n <= 20 ? 0 : n <= 40 ? 1 : n <= 60 ? 2 : 3; }
// The result must name an existing sprite: 75 gold gives "reward_gold_1".
std::string RewardPopup::GoldIconName(int32_t n) { return "reward_gold_" + std::to_string(GoldIconTier(n)); }
std::string RewardPopup::DiamondIconName(int32_t n) { return "reward_diamond_" + std::to_string(DiamondIconTier(n)); }

// ---------------------------------------------------------------- the reward popup

void RewardPopup::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) { BuildReward(root, root.Add<RewardPopup>(), false); });
}

void RewardPopup::Init(const framework::UIParams& p) {
    BaseUIMenu::Init(p);
    mAutoClose.Reset();
    // Runs before the new type and amount are read, so an amount still held from the last opening
    // is given back to the currency it was held for.
    ReleaseHeld();
    mClosing = false;
    mRefused = false;
    for (auto& obj : RewardTypeObject)
        if (obj) obj->SetActive(false);
    if (auto* title = Node::Wrap(Owner()).Find("Panel/TitleBar/Title").Get<eng::Text>()) title->SetText("REWARD");
    if (p.size() < 3) {
        eng::Log::Error("[RewardPopup] Not enough params");
        // Tells RewardGiftPopup::Init to stop before it grants anything. The callback is cleared
        // too, so one left from an earlier opening can't run.
        mRefused = true;
        mCallback = nullptr;
        framework::CanvasManager::PopSelf(this);
        return;
    }
    mRewardType = TypeAt(p);
    mAmount = framework::UIParam<int>(p, 1);
    mCallback = framework::UIParam<std::function<void()>>(p, 2);
    mReason = framework::UIParam<std::string>(p, 3);
    ShowReward();
}

// Fills the picture first and switches it on at the end. The cases that return early leave every
// picture hidden.
bool RewardPopup::ShowReward() {
    const int type = int(mRewardType);
    if (CloseButton) CloseButton->Owner().SetActive(mRewardType != RewardType::CHARACTER);
    switch (mRewardType) {
        case RewardType::GOLD:
        case RewardType::DIAMOND: {
            const bool gold = mRewardType == RewardType::GOLD;
            EnsureMenuArt();
            if (eng::Image* icon = (gold ? GoldBigIcon : DiamondBigIcon).Get())
                icon->SetSprite(gold ? GoldIconName(mAmount) : DiamondIconName(mAmount));
            if (eng::Text* label = RewardAmount[size_t(type)].Get())
                label->SetText(fmt::format("{}{}", mAmount, gold ? core::GlobalInfo::IconCoin4 : core::GlobalInfo::IconGem5));
            if (!mDeferHold) HoldForDisplay();
            break;
        }
        case RewardType::CHARACTER: {
            ShowFighter(CharacterIcon.Get(), CharacterName.Get(), mAmount);
            // The gift answers false here and starts the timer in Reveal. Its box plays for about
            // 1.3 s, so a 2 s timer started now would leave the fighter only about 0.7 s on
            // screen.
            if (ClosesFighterOnOpen()) mAutoClose = StartRoutine(CRAutoClose());
            break;
        }
        case RewardType::CUSTOM:
            eng::Log::Error("Not support reward");
            mRefused = true;
            // The callback is already stored, so Close still runs it and the caller can carry on
            // after a refusal.
            Close(false);
            return false;
        case RewardType::HPBOOST:
        case RewardType::DMGBOOST:
        case RewardType::KIBOOST:
            if (RewardAmount[size_t(type)]) RewardAmount[size_t(type)]->SetText(fmt::format("x{}", mAmount));
            break;
        default:
            eng::Log::Error("[RewardPopup] Reward type {} has no picture", type);
            // Returns before the lines below, which keeps a type such as -1 from indexing the
            // arrays. The popup stays open with the default title and its button.
            return true;
    }
    if (auto* title = Node::Wrap(Owner()).Find("Panel/TitleBar/Title").Get<eng::Text>()) title->SetText(TitleOf(mRewardType));
    if (RewardTypeObject[size_t(type)]) RewardTypeObject[size_t(type)]->SetActive(true);
    return true;
}

// Holds at most once until released, so each HoldDisplay is matched by one release of the same
// currency and amount. Boosters, fighters and amounts of zero or less are never held.
void RewardPopup::HoldForDisplay() {
    if (!IsCurrency(mRewardType) || mAmount <= 0 || mHeld > 0) return;
    mHeld = mAmount;
    mHeldGold = mRewardType == RewardType::GOLD;
    TopBar::HoldDisplay(mHeldGold, mHeld);
}

// Can be called repeatedly: mHeld drops to 0 after the first release, so closing followed by
// OnDisable doesn't release the amount twice.
void RewardPopup::ReleaseHeld() {
    if (mHeld <= 0) return;
    TopBar::ReleaseDisplay(mHeldGold, mHeld);
    mHeld = 0;
}

eng::Routine RewardPopup::CRAutoClose() {
    co_await eng::WaitRealSeconds{kFighterCloseSeconds};
    if (CloseButton) CloseButton->Press();
    else Pop();
}

void RewardPopup::Pop() { Close(true); }

void RewardPopup::Close(bool flyCoins) {
    if (mClosing) return;
    mClosing = true;
    StopRoutine(mAutoClose);
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    // Read before BaseUIMenu::Pop, while the picture is still active. A popup that showed no
    // currency picture starts no coin flight.
    const bool goldShown = RewardTypeObject[0] && RewardTypeObject[0]->ActiveInHierarchy();
    const bool diamondShown = !goldShown && RewardTypeObject[1] && RewardTypeObject[1]->ActiveInHierarchy();
    if (flyCoins && (goldShown || diamondShown)) {
        // The coin layer takes over the held amount and lets the bar count it when it lands.
        int32_t held = mHeld;
        // Cleared before the event so that the ReleaseHeld calls below and in OnDisable find
        // nothing. With 75 gold held and no handler, the 75 is released right here; with a
        // handler, that duty passes to it.
        mHeld = 0;
        const bool handled = EffectMoneyJumps::HasHandler();
        core::GameData::EventOnMoneyJumpsUpdated().Emit(goldShown, mAmount, mReason);
        if (!handled && held > 0) TopBar::ReleaseDisplay(goldShown, held);
    }
    ReleaseHeld();
    // Moved to a local so it runs once and needs no member after the pop. It runs last, so an
    // action that opens another popup finds this one already popped.
    std::function<void()> done = std::move(mCallback);
    mCallback = nullptr;
    BaseUIMenu::Pop();
    if (done) done();
}

void RewardPopup::HandleSafeChoice() {
    if (!core::GlobalInfo::isActiveBackButton) return;
    if (CloseButton) CloseButton->Press();
    else Pop();
}

void RewardPopup::OnEnable() {
    BaseUIMenu::OnEnable();
    if (eng::Transform* rays = GetTransform().Find("Panel")) {
        if (eng::Transform* area = rays->Find("RewardArea"))
            if (eng::Transform* r = area->Find("Rays")) {
                // Ends the endless turn of an earlier opening before starting a new one, so two
                // tweens never drive the same angle. One turn takes 14 s.
                eng::Tweens::Kill(r);
                r->SetLocalEulerZ(0);
                eng::Tween::RotateZ(*r, -360, 14).SetEase(eng::Ease::Linear).SetLoops(-1).SetUpdate(true);
            }
    }
}

void RewardPopup::OnDisable() {
    BaseUIMenu::OnDisable();
    // Closed from outside (the screen stack), the held amount shows at once.
    ReleaseHeld();
}

// ---------------------------------------------------------------- the gift popup

void RewardGiftPopup::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) { BuildReward(root, root.Add<RewardGiftPopup>(), true); });
}

void RewardGiftPopup::Init(const framework::UIParams& p) {
    mGranted = false;
    mOpened = false;
    // Set only around the base Init, which would otherwise hold the amount before Grant has
    // credited it.
    mDeferHold = true;
    RewardPopup::Init(p);
    mDeferHold = false;
    if (mRefused) return;
    Grant();
    // The base Init has already filled the picture, title and button. These lines cover that up
    // until Reveal, without clearing it.
    if (CloseButton) CloseButton->Owner().SetActive(false);
    if (GiftBox) GiftBox->SetActive(true);
    if (RewardArea) RewardArea->SetActive(false);
    if (auto* title = Node::Wrap(Owner()).Find("Panel/TitleBar/Title").Get<eng::Text>()) title->SetText("MYSTERY GIFT");
    StartRoutine(CROpenBox());
}

void RewardGiftPopup::Grant() {
    if (mGranted) return;
    mGranted = true;
    // Granted at once (credited, unlocked); the box only shows it.
    core::GameData::I().ClaimReward(mRewardType, mAmount, GrantReason, GrantReason, false, {});
    HoldForDisplay();
}

// Each wait is slightly longer than the tween it follows: 0.35 s of drop in 0.4 s, then 0.6 s of
// shaking in 0.65 s. If the box or lid node is missing, the reward is revealed at once.
eng::Routine RewardGiftPopup::CROpenBox() {
    Node box = Node::Wrap(GiftBox.Get());
    eng::Transform* body = box ? &box.Find("Box").Object()->GetTransform() : nullptr;
    Node lid = box.Find("Box/Lid");
    Node glow = box.Find("Glow");
    if (!body || !lid) {
        Reveal();
        co_return;
    }
    eng::Tweens::Kill(body);
    body->SetLocalEulerZ(0);
    // An earlier opening leaves the lid moved, tilted and faded, so all three are put back first.
    lid.Pos(kLidHome).Rotate(0);
    if (auto* img = lid.Get<eng::Image>()) img->color.a = 1;
    // The box drops in, shakes, and throws its lid off in a flash.
    body->SetLocalScale({0.4f, 0.4f, 1});
    eng::Tween::Scale(*body, 1.0f, 0.35f).SetEase(eng::Ease::OutBack).SetUpdate(true);
    if (glow) {
        glow.Scale(0.6f);
        eng::Tween::Scale(glow.Object()->GetTransform(), 1.15f, 1.1f).SetEase(eng::Ease::InQuad).SetUpdate(true);
    }
    co_await eng::WaitRealSeconds{0.4};
    eng::Tween::ShakeRotation(*body, 0.6f, 9, 16, 40, false).SetUpdate(true);
    co_await eng::WaitRealSeconds{0.65};
    eng::RectRef lidRect(lid.Rect());
    eng::SceneObject* lidObj = lid.Object();
    // k runs from 0 to 1 after easing. At k = 0.5 the lid is at (45, 278), tilted by -17.5 degrees
    // and half transparent. SetLink ties the tween to the lid, which the raw lidObj pointer relies
    // on.
    eng::Tween::Value(0, 1, 0.45f, [lidRect, lidObj](float k) {
        if (auto* r = lidRect.Get()) {
            r->SetAnchoredPosition(kLidHome + eng::Vec2{90 * k, 320 * k});
            r->SetLocalEulerZ(-35 * k);
        }
        if (auto* img = lidObj->Get<eng::Image>()) img->color.a = 1 - k;
    })
        .SetEase(eng::Ease::OutQuad)
        .SetUpdate(true)
        .SetLink(*lidObj);
    if (auto* rt = eng::RectTransform::Of(*box.Find("Box").Object()))
        SparkBurst(GetTransform(), rt->WorldPosition() + eng::Vec2{0, 60}, 28, pal::Gold, 300);
    // Shorter than the lid's 0.45 s flight, so the box is hidden while the lid is still fading, at
    // roughly k = 0.8.
    co_await eng::WaitRealSeconds{0.25};
    Reveal();
}

void RewardGiftPopup::Reveal() {
    if (mOpened) return;
    mOpened = true;
    if (GiftBox) GiftBox->SetActive(false);
    if (RewardArea) RewardArea->SetActive(true);
    if (CloseButton) CloseButton->Owner().SetActive(true);
    if (auto* title = Node::Wrap(Owner()).Find("Panel/TitleBar/Title").Get<eng::Text>()) title->SetText(TitleOf(mRewardType));
    // The top bar counts the gift up now.
    ReleaseHeld();
    // Counts from the reveal, so the fighter gets the full time on screen.
    if (mRewardType == RewardType::CHARACTER) mAutoClose = StartRoutine(CRAutoClose());
}

// Replaces Close(true) and raises no coin event; the held amount just goes back to the bar.
// StopAllRoutines also ends a box animation that is still playing, so Reveal can't run on a closed
// popup.
void RewardGiftPopup::Pop() {
    if (mClosing) return;
    mClosing = true;
    StopAllRoutines();
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    ReleaseHeld();
    std::function<void()> done = std::move(mCallback);
    mCallback = nullptr;
    BaseUIMenu::Pop();
    if (done) done();
}

void RewardGiftPopup::OnDisable() { RewardPopup::OnDisable(); }

}  // namespace menus
