#include "menus/MenusSetup.h"

#include "menus/Casino10XSpinPopup.h"
#include "menus/CasinoMenu.h"
#include "menus/DailyGiftPopup.h"
#include "menus/DailyTaskPopup.h"
#include "menus/EffectMoneyJumps.h"
#include "menus/MainMenu.h"
#include "menus/MessagePopup.h"
#include "menus/RewardPopup.h"

namespace menus {

void RegisterMenus() {
    MainMenu::RegisterTemplate();
    MessagePopup::RegisterTemplate();
    RewardPopup::RegisterTemplate();
    RewardGiftPopup::RegisterTemplate();
    CasinoMenu::RegisterTemplate();
    Casino10XSpinPopup::RegisterTemplate();
    DailyGiftPopup::RegisterTemplate();
    DailyTaskPopup::RegisterTemplate();
}

void CreateBootInterface() { EffectMoneyJumps::Create(); }

}  // namespace menus
