#pragma once
// The ten-spin results ("Popup/Casino10XSpinPopup"): the ten prizes just paid, popping in one
// after another. Parameters: [0] the wheel screen (eng::Ref<CasinoMenu>), [1] the ten prizes in
// draw order (std::vector<core::CasinoPrize>). No closes it; Yes closes it and presses the
// wheel's ten-spin button again (another ten-spin for 60 diamonds, with all its checks); the back
// key presses No.
#include <vector>

#include "core/GameData.h"
#include "engine/core/Ref.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
}

namespace menus {

class CasinoMenu;
class CasinoRewardItem;

class Casino10XSpinPopup : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "Popup/Casino10XSpinPopup";
    static constexpr float kPopSeconds = 0.3f;

    eng::Ref<eng::Button> ButtonNo, ButtonYes;
    std::vector<eng::Ref<CasinoRewardItem>> RewardObject;
    eng::Ref<CasinoMenu> mParentMenu;

    const std::vector<core::CasinoPrize>& Prizes() const { return mPrizes; }

    static void RegisterTemplate();

    void Init(const framework::UIParams& params) override;
    void HandleSafeChoice() override;
    void OnAwake() override;

private:
    std::vector<core::CasinoPrize> mPrizes;
};

}  // namespace menus
