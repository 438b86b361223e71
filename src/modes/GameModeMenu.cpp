/*
 * Builds the game mode screen and runs it: a grid of mode cards, a detail panel with the chosen
 * mode's description, difficulty and reward, and the way on to the next screen. The registered
 * template creates the widgets and fills the menu's fields; OnAwake then wires the taps, and Init
 * loads the mode and difficulties from the profile at each opening. A card tap goes through
 * OnSelectMode, which lights the card and hands over to OnSelectDifficult to redraw the reward.
 * Picks stay in mCurrentDifficult and mCurrentGameMode until OnNext writes them to the profile and
 * picks the screen to open.
 */
#include "modes/GameModeMenu.h"

#include <functional>
#include <string>

#include "core/AudioManager.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/GameData.h"
#include "core/GlobalArt.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/GameTheme.h"
#include "modes/ChooseFighterMenu.h"
#include "modes/ModesLook.h"
#include "modes/TournamentManager.h"
#include "modes/TournamentMenu.h"
#include "services/AdsManager.h"

namespace modes {

namespace {

using core::GameDifficult;
using core::GameMode;
using eng::Color;
using eng::Vec2;
using eng::ui::Node;
namespace pal = framework::palette;

constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kQuitTitle = "Quit Tournament";
constexpr const char* kQuitText = "You have to quit Tournament to change difficulty. Are you sure you want to do it?";

// Null when the global info does not exist yet, so callers check the result before reading rewards
// or a description.
const core::ConfigGameMode* ModeConfig(GameMode mode) {
    const core::GlobalInfo* info = core::GlobalInfo::I();
    return info ? info->GetConfigGameMode(mode) : nullptr;
}

// The picture of each mode's card, drawn from the fighters and the shared art.
void CardPicture(const Node& card, GameMode mode) {
    // The bottom inset of 64 leaves room for the name strip the template adds to the card: it
    // starts 10 up and is 54 high, and 10 + 54 = 64. Changing one means changing the other.
    Node pic = card.Child("Picture").Stretch(14, 64, 14, 14);
    pic.Img("white", Color(0, 0, 0, 0.25f));
    switch (mode) {
        case GameMode::STORY: {
            pic.Child("Map").Stretch(10, 10, 10, 10).Img("minimap_1", Color::White(), true);
            pic.Child("Badge").Anchors({1, 0}).Pivot({1, 0}).Pos({-6, 6}).Size({80, 80}).Img("status_map", Color::White(), true);
            break;
        }
        case GameMode::VERSUS: {
            // One pass per side: the left face sits at 0.27 of the width and the right one at
            // 0.73, mirrored, so the two fighters are set symmetrically around the VS text.
            for (bool right : {false, true}) {
                Node face = pic.Child(right ? "Right" : "Left").Anchors({right ? 0.73f : 0.27f, 0.5f}).Size({150, 150});
                face.Img("circle", right ? Color::Hex(0xb8323c) : Color::Hex(0x2f63e8));
                auto* p = face.Child("Face").Stretch(6, 6, 6, 6).Add<fighter::FighterPortrait>();
                p->mirror = right;
                p->SetFighter(right ? 19 : 0, fighter::FighterPortrait::Framing::Head);
            }
            look::Bold(pic.Child("VS").Anchors({0.5f, 0.5f}).Size({120, 80}), "VS", 60, Color::Hex(0xffd84d), 5);
            break;
        }
        case GameMode::TOURNAMENT: {
            pic.Child("Glow").Anchors({0.5f, 0.5f}).Size({300, 300}).Img("glow", pal::Gold.WithAlpha(0.55f));
            pic.Child("Cup").Stretch(20, 10, 20, 10).Img("tournament_trophy", Color::White(), true);
            break;
        }
        // Any mode without a case of its own gets this picture, so a mode added to kModes still
        // has a filled card.
        default: {
            Node face = pic.Child("Face").Anchors({0.38f, 0.5f}).Size({150, 150});
            face.Img("circle", Color::Hex(0x3fa34d));
            face.Child("Face").Stretch(6, 6, 6, 6).Add<fighter::FighterPortrait>()->SetFighter(20, fighter::FighterPortrait::Framing::Head);
            pic.Child("Fist").Anchors({0.72f, 0.45f}).Size({100, 100}).Img("status_win", Color::White(), true);
            break;
        }
    }
}

}  // namespace

void GameModeMenu::RegisterTemplate() {
    // The builder has to fill the menu's widget fields before OnAwake runs, because OnAwake walks
    // ModeButton to attach the taps and number the cards.
    eng::ui::RegisterScreen(Identifier, [](Node root) {
        auto* menu = root.Add<GameModeMenu>();
        menu->_UILayer = framework::eUILayer::Menu;
        core::GlobalArt::Ensure(5);
        look::Backdrop(root, {0.3f, 0.5f}, Color::Hex(0x3a4fc8).WithAlpha(0.4f));

        // The cards two by two on the left, the chosen mode's panel on the right.
        Node body = root.Child("Body").Anchors({0.5f, 0.5f}).Pos({0, -10}).Size({1800, 760});
        Node cards = body.Child("Modes").Anchors({0, 0.5f}).Pivot({0, 0.5f}).Pos({0, 0}).Size({900, 760});
        for (size_t i = 0; i < kModes.size(); ++i) {
            // Column is i % 2 and row is i / 2 in whole numbers: card 0 lands at (220, 190), card
            // 1 at (680, 190), card 2 at (220, -190) and card 3 at (680, -190). The steps of 460
            // and 380 leave gaps of 40 and 30 between cards of 420 by 350. A fifth card would
            // start a third row at y = -570, outside the 760 high area.
            const Vec2 at{float(i % 2) * 460 + 220, 190 - float(i / 2) * 380};
            Node card = cards.Child("Mode" + std::to_string(i)).Anchors({0, 0.5f}).Pos(at).Size({420, 350});
            Node off = card.Child("Off").Stretch();
            off.Img("panel");
            if (auto* img = off.Get<eng::Image>()) img->type = eng::ImageType::Sliced;
            // The negative insets push the gold frame 10 units past the card on each side, and the
            // inner panel's insets of 10 bring it back to the card's own size, which leaves a gold
            // rim 10 wide.
            Node on = card.Child("On").Stretch(-10, -10, -10, -10);
            on.Img("tile_frame", pal::Gold);
            if (auto* img = on.Get<eng::Image>()) img->type = eng::ImageType::Sliced;
            on.Child("Inner").Stretch(10, 10, 10, 10).Img("panel_light");
            if (auto* img = on.Find("Inner").Get<eng::Image>()) img->type = eng::ImageType::Sliced;
            CardPicture(card, kModes[i]);
            look::Bold(card.Child("Name").Anchors({0, 0}, {1, 0}).Pivot({0.5f, 0}).Pos({0, 10}).Size({0, 54}),
                 core::EnumName(kModes[i]), 44, Color::White(), 3);
            // These three lists grow together, once per card, so one index addresses a card's
            // button and both of its looks. LookOfButton depends on that and on the order being
            // that of kModes.
            menu->ModeButton.push_back(card.Add<eng::Button>());
            menu->ModeButtonImageOff.push_back(off.Object());
            menu->ModeButtonImageOn.push_back(on.Object());
        }

        Node panel = body.Child("Detail").Anchors({1, 1}).Pivot({1, 1}).Pos({0, 0}).Size({860, 640}).Panel("panel");
        menu->ModeName = look::Bold(panel.Child("ModeName").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -24}).Size({-40, 80}),
                              "", 64, pal::Gold, 4);
        menu->ModeDescription = panel.Child("ModeDescription").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -116})
                                    .Size({-80, 150}).AddText("", 36, pal::TextLight, eng::TextAlign::UpperCenter);
        Node difficulty = panel.Child("DifficultButton").Anchors({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -280}).Size({520, 96})
                              .ButtonLook("button_blue", "Difficulty: MEDIUM", 40);
        menu->DifficultButton = difficulty.Get<eng::Button>();
        // The label is found by its child name, so it must stay "Text" for OnSelectDifficult to be
        // able to change the caption.
        menu->DifficultButtonText = difficulty.Find("Text").Get<eng::Text>();

        Node reward = panel.Child("RewardArea").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 24}).Size({780, 250});
        menu->TextRewardTitle = look::Bold(reward.Child("TextRewardTitle").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Size({0, 50}),
                                     "REWARD", 40, pal::TextDim, 3);
        // The panel lies three levels above the amount: panel / holder / row / amount.
        Node rewardPanel = reward.Child("RewardPanel").Anchors({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 0}).Size({700, 200});
        rewardPanel.Img("pill", Color(0, 0, 0, 0.35f));
        if (auto* img = rewardPanel.Get<eng::Image>()) img->type = eng::ImageType::Sliced;
        menu->RewardPanel = rewardPanel.Object();
        // Decorations: a glow behind a prize, sparkling rays, and the new-fighter banner.
        Node glow = rewardPanel.Child("ModeReward0").Anchors({0.3f, 0.5f}).Size({300, 300});
        glow.Img("glow", pal::Gold.WithAlpha(0.5f));
        Node rays = rewardPanel.Child("ModeReward1").Anchors({0.3f, 0.5f}).Size({200, 200});
        rays.Img("ring", pal::Gold.WithAlpha(0.35f));
        Node banner = rewardPanel.Child("ModeReward2").Anchors({0.72f, 0.7f}).Pivot({0.5f, 0.5f}).Pos({0, 0}).Size({300, 56});
        banner.Img("button_orange");
        if (auto* img = banner.Get<eng::Image>()) img->type = eng::ImageType::Sliced;
        look::Bold(banner.Child("Text").Stretch(), "NEW FIGHTER", 30, Color::White(), 2);
        // The order is a contract with OnSelectDifficult, which switches these by index: 0 is the
        // glow, 1 the rays, 2 the new-fighter banner.
        for (const Node* n : {&glow, &rays, &banner}) menu->ModeReward.push_back(n->Object());
        Node holder = rewardPanel.Child("Holder").Stretch();
        // The icon and the fighter figure below share the same place at 0.3 of the width;
        // OnSelectDifficult shows one and hides the other.
        Node icon = holder.Child("ModeRewardImage").Anchors({0.3f, 0.5f}).Size({160, 160});
        menu->ModeRewardImage = icon.AddImage("coin");
        menu->ModeRewardImage->preserveAspect = true;
        Node figure = holder.Child("ModeRewardImageChar").Anchors({0.3f, 0}).Pivot({0.5f, 0}).Pos({0, 6}).Size({150, 188});
        menu->ModeRewardImageChar = figure.Add<fighter::FighterPortrait>();
        menu->ModeRewardImageChar->animated = true;
        Node row = holder.Child("Row").Stretch(350, 20, 20, 36);
        menu->ModeRewardText = look::Bold(row.Child("ModeRewardText").Anchors({0, 0.5f}, {1, 1}).Size({0, 0}), "", 80, Color::White(), 4);
        menu->FighterNameText = look::Bold(row.Child("FighterNameText").Anchors({0, 0}, {1, 0.5f}).Size({0, 0}), "", 40, pal::Gold, 3);

        Node header = look::Header(root, "GAME MODES");
        menu->BackButton = header.Find("BackButton").Get<eng::Button>();
        Node next = body.Child("NextButton").Anchors({1, 0}).Pivot({1, 0}).Pos({-220, -20}).Size({420, 120})
                        .ButtonLook("button_orange", "NEXT", 64);
        menu->NextButton = next.Get<eng::Button>();
    });
}

