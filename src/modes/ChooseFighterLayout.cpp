// The stored template of the fighter choice screen, laid out on the 1080-unit-high reference
// canvas: a header with the back button, the title, the mode and the balances; the player's side
// on the left and the opponent's on the right, each a coloured stage with the standing figure,
// its name plate and its stat bars; between them the versus badge, the story panel, the scrolling
// grid of tiles and, at the bottom, the fight button or the free-try button and the buy area.
#include <string>

#include "core/GlobalArt.h"
#include "core/GlobalInfo.h"
#include "engine/core/NameHash.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/AnimationIndex.h"
#include "fighter/FighterPortrait.h"
#include "framework/GameTheme.h"
#include "modes/ChooseFighterMenu.h"
#include "modes/ModesLook.h"

namespace modes {

namespace {

using eng::Color;
using eng::Vec2;
using eng::ui::Node;
namespace pal = framework::palette;
using look::Bold;

// Width of each side's stage. The middle column is inset by the same amount on both sides and gets
// what remains: on a canvas 1920 units wide that is 1920 - 2 * 560 = 800, just enough for the
// 760-unit story panel.
constexpr float kSideWidth = 560;
constexpr float kHeader = look::kHeaderHeight;
// Tile size and gap are repeated under the same names in ChooseFighterMenu.cpp, where PlaceTiles
// positions the tiles and sizes the scroll content. Change both places together, or the tiles
// built here no longer fit the grid they are placed on.
constexpr Vec2 kTile{176, 196};
constexpr float kTileGap = 14;

// A pressable themed button whose caption is child "Text".
Node Btn(const Node& parent, const std::string& name, const std::string& sprite, const std::string& caption,
         Vec2 pos, Vec2 size, float font = 46) {
    // Every button gets its caption label, also those whose text the screen writes later.
    Node b = parent.Child(name).Pos(pos).Size(size).ButtonLook(sprite, caption.empty() ? " " : caption, font);
    // The single space was a caption only while the button was built; the label goes back to blank
    // and stays so until the screen writes it.
    if (caption.empty())
        if (auto* t = b.Find("Text").Get<eng::Text>()) t->SetText("");
    return b;
}

// One stat row: a caption, a bar with its fill, the value at the right.
void StatRow(const Node& parent, const std::string& name, const std::string& caption, Color fill, float y,
             eng::Ref<eng::Text>& value, eng::Ref<eng::Image>& bar) {
    // The row hangs from the top of its parent, and y goes down as a negative offset. Rows are 42
    // high and set 48 apart, so three of them end at 96 + 42 = 138, inside the 172 - 2 * 14 = 144
    // units the stats panel leaves.
    Node row = parent.Child(name).Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, y}).Size({0, 42});
    Bold(row.Child("Caption").Anchors({0, 0}, {0, 1}).Pivot({0, 0.5f}).Size({96, 0}).Pos({0, 0}), caption, 30,
         pal::TextDim, 2, eng::TextAlign::MiddleLeft);
    // Stretch takes its insets as left, bottom, right, top. The 98 on the left clears the 96-wide
    // caption and the 96 on the right clears the 90-wide value; the bar gets the width between
    // them.
    Node track = row.Child("Track").Stretch(98, 8, 96, 8);
    track.Img("pill", Color(0, 0, 0, 0.55f));
    if (auto* i = track.Get<eng::Image>()) i->type = eng::ImageType::Sliced;
    Node f = track.Child("Fill").Stretch(4, 4, 4, 4);
    eng::Image* img = f.AddImage("white", fill);
    // A filled image is cut off at fillAmount instead of being resized. ShowStats sets that amount
    // later; the half set here is only the template's look.
    img->type = eng::ImageType::Filled;
    img->fillMethod = eng::FillMethod::Horizontal;
    img->fillAmount = 0.5f;
    bar = img;
    f.Child("Shine").Anchors({0, 0.55f}, {1, 1}).Size({0, 0}).Img("white", Color(1, 1, 1, 0.22f));
    value = Bold(row.Child("Value").Anchors({1, 0}, {1, 1}).Pivot({1, 0.5f}).Size({90, 0}), "0", 32, pal::TextLight, 2,
                 eng::TextAlign::MiddleRight);
}

