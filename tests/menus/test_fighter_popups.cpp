// The fighter purchase, suggestion and fighter-message popups, and the booster popup.
#include <gtest/gtest.h>

#include <string>

#include "MainMenuWorld.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "menus/BoosterPopup.h"
#include "menus/FighterPopups.h"
#include "menus/MessagePopup.h"

using core::BoosterType;
using core::GameData;
using framework::CanvasManager;
using menus::BoosterPopup;
using menus::BuyFighterPopup;
using menus_test::MainMenuWorld;

namespace {

// Pushes the screen with its parameters and runs two frames, so a test looks at the popup after
// its opening work. The result is null when what comes back from the push is not a T, so tests
// that go on to read fields assert it first.
template <class T>
T* Open(MainMenuWorld& w, const std::string& id, framework::UIParams params = {}) {
    auto* popup = dynamic_cast<T*>(CanvasManager::Push(id, std::move(params)));
    w.Frames(2);
    return popup;
}

// A missing button counts as not visible, because the reference is tested before its owner is
// asked. Whether the button can be pressed plays no part in the answer.
bool Visible(const eng::Ref<eng::Button>& b) { return b && b->Owner().ActiveSelf(); }

// Expected names and hit points are read from the fighter table, so a change of those values there
// does not break the tests. The callers dereference the result directly, so the ids they pass must
// have a row.
const core::ConfigFighterRecord* Row(int32_t id) { return core::ConfigDataManager::configFighter()->GetRecord(id); }

}  // namespace

TEST(BuyFighterPopup, PriceButtonsPerPriceType) {
    MainMenuWorld w;
    // One fighter for each way of paying. The ads flag decides which of the two buttons must be
    // visible and which of the two price texts must hold the label.
    struct Case {
        int32_t id;
        bool ads;
        const char* label;
    };
    // Pip (gold 800), Brask (diamond 40), Oskar (3 videos).
    for (const Case& c : {Case{20, false, "800 <sprite=4>"}, Case{6, false, "40 <sprite=5>"}, Case{4, true, "0/3 Ads"}}) {
        auto* popup = Open<BuyFighterPopup>(w, BuyFighterPopup::Identifier, {int(c.id)});
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->ContentText->GetText(), "Do you want to unlock " + Row(c.id)->name + "?");
        EXPECT_EQ(Visible(popup->ButtonYes), !c.ads);
        EXPECT_EQ(Visible(popup->AdsButtonYes), c.ads);
        // Reads the text that belongs to the visible button: AdsPriceText for fighter 4, PriceText
        // for fighters 20 and 6.
        EXPECT_EQ((c.ads ? popup->AdsPriceText : popup->PriceText)->GetText(), c.label);
        EXPECT_EQ(popup->CharacterAvatar->FighterId(), c.id);
        // Closed within the loop, so the next fighter is shown by a fresh opening and not on top
        // of the last one.
        CanvasManager::PopSelf(popup);
    }
    // Without parameters nothing is shown and nothing can be bought.
    auto* empty = Open<BuyFighterPopup>(w, BuyFighterPopup::Identifier);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->FighterId(), -1);
    // The press is sent straight to the button, whether or not it is visible, so the popup itself
    // has to refuse when its fighter id is -1.
    empty->ButtonYes->Press();
    EXPECT_EQ(w.Profile().GetUnlockedFighters().size(), 0u);
}

TEST(BuyFighterPopup, BuyingUnlocksAndDecliningRunsTheDeclineAfterClosing) {
    MainMenuWorld w;
    MainMenuWorld::Stand("Popup/GoldIAPPopup");
    GameData& p = w.Profile();
    int declined = 0;
    bool closedFirst = false;
    // The callback holds references to the two locals, which therefore have to outlive every popup
    // it is handed to. It samples whether the popup is still shown at the moment it runs, since
    // afterwards the popup is gone in either order.
    std::function<void()> decline = [&] {
        ++declined;
        closedFirst = !MainMenuWorld::Shown(BuyFighterPopup::Identifier);
    };
    auto* popup = Open<BuyFighterPopup>(w, BuyFighterPopup::Identifier, {20, decline});
    // One coin below the price of 800: the press must leave the popup open and the fighter locked.
    p.AddSoftCurrency(799, "test");
    popup->ButtonYes->Press();
    EXPECT_TRUE(MainMenuWorld::Shown(BuyFighterPopup::Identifier));
    EXPECT_FALSE(p.IsUnlockedFighter(20));
    // The balance now equals the price exactly, so 800 against 800 has to be enough and the
    // purchase leaves 0.
    p.AddSoftCurrency(1, "test");
    popup->ButtonYes->Press();
    w.Frames(2);
    EXPECT_TRUE(p.IsUnlockedFighter(20));
    EXPECT_EQ(p.GetSoftCurrency(), 0);
    EXPECT_FALSE(MainMenuWorld::Shown(BuyFighterPopup::Identifier));
    EXPECT_TRUE(MainMenuWorld::Shown(std::string(core::GlobalInfo::UIPopupReward)));
    // A popup that closes because of a purchase must not run the decline callback.
    EXPECT_EQ(declined, 0);
    // Clears the popup layer of the reward before the decline half, so that the next popup opens
    // on its own.
    CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    w.Seconds(3);

    popup = Open<BuyFighterPopup>(w, BuyFighterPopup::Identifier, {6, decline});
    popup->HandleSafeChoice();
    // No frame runs between the choice and this check, so the callback has to run within
    // HandleSafeChoice itself.
    EXPECT_EQ(declined, 1);
    EXPECT_TRUE(closedFirst);
    EXPECT_FALSE(p.IsUnlockedFighter(6));
}