// Wires the buttons and looks up what does not change between openings. Anything read from the
// profile belongs in Init instead.
void GameModeMenu::OnAwake() {
    BaseUIMenu::OnAwake();
    // All cards are hidden first and only those with a matching kModes entry come back, so surplus
    // buttons stay hidden and get no tap handler.
    for (auto& b : ModeButton) look::SetShown(b, false);
    for (size_t i = 0; i < ModeButton.size() && i < kModes.size(); ++i) {
        look::SetShown(ModeButton[i], true);
        // Copied into a local so that each handler captures its own mode by value rather than the
        // loop's index.
        const GameMode mode = kModes[i];
        mModeUIIndex[mode] = int(i);
        if (auto* b = ModeButton[i].Get()) b->OnClick.Connect([this, mode] {
                look::Sound(core::MenuSoundIndex::CHOOSE);
                OnSelectMode(mode);
            });
    }
    if (auto* b = DifficultButton.Get()) b->OnClick.Connect([this] { OnDifficultClicked(); });
    if (auto* b = NextButton.Get()) b->OnClick.Connect([this] { OnNext(); });
    if (auto* b = BackButton.Get()) b->OnClick.Connect([this] { OnBack(); });
    // The story's final boss reward: the last boss mission's fighter.
    const core::GlobalInfo* info = core::GlobalInfo::I();
    // The walk runs backwards and stops at the first boss mission it meets, which is the last one
    // in the data. The reward's original amount serves as a fighter id here, not as a quantity.
    // With no boss mission, storyFighterID keeps the value it had.
    if (const core::ConfigStoryMode* story = info ? info->GetConfigStoryMode() : nullptr)
        for (auto it = story->Data.rbegin(); it != story->Data.rend(); ++it)
            if (it->IsBoss) {
                storyFighterID = it->Reward.OriginAmount();
                break;
            }
    // A record that is already set is kept. If the table is not loaded or has no such row, the
    // pointer can stay null, and OnSelectDifficult then shows an empty figure and no name.
    if (!storyFighterReward)
        if (const core::ConfigFighter* table = core::ConfigDataManager::configFighter())
            storyFighterReward = table->GetRecord(storyFighterID);
}