// One side's stage: a tinted backdrop with a light column, the figure standing on a floor glow,
// the name plate and the three stat rows.
Node Side(ChooseFighterMenu* menu, const Node& root, bool right) {
    const Color base = right ? Color::Hex(0x5a1424) : Color::Hex(0x12306e);
    const Color light = right ? Color::Hex(0xff6b4a) : Color::Hex(0x4fb4ff);
    // Anchor and pivot x are both 0 for the left stage and both 1 for the right one, which pins
    // each stage to its own screen edge at a fixed width. Vertically the anchors span 0 to 1 with
    // a size of 0, so the stage is as tall as the screen.
    Node side = root.Child(right ? "P2BGRight" : "P1BGLeft")
                    .Anchors({right ? 1.0f : 0.0f, 0}, {right ? 1.0f : 0.0f, 1})
                    .Pivot({right ? 1.0f : 0.0f, 0.5f})
                    .Size({kSideWidth, 0});
    side.Img("", base);
    side.Child("Glow").Anchors({0.5f, 0.58f}).Size({820, 980}).Img("glow", light.WithAlpha(0.45f));
    // The lit edge takes the opposite anchor to the stage itself, which puts it on the inner side,
    // next to the middle column.
    side.Child("Edge").Anchors({right ? 0.0f : 1.0f, 0}, {right ? 0.0f : 1.0f, 1}).Pivot({right ? 0.0f : 1.0f, 0.5f})
        .Size({10, 0}).Img("white", light.WithAlpha(0.8f));
    // Centred at 330 and 90 high, the shadow covers heights 285 to 375, so the figure's base at
    // 318 falls inside it. Move the two together.
    side.Child("Floor").Anchors({0.5f, 0}).Pivot({0.5f, 0.5f}).Pos({0, 330}).Size({420, 90}).Img("shadow", Color(0, 0, 0, 0.55f));
    // The standing figure; its feet on the floor glow.
    Node figure = side.Child(right ? "P2BigAvatar" : "P1BigAvatar").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 318})
                      .Size({400, 620});
    auto* portrait = figure.Add<fighter::FighterPortrait>();
    portrait->animated = true;
    portrait->mirror = right;
    // The unknown challenger: a dark silhouette with a question mark.
    Node unknown = side.Child(right ? "P2BigAvatarUnkNow" : "P1BigAvatarUnkNow").Anchors({0.5f, 0}).Pivot({0.5f, 0})
                       .Pos({0, 318}).Size({400, 620});
    // Silhouette and figure fill the same 400 by 620 box, so only one may show at a time: the menu
    // hides the left silhouette in OnAwake and picks one of the two on the right in
    // UpdateGameMode.
    unknown.Child("Shape").Stretch(40, 0, 40, 40).Img("silhouette", Color(0.02f, 0.02f, 0.06f, 0.85f), true);
    Bold(unknown.Child("Mark").Anchors({0.5f, 0.62f}).Size({240, 240}), "?", 230, light, 8);
    // The name plate.
    Node plate = side.Child("Plate").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 232}).Size({500, 84}).Panel("pill");
    // The lower part of the stage is stacked by hand: stats from 40 to 212, name plate from 232 to
    // 316, figure from 318 up. A taller panel has to push everything above it. The name stays
    // blank until FocusId writes it.
    eng::Text* name = Bold(plate.Child("Name").Stretch(18, 0, 18, 0), "", 46, Color::Hex(0xfff3d6), 4);
    // The stats.
    Node stats = side.Child("Stats").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 40}).Size({470, 172}).Panel("panel");
    Node rows = stats.Child("Rows").Stretch(20, 14, 20, 14);
    // A reference to the menu's own member, not a copy, because StatRow stores the label and bar
    // references through it for ShowStats to use.
    ChooseFighterMenu::StartPower& power = right ? menu->P2StartPower : menu->P1StartPower;
    StatRow(rows, "HP", "HP", Color::Hex(0x5be37a), 0, power.StateHpText, power.StatHpBar);
    StatRow(rows, "DMG", "ATK", Color::Hex(0xff6b4a), -48, power.StateDmgText, power.StatDmgBar);
    StatRow(rows, "KI", "KI", Color::Hex(0x4fe3ff), -96, power.StateKiText, power.StatKiBar);
    if (right) {
        menu->P2BGRight = side.Object();
        menu->P2BigAvatar = portrait;
        menu->P2NameText = name;
        menu->P2BigAvatarUnkNow = unknown.Object();
    } else {
        menu->P1BGLeft = side.Object();
        menu->P1BigAvatar = portrait;
        menu->P1NameText = name;
        menu->P1BigAvatarUnkNow = unknown.Object();
    }
    return side;
}

