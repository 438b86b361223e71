#include "menus/MenusSetup.h"

#include "menus/EffectMoneyJumps.h"
#include "menus/MainMenu.h"
#include "menus/IAPStore.h"
#include "menus/MessagePopup.h"
#include "menus/PackPopups.h"
#include "menus/RewardPopup.h"

namespace menus {

void RegisterMenus() {
    MainMenu::RegisterTemplate();
    MessagePopup::RegisterTemplate();
    RewardPopup::RegisterTemplate();
    RewardGiftPopup::RegisterTemplate();
    StoreSheetPopup::RegisterTemplate();
    IAPPackPopup::RegisterTemplates();
    DiscountPackPopup::RegisterTemplate();
    FirstPurchasePopup::RegisterTemplate();
    SpecialPackPopup::RegisterTemplate();
    IAPStoreMenu::RegisterTemplate();
    MiniIAPPopup::RegisterTemplates();
}

void CreateBootInterface() { EffectMoneyJumps::Create(); }

}  // namespace menus