TEST(BuyFighterPopup, TheLastVideoUnlocksWithTheFirework) {
    MainMenuWorld w;
    int fireworks = 0;
    // Declared after the counter it changes, so it is destroyed first and the handler cannot run
    // on a dead counter.
    eng::ScopedConnection firework(GameData::EventOnFirework(), [&] { ++fireworks; });
    auto* popup = Open<BuyFighterPopup>(w, BuyFighterPopup::Identifier, {4});
    // One pass for each of the three videos. The first two leave the popup open with 1/3 and 2/3
    // on the button, and the third unlocks the fighter and closes it.
    for (int i = 1; i <= 3; ++i) {
        popup->AdsButtonYes->Press();
        w.Seconds(0.3);
        // The advert request names its item as hero_ plus the fighter id, and its location is the
        // popup's own identifier.
        EXPECT_EQ(w.ads->items.back(), "hero_4");
        EXPECT_EQ(w.ads->locations.back(), BuyFighterPopup::Identifier);
        if (i < 3) {
            EXPECT_EQ(popup->AdsPriceText->GetText(), std::to_string(i) + "/3 Ads");
            EXPECT_TRUE(MainMenuWorld::Shown(BuyFighterPopup::Identifier));
        }
    }
    EXPECT_TRUE(w.Profile().IsUnlockedFighter(4));
    EXPECT_FALSE(MainMenuWorld::Shown(BuyFighterPopup::Identifier));
    EXPECT_TRUE(MainMenuWorld::Shown(std::string(core::GlobalInfo::UIPopupReward)));
    EXPECT_EQ(fireworks, 1);
}

TEST(SuggestCharacterPopup, ShowsOneCardPerRowAndTheCardsBuyFromThePopup) {
    MainMenuWorld w;
    auto* popup = Open<menus::SuggestCharacterPopup>(w, menus::SuggestCharacterPopup::Identifier, {Row(20)});
    ASSERT_NE(popup, nullptr);
    // The whole slot around a card is switched on or off, so the parent object is asked and not
    // the card.
    auto shown = [](const eng::Ref<menus::ShopCharacterItem>& c) { return c->GetTransform().Parent()->Object().ActiveSelf(); };
    EXPECT_TRUE(shown(popup->PromoItem[0]));
    EXPECT_FALSE(shown(popup->PromoItem[1]));
    EXPECT_FALSE(shown(popup->PromoItem[2]));
    EXPECT_EQ(popup->PromoItem[0]->FighterId(), 20);
    EXPECT_EQ(popup->PromoItem[0]->Location(), menus::SuggestCharacterPopup::Identifier);
    EXPECT_EQ(popup->PromoItem[0]->MaskImageBG->color, core::GlobalInfo::I()->HeroBackgroundColor[1]);
    // The same popup is opened again with three rows, so slots hidden for the single row have to
    // come back.
    CanvasManager::PopSelf(popup);
    popup = Open<menus::SuggestCharacterPopup>(w, menus::SuggestCharacterPopup::Identifier, {Row(4), Row(6), Row(20)});
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(shown(popup->PromoItem[size_t(i)]));
    // Exactly the 40 diamonds that fighter 6 costs. Rows fill the cards in order, so fighter 6
    // sits in card 1.
    w.Profile().AddHardCurrency(40, "test");
    popup->PromoItem[1]->ShownBuyButton()->Press();
    EXPECT_TRUE(w.Profile().IsUnlockedFighter(6));
    popup->HandleSafeChoice();
    EXPECT_FALSE(MainMenuWorld::Shown(menus::SuggestCharacterPopup::Identifier));
}

