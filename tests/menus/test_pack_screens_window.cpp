// The pack screens in a window: each opens and reads, a purchase goes through the store's sheet,
// and a screenshot of each is kept (KICLASH_SHOT_DIR, else the build's "screenshots" folder).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "PackWorld.h"
#include "TestPaths.h"
#include "engine/platform/Window.h"
#include "engine/ui/Button.h"
#include "framework/CanvasManager.h"
#include "menus/IAPStore.h"
#include "menus/MainMenu.h"
#include "menus/PackPopups.h"

using framework::CanvasManager;

namespace {

// An empty variable counts as unset and falls back to the build folder. Missing parent folders are
// created too, and a folder that already exists is fine, so the returned path can be written to
// straight away.
std::string ShotDir() {
    const char* keep = std::getenv("KICLASH_SHOT_DIR");
    std::string dir = keep && *keep ? keep : std::string(testing_support::BinaryDir()) + "/screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace

TEST(PackScreensWindow, EveryPackScreenOpensAndAPurchaseGoesThroughTheSheet) {
    if (!testing_support::HasDisplay()) GTEST_SKIP() << "no display";
    // Asks for a real window at the default size. The display check before it avoids trying
    // without one, and the check after it catches a world that still came up headless.
    menus_test::PackWorld world(true);
    if (world.Headless()) GTEST_SKIP() << "no display";
    const std::string dir = ShotDir();
    // Saves what the window shows at that moment, so callers run frames first. A failed save names
    // the picture and lets the test go on.
    auto shot = [&](const std::string& name) {
        EXPECT_TRUE(world.engine->GetWindow()->SaveScreenshot(dir + "/packs_" + name + ".png")) << name;
    };
    world.Profile().AddSoftCurrency(1250, "test");
    world.Profile().AddHardCurrency(85, "test");
    // The starter pack's offer runs for another five hours.
    world.Profile().SetSpecialOfferTime(framework::Utility::GetCurrentTime() + 5 * 3600 * 1000LL + 189000);
    // The menu stays underneath as the background of every screen below. The offer set just before
    // has 5 h 3 min 9 s left, so the starter pack popup opens with its countdown running.
    ASSERT_NE(CanvasManager::Push(menus::MainMenu::Identifier), nullptr);
    world.Frames(10);

    // Opens a screen, gives it 12 frames to settle and pictures it. It stays open, so the caller
    // has to close it before the next one, or they would stack up.
    auto open = [&](const std::string& name, const std::string& id, framework::UIParams params) {
        ASSERT_NE(CanvasManager::Push(id, std::move(params)), nullptr) << name;
        world.Frames(12);
        shot(name);
    };
    // The second parameter is optional: the older layout below opens with the pack's name alone.
    open("pack_popup", menus::IAPPackPopup::Identifier, {std::string("starterpack"), std::string("MainMenu")});
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    open("pack_popup_old", menus::IAPPackPopup::OldIdentifier, {std::string("godpack")});
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    open("discount", menus::DiscountPackPopup::Identifier, {std::string("removeads2"), std::string("removeads")});
    CanvasManager::GetCurrentMenu()->Pop();
    open("first_purchase", menus::FirstPurchasePopup::Identifier, {});
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    open("special", menus::SpecialPackPopup::Identifier, {menus::SpecialPackPopup::eSpecialPackType::x2Gold});
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    open("gold", menus::MiniIAPPopup::GoldIdentifier, {});
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    open("diamond", menus::MiniIAPPopup::DiamondIdentifier, {});
    CanvasManager::GetCurrentMenu()->HandleSafeChoice();
    // Left open on purpose, as the purchase below starts from one of its cards.
    open("store", menus::IAPStoreMenu::Identifier, {});

    // A purchase shows the store's sheet; Buy completes it and the pack reads OWNED.
    auto* store = dynamic_cast<menus::IAPStoreMenu*>(CanvasManager::GetCurrentMenu());
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->BackButton);
    // Checked through the whole hierarchy, since a button under a hidden parent would be of no use
    // to the player.
    EXPECT_TRUE(store->BackButton->Owner().ActiveInHierarchy());
    // The card is taken by position, so its name is confirmed before anything is bought.
    menus::IAPStoreItem* starter = store->DurableItems()[0].Get();
    ASSERT_EQ(starter->PackName, "starterpack");
    starter->BuyPack();
    // The sheet appears some time after BuyPack returns. The extra frames that follow only let it
    // settle for the picture.
    ASSERT_TRUE(world.Pump([] { return CanvasManager::IsSpecificUIShown(menus::StoreSheetPopup::Identifier) != nullptr; }));
    world.Frames(10);
    shot("sheet");
    auto* sheet = dynamic_cast<menus::StoreSheetPopup*>(CanvasManager::IsSpecificUIShown(menus::StoreSheetPopup::Identifier));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->MessageText->GetText(), "Buy Starter Pack for 1.99 EUR?");
    sheet->BuyButton->Press();
    // Ownership arrives after the press, so it is waited for; the frames after it give the card
    // time to change its label.
    ASSERT_TRUE(world.Pump([&] { return world.iap->IsPackOwned("starterpack"); }));
    world.Frames(10);
    // The card is the same object as before the purchase, which shows that an open store updates
    // without being reopened.
    EXPECT_EQ(starter->PackPrice->GetText(), "OWNED");
    // Fighter 13 comes with the starter pack, so the purchase must have granted the contents as
    // well as the ownership.
    EXPECT_TRUE(world.Profile().IsUnlockedFighter(13));
    shot("store_owned");
}
