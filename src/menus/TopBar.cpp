/*
 * Shows the gold and diamond balances in a bar with buy buttons, rolling each number towards its
 * new value. A currency change or a released hold calls Restart, which sets a start value and zero
 * progress; OnFrame advances the progress and Refresh writes the number Shown works out. Amounts
 * can be held back from the display with HoldDisplay and let in later with ReleaseDisplay, without
 * touching the balance. Holds and the wheel's spinning flag live in one state shared by the bars
 * of a runtime. A separate component checks once a second whether the free gift badge should show.
 */
#include "menus/TopBar.h"

#include <algorithm>
#include <cmath>

#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "framework/Utility.h"
#include "menus/InterfaceEffects.h"
#include "menus/PopupLook.h"

namespace menus {

namespace {

using eng::ui::Node;
namespace pal = framework::palette;

// Kept per runtime and not per bar, so the static calls work even when no bar exists, and a bar
// enabled later still finds the current holds and spinning flag.
struct BarState {
    eng::Signal<bool> spinning;
    bool lastSpinning = false;
    // Amounts kept out of the display: slot 0 for gold, slot 1 for diamonds, as Index gives them.
    int32_t held[2] = {0, 0};
    // Raised (gold?) just before a held amount is released.
    eng::Signal<bool> releasing;
};
BarState& State() { return eng::Runtime::Current().Slot<BarState>(); }

int Index(bool gold) { return gold ? 0 : 1; }

// Returns a reference so that callers can write through it. 0 means the number stands at its start
// value, and 1 or more means it has arrived.
float& Progress(TopBar& bar, bool gold) {
    return gold ? bar.durationSmoothPlusSoftCurrency : bar.durationSmoothPlusHardCurrency;
}

bool StoreExists(std::string_view id) {
    return eng::Assets::Exists(framework::CanvasManager::DefaultDataPath() + std::string(id));
}

// One currency: a dark pill, the icon overlapping its left end, the amount and the buy button.
Node CurrencyPill(const Node& bar, const char* name, eng::Vec2 pos, const char* icon, const char* tag, eng::Color amountColor) {
    Node pill = bar.Child(name).Anchors({1, 0.5f}).Pivot({1, 0.5f}).Pos(pos).Size({330, 76});
    pill.Panel("pill");
    Node ic = pill.Child("Icon").Anchors({0, 0.5f}).Pos({6, 2}).Size({104, 104});
    ic.Img(icon, eng::Color::White(), true);
    ic.Object()->SetTag(tag);
    // The icon is decoration and should not take touches.
    if (auto* img = ic.Get<eng::Image>()) img->raycastTarget = false;
    Node amount = pill.Child("Amount").Stretch(66, 4, 72, 4);
    eng::Text* t = BoldLabel(amount, "0", 44, amountColor, 3);
    t->wrap = false;
    Node buy = pill.Child("Buy").Anchors({1, 0.5f}).Pos({-36, 0}).Size({70, 70});
    buy.ButtonLook("button_green", "+", 52);
    buy.Add<UIButtonScaleOnTouch>();
    // The free-gift badge on the buy button.
    Node badge = buy.Child("Badge").Anchors({1, 1}).Pos({-6, -6}).Size({30, 30});
    badge.Img("circle", pal::Red);
    badge.Child("Mark").Stretch().Label("!", 24, pal::TextLight);
    auto* notice = badge.Add<FreeMoneyNotification>();
    // Compares the tag's text, so exactly one of the two notices is set and each badge follows its
    // own currency.
    notice->GoldNotice = std::string(tag) == TopBar::CoinTag;
    notice->DiamondNotice = !notice->GoldNotice;
    return pill;
}

}  // namespace

// ---------------------------------------------------------------- shared state

eng::Signal<bool>& TopBar::EventOnSpinning() { return State().spinning; }

void TopBar::RaiseSpinning(bool spinning) {
    // Stored before the signal goes out, so a listener that asks IsWheelSpinning already gets the
    // new value.
    State().lastSpinning = spinning;
    State().spinning.Emit(spinning);
}

bool TopBar::IsWheelSpinning() { return State().lastSpinning; }

void TopBar::HoldDisplay(bool gold, int32_t amount) {
    // Holds add up: 30 and then 20 keep 50 back. Zero and negative amounts are ignored.
    if (amount > 0) State().held[Index(gold)] += amount;
}

void TopBar::ReleaseDisplay(bool gold, int32_t amount) {
    BarState& s = State();
    int32_t& held = s.held[Index(gold)];
    // Limits the release to what is held: asking for 50 with 30 held releases 30, and a negative
    // amount releases nothing.
    amount = std::min(std::max(amount, 0), held);
    if (amount == 0) return;
    // Has to come before the subtraction, so that listeners still read the old number. With a
    // balance of 150 and 50 held, the bar restarts from 100 and then rolls to 150; the other way
    // round it would jump straight to 150.
    s.releasing.Emit(gold);
    held -= amount;
}

int32_t TopBar::HeldDisplay(bool gold) { return State().held[Index(gold)]; }

// ---------------------------------------------------------------- the bar

TopBar* TopBar::Build(const Node& parent, const std::string& name) {
    eng::ui::EnsureTheme();
    Node bar = parent.Child(name).Anchors({1, 1}).Pivot({1, 1}).Pos({-28, -22}).Size({760, 110});
    // The pills are 330 wide and placed by their right edges, so with gold at -400 a gap of 70
    // remains between them.
    Node gold = CurrencyPill(bar, "Gold", {-400, 0}, "coin", CoinTag, pal::Gold);
    Node gems = CurrencyPill(bar, "Diamond", {0, 0}, "diamond", DiamondTag, pal::Cyan);
    auto* top = bar.Add<TopBar>();
    top->SoftCurrencyText = gold.Find("Amount").Get<eng::Text>();
    top->HardCurrencyText = gems.Find("Amount").Get<eng::Text>();
    top->BuySoftCurrencyButton = gold.Find("Buy").Get<eng::Button>();
    top->BuyHardCurrencyButton = gems.Find("Buy").Get<eng::Button>();
    return top;
}

void TopBar::OnAwake() {
    if (BuySoftCurrencyButton) BuySoftCurrencyButton->OnClick.Connect([this] { OpenGoldPopup(); });
    if (BuyHardCurrencyButton) BuyHardCurrencyButton->OnClick.Connect([this] { OpenDiamondPopup(); });
}

void TopBar::OnEnable() {
    // Guards against connecting twice. The signals are shared, so OnDisable must undo each of
    // these four by hand.
    if (!mConnected) {
        mConnected = true;
        mConnections[0] = core::GameData::EventOnSoftCurrencyChanged().Connect([this] { UpdateSoftCurrency(); });
        mConnections[1] = core::GameData::EventOnHardCurrencyChanged().Connect([this] { UpdateHardCurrency(); });
        mConnections[2] = EventOnSpinning().Connect([this](bool on) { mIsSpinning = on; });
        // Starts from the number on screen, so a release during a roll carries on without a jump.
        mConnections[3] = State().releasing.Connect([this](bool gold) { Restart(gold, Shown(gold)); });
    }
    // A bar that was disabled missed the signal, so it reads the last known value.
    mIsSpinning = IsWheelSpinning();
    core::GameData& profile = core::GameData::I();
    core::GlobalInfo::backupSoftCurrency = float(profile.GetSoftCurrency());
    core::GlobalInfo::backupHardCurrency = float(profile.GetHardCurrency());
    // Start value equals target and progress is full, so a newly enabled bar shows its amounts at
    // once instead of rolling up to them.
    for (bool gold : {true, false}) {
        mFrom[Index(gold)] = Target(gold);
        Progress(*this, gold) = 1;
    }
    // Buy buttons only where their store exists.
    if (BuySoftCurrencyButton) BuySoftCurrencyButton->Owner().SetActive(StoreExists(core::GlobalInfo::UIPopupGoldIAP));
    if (BuyHardCurrencyButton) BuyHardCurrencyButton->Owner().SetActive(StoreExists(core::GlobalInfo::UIPopupDiamondIAP));
    Refresh();
}

void TopBar::OnDisable() {
    if (!mConnected) return;
    mConnected = false;
    core::GameData::EventOnSoftCurrencyChanged().Disconnect(mConnections[0]);
    core::GameData::EventOnHardCurrencyChanged().Disconnect(mConnections[1]);
    EventOnSpinning().Disconnect(mConnections[2]);
    State().releasing.Disconnect(mConnections[3]);
}

// Balance less the held amount, and never below zero: 150 with 50 held gives 100, while 30 with 50
// held gives 0.
float TopBar::Target(bool gold) const {
    core::GameData& profile = core::GameData::I();
    float balance = float(gold ? profile.GetSoftCurrency() : profile.GetHardCurrency());
    return std::max(0.0f, balance - float(HeldDisplay(gold)));
}

float TopBar::Shown(bool gold) const {
    // The progress can overshoot 1 on its last frame, so it is limited before use. From 100 to a
    // target of 150, a progress of 0.5 shows 125. The target is read afresh on each call, so a
    // change during a roll bends its course.
    float p = std::clamp(gold ? durationSmoothPlusSoftCurrency : durationSmoothPlusHardCurrency, 0.0f, 1.0f);
    float from = mFrom[Index(gold)];
    return from + (Target(gold) - from) * p;
}

int32_t TopBar::ShownSoft() const { return int32_t(std::lround(Shown(true))); }
int32_t TopBar::ShownHard() const { return int32_t(std::lround(Shown(false))); }

void TopBar::Restart(bool gold, float from) {
    mFrom[Index(gold)] = std::max(0.0f, from);
    Progress(*this, gold) = 0;
}

// The roll starts from the backup balance less what is held, and not from the number on screen.
void TopBar::UpdateSoftCurrency() { Restart(true, core::GlobalInfo::backupSoftCurrency - float(HeldDisplay(true))); }
void TopBar::UpdateHardCurrency() { Restart(false, core::GlobalInfo::backupHardCurrency - float(HeldDisplay(false))); }

void TopBar::OnFrame() {
    float speed = core::GlobalInfo::I()->speedAddCurrent;
    // Unscaled time keeps the numbers rolling while the game's time is slowed or stopped. A roll
    // lasts 1 / speed seconds whatever the amount, so a speed of 2 takes half a second.
    float dt = eng::Time::UnscaledDelta();
    for (bool gold : {true, false}) {
        float& p = Progress(*this, gold);
        if (p < 1) p += speed * dt;
    }
    Refresh();
}

void TopBar::Refresh() {
    if (SoftCurrencyText) SoftCurrencyText->SetText(std::to_string(ShownSoft()));
    if (HardCurrencyText) HardCurrencyText->SetText(std::to_string(ShownHard()));
}

void TopBar::OpenGoldPopup() {
    // No popup opens while the wheel spins or while leaving by the back button is switched off.
    if (mIsSpinning || !core::GlobalInfo::isActiveBackButton) return;
    framework::CanvasManager::Push(core::GlobalInfo::UIPopupGoldIAP);
    PlayMenuSound(core::MenuSoundIndex::CLICK);
}

void TopBar::OpenDiamondPopup() {
    if (mIsSpinning || !core::GlobalInfo::isActiveBackButton) return;
    framework::CanvasManager::Push(core::GlobalInfo::UIPopupDiamondIAP);
    PlayMenuSound(core::MenuSoundIndex::CLICK);
}

// ---------------------------------------------------------------- the free-money badge

bool FreeMoneyNotification::Ready(bool goldNotice, bool diamondNotice) {
    core::GameData& profile = core::GameData::I();
    framework::DateTime now = framework::Utility::GetCurrentTime();
    // A gift is due from the very second of its time on. A currency whose notice is off does not
    // count, so with both off the result is false.
    bool gold = goldNotice && profile.NextFreeGoldTime() <= now;
    bool diamond = diamondNotice && profile.NextFreeDiamondTime() <= now;
    return gold || diamond;
}

void FreeMoneyNotification::OnAwake() {
    // An icon that has already been set is kept.
    if (!mIcon) mIcon = Owner().Get<eng::Image>();
}

void FreeMoneyNotification::OnEnable() { StartRoutine(CRCheck()); }

eng::Routine FreeMoneyNotification::CRCheck() {
    for (;;) {
        bool ready = Ready(GoldNotice, DiamondNotice);
        // Only the picture and the child marks are switched. The badge object itself stays active
        // because it carries this routine.
        if (mIcon) mIcon->SetEnabled(ready);
        // The mark on the badge follows its picture.
        for (eng::Transform* c : GetTransform().Children()) c->Object().SetActive(ready);
        // The test runs before the wait, so the badge can lag behind a gift falling due by about a
        // second.
        co_await eng::WaitRealSeconds{1.0};
    }
}

}  // namespace menus