// A tile of the grid.
FighterChooseAvatar* Tile(const Node& content, int index) {
    // The tile gets no position here; PlaceTiles sets it, counting from the content's top left
    // corner to the tile's centre. The centre pivot also lets the focused tile grow evenly to all
    // sides.
    Node tile = content.Child("Fighter" + std::to_string(index)).Anchors({0, 1}).Pivot({0.5f, 0.5f}).Size(kTile);
    auto* avatar = tile.Add<FighterChooseAvatar>();
    // The highlight border of the focused tile, just outside the tile.
    Node chosen = tile.Child("AvatarBorderChoosed").Stretch(-8, -8, -8, -8);
    chosen.Img("tile_frame", Color::Hex(0xffd34d));
    if (auto* i = chosen.Get<eng::Image>()) i->type = eng::ImageType::Sliced;
    // FadeChoosed animates only the alpha of this image, so the colour given above is the one the
    // highlight keeps.
    avatar->AvatarBorderChoosed = chosen.Get<eng::Image>();
    Node border = tile.Child("AvatarBorder").Stretch();
    // Refresh overwrites the red, green and blue of this image, the background and the name strip
    // with the fighter's colour and keeps their alpha, so a tint set here for them would be lost.
    border.Img("panel_light");
    if (auto* i = border.Get<eng::Image>()) i->type = eng::ImageType::Sliced;
    avatar->AvatarBorder = border.Get<eng::Image>();
    Node bg = tile.Child("AvatarBG").Stretch(7, 7, 7, 7);
    bg.Img("panel");
    if (auto* i = bg.Get<eng::Image>()) i->type = eng::ImageType::Sliced;
    avatar->AvatarBG = bg.Get<eng::Image>();
    bg.Child("Glow").Anchors({0.5f, 0.62f}).Size({220, 220}).Img("glow", Color(1, 1, 1, 0.35f));
    // The bottom inset of 40 lets the picture run 5 units behind the name strip, whose top is at 7
    // + 38 = 45. The lock overlay starts at exactly 45 and leaves the name readable.
    Node pic = tile.Child("FighterAvatar").Stretch(9, 40, 9, 9);
    avatar->FighterAvatar = pic.Add<fighter::FighterPortrait>();
    // The name strip along the bottom.
    Node strip = tile.Child("LHolder").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 7}).Size({-14, 38});
    strip.Img("white");
    avatar->LHolder = strip.Get<eng::Image>();
    // A separate dark layer, because Refresh recolours the strip itself; this keeps the name on a
    // darker ground whatever the fighter's colour is.
    strip.Child("Dark").Stretch().Img("white", Color(0, 0, 0, 0.35f));
    avatar->NameText = Bold(strip.Child("Name").Stretch(6, 0, 6, 0), "", 24, pal::TextLight, 2);
    // Locked: the picture darkened with a padlock.
    Node lock = tile.Child("LockImage").Stretch(7, 45, 7, 7);
    lock.Img("white", Color(0.02f, 0.03f, 0.1f, 0.38f));
    lock.Child("Lock").Anchors({0.5f, 0.3f}).Size({52, 52}).Img("lock", Color::White(), true);
    avatar->LockImage = lock.Object();
    // The free-try ribbon at the top left.
    Node trial = tile.Child("TrialImage").Anchors({0, 1}).Pivot({0, 1}).Pos({2, -4}).Size({86, 36});
    trial.Img("button_orange");
    if (auto* i = trial.Get<eng::Image>()) i->type = eng::ImageType::Sliced;
    Bold(trial.Child("Text").Stretch(), "TRY", 24, Color::White(), 2);
    avatar->TrialImage = trial.Object();
    // How the fighter is earned: a badge at the top right.
    Node holder = tile.Child("RHolder").Anchors({1, 1}).Pivot({1, 1}).Pos({4, 4}).Size({58, 58});
    holder.Img("circle", Color(0.04f, 0.05f, 0.14f, 0.85f));
    avatar->RHolder = holder.Get<eng::Image>();
    // The position of a mark is its meaning: StatusIndex returns the fighter's price type as an
    // index into this list, and the last entry stands for an owned fighter. The sprite list must
    // keep the order of CurrencyType with the owned mark at the end.
    const std::vector<eng::Sprite*> marks = core::GlobalArt::FighterStatusMarks();
    for (size_t i = 0; i < marks.size(); ++i) {
        // The owned mark is smaller and set inward because it stands alone: UpdateStatus hides the
        // round holder behind it for owned fighters.
        const bool owned = i + 1 == marks.size();
        Node mark = tile.Child("Status" + std::to_string(i)).Anchors({1, 1}).Pivot({1, 1})
                        .Pos(owned ? Vec2{-2, -2} : Vec2{0, 0}).Size(owned ? Vec2{42, 42} : Vec2{50, 50});
        eng::Image* img = mark.AddImage("", Color::White());
        img->sprite = marks[i];
        img->preserveAspect = true;
        // The mark takes no pointer hits, so it does not get in the way of pressing the tile under
        // it.
        img->raycastTarget = false;
        avatar->CharacterStatus.push_back(mark.Object());
    }
    Node soon = tile.Child("CommingSoonImage").Stretch(7, 7, 7, 7);
    soon.Img("white", Color(0, 0, 0, 0.6f));
    Bold(soon.Child("Text").Stretch(), "COMING\nSOON", 26, pal::TextDim, 2);
    avatar->CommingSoonImage = soon.Object();
    // The button sits on the tile's root, which has no image of its own, so the border serves as
    // its graphic.
    avatar->FighterButton = tile.Add<eng::Button>();
    avatar->FighterButton->targetGraphic = avatar->AvatarBorder.Get();
    return avatar;
}