void GameModeMenu::Init(const framework::UIParams& initParams) {
    BaseUIMenu::Init(initParams);
    if (core::AudioManager::IsInstanceValid()) core::AudioManager::I()->PlayMusic(core::MusicIndex::MAIN);
    // Afresh on every opening: another screen may have changed them since.
    const core::GameData& profile = core::GameData::I();
    // The array is indexed by the GameMode value itself, not by card position, so it also covers
    // modes that have no card. It must be loaded before OnSelectMode below, which reads the
    // difficulty from it.
    for (size_t m = 0; m < mCurrentDifficult.size(); ++m) mCurrentDifficult[m] = profile.GetDifficulty(GameMode(m));
    // A saved mode without a card would leave nothing lit, so it falls back to the story.
    mCurrentGameMode = mModeUIIndex.count(profile.CurrentGameMode()) ? profile.CurrentGameMode() : GameMode::STORY;
    // Every card is put out before one is lit, which clears a highlight left from an earlier
    // opening; that is why mSelectedOnce can go back to false and OnSelectMode has no old card to
    // unlight.
    for (const auto& [mode, index] : mModeUIIndex) LookOfButton(mode, false);
    mSelectedOnce = false;
    OnSelectMode(mCurrentGameMode);
    if (services::AdsManager* ads = services::AdsManager::I()) ads->ShowBanner();
}

