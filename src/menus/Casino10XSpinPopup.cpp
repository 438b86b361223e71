/*
 * Builds two rows of five prize tiles and fills them with the results of a ten-spin. The template
 * makes the tiles once, each with hidden visuals for gold, diamonds, a fighter and a custom prize;
 * Init then hands out the prizes by index and starts a staggered pop-in. The popup only displays
 * the prizes and does not touch the profile. Its link back to the wheel is mParentMenu, which Init
 * sets and the Yes button uses.
 */
#include "menus/Casino10XSpinPopup.h"

#include <fmt/format.h>

#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "menus/CasinoArt.h"
#include "menus/CasinoItems.h"
#include "menus/CasinoMenu.h"
#include "menus/PopupLook.h"

namespace menus {

namespace {

using core::RewardType;
using eng::ui::Node;
namespace pal = framework::palette;

// A prize tile: its coloured plate and outline, the picture and the amount.
CasinoRewardItem* BuildTile(const Node& parent, int index, eng::Vec2 pos) {
    Node tile = parent.Child("Prize" + std::to_string(index)).Pos(pos).Size({176, 196});
    auto* item = tile.Add<CasinoRewardItem>();
    Node bg = tile.Child("BG").Stretch();
    bg.Img("wheel_tile");
    // Sliced drawing keeps the rounded corners in shape while the square sprite is stretched over
    // a 176 by 196 tile.
    if (auto* img = bg.Get<eng::Image>()) img->type = eng::ImageType::Sliced;
    item->BGReward = bg.Get<eng::Image>();
    Node line = tile.Child("Line").Stretch();
    line.Img("wheel_tile_line");
    if (auto* img = line.Get<eng::Image>()) img->type = eng::ImageType::Sliced;
    item->Line.push_back(line.Get<eng::Image>());
    // Makes a hidden visual that fills the tile and files it under its RewardType value.
    // RewardImage and RewardAmount below use their own numbering: 0 for gold, 1 for diamonds, and
    // 2 for the fighter's amount.
    auto visual = [&](RewardType t, const char* name) {
        Node v = tile.Child(name).Stretch().Active(false);
        item->_RewardType[size_t(t)] = v.Object();
        return v;
    };
    // The amount runs along the bottom of its visual, 10 above the edge. Wrapping is off so that a
    // long number stays on one line.
    auto amount = [&](const Node& v, eng::Color c, float size) {
        Node a = v.Child("Amount").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 10}).Size({-8, 54});
        eng::Text* t = BoldLabel(a, "", size, c, 3);
        t->wrap = false;
        return t;
    };
    Node gold = visual(RewardType::GOLD, "Gold");
    gold.Child("Icon").Pos({0, 22}).Size({124, 124}).Img("gold_pile_0", eng::Color::White(), true);
    item->RewardImage[0] = gold.Find("Icon").Get<eng::Image>();
    item->RewardAmount[0] = amount(gold, pal::Gold, 44);
    Node gems = visual(RewardType::DIAMOND, "Diamond");
    gems.Child("Icon").Pos({0, 22}).Size({120, 120}).Img("diamond_pile_0", eng::Color::White(), true);
    item->RewardImage[1] = gems.Find("Icon").Get<eng::Image>();
    item->RewardAmount[1] = amount(gems, pal::Cyan, 44);
    Node fighter = visual(RewardType::CHARACTER, "Character");
    item->FighterImage = fighter.Child("Portrait").Pos({0, 18}).Size({150, 150}).Add<fighter::FighterPortrait>();
    item->RewardAmount[2] = amount(fighter, pal::TextLight, 28);
    Node custom = visual(RewardType::CUSTOM, "Custom");
    custom.Child("Icon").Pos({0, 22}).Size({120, 120}).Img("wheel_noads", eng::Color::White(), true);
    // This prize has no number to show, so a fixed caption takes the place of the amount and no
    // RewardAmount entry is set.
    Node cap = custom.Child("Caption").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 10}).Size({-8, 54});
    BoldLabel(cap, "NO ADS", 30, pal::TextLight, 3)->wrap = false;
    for (eng::Image* img : tile.Object()->GetAllInChildren<eng::Image>(true)) img->raycastTarget = false;
    return item;
}

}  // namespace