// The story panel: the mission's map thumbnail, stage and map name, and what it pays.
void StoryPanel(ChooseFighterMenu* menu, const Node& column) {
    Node panel = column.Child("MiniMapStoryBG").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -kHeader - 134}).Size({760, 120})
                     .Panel("panel");
    menu->MiniMapStoryBG = panel.Object();
    Node map = panel.Child("MissionMap").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({14, 0}).Size({170, 96});
    menu->MissionMap = map.AddImage("", Color::White());
    menu->MissionMap->preserveAspect = true;
    menu->MapLevelText = Bold(panel.Child("MapLevelText").Anchors({0, 1}).Pivot({0, 1}).Pos({200, -12}).Size({300, 48}),
                              "STAGE 1", 40, pal::Gold, 3, eng::TextAlign::MiddleLeft);
    menu->MapName = Bold(panel.Child("MapName").Anchors({0, 0}).Pivot({0, 0}).Pos({200, 12}).Size({300, 44}), "", 30,
                         pal::TextLight, 2, eng::TextAlign::MiddleLeft);
    Node reward = panel.Child("Reward").Anchors({1, 0.5f}).Pivot({1, 0.5f}).Pos({-14, 0}).Size({250, 96});
    reward.Img("pill", Color(0, 0, 0, 0.4f));
    if (auto* i = reward.Get<eng::Image>()) i->type = eng::ImageType::Sliced;
    Bold(reward.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -4}).Size({0, 30}), "REWARD", 24,
         pal::TextDim, 2);
    const std::vector<eng::Sprite*> icons = core::GlobalArt::RewardIcons();
    // There is one entry per reward type, all on the same spot, and the index is the RewardType
    // value. UpdateGameMode shows the entry of the mission's reward and hides the rest.
    for (size_t t = 0; t < menu->RewardObject.size(); ++t) {
        Node entry = reward.Child("Reward" + std::to_string(t)).Stretch(8, 4, 8, 30);
        Node icon = entry.Child("Icon").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({4, 0}).Size({56, 56});
        // A fighter reward has no fixed icon: the picture depends on which fighter is won, so this
        // entry gets a portrait that the menu fills.
        if (t == size_t(core::RewardType::CHARACTER)) {
            icon.Img("circle", Color(1, 1, 1, 0.18f));
            auto* face = icon.Child("Face").Stretch(2, 2, 2, 2).Add<fighter::FighterPortrait>();
            menu->ModeRewardImageCharacter = face;
        } else {
            eng::Image* img = icon.AddImage("", Color::White());
            img->sprite = t < icons.size() ? icons[t] : nullptr;
            img->preserveAspect = true;
        }
        // The left inset of 66 is the icon's offset of 4 plus its width of 56 and a gap of 6.
        menu->RewardAmount[t] = Bold(entry.Child("Amount").Stretch(66, 0, 0, 0), "", 30, Color::White(), 2,
                                     eng::TextAlign::MiddleLeft);
        menu->RewardObject[t] = entry.Object();
    }
}