// Switches one card between its two looks. A mode without a card is ignored, and each list is
// checked on its own, so a shorter list only loses its part of the effect.
void GameModeMenu::LookOfButton(GameMode mode, bool selected) {
    auto it = mModeUIIndex.find(mode);
    if (it == mModeUIIndex.end()) return;
    const size_t i = size_t(it->second);
    if (i < ModeButton.size())
        if (eng::Button* b = ModeButton[i].Get()) {
            // The lit card takes no taps, so the current mode cannot be chosen again by tapping
            // it.
            b->SetInteractable(!selected);
            b->GetTransform().SetLocalScale(selected ? eng::Vec3{1.04f, 1.04f, 1} : eng::Vec3{1, 1, 1});
        }
    if (i < ModeButtonImageOff.size()) look::SetShown(ModeButtonImageOff[i], !selected);
    if (i < ModeButtonImageOn.size()) look::SetShown(ModeButtonImageOn[i], selected);
}

// Unlights the old card before lighting the new one; in this order, choosing the same mode twice
// still ends with its card lit.
void GameModeMenu::OnSelectMode(GameMode newMode) {
    if (mSelectedOnce) LookOfButton(mCurrentGameMode, false);
    LookOfButton(newMode, true);
    mSelectedOnce = true;
    mCurrentGameMode = newMode;
    // mCurrentGameMode has to be set by now: OnSelectDifficult takes no mode and reads it from
    // there, both to find the rewards and to store the difficulty.
    OnSelectDifficult(mCurrentDifficult[size_t(newMode)]);
    look::SetText(ModeName, core::EnumName(newMode) + " MODE");
    const core::ConfigGameMode* config = ModeConfig(newMode);
    look::SetText(ModeDescription, config ? config->Description : std::string());
}

