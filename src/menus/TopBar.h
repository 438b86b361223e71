#pragma once
// The currency bar of the menu screens: the gold and diamond balances, counted smoothly from the
// old to the new balance on every change, and the two buy buttons that open the gold and diamond
// store popups (not while the lucky wheel spins). The coin and diamond icons carry the tags
// "Coin" and "Diamond": the flying-coin effect aims its pieces at them.
//
// Rewards are credited the moment they are granted, but a reward that flies to the bar is held
// back on the bar until its first piece lands (HoldDisplay / ReleaseDisplay): the bar then counts
// up from the balance before the grant. The count runs on real time at
// GlobalInfo::speedAddCurrent of the way per second.
//
// FreeMoneyNotification is the badge that lights while a free gold or diamond gift is ready.
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "engine/ui/UIBuilder.h"
#include "framework/BaseUIComp.h"

namespace eng {
class Button;
class Image;
class Text;
}  // namespace eng

namespace menus {

class TopBar : public framework::BaseUIComp {
public:
    static constexpr const char* CoinTag = "Coin";
    static constexpr const char* DiamondTag = "Diamond";

    // Raised by the lucky wheel with true when a spin starts and false when the wheel stops.
    // Enabled bars take the state; a bar being enabled reads the last state raised.
    static eng::Signal<bool>& EventOnSpinning();
    static void RaiseSpinning(bool spinning);
    static bool IsWheelSpinning();

    // ---- the display hold of rewards on their way ----
    // `amount` of the balance is not shown yet: it is flying to the bar.
    static void HoldDisplay(bool gold, int32_t amount);
    // The held amount has arrived: bars count it up from what they show now.
    static void ReleaseDisplay(bool gold, int32_t amount);
    static int32_t HeldDisplay(bool gold);

    // ---- template references ----
    eng::Ref<eng::Text> SoftCurrencyText, HardCurrencyText;
    eng::Ref<eng::Button> BuySoftCurrencyButton, BuyHardCurrencyButton;

    float durationSmoothPlusSoftCurrency = 0;
    float durationSmoothPlusHardCurrency = 0;
    bool IsSpinning() const { return mIsSpinning; }

    // Builds a bar under `parent`, anchored to its top right corner.
    static TopBar* Build(const eng::ui::Node& parent, const std::string& name = "TopBar");

    void UpdateSoftCurrency();
    void UpdateHardCurrency();
    void OpenGoldPopup();
    void OpenDiamondPopup();
    // The balance the bar shows now (rounded), per currency.
    int32_t ShownSoft() const;
    int32_t ShownHard() const;

    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    float Target(bool gold) const;
    float Shown(bool gold) const;
    void Restart(bool gold, float from);
    void Refresh();

    float mFrom[2] = {0, 0};
    bool mIsSpinning = false;
    eng::Connection mConnections[4] = {0, 0, 0, 0};
    bool mConnected = false;
};

// Lights its own image while the profile's free gold gift (GoldNotice) or free diamond gift
// (DiamondNotice) is ready; checked once a second while enabled.
class FreeMoneyNotification : public eng::Component {
public:
    bool GoldNotice = true;
    bool DiamondNotice = true;
    eng::Ref<eng::Image> mIcon;

    static bool Ready(bool goldNotice, bool diamondNotice);

    void OnAwake() override;
    void OnEnable() override;

private:
    eng::Routine CRCheck();
};

}  // namespace menus