// One buy button per price type, all in one place; only the focused fighter's shows.
void BuyArea(ChooseFighterMenu* menu, const Node& area) {
    // The table below is indexed by the value of CurrencyType, as are BuyButton and PriceText in
    // the menu. Its rows must follow the order of that enum, and a new price type needs a new row
    // here and a higher loop count.
    struct Look {
        const char* sprite;
        const char* caption;
    };
    // Template captions; the screen writes the others.
    const Look looks[12] = {
        {"button_orange", ""},  {"button_blue", ""},  {"button_green", ""},
        {"button_grey", ""},    {"button_orange", ""}, {"button_blue", ""},
        {"button_grey", "Tournament\nReward"}, {"button_green", ""}, {"button_orange", "Daily Gift\nReward"},
        {"button_green", ""},   {"button_orange", "Random Gift\n<size=30>watch a video</size>"}, {"button_orange", ""},
    };
    for (size_t i = 0; i < 12; ++i) {
        Node b = Btn(area, "BuyButton" + std::to_string(i), looks[i].sprite, looks[i].caption, {170, 0}, {420, 150}, 40);
        menu->BuyButton[i] = b.Get<eng::Button>();
        menu->PriceText[i] = b.Find("Text").Get<eng::Text>();
        if (auto* t = menu->PriceText[i].Get()) t->lineSpacing = 0.9f;
        b.Find("Text").Stretch(20, 10, 20, 10);
        const auto type = core::CurrencyType(i);
        // Only these two price types have a progress bar. In spite of its name, ProgressBarWin
        // belongs to the STORY_MAP button; the WIN button shows its count as text only.
        if (type == core::CurrencyType::ADS_02 || type == core::CurrencyType::STORY_MAP) {
            Node track = b.Child("Progress").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 16}).Size({330, 20});
            track.Img("pill", Color(0, 0, 0, 0.5f));
            Node fill = track.Child("Fill").Stretch(3, 3, 3, 3);
            eng::Image* img = fill.AddImage("white", pal::Gold);
            img->type = eng::ImageType::Filled;
            (type == core::CurrencyType::ADS_02 ? menu->ProgressBarADS : menu->ProgressBarWin) = img;
            // The caption gives up the bottom 34 units to the progress bar, in place of the 10 set
            // for the other buttons.
            b.Find("Text").Stretch(20, 34, 20, 6);
        }
        // All twelve start hidden; UpdateBuyButton shows the one that matches the focused
        // fighter's price type.
        b.Active(false);
    }
}

}  // namespace