// Redraws the difficulty button and the reward area for the current mode, then remembers the
// difficulty for that mode. It is called on a change of mode as well as of difficulty, so it sets
// the visibility of each part anew.
void GameModeMenu::OnSelectDifficult(GameDifficult d) {
    const GameMode mode = mCurrentGameMode;
    // Training and story hide the button, yet their stored difficulty still picks the reward entry
    // below.
    const bool switchable = mode != GameMode::TRAINING && mode != GameMode::STORY;
    look::SetShown(DifficultButton, switchable);
    if (switchable) look::SetText(DifficultButtonText, "Difficulty: " + core::EnumName(d));
    const core::ConfigGameMode* config = ModeConfig(mode);
    const std::vector<core::RewardData> none;
    const std::vector<core::RewardData>& rewards = config ? config->Rewards : none;
    const size_t di = size_t(d);
    // Rewards are listed by difficulty, so the index must fall inside the list. With two entries,
    // difficulty 2 gives 2 < 2, which is false, and the panel and its title are hidden.
    const bool paid = !rewards.empty() && di < rewards.size();
    look::SetShown(RewardPanel, paid);
    look::SetShown(TextRewardTitle, paid);
    bool fighterReward = false;
    if (paid) {
        const core::RewardData& r = rewards[di];
        const bool secret = mode == GameMode::SURVIVAL || mode == GameMode::STORY;
        look::SetText(ModeRewardText, secret ? std::string("???") : std::to_string(r.CurrentAmount()));
        fighterReward = r.Type() == core::RewardType::CHARACTER;
        const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
        // The story shows its final boss; a fighter prize shows the fighter it pays.
        const core::ConfigFighterRecord* shown =
            mode == GameMode::STORY ? storyFighterReward : fighterReward && table ? table->GetRecord(r.OriginAmount()) : nullptr;
        // The story counts as a figure whatever its reward type is, since it shows the final boss
        // rather than the configured prize.
        const bool figure = mode == GameMode::STORY || fighterReward;
        look::SetShown(ModeRewardImageChar, figure);
        look::SetShown(FighterNameText, figure);
        look::SetShown(ModeRewardImage, !figure);
        if (figure) {
            if (fighter::FighterPortrait* p = ModeRewardImageChar.Get()) {
                // Without a record the portrait is cleared, so the fighter of the previously
                // chosen mode does not remain on show.
                if (shown) p->SetFighter(shown->id, fighter::FighterPortrait::Framing::Full);
                else p->Clear();
            }
            look::SetText(FighterNameText, shown ? shown->name : std::string());
            // For a fighter prize the reward's number is a fighter id, as the lookup above uses
            // it, so the amount is blanked and the name stands alone.
            if (fighterReward && mode != GameMode::STORY) look::SetText(ModeRewardText, "");
        } else {
            const core::GlobalInfo* info = core::GlobalInfo::I();
            // Icons are indexed by reward type; a type beyond the list leaves the former sprite in
            // place instead of reading past the end.
            if (eng::Image* img = ModeRewardImage.Get(); img && info && size_t(r.Type()) < info->RewardIcon.size())
                img->sprite = info->RewardIcon[size_t(r.Type())];
        }
    }
    // Kept per mode, so going to another card and back restores the choice. It reaches the profile
    // only through OnNext.
    mCurrentDifficult[size_t(mode)] = d;
    for (size_t j = 0; j < ModeReward.size(); ++j) {
        bool on = false;
        switch (mode) {
            // A tournament that pays a fighter shows just the banner (index 2), otherwise just the
            // glow (index 0).
            case GameMode::TOURNAMENT: on = fighterReward ? j == 2 : j == 0; break;
            case GameMode::STORY: on = true; break;
            case GameMode::TRAINING: on = false; break;
            default: on = j == 0; break;
        }
        look::SetShown(ModeReward[j], on);
    }
}

