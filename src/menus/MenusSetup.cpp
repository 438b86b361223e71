/*
 * Registers the templates of the menu screens and popups, and joins the menus to the modes code
 * through two callbacks. RegisterMenus only hands those callbacks over; their bodies read the
 * casino table or set the main menu's visit count later, when the modes side calls them.
 * CreateBootInterface stands apart: it makes a live effect layer instead of registering a
 * template.
 */
#include "menus/MenusSetup.h"

#include "menus/BoosterPopup.h"
#include "menus/AdsOfferPopups.h"
#include "menus/Casino10XSpinPopup.h"
#include "menus/CasinoMenu.h"
#include "menus/CharacterUpgradeMenu.h"
#include "menus/DailyGiftPopup.h"
#include "menus/DailyTaskPopup.h"
#include "menus/EffectMoneyJumps.h"
#include "menus/FighterPopups.h"
#include "menus/MainMenu.h"
#include "menus/IAPStore.h"
#include "menus/MessagePopup.h"
#include "menus/PackPopups.h"
#include "menus/RewardPopup.h"
#include "menus/SettingPopup.h"
#include "menus/ShopMenu.h"
#include "modes/ChooseFighterMenu.h"
#include "modes/StoryModeMenu.h"

namespace menus {

void RegisterMenus() {
    MainMenu::RegisterTemplate();
    MessagePopup::RegisterTemplate();
    RewardPopup::RegisterTemplate();
    RewardGiftPopup::RegisterTemplate();
    ShopMenu::RegisterTemplate();
    BuyFighterPopup::RegisterTemplate();
    SuggestCharacterPopup::RegisterTemplate();
    FighterMessagePopup::RegisterTemplate();
    BoosterPopup::RegisterTemplate();
    AdsDiamondPopup::RegisterTemplate();
    AdsGiftPopup::RegisterTemplate();
    AdsMessagePopup::RegisterTemplate();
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
        // The table is built anew on each call, so it follows what sCharacterFreeRandom() gives at
        // that moment, and amount() is evaluated per slot then, not at registration. The slots
        // keep their order, and only type, amount and chance are passed on, so the modes code
        // needs no knowledge of the casino's own slot type.
        std::vector<modes::FreeRandomReward> table;
        for (const CasinoMenu::CasinoRewardConfig& slot : CasinoMenu::sCharacterFreeRandom())
            table.push_back({slot.type, slot.amount(), slot.chance});
        return table;
    });
    // After the story map's pack offer the main menu's own offer comes two visits later.
    modes::StoryModeMenu::SetOnPackOffered([] { MainMenu::SetVisitCount(1); });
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