// Registers the builder under the screen's identifier; the lambda builds the tree and fills the
// menu's references as it goes. OnAwake reads the tiles, buttons and versus badge through them, so
// a part that is not stored here gets no click handler and no text.
void ChooseFighterMenu::RegisterTemplate() {
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        auto* menu = root.Add<ChooseFighterMenu>();
        menu->_UILayer = framework::eUILayer::Menu;
        // Comes before the builders because StoryPanel and Tile read the sprite lists of GlobalArt
        // while they run.
        core::GlobalArt::Ensure(0);
        look::Backdrop(root, {0.5f, 0.45f}, Color::Hex(0x3a4fc8).WithAlpha(0.45f));
        Side(menu, root, false);
        Side(menu, root, true);

        // The middle column.
        Node column = root.Child("Middle").Stretch(kSideWidth, 0, kSideWidth, 0);
        // The versus badge.
        Node vs = column.Child("VSImage").Anchors({0.5f, 1}).Pivot({0.5f, 0.5f}).Pos({0, -174}).Size({110, 110});
        vs.Child("Ring").Stretch().Img("circle", Color::Hex(0x1a1020));
        vs.Child("Rim").Stretch(-6, -6, -6, -6).Img("ring", Color::Hex(0xffc21f));
        eng::Text* vsText = Bold(vs.Child("Text").Stretch(), "VS", 68, Color::Hex(0xffd84d), 5);
        // A starting size only: UpdateGameMode refits the letters through FitVsText to 0.56 of the
        // badge's height, 110 * 0.56 = 61.6 in story mode.
        vsText->fontSize = 68;
        // OnAwake remembers the size of this rectangle, and UpdateGameMode doubles it outside
        // story mode. Ring, rim and text are stretched to it and follow by themselves; the font
        // size does not.
        menu->VSImage = vs.Rect();
        StoryPanel(menu, column);

        // The grid.
        Node grid = column.Child("Fighters").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 236}).Size({-40, 2 * kTile.y + kTileGap + 60});
        grid.Img("panel", Color(1, 1, 1, 0.55f));
        if (auto* i = grid.Get<eng::Image>()) i->type = eng::ImageType::Sliced;
        Node view = grid.Child("Viewport").Stretch(16, 14, 16, 14);
        view.Add<eng::RectMask>();
        // The heights must agree: the grid is 2 * 196 + 14 + 60 = 466 high, the viewport inset of
        // 14 at top and bottom leaves 438, and the content is 2 * 196 + 14 + 32 = 438 as well. The
        // width of 100 is provisional; PlaceTiles replaces it with the width of the columns.
        Node content = view.Child("Content").Anchors({0, 1}).Pivot({0, 1}).Pos({0, 0}).Size({100, 2 * kTile.y + kTileGap + 32});
        auto* scroll = grid.Add<eng::ScrollView>();
        scroll->content = content.Rect();
        scroll->viewport = view.Rect();
        scroll->horizontal = true;
        scroll->vertical = false;
        menu->Fighters = scroll;
        // A fixed stock of tiles. OnAwake gives tile i to row i of the fighter table, switches off
        // the surplus and logs a warning when there are more rows than tiles, so a roster above 24
        // needs a higher number here.
        for (int i = 0; i < 24; ++i) menu->Fighter.push_back(Tile(content, i));
        // The scroll arrows over the grid's ends.
        for (bool next : {false, true}) {
            Node arrow = grid.Child(next ? "IconNext" : "IconPrevious").Anchors({next ? 1.0f : 0.0f, 0.5f})
                             .Pivot({0.5f, 0.5f}).Pos({next ? 8.0f : -8.0f, 0}).Size({84, 84});
            // The arrows are children of the grid, not of the viewport, so its mask does not clip
            // them where they overhang the ends.
            arrow.Img("round_button", Color::Hex(0xffc21f));
            Bold(arrow.Child("Text").Stretch(0, 6, 0, 0), next ? ">" : "<", 56, Color::Hex(0x3a1800), 0);
            (next ? menu->IconNext : menu->IconPrevious) = arrow.Add<eng::Button>();
        }

        // The bottom: the fight button, or the free-try button and the buy area.
        Node bottom = column.Child("Bottom").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 40}).Size({0, 190});
        Node fight = Btn(bottom, "FightButton", "button_orange", "FIGHT!", {0, 0}, {460, 160}, 76);
        fight.Anchors({0.5f, 0.5f});
        menu->FightButton = fight.Get<eng::Button>();
        Node area = bottom.Child("BuyArea").Anchors({0.5f, 0.5f}).Size({10, 10});
        // UpdateSelectButton finds this area as the parent of the first buy button and switches it
        // as a whole, free-try button and pack card included. The buy buttons must therefore stay
        // its direct children.
        BuyArea(menu, area);
        Node pack = area.Child("PackItem").Pos({170, 150}).Size({420, 80}).Panel("panel_light");
        menu->PackItem = pack.Object();
        menu->PackItemName = Bold(pack.Child("Name").Stretch(16, 0, 150, 0), "", 30, pal::Gold, 2, eng::TextAlign::MiddleLeft);
        menu->PackItemPrice = Bold(pack.Child("Price").Anchors({1, 0}, {1, 1}).Pivot({1, 0.5f}).Pos({-16, 0}).Size({140, 0}), "",
                                   30, Color::White(), 2, eng::TextAlign::MiddleRight);
        pack.Active(false);
        Node trial = Btn(area, "FreeTry_FightButton", "button_blue", "", {-250, 0}, {300, 150}, 40);
        menu->FreeTry_FightButton = trial.Get<eng::Button>();
        // The menu looks for the pulse animator on the owner of this image, so image and animator
        // must stay on the same object.
        menu->TrialButtonImage = trial.Get<eng::Image>();
        menu->TrialText = trial.Find("Text").Get<eng::Text>();
        if (auto* t = menu->TrialText.Get()) t->SetText("FREE TRY");
        // The left inset of 86 is where the video icon ends, 18 + 68.
        trial.Find("Text").Stretch(86, 10, 14, 10);
        Node video = trial.Child("ImageADSTrial").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({18, 0}).Size({68, 68});
        menu->ImageADSTrial = video.AddImage("status_video", Color::White());
        menu->ImageADSTrial->preserveAspect = true;
        auto* pulse = trial.Add<eng::UIAnimator>();
        eng::UIAnimator::Clip on;
        on.name = "AnimButtonScale";
        on.length = 0.9f;
        on.loop = true;
        // The pulse goes from 1 to 1.07 and back within 0.9 seconds. It starts and ends at the
        // same scale, so the loop has no jump.
        on.tracks = {{"", eng::UIAnimator::Track::Scale, {{0, {1, 1}, ""}, {0.45f, {1.07f, 1.07f}, ""}, {0.9f, {1, 1}, ""}}}};
        pulse->AddClip(on);
        eng::UIAnimator::Clip rest;
        // Holds the scale at 1. Playing it when the tries run out takes the button back from
        // whatever size the pulse had reached.
        rest.name = "AnimButtonScaleNormal";
        rest.length = 0.1f;
        rest.tracks = {{"", eng::UIAnimator::Track::Scale, {{0, {1, 1}, ""}, {0.1f, {1, 1}, ""}}}};
        pulse->AddClip(rest);
        menu->TrialCooldownText = Bold(area.Child("TrialCooldownText").Pos({-250, 112}).Size({300, 70}), "", 26,
                                       pal::TextLight, 2);

        // The header.
        Node header = look::Header(root, "CHOOSE YOUR FIGHTER");
        menu->BackButton = header.Find("BackButton").Get<eng::Button>();
        menu->ModeText = Bold(header.Child("Mode").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 10}).Size({700, 36}), "", 30,
                              pal::Gold, 2);
        for (bool gold : {true, false}) {
            // Both pills hang from the right edge: the diamond pill covers 24 to 274 units from it
            // and the gold pill starts at 290, a gap of 16.
            Node pill = header.Child(gold ? "Gold" : "Diamond").Anchors({1, 0.5f}).Pivot({1, 0.5f})
                            .Pos({gold ? -290.0f : -24.0f, 0}).Size({250, 70}).Panel("pill");
            // Centred 10 units inside the pill's left end and 76 wide, the icon covers -28 to 48;
            // the amount starts at 56 and stays clear of it.
            pill.Child("Icon").Anchors({0, 0.5f}).Pivot({0.5f, 0.5f}).Pos({10, 0}).Size({76, 76})
                .Img(gold ? "coin" : "diamond", Color::White(), true);
            eng::Text* amount = Bold(pill.Child("Amount").Stretch(56, 0, 18, 0), "0", 38, Color::White(), 3,
                                     eng::TextAlign::MiddleRight);
            (gold ? menu->GoldText : menu->DiamondText) = amount;
        }
    });
}

}  // namespace modes
