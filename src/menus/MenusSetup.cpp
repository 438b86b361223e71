#include "menus/MenusSetup.h"

#include "menus/Casino10XSpinPopup.h"
#include "menus/CasinoMenu.h"
#include "menus/CharacterUpgradeMenu.h"
#include "menus/DailyGiftPopup.h"
#include "menus/DailyTaskPopup.h"
#include "menus/EffectMoneyJumps.h"
#include "menus/MainMenu.h"
#include "menus/IAPStore.h"
#include "menus/MessagePopup.h"
#include "menus/PackPopups.h"
#include "menus/RewardPopup.h"
#include "menus/SettingPopup.h"
#include "modes/ChooseFighterMenu.h"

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
    SettingPopup::RegisterTemplate();
    RatePopup::RegisterTemplate();
    PolicyPopup::RegisterTemplate();
    CharacterUpgradeMenu::RegisterTemplate();
    // The fighter choice screen's random gift draws from the wheel's free random table.
    modes::ChooseFighterMenu::SetFreeRandomSource([] {
        std::vector<modes::FreeRandomReward> table;
        for (const CasinoMenu::CasinoRewardConfig& slot : CasinoMenu::sCharacterFreeRandom())
            table.push_back({slot.type, slot.amount(), slot.chance});
        return table;
    });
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