void Casino10XSpinPopup::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        EnsureCasinoArt();
        auto* popup = root.Add<Casino10XSpinPopup>();
        popup->_UILayer = framework::eUILayer::Popup;
        Node panel = PopupPanel(root, {1160, 820});
        TitleRibbon(panel, "YOUR 10 PRIZES", 700);
        Node rays = panel.Child("Rays").Pos({0, 40}).Size({1000, 700});
        rays.Img("rays", eng::Color(1, 0.86f, 0.45f, 0.25f));
        if (auto* img = rays.Get<eng::Image>()) img->raycastTarget = false;
        Node grid = panel.Child("Prizes").Stretch(40, 170, 40, 110);
        for (int i = 0; i < CasinoMenu::kTenSpinCount; ++i) {
            // Five columns 202 apart and centred on 0: x runs -404, -202, 0, 202, 404. Indexes 0
            // to 4 form the upper row, and index 7, for example, lands at (0, -104). Tiles of 176
            // by 196 leave a gap of 26 both ways.
            const float x = -404 + 202.0f * float(i % 5), y = i < 5 ? 118.0f : -104.0f;
            popup->RewardObject.push_back(BuildTile(grid, i, {x, y}));
        }
        Node no = PopupButton(panel, "ButtonNo", "button_blue", "CLOSE", {-210, -820 / 2 + 100}, {340, 116});
        popup->ButtonNo = no.Get<eng::Button>();
        Node yes = PopupButton(panel, "ButtonYes", "button_orange",
                               fmt::format("AGAIN  {} {}", CasinoMenu::kTenSpinPrice, core::GlobalInfo::IconGem5),
                               {210, -820 / 2 + 100}, {380, 116});
        AddShine(yes);
        popup->ButtonYes = yes.Get<eng::Button>();
    });
}

void Casino10XSpinPopup::OnAwake() {
    BaseUIMenu::OnAwake();
    if (ButtonNo) ButtonNo->OnClick.Connect([this] {
        PlayMenuSound(core::MenuSoundIndex::BACK);
        framework::CanvasManager::PopSelf(this);
    });
    if (ButtonYes) ButtonYes->OnClick.Connect([this] {
        // The Ref is copied to a local first, so nothing is read from this popup after PopSelf. If
        // the wheel or its button no longer exists, Yes just closes the popup.
        eng::Ref<CasinoMenu> wheel = mParentMenu;
        framework::CanvasManager::PopSelf(this);
        if (CasinoMenu* m = wheel.Get())
            if (m->HardCurrencyButton) m->HardCurrencyButton->Press();
    });
}

void Casino10XSpinPopup::Init(const framework::UIParams& params) {
    BaseUIMenu::Init(params);
    mParentMenu = framework::UIParam<eng::Ref<CasinoMenu>>(params, 0);
    mPrizes = framework::UIParam<std::vector<core::CasinoPrize>>(params, 1);
    // Surplus prizes are logged and get no tile, because the loop below runs over the tiles. With
    // fewer prizes than tiles, the tiles left over are hidden.
    if (mPrizes.size() > RewardObject.size()) eng::Log::Error("[Casino10XSpinPopup] {} prizes for {} places", mPrizes.size(), RewardObject.size());
    for (size_t i = 0; i < RewardObject.size(); ++i) {
        CasinoRewardItem* item = RewardObject[i].Get();
        if (!item) continue;
        eng::Transform& t = item->Owner().GetTransform();
        // A pop-in still running from an earlier Init would go on changing the scale set below, so
        // it is stopped first, on tiles about to be hidden as well.
        eng::Tweens::Kill(&t);
        item->Owner().SetActive(i < mPrizes.size());
        if (i >= mPrizes.size()) continue;
        item->SetReward(mPrizes[i].type, mPrizes[i].amount);
        if (core::GlobalInfo::IsInstanceValid()) item->SetLineColor(core::GlobalInfo::I()->CasinoLineColor[0]);
        // Each tile starts at zero size and waits its turn: tile i begins after 0.3 * i seconds
        // and takes 0.3, so tile 1 starts as tile 0 ends, and tile 9 runs from 2.7 to 3.0 seconds.
        // OutBack overshoots full size a little before it settles.
        t.SetLocalScale({0, 0, 1});
        eng::Tween::Scale(t, 1.0f, kPopSeconds).SetDelay(kPopSeconds * float(i)).SetEase(eng::Ease::OutBack).SetUpdate(true);
    }
}

// The back key takes the choice that closes the popup, so it cannot start another paid spin.
void Casino10XSpinPopup::HandleSafeChoice() {
    if (ButtonNo) ButtonNo->Press();
}

}  // namespace menus