// Moves to the next difficulty, except during a running tournament, where it asks first.
// Confirming only runs the claim; the difficulty itself stays as it was until the button is tapped
// again.
void GameModeMenu::OnDifficultClicked() {
    look::Sound(core::MenuSoundIndex::CHOOSE);
    if (mCurrentGameMode == GameMode::TOURNAMENT && TournamentManager::I().IsInTournament()) {
        // The popup takes the "no" action before the "yes" action; the empty function means
        // declining does nothing extra.
        std::function<void()> no;
        std::function<void()> yes = [] { TournamentManager::I().ClaimReward(nullptr); };
        framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage, {std::string(kQuitTitle), std::string(kQuitText), no, yes});
        return;
    }
    // Cycles through the values 0, 1 and 2: from 2 the sum is 3, and 3 % 3 returns to 0. The 3 has
    // to match the number of difficulties.
    const int next = (int(mCurrentDifficult[size_t(mCurrentGameMode)]) + 1) % 3;
    OnSelectDifficult(GameDifficult(next));
}

// Saves the choices and goes on to the screen that suits the mode. The saving comes first, so the
// mode and difficulties are kept even when the tournament gate below turns the player back.
void GameModeMenu::OnNext() {
    look::Sound(core::MenuSoundIndex::CLICK);
    core::GameData& profile = core::GameData::I();
    profile.SetCurrentGameMode(mCurrentGameMode);
    for (size_t m = 0; m < mCurrentDifficult.size(); ++m) profile.SetDifficulty(GameMode(m), mCurrentDifficult[m]);
    std::string next;
    switch (mCurrentGameMode) {
        case GameMode::STORY: next = core::GlobalInfo::UIMenuStoryMode(); break;
        case GameMode::TOURNAMENT:
            // A running tournament is tested before the progress gate, so the player returns
            // straight to its bracket without choosing a fighter again.
            if (TournamentManager::I().IsInTournament()) {
                next = TournamentMenu::Identifier;
            } else if (profile.GetStoryModeProgress() < kTournamentStoryGate) {
                framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage,
                                               {std::string("Message"), std::string(core::GlobalInfo::MessageTournament),
                                                std::function<void()>()});
                // Leaves before OpenInstead, so this menu stays open under the message.
                return;
            } else {
                next = ChooseFighterMenu::Identifier;
            }
            break;
        default: next = ChooseFighterMenu::Identifier; break;
    }
    // A screen that cannot open keeps the player here.
    look::OpenInstead(this, next);
}

// Does nothing while the global back switch is off. Leaving this way writes nothing to the
// profile, so the next Init discards the difficulties picked here.
void GameModeMenu::OnBack() {
    if (!core::GlobalInfo::isActiveBackButton) return;
    look::Sound(core::MenuSoundIndex::BACK);
    look::OpenInstead(this, kMainMenu);
}

// Goes through OnBack so that this way out obeys the same switch as the back button.
void GameModeMenu::HandleSafeChoice() { OnBack(); }

}  // namespace modes
