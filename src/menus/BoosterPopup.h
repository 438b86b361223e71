#pragma once
// The booster popup ("Popup/BoosterPopup"): before a fight the player switches on boosters for
// it, one row each for POWER, HP and KI. A row's button uses one owned booster, or, with none
// owned, plays a video that gives three and uses one at once ("Free Boost"). Next closes the
// popup and opens the pre-battle screen; Back (and the back key) only closes it. The counts and
// the per-fight states belong to the profile.
#include <array>
#include <string>

#include "core/Enums.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Image;
class Text;
class UIAnimator;
}  // namespace eng

namespace menus {

class BoosterPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/BoosterPopup";
    static constexpr const char* PreBattleIdentifier = "PreBattle";
    static constexpr int kRows = 3;
    static constexpr int32_t kVideoBoosters = 3;

    std::array<eng::Ref<eng::Text>, kRows> RemainText;
    std::array<eng::Ref<eng::Text>, kRows> ButtonText;
    std::array<eng::Ref<eng::Button>, kRows> UseButton;
    eng::Ref<eng::Button> BackButton, NextButton;
    std::array<eng::Ref<eng::UIAnimator>, kRows> ImageButton;
    std::array<eng::Ref<eng::Image>, kRows> ImageADS;

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    void HandleSafeChoice() override;
    void UpdateUI(bool refresh = true);
    void UseBooster(core::BoosterType type);
    void ShowAds(core::BoosterType type);

protected:
    void OnAwake() override;

private:
    eng::Routine CRUse(core::BoosterType type);
};

}  // namespace menus