TEST(FighterMessagePopup, AddsTheFighterCardToTheMessage) {
    MainMenuWorld w;
    auto* popup = Open<menus::FighterMessagePopup>(w, menus::FighterMessagePopup::Identifier,
                                                   {std::string("Reward"), std::string("Beat the boss!"), menus::MessagePopup::Action()});
    ASSERT_NE(popup, nullptr);
    // Opened with the plain message parameters only, the popup keeps its card area hidden until a
    // fighter is set.
    EXPECT_FALSE(popup->CharacterArea->ActiveSelf());
    // An id without a fighter is ignored: the area stays hidden and the message remains usable.
    popup->SetCharacter(9999);
    EXPECT_FALSE(popup->CharacterArea->ActiveSelf());
    // The card is also set through the interface, which works for a caller that does not know the
    // popup's class. The cast gives null if the popup does not implement it.
    auto* card = dynamic_cast<modes::IFighterCardPopup*>(popup);
    ASSERT_NE(card, nullptr);
    card->SetCharacter(12);
    EXPECT_TRUE(popup->CharacterArea->ActiveSelf());
    EXPECT_EQ(popup->AnimCharacter->FighterId(), 12);
    EXPECT_EQ(popup->Stats.StateHpText->GetText(), std::to_string(Row(12)->ConfigHp()));
    EXPECT_EQ(popup->ContentText->GetText(), "Beat the boss!");
    popup->ButtonOk->Press();
    EXPECT_FALSE(MainMenuWorld::Shown(menus::FighterMessagePopup::Identifier));
}

TEST(BoosterPopup, RowsShowTheProfilesBoostersAndVideosGiveThree) {
    MainMenuWorld w;
    MainMenuWorld::Stand(BoosterPopup::PreBattleIdentifier, framework::eUILayer::AlwaysOnTop);
    GameData& p = w.Profile();
    // The three boosters start in three different states: POWER has none, HP has five, and KI has
    // the count that marks it as permanent.
    p.GainBooster(BoosterType::HP, 5);
    p.GainBooster(BoosterType::KI, GameData::PermanentBoosterCount);
    auto* popup = Open<BoosterPopup>(w, BoosterPopup::Identifier);
    ASSERT_NE(popup, nullptr);
    // Packs the four visible parts of a row into one tuple, so each check compares the row as a
    // whole. The booster's enum value is the index into all four arrays, which is why POWER is
    // UseButton[0] and HP is UseButton[1].
    auto row = [&](BoosterType t) {
        const size_t i = size_t(t);
        return std::make_tuple(popup->ButtonText[i]->GetText(), popup->RemainText[i]->GetText(),
                               popup->UseButton[i]->Interactable(), popup->ImageADS[i]->Owner().ActiveSelf());
    };
    EXPECT_EQ(row(BoosterType::POWER), std::make_tuple(std::string("Free Boost"), std::string("Remain:0"), true, true));
    EXPECT_EQ(row(BoosterType::HP), std::make_tuple(std::string("Use"), std::string("Remain:5"), true, false));
    EXPECT_EQ(row(BoosterType::KI), std::make_tuple(std::string("Enabled"), std::string(), false, false));

    // No video: the message and nothing else.
    w.ads->videoAvailable = false;
    popup->UseButton[0]->Press();
    w.Frames(3);
    EXPECT_TRUE(MainMenuWorld::Shown(menus::MessagePopup::Identifier));
    CanvasManager::Pop(menus::MessagePopup::Identifier);
    EXPECT_EQ(p.GetBoosterNum(BoosterType::POWER), 0);
    w.ads->videoAvailable = true;
    popup->UseButton[0]->Press();
    w.Seconds(0.3);
    EXPECT_EQ(w.ads->items.back(), "booster_POWER");
    // The video gives three and one is put to use at once: 0 + 3 - 1 = 2 remain.
    EXPECT_EQ(row(BoosterType::POWER), std::make_tuple(std::string("Enabled"), std::string("Remain:2"), false, false));
    EXPECT_TRUE(popup->UseButton[0]->Owner().Get<eng::Image>()->grey);
    // HP is in stock, so this press needs no video and takes one from the five.
    popup->UseButton[1]->Press();
    w.Frames(2);
    EXPECT_EQ(row(BoosterType::HP), std::make_tuple(std::string("Enabled"), std::string("Remain:4"), false, false));
    EXPECT_TRUE(p.IsBoosterEnabled(BoosterType::HP));

    popup->NextButton->Press();
    w.Frames(2);
    EXPECT_FALSE(MainMenuWorld::Shown(BoosterPopup::Identifier));
    EXPECT_TRUE(MainMenuWorld::Shown(BoosterPopup::PreBattleIdentifier));
}
