/*
 * Runs the fighter choice screen: which fighter is focused, what the buttons offer for that
 * fighter, and which ids go to the fight. A focus change writes the fighter into the current slot
 * of a short list of picks and enlarges the matching tile. The button, trial and tile updates then
 * take their look from that slot, the tile scale and the profile, so the focus has to change
 * before they run. Opening the screen resets this state. While it is enabled, profile and price
 * events repeat the updates, and ad callbacks check that the screen still exists before touching
 * it.
 */
#include "modes/ChooseFighterMenu.h"

#include <algorithm>
#include <cmath>

#include "core/AudioManager.h"
#include "core/ConfigBattleMap.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/AnimationIndex.h"
#include "fighter/FighterPortrait.h"
#include "framework/CanvasManager.h"
#include "framework/Utility.h"
#include "modes/ModesLook.h"
#include "modes/StoryModeMenu.h"
#include "modes/TournamentManager.h"
#include "services/AdsManager.h"
#include "services/GameIAP.h"
#include "services/GameRemoteConfig.h"
#include "services/GameTracking.h"

namespace modes {

namespace {

using core::CurrencyType;
using fighter::FighterPortrait;

// Must equal the tile size and gap in ChooseFighterLayout.cpp, where the tiles and the height of
// the scroll content are built.
constexpr eng::Vec2 kTile{176, 196};
constexpr float kTileGap = 14;
// Space at both ends of the grid. A focused tile with its highlight reaches (176 + 16) * 1.1 / 2 =
// 105.6 units from its centre; the first centre lies at 22 + 88 = 110, so the highlight is not cut
// off at the side.
constexpr float kGridPad = 22;
constexpr int kGridRows = 2;
// Must stay above 1: Refresh recognises the focused tile by a scale greater than 1.
constexpr float kFocusScale = 1.1f;
constexpr float kBorderFade = 0.2f;
// The versus badge: small above the story panel, large where the story panel would be.
constexpr float kStoryVsY = -186;
// The doubled badge is 220 high and covers 142 to 362 units below the top; in story mode it is 110
// high and covers 131 to 241.
constexpr float kBigVsY = -252;
constexpr const char* kMainMenu = "MainMenu";
constexpr const char* kPreBattle = "PreBattle";
constexpr const char* kTournamentMenu = "TournamentMenu";
constexpr const char* kRewardPopup = "Popup/RewardPopup";
constexpr const char* kRewardGiftPopup = "Popup/RewardGiftPopup";
constexpr const char* kCasinoMenu = "CasinoMenu";
constexpr const char* kDailyGiftPopup = "Popup/DailyGiftPopup";
constexpr const char* kUniversalPack = "universalpack";

// May be null, so the callers check it before they look up a row.
core::ConfigFighter* Table() { return core::ConfigDataManager::configFighter(); }

// Replaces the first occurrence only; a text without the key comes back unchanged.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
    const size_t at = text.find(key);
    if (at != std::string::npos) text.replace(at, key.size(), value);
    return text;
}

// Maps the table's range to 0.1 to 1, so the weakest fighter still shows a tenth of the bar. With
// minimum 100 and range 100, a value of 150 gives 50 * 0.9 / 100 + 0.1 = 0.55. A range of 0, when
// all fighters are equal, is replaced by 1 to avoid dividing by zero.
float StatFill(int32_t value, int32_t minimum, int32_t range) {
    const float r = range == 0 ? 1.0f : float(range);
    return eng::Clamp01(float(value - minimum) * 0.9f / r + 0.1f);
}

// Ids below zero mean that no fighter is chosen; they count as not owned and are not looked up in
// the profile.
bool Owns(int32_t id) { return id >= 0 && core::GameData::I().IsUnlockedFighter(id); }

services::AdsManager* Ads() { return services::AdsManager::I(); }

// The shared answer of the three video buttons (free try, buy by videos, random gift) when no
// rewarded video is available.
void NoRewardAds() {
    framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage,
                                   {std::string(core::GlobalInfo::NoAdsPopupTitle),
                                    std::string(core::GlobalInfo::NoAdsPopupDescription), std::function<void()>()});
}

// The badge's letters follow its size.
void FitVsText(eng::RectTransform& vs) {
    // Stretched children follow the badge's size but a font size does not, so it is derived from
    // the height: 110 gives 61.6 and 220 gives 123.2.
    if (eng::Text* t = eng::ui::Node::Wrap(vs.Object()).Find("Text").Get<eng::Text>()) t->fontSize = vs.SizeDelta().y * 0.56f;
}

// Held by the Runtime and not by a menu, so the gift table, its source and the debug pick are
// shared by the menus of one Runtime. An empty cheat means no override, which differs from a list
// that holds -1.
struct ChooseState {
    std::vector<FreeRandomReward> rewards;
    ChooseFighterMenu::RewardTableSource source;
    std::optional<std::vector<int32_t>> cheat;
};
ChooseState& State() { return eng::Runtime::Current().Slot<ChooseState>(); }

}  // namespace

// ---- the tile ----------------------------------------------------------------------------

void FighterChooseAvatar::ForceReset() {
    // Clears pick and focus alike: the scale is itself the mark of focus, so a tile left enlarged
    // would be taken for the focused one by the next Refresh.
    IsSelected = false;
    if (auto* b = FighterButton.Get()) b->SetInteractable(true);
    GetTransform().SetLocalScale({1, 1, 1});
    if (auto* pic = FighterAvatar.Get()) pic->knockedOut = false;
}

// Index of the one status mark to show: -1 for a tile without a row, the last mark for an owned
// fighter, otherwise the value of the price type. With 13 marks, an owned fighter gives 12 and
// price type 3 gives 3.
int FighterChooseAvatar::StatusIndex() const {
    if (!FighterData) return -1;
    if (Owns(FighterData->id)) return int(CharacterStatus.size()) - 1;
    return int(FighterData->price_type);
}

// An index of -1 matches no mark and hides them all. The round holder shows only behind a price
// mark, not behind the owned one.
void FighterChooseAvatar::UpdateStatus() {
    const int shown = StatusIndex();
    for (size_t i = 0; i < CharacterStatus.size(); ++i) look::SetShown(CharacterStatus[i], int(i) == shown);
    look::SetShown(RHolder, shown >= 0 && shown + 1 != int(CharacterStatus.size()));
}

void FighterChooseAvatar::FadeChoosed(float alpha, float seconds) {
    eng::Image* border = AvatarBorderChoosed.Get();
    if (!border) return;
    mFadeTarget = alpha;
    mFadeSpeed = seconds > 0 ? std::fabs(alpha - border->color.a) / seconds : 0;
    if (seconds <= 0) border->color.a = alpha;
}

void FighterChooseAvatar::OnFrame() {
    eng::Image* border = AvatarBorderChoosed.Get();
    if (!border || mFadeSpeed <= 0) return;
    // On real time, so the fade also runs while the game is paused.
    const float step = mFadeSpeed * eng::Time::UnscaledDelta();
    float& a = border->color.a;
    // Clamping the step at the target makes the last value exactly the target, and the equality
    // test below that ends the fade relies on it.
    a = a < mFadeTarget ? std::min(mFadeTarget, a + step) : std::max(mFadeTarget, a - step);
    if (a == mFadeTarget) mFadeSpeed = 0;
}

float FighterChooseAvatar::ChoosedAlpha() const {
    const eng::Image* border = AvatarBorderChoosed.Get();
    return border ? border->color.a : 0;
}

// ---- tables and hooks ---------------------------------------------------------------------

bool ChooseFighterMenu::FreeTryAccepts(CurrencyType type) {
    // The price types listed here cannot be tried for free. A type that is not listed is accepted,
    // so a new one can be tried until it is added.
    switch (type) {
        case CurrencyType::REAL_MONEY:
        case CurrencyType::CASINO:
        case CurrencyType::TOURNAMENT:
        case CurrencyType::STORY_MAP:
        case CurrencyType::PERSONAL_HERO_PACK: return false;
        default: return true;
    }
}

std::vector<FreeRandomReward>& ChooseFighterMenu::sCurrentRewards() { return State().rewards; }
// OnAwake calls the source only while the table is empty, so it has to be set before the screen is
// created and is not asked again once the table has entries.
void ChooseFighterMenu::SetFreeRandomSource(RewardTableSource source) { State().source = std::move(source); }

int ChooseFighterMenu::RowIndex(int32_t fighterId) {
    const core::ConfigFighter* table = Table();
    return table ? table->GetRecordIndex(fighterId) : -1;
}

// Works because OnAwake binds tile i to table row i and sorting moves only the sibling order, not
// the entries of Fighter. Null for an unknown id and for a row beyond the last tile.
FighterChooseAvatar* ChooseFighterMenu::TileOf(int32_t fighterId) const {
    const int row = RowIndex(fighterId);
    return row >= 0 && size_t(row) < Fighter.size() ? Fighter[size_t(row)].Get() : nullptr;
}

// The id in the slot being chosen, or -1 when the index lies outside the list or nothing is picked
// yet.
int32_t ChooseFighterMenu::CurrentFighter() const {
    if (mCurrentIndex < 0 || size_t(mCurrentIndex) >= mSelectedId.size()) return -1;
    return mSelectedId[size_t(mCurrentIndex)];
}

const core::ConfigFighterRecord* ChooseFighterMenu::CurrentRow() const {
    const int32_t id = CurrentFighter();
    const core::ConfigFighter* table = Table();
    return table && id >= 0 ? table->GetRecord(id) : nullptr;
}

// Reads the order on screen from the sibling indices, since Fighter itself stays in table order.
// Tiles without a fighter are left out and take up no place in the grid.
std::vector<FighterChooseAvatar*> ChooseFighterMenu::GridOrder() const {
    std::vector<FighterChooseAvatar*> tiles;
    for (const auto& ref : Fighter)
        if (FighterChooseAvatar* t = ref.Get(); t && t->FighterData) tiles.push_back(t);
    std::sort(tiles.begin(), tiles.end(), [](FighterChooseAvatar* a, FighterChooseAvatar* b) {
        return a->GetTransform().SiblingIndex() < b->GetTransform().SiblingIndex();
    });
    return tiles;
}

// When the mission pays a fighter, that fighter is also the opponent, and the reward's amount is
// read as the fighter's id. Otherwise the first listed character fights; an empty list gives -1.
int32_t ChooseFighterMenu::StoryOpponent(const core::StoryModeMission& mission) {
    if (mission.Reward.Type() == core::RewardType::CHARACTER) return mission.Reward.OriginAmount();
    return mission.CharacterIds.empty() ? -1 : mission.CharacterIds[0];
}

// ---- creation ----------------------------------------------------------------------------

void ChooseFighterMenu::OnAwake() {
    BaseUIMenu::OnAwake();
    if (eng::Image* img = TrialButtonImage.Get()) TrialButton = img->Owner().Get<eng::UIAnimator>();
    // Taken before UpdateGameMode changes the size for the first time. Both of its layouts start
    // from this value, so switching modes does not add up.
    if (eng::RectTransform* vs = VSImage.Get()) backupSizeVsImage = vs->SizeDelta();
    if (auto* b = IconNext.Get()) b->OnClick.Connect([this] { OnNextArrow(); });
    if (auto* b = IconPrevious.Get()) b->OnClick.Connect([this] { OnPreviousArrow(); });
    if (auto* s = Fighters.Get()) s->OnValueChanged.Connect([this](eng::Vec2 p) { ListenerMethod(p); });
    // The scroll event has not come yet at this point, so the arrows are set once by hand for the
    // left end: next shown, previous hidden.
    ListenerMethod({0, 0});
    // Slot 0 is the player's fighter and slot 1 the second pick. FocusId indexes this list without
    // testing for an empty one, so it must have its entries before the first focus.
    mSelectedId = {-1, -1};

    const core::ConfigFighter* table = Table();
    const size_t rows = table ? table->records.size() : 0;
    for (size_t i = 0; i < Fighter.size(); ++i) {
        FighterChooseAvatar* tile = Fighter[i].Get();
        if (!tile) continue;
        // Tiles beyond the table are switched off and keep a null FighterData, which the later
        // loops use to skip them.
        if (i >= rows) {
            tile->Owner().SetActive(false);
            continue;
        }
        const core::ConfigFighterRecord& row = table->records[i];
        // Points into the table's own records, so the tile depends on the table keeping them where
        // they are.
        tile->FighterData = &row;
        if (auto* pic = tile->FighterAvatar.Get()) pic->SetFighter(row.id, FighterPortrait::Framing::Head);
        look::SetShown(tile->CommingSoonImage, false);
        // Only the first word fits the strip: "Red Tiger" becomes "Red". For a name without a
        // space find returns npos, and substr then keeps the whole name.
        look::SetText(tile->NameText, row.name.substr(0, row.name.find(' ')));
        const int32_t id = row.id;
        if (auto* b = tile->FighterButton.Get()) b->OnClick.Connect([this, id] { OnAvatarClicked(id); });
    }
    if (rows > Fighter.size()) eng::Log::Warn("[ChooseFighterMenu] {} fighters have no tile", rows - Fighter.size());
    Refresh();

    if (auto* b = FreeTry_FightButton.Get()) b->OnClick.Connect([this] { OnFreeTryClicked(); });
    if (auto* b = FightButton.Get()) b->OnClick.Connect([this] { OnFightButtonClicked(); });
    if (auto* b = BackButton.Get()) b->OnClick.Connect([this] { OnBackClicked(); });
    // One handler serves all buy buttons, because it decides by the focused fighter's price type
    // and not by the button pressed.
    for (auto& ref : BuyButton)
        if (auto* b = ref.Get()) b->OnClick.Connect([this] { OnBuyButtonClicked(); });
    look::SetShown(P1BGLeft, true);
    look::SetShown(P2BGRight, true);
    look::SetShown(P1BigAvatarUnkNow, false);
    // The table outlives the menu in the shared state, so it is loaded only if an earlier menu has
    // not done so.
    if (sCurrentRewards().empty() && State().source) sCurrentRewards() = State().source();
}

void ChooseFighterMenu::OnEnable() {
    BaseUIMenu::OnEnable();
    eng::Signal<>& unlocked = core::GameData::EventOnCharacterUnlocked();
    // These handlers capture a plain this pointer, so the connections are kept for OnDisable to
    // cut. Left connected, an event could call into a screen that is gone.
    mUnlockHooks = {unlocked.Connect([this] { Refresh(); }), unlocked.Connect([this] { SortUI(); }),
                    unlocked.Connect([this] { UpdateSelectButton(); })};
    mGoldHook = core::GameData::EventOnSoftCurrencyChanged().Connect([this] { UpdateMoney(); });
    mDiamondHook = core::GameData::EventOnHardCurrencyChanged().Connect([this] { UpdateMoney(); });
    // New prices from the remote configuration re-sort the grid and relabel the buy area.
    mPriceHook = services::GameRemoteConfig::EventOnFighterPricesChanged().Connect([this] {
        SortUI();
        // The buy area is on screen just when the fight button is not, so there is nothing to
        // relabel otherwise.
        if (!look::IsShown(FightButton)) UpdateBuyButton();
    });
    // Started on each enable. With free tries left the routine ends at once; otherwise it counts
    // down until they return.
    StartRoutine(CRUpdateTrialCooldown());
}

void ChooseFighterMenu::OnDisable() {
    // Mirrors OnEnable: a hook added there has to be cut here, or the next enable connects it a
    // second time.
    for (eng::Connection c : mUnlockHooks) core::GameData::EventOnCharacterUnlocked().Disconnect(c);
    mUnlockHooks.clear();
    core::GameData::EventOnSoftCurrencyChanged().Disconnect(mGoldHook);
    core::GameData::EventOnHardCurrencyChanged().Disconnect(mDiamondHook);
    services::GameRemoteConfig::EventOnFighterPricesChanged().Disconnect(mPriceHook);
    BaseUIMenu::OnDisable();
}

// ---- opening -----------------------------------------------------------------------------

void ChooseFighterMenu::Init(const framework::UIParams& initParams) {
    BaseUIMenu::Init(initParams);
    if (core::AudioManager::IsInstanceValid()) core::AudioManager::I()->PlayMusic(core::MusicIndex::MAIN);
    core::GameData& profile = core::GameData::I();
    const core::GameMode mode = profile.CurrentGameMode();
    if (mode == core::GameMode::TOURNAMENT) profile.SetIsTournamentTutorial(false);
    SortUI();
    // Neither tournament nor training offers free tries, whatever the daily state says.
    const bool noTrials = mode == core::GameMode::TOURNAMENT || mode == core::GameMode::TRAINING;
    mFreeTryAvailable = !noTrials && core::DailyTaskManager::I()->CanFreeTry();
    HasSelectFreeTry = false;
    // Must come before FocusPlayer below, which enlarges the chosen tile; a reset afterwards would
    // wipe out the new focus.
    for (const auto& ref : Fighter)
        if (auto* t = ref.Get()) t->ForceReset();
    mCurrentIndex = 0;
    mSelectedId = {-1, -1};
    mLimitSelectCharacter = 1;
    // Forgets the focus of the last opening, so that FocusId has no former tile to shrink.
    mPreviousFocus = -1;
    if (auto* s = Fighters.Get()) {
        // Movement is stopped first; a glide left over from the last visit could carry the grid
        // away from the start position set next.
        s->StopMovement();
        s->SetHorizontalNormalizedPosition(0);
    }
    const std::vector<int32_t>& last = profile.LastSelectFighter();
    // Starts from the fighter used last. With -1, or an id the table no longer holds, FocusId
    // falls back to the first owned fighter.
    FocusPlayer(last.empty() ? -1 : last[0]);
    if (services::AdsManager* ads = Ads()) ads->ShowBanner();
    UpdateSelectButton();
    OnAdsUpdated(false);
    UpdateGameMode();
    UpdateMoney();
}

// Works out again whether free tries are left and redraws what depends on it; the argument is
// ignored. The flag comes first because the updates below read it, and UpdateTrialText follows
// UpdateSelectButton because it asks whether the try button is shown.
void ChooseFighterMenu::OnAdsUpdated(bool /*result*/) {
    const core::GameMode mode = core::GameData::I().CurrentGameMode();
    const bool noTrials = mode == core::GameMode::TOURNAMENT || mode == core::GameMode::TRAINING;
    mFreeTryAvailable = !noTrials && core::DailyTaskManager::I()->CanFreeTry();
    Refresh();
    UpdateSelectButton();
    UpdateTrialText();
    if (!look::IsShown(FightButton)) UpdateBuyButton();
}

void ChooseFighterMenu::UpdateMoney() {
    core::GameData& profile = core::GameData::I();
    look::SetText(GoldText, std::to_string(profile.GetSoftCurrency()));
    look::SetText(DiamondText, std::to_string(profile.GetHardCurrency()));
}

// ---- the grid ----------------------------------------------------------------------------

void ChooseFighterMenu::SortUI() {
    const core::ConfigFighter* table = Table();
    const size_t n = std::min(table ? table->records.size() : 0, Fighter.size());
    std::vector<FighterChooseAvatar*> sorted;
    for (size_t i = 0; i < n; ++i)
        if (FighterChooseAvatar* t = Fighter[i].Get(); t && t->FighterData) sorted.push_back(t);
    // Stable, so fighters of equal priority keep their table order and do not change places from
    // one sort to the next.
    std::stable_sort(sorted.begin(), sorted.end(), [](FighterChooseAvatar* a, FighterChooseAvatar* b) {
        return a->FighterData->SortPriority() < b->FighterData->SortPriority();
    });
    for (size_t i = 0; i < sorted.size(); ++i) {
        sorted[i]->GetTransform().SetSiblingIndex(i);
        sorted[i]->UpdateStatus();
    }
    // Locked fighters go to the end; the fighter at sorted position 1 leads the grid.
    for (size_t i = 0; i < sorted.size(); ++i) {
        // The loop walks the sorted list and not the siblings, so moving tiles does not disturb
        // it. Sorted A B C D with A and C locked: A goes last (B C D A), B goes first, C goes
        // last, and B D A C remains. The locked ones keep their order among themselves.
        if (!Owns(sorted[i]->FighterData->id)) sorted[i]->GetTransform().SetAsLastSibling();
        if (i == 1) sorted[1]->GetTransform().SetAsFirstSibling();
    }
    // Runs last, because the positions are computed from the sibling order that the moves above
    // have just settled.
    PlaceTiles(GridOrder());
}

void ChooseFighterMenu::PlaceTiles(const std::vector<FighterChooseAvatar*>& order) {
    for (size_t i = 0; i < order.size(); ++i) {
        // The grid fills column by column, two tiles each. Tile 5 is in column 2, row 1: x = 22 +
        // 2 * 190 + 88 = 490 and y = -(16 + 210 + 98) = -324, the centre of the tile.
        const float col = float(i / kGridRows), row = float(i % kGridRows);
        if (eng::RectTransform* rt = eng::RectTransform::Of(order[i]->Owner()))
            rt->SetAnchoredPosition({kGridPad + col * (kTile.x + kTileGap) + kTile.x / 2,
                                     -(16 + row * (kTile.y + kTileGap) + kTile.y / 2)});
    }
    if (eng::ScrollView* s = Fighters.Get())
        if (eng::RectTransform* content = s->content.Get()) {
            // Rounds up, so an odd last tile still gets its column: 5 tiles make 3 columns. The
            // content is then 44 + 3 * 190 - 14 = 600 wide; the 14 taken off is the gap after the
            // last column.
            const size_t cols = (order.size() + kGridRows - 1) / kGridRows;
            content->SetSizeDelta({2 * kGridPad + float(cols) * (kTile.x + kTileGap) - kTileGap, content->SizeDelta().y});
        }
}

void ChooseFighterMenu::Refresh() {
    const core::ConfigFighter* table = Table();
    const size_t n = std::min(table ? table->records.size() : 0, Fighter.size());
    for (size_t i = 0; i < n; ++i) {
        FighterChooseAvatar* tile = Fighter[i].Get();
        if (!tile || !tile->FighterData) continue;
        const core::ConfigFighterRecord& row = *tile->FighterData;
        const eng::Color colour = row.BackgroundColor();
        // Only the hue comes from the table row. The alpha stays as it is, which preserves the
        // transparency given by the template.
        for (eng::Image* img : {tile->AvatarBG.Get(), tile->LHolder.Get(), tile->RHolder.Get(), tile->AvatarBorder.Get()})
            if (img) img->color = eng::Color{colour.r, colour.g, colour.b, img->color.a};
        // Comes after the loop, which has just given the holder the full colour; at half
        // brightness the mark on it stands out from the tile.
        if (tile->RHolder) tile->RHolder->color = eng::Color{colour.r * 0.5f, colour.g * 0.5f, colour.b * 0.5f, 0.9f};
        tile->FadeChoosed(0, 0);
        const bool owned = Owns(row.id);
        look::SetShown(tile->LockImage, !owned);
        // The ribbon shows on locked fighters only, while tries are left, none is taken up in the
        // current choice and the price type allows one.
        look::SetShown(tile->TrialImage, !owned && mFreeTryAvailable && !HasSelectFreeTry && FreeTryAccepts(row.price_type));
        eng::Button* button = tile->FighterButton.Get();
        // The focus is not stored on the tile; the scale set by FocusId is the only sign of it.
        // Refresh must therefore run after FocusId.
        const bool focused = tile->GetTransform().LocalScale().x > 1.0f;
        if (focused || tile->IsSelected) {
            tile->FadeChoosed(1, 0);
            // A focused or picked tile cannot be pressed again. Only a picked one is greyed as
            // well, so the two can be told apart.
            if (button) button->SetInteractable(false);
            if (tile->IsSelected && tile->AvatarBG) tile->AvatarBG->grey = true;
        } else {
            if (tile->AvatarBG) tile->AvatarBG->grey = false;
            tile->FadeChoosed(0, kBorderFade);
            if (button) button->SetInteractable(true);
        }
    }
}

// ---- showing a fighter -------------------------------------------------------------------

void ChooseFighterMenu::ShowStats(StartPower& power, const core::ConfigFighterRecord* row) {
    auto show = [](const eng::Ref<eng::Text>& text, const eng::Ref<eng::Image>& bar, const core::ConfigFighterRecord* r,
                   int32_t value, int32_t minimum, int32_t range) {
        look::SetText(text, r ? std::to_string(value) : std::string("???"));
        if (eng::Image* b = bar.Get()) b->SetFillAmount(r ? StatFill(value, minimum, range) : 0);
    };
    using core::ConfigFighter;
    // Minimum and range come from the whole table, so bars of different fighters can be compared.
    // The row is tested before each read, as it may be null.
    show(power.StateHpText, power.StatHpBar, row, row ? row->ConfigHp() : 0, ConfigFighter::MinHp(), ConfigFighter::DeltaHp());
    show(power.StateDmgText, power.StatDmgBar, row, row ? row->ConfigDmg() : 0, ConfigFighter::MinDmg(),
         ConfigFighter::DeltaDmg());
    show(power.StateKiText, power.StatKiBar, row, row ? row->ConfigKi() : 0, ConfigFighter::MinKi(), ConfigFighter::DeltaKi());
}

// The id is taken by value, and FocusId's reference binds to this copy. A caller can pass an entry
// of mSelectedId although FocusId overwrites that slot.
void ChooseFighterMenu::FocusPlayer(int32_t id) { FocusId(id, P1BigAvatar.Get(), P1NameText.Get(), P1StartPower, false); }

// Shows a fighter on one side. For the opponent it only fills the panel; for the player it also
// writes the current slot and moves the enlarged tile. An id without a row clears the opponent's
// panel, while on the player's side the first free owned fighter takes its place.
void ChooseFighterMenu::FocusId(int32_t& id, FighterPortrait* graphic, eng::Text* name, StartPower& power, bool isP2) {
    const core::ConfigFighter* table = Table();
    const core::ConfigFighterRecord* row = nullptr;
    if (!isP2) {
        if (mCurrentIndex < 0) mCurrentIndex = 0;
        // The index is capped at the last slot, so it cannot run past the list.
        int32_t& slot = mSelectedId[size_t(std::min<int32_t>(mCurrentIndex, int32_t(mSelectedId.size()) - 1))];
        if (!table || !table->GetRecord(id)) {
            slot = FindNextFocusId();
        } else {
            // Remembered before the slot is overwritten, as this is the only record of which tile
            // to shrink.
            mPreviousFocus = slot;
            slot = id;
        }
        row = table ? table->GetRecord(slot) : nullptr;
        // Shrink first, then enlarge. When the same fighter is focused again, both lines act on
        // one tile, and the reverse order would leave it small and unfocused.
        if (FighterChooseAvatar* old = TileOf(mPreviousFocus)) old->GetTransform().SetLocalScale({1, 1, 1});
        if (FighterChooseAvatar* now = row ? TileOf(row->id) : nullptr)
            now->GetTransform().SetLocalScale({kFocusScale, kFocusScale, 1});
    } else {
        row = table ? table->GetRecord(id) : nullptr;
    }
    if (graphic) {
        if (row) graphic->SetFighter(row->id, FighterPortrait::Framing::Full);
        else graphic->Clear();
    }
    if (name) name->SetText(row ? row->name : std::string());
    ShowStats(power, row);
}

// Searches in table order, not in the order on screen, for an owned fighter that is not picked
// yet. Returns 0 when there is none, unlike the -1 used for an empty slot.
int32_t ChooseFighterMenu::FindNextFocusId() {
    for (const auto& ref : Fighter) {
        const FighterChooseAvatar* tile = ref.Get();
        if (tile && tile->FighterData && !tile->IsSelected && Owns(tile->FighterData->id)) return tile->FighterData->id;
    }
    return 0;
}

// ---- buttons -----------------------------------------------------------------------------

void ChooseFighterMenu::UpdateSelectButton() {
    // Without a focused row nothing counts as owned, so the fight button is hidden and the buy
    // area stays open.
    const core::ConfigFighterRecord* row = CurrentRow();
    const bool owned = row && Owns(row->id);
    look::SetShown(FightButton, owned);
    const core::GameMode mode = core::GameData::I().CurrentGameMode();
    const bool modeTries = mode != core::GameMode::TOURNAMENT && mode != core::GameMode::TRAINING;
    // Whether tries are left is not part of this test: with none left the button stays visible,
    // disabled by UpdateTrialText, with the cooldown above it.
    look::SetShown(FreeTry_FightButton, !owned && row && !HasSelectFreeTry && FreeTryAccepts(row->price_type) && modeTries);
    eng::Button* first = BuyButton[0].Get();
    // Free-try button, pack card and buy buttons share this parent, so one switch hides them all
    // for an owned fighter.
    if (eng::Transform* area = first ? first->GetTransform().Parent() : nullptr) area->Object().SetActive(!owned);
    // Has to follow the lines above, because it asks whether the try button has just been shown.
    look::SetShown(TrialCooldownText, !owned && look::IsShown(FreeTry_FightButton) && !mFreeTryAvailable);
    if (!owned) UpdateBuyButton();
}

void ChooseFighterMenu::UpdateTrialText() {
    if (auto* b = FreeTry_FightButton.Get()) b->SetInteractable(mFreeTryAvailable);
    const core::InterfaceMaterial& grey = core::GlobalInfo::I()->GreyMaterial;
    for (eng::Image* img : {TrialButtonImage.Get(), ImageADSTrial.Get()}) {
        if (!img) continue;
        // Undoes the grey look completely: the flag and the tint are both set back, so the images
        // are clean after a cooldown.
        if (mFreeTryAvailable) {
            img->grey = false;
            img->color = eng::Color::White();
        } else {
            grey.ApplyTo(*img);
        }
    }
    if (eng::UIAnimator* a = TrialButton.Get())
        a->Play(mFreeTryAvailable ? fighter::AnimationIndex::AnimUIScale : fighter::AnimationIndex::AnimUIScaleNormal);
    const core::ConfigFighterRecord* row = CurrentRow();
    const bool trialShown = look::IsShown(FreeTry_FightButton) && row && !Owns(row->id);
    look::SetShown(TrialCooldownText, trialShown && !mFreeTryAvailable);
}

eng::Routine ChooseFighterMenu::CRUpdateTrialCooldown() {
    // Remembers whether there was a wait at all. If the tries are available from the start, the
    // screen is already right and needs no second update.
    bool waited = false;
    while (!core::DailyTaskManager::I()->CanFreeTry()) {
        waited = true;
        const double remain = core::DailyTaskManager::I()->NextResetRemainSeconds();
        look::SetText(TrialCooldownText, Replace(TrialCooldownFormat, "{0}", framework::Utility::TimeFormat(float(remain))));
        // Real seconds, so the countdown goes on while game time is stopped.
        co_await eng::WaitRealSeconds{1};
    }
    // A new day brought the free tries back: show them at once.
    if (waited) OnAdsUpdated(false);
}

void ChooseFighterMenu::OnAvatarClicked(int32_t fighterID) {
    look::Sound(core::MenuSoundIndex::CHOOSE);
    // The focus comes first: the three updates after it read the new slot and the new tile scale.
    FocusPlayer(fighterID);
    UpdateSelectButton();
    UpdateTrialText();
    Refresh();
}

void ChooseFighterMenu::OnFightButtonClicked() {
    if (mCurrentIndex < 0) SelectCharacter();
    else GoFight();
}

void ChooseFighterMenu::OnFreeTryClicked() {
    // Once a video has been watched, the try is active and the button leads straight to the fight
    // without another one.
    if (FreeTryAdsActivated) {
        OnFightButtonClicked();
        return;
    }
    const std::string location = UIIdentifier() + "_trial";
    services::AdsManager* ads = Ads();
    if (!ads || !ads->IsRewardAvailable(location, "", false)) {
        NoRewardAds();
        return;
    }
    // Taken before the video starts, so the tracking below names the fighter it was started for,
    // even if the focus has moved since.
    const int32_t id = CurrentFighter();
    eng::Ref<ChooseFighterMenu> self(this);
    ads->ShowRewardVideo(
        [self, id](bool success) {
            // The screen may have closed while the video played; the reference then yields null
            // and nothing more happens.
            ChooseFighterMenu* menu = self.Get();
            if (!success || !menu) return;
            // Set before the fight is started, since starting it replaces this screen. After that
            // call only the captured id is used.
            FreeTryAdsActivated = true;
            menu->OnFightButtonClicked();
            services::GameTracking::TrackTrialChar(id);
        },
        location, std::string(services::GameTracking::TRIAL_PARAM) + std::to_string(id), "", false);
}

void ChooseFighterMenu::SelectCharacter() {
    if (mCurrentIndex < 0) mCurrentIndex = 0;
    const int32_t picked = CurrentFighter();
    // A first pick the player does not own takes up the free try, and Refresh then removes the
    // ribbon from the other tiles.
    if (mCurrentIndex == 0 && !Owns(picked)) HasSelectFreeTry = true;
    mCurrentIndex = std::min<int32_t>(mCurrentIndex + 1, 1);
    if (FighterChooseAvatar* tile = TileOf(picked)) {
        if (auto* b = tile->FighterButton.Get()) b->SetInteractable(false);
        tile->GetTransform().SetLocalScale({1, 1, 1});
        // Marked before FindNextFocusId runs, which skips picked tiles; otherwise it could offer
        // the same fighter for the next slot.
        tile->IsSelected = true;
    }
    FocusPlayer(FindNextFocusId());
    Refresh();
    UpdateSelectButton();
    UpdateTrialText();
}

// Takes back the latest pick and returns to the slot before it. Returns true only if there was a
// second slot to leave, which tells OnBackClicked to stay on the screen. At slot 0 it returns
// false and the screen is left.
bool ChooseFighterMenu::UnSelect() {
    bool result = false;
    if (mCurrentIndex >= 1) {
        if (FighterChooseAvatar* tile = TileOf(CurrentFighter())) tile->GetTransform().SetLocalScale({1, 1, 1});
        mSelectedId[size_t(mCurrentIndex)] = -1;
        // The first pick was a fighter the player does not own, so its free try is given back
        // along with it.
        if (mCurrentIndex == 1 && !Owns(mSelectedId[0])) HasSelectFreeTry = false;
        result = true;
    }
    mCurrentIndex = std::max<int32_t>(mCurrentIndex - 1, 0);
    const int32_t id = CurrentFighter();
    if (FighterChooseAvatar* tile = TileOf(id)) {
        if (auto* b = tile->FighterButton.Get()) b->SetInteractable(true);
        tile->IsSelected = false;
    }
    if (id >= 0) FocusPlayer(mSelectedId[size_t(mCurrentIndex)]);
    Refresh();
    UpdateSelectButton();
    UpdateTrialText();
    return result;
}

void ChooseFighterMenu::OnBackClicked() {
    if (!core::GlobalInfo::isActiveBackButton) return;
    look::Sound(core::MenuSoundIndex::BACK);
    // Back first undoes a pick and leaves the screen only when there is none to undo.
    if (UnSelect()) return;
    const bool story = core::GameData::I().CurrentGameMode() == core::GameMode::STORY;
    // Story mode goes back to its map. If that screen does not open, the main menu below is the
    // way out.
    if (story && look::OpenInstead(this, core::GlobalInfo::UIMenuStoryMode())) return;
    look::OpenInstead(this, kMainMenu);
}

void ChooseFighterMenu::HandleSafeChoice() { OnBackClicked(); }

void ChooseFighterMenu::GoFight() {
    look::Sound(core::MenuSoundIndex::CLICK);
    core::GameManager* game = core::GameManager::I();
    const int32_t chosen = mSelectedId[0];
    // A fight never starts without the player's fighter.
    if (!game || chosen < 0 || !Table() || !Table()->GetRecord(chosen)) {
        eng::Log::Error("[ChooseFighterMenu] No fighter chosen ({}); the fight does not start", chosen);
        return;
    }
    const core::GameMode mode = core::GameData::I().CurrentGameMode();
    // Replaces whatever the last fight left in the list with exactly one fighter.
    game->P1FighterID.assign(1, chosen);
    // A tournament needs only the player's fighter from here, so it branches off before any
    // opponent is set.
    if (mode == core::GameMode::TOURNAMENT) {
        TournamentManager::I().EnterTournament(game->P1FighterID);
        look::OpenInstead(this, kTournamentMenu);
        return;
    }
    const std::optional<int32_t> forced = CheatNPCPopup::Override();
    if (mode == core::GameMode::STORY) {
        const std::optional<core::StoryModeMission>& mission = StoryModeMenu::CurrentMission();
        // Order of preference: the debug pick, then the mission's opponent, then -1 when there is
        // no mission.
        game->P2FighterID.assign(1, forced ? *forced : mission ? StoryOpponent(*mission) : -1);
    } else {
        // Starts with no opponent and then takes over the second pick if there is one. With two
        // slots the loop runs once and copies mSelectedId[1], which is -1 if nothing was picked.
        game->P2FighterID.assign(1, -1);
        if (forced) game->P2FighterID[0] = *forced;
        else
            for (size_t i = 0; i + 1 < mSelectedId.size() && i < game->P2FighterID.size(); ++i)
                game->P2FighterID[i] = mSelectedId[i + 1];
    }
    look::OpenInstead(this, kPreBattle);
}

// ---- the opponent's panel ----------------------------------------------------------------

void ChooseFighterMenu::UpdateGameMode() {
    core::GameData& profile = core::GameData::I();
    const core::GameMode mode = profile.CurrentGameMode();
    const std::optional<core::StoryModeMission>& mission = StoryModeMenu::CurrentMission();
    // Story mode without a current mission is shown like the other modes, so the code below may
    // read the mission freely.
    const bool story = mode == core::GameMode::STORY && mission.has_value();
    std::string modeName = core::EnumName(mode) + " MODE";
    look::SetText(ModeText, modeName);
    look::SetShown(P2BigAvatarUnkNow, !story);
    look::SetShown(P2BigAvatar, story);
    mShownOpponent = -1;
    if (story) {
        mShownOpponent = StoryOpponent(*mission);
        // A separate variable, because FocusId takes the id by non-const reference.
        int32_t opponent = mShownOpponent;
        FocusId(opponent, P2BigAvatar.Get(), P2NameText.Get(), P2StartPower, true);
        look::SetShown(MiniMapStoryBG, true);
        if (eng::RectTransform* vs = VSImage.Get()) {
            vs->SetSizeDelta(backupSizeVsImage);
            vs->SetAnchoredPosition({0, kStoryVsY});
            FitVsText(*vs);
        }
        const core::GlobalInfo* info = core::GlobalInfo::I();
        const core::RewardData reward = StoryModeMenu::GetMissionReward(*mission);
        const size_t type = size_t(reward.Type());
        const core::ConfigFighter* table = Table();
        const core::ConfigFighterRecord* opponentRow = table ? table->GetRecord(mShownOpponent) : nullptr;
        const core::ConfigFighterRecord* rewardRow =
            table && reward.Type() == core::RewardType::CHARACTER ? table->GetRecord(reward.OriginAmount()) : nullptr;
        // The entries lie on top of one another, so exactly the one whose index is the reward type
        // may show.
        for (size_t t = 0; t < RewardObject.size(); ++t) look::SetShown(RewardObject[t], t == type);
        if (type < RewardAmount.size()) {
            const bool fighterReward = reward.Type() == core::RewardType::CHARACTER;
            // The fighter paid out is shown if the table holds it, otherwise the opponent; with
            // neither, name and portrait are cleared.
            const core::ConfigFighterRecord* shown = rewardRow ? rewardRow : opponentRow;
            look::SetText(RewardAmount[type], fighterReward ? (shown ? shown->name.substr(0, shown->name.find(' ')) : std::string())
                                                      : std::to_string(reward.CurrentAmount()));
            if (fighterReward)
                if (auto* face = ModeRewardImageCharacter.Get()) {
                    if (shown) face->SetFighter(shown->id, FighterPortrait::Framing::Head);
                    else face->Clear();
                }
        }
        // The cached index counts from 0, so index 0 reads "STAGE 1".
        const std::string stage = "STAGE " + std::to_string(StoryModeMenu::cacheMapIndex() + 1);
        look::SetText(MapLevelText, stage);
        if (eng::Image* map = MissionMap.Get())
            map->sprite = info && mission->MapId >= 0 && size_t(mission->MapId) < info->MiniMap.size()
                              ? info->MiniMap[size_t(mission->MapId)].Get()
                              : nullptr;
        const core::ConfigBattleMap* maps = core::ConfigDataManager::configBattleMap();
        const core::ConfigBattleMapRecord* mapRow =
            maps && mission->MapId >= 0 && size_t(mission->MapId) < maps->records.size() ? &maps->records[size_t(mission->MapId)]
                                                                                         : nullptr;
        look::SetText(MapName, mapRow ? mapRow->name : std::string());
        look::SetText(ModeText, "STORY MODE - " + stage);
    } else {
        look::SetText(P2NameText, UnknownName);
        look::SetShown(MiniMapStoryBG, false);
        if (eng::RectTransform* vs = VSImage.Get()) {
            // Doubled from the remembered size and not from the current one, so repeated calls
            // stay at 220 and do not grow.
            vs->SetSizeDelta(backupSizeVsImage * 2.0f);
            vs->SetAnchoredPosition({0, kBigVsY});
            FitVsText(*vs);
        }
        ShowStats(P2StartPower, nullptr);
    }
}

// ---- the scroll arrows -------------------------------------------------------------------

void ChooseFighterMenu::ListenerMethod(eng::Vec2 position) {
    // The position runs from 0 at the left end to 1 at the right end; each arrow disappears once
    // its end is reached.
    look::SetShown(IconNext, position.x < 1);
    look::SetShown(IconPrevious, position.x > 0);
}

void ChooseFighterMenu::OnNextArrow() {
    eng::ScrollView* s = Fighters.Get();
    if (!s) return;
    const float x = s->HorizontalNormalizedPosition();
    const float step = core::GlobalInfo::I() ? core::GlobalInfo::I()->Push : 0.2f;
    // The target is capped at the end of the grid: from 0.9 with a step of 0.2, push becomes 1.1
    // and the grid scrolls to 1.
    push = x + step;
    s->ScrollTo({x >= 1 ? 0 : std::min(push, 1.0f), s->VerticalNormalizedPosition()}, 0.25f);
}

void ChooseFighterMenu::OnPreviousArrow() {
    eng::ScrollView* s = Fighters.Get();
    if (!s) return;
    const float x = s->HorizontalNormalizedPosition();
    const float step = core::GlobalInfo::I() ? core::GlobalInfo::I()->Push : 0.2f;
    // The mirror of the step above: from 0.1 with a step of 0.2, push becomes -0.1 and the grid
    // scrolls to 0.
    push = x - step;
    s->ScrollTo({x <= 0 ? 0 : std::max(push, 0.0f), s->VerticalNormalizedPosition()}, 0.25f);
}

// ---- the buy area ------------------------------------------------------------------------

std::optional<std::string> ChooseFighterMenu::FindFighterPack(int32_t fighterId) {
    // Returns the name of the pack's group in the catalogue, not that of the package in it. Empty
    // when there is no store or no pack holds the fighter.
    const services::GameIAP* iap = services::GameIAP::I();
    if (!iap) return std::nullopt;
    std::optional<std::string> found;
    // The durable (one-time) packs of the catalogue, in catalogue order; the last match wins.
    for (const auto& [name, group] : iap->ActivePackages()) {
        const services::PackagePtr& package = group.CurrentActivePackage();
        if (!package || package->Type != services::eProductType::NonConsumable) continue;
        // The universal pack is passed over even if it contains the fighter, so it is not offered
        // as that fighter's own pack.
        if (package->PackageName == kUniversalPack) continue;
        for (const auto& reward : package->Rewards)
            if (reward && reward->Name == "character" && reward->Amount == fighterId) found = name;
    }
    return found;
}

void ChooseFighterMenu::UpdateBuyButton() {
    const core::ConfigFighterRecord* row = CurrentRow();
    if (!row) return;
    core::GameData& profile = core::GameData::I();
    const CurrencyType type = row->price_type;
    const size_t index = size_t(type);
    const bool packFighter = type == CurrencyType::REAL_MONEY && !Owns(row->id);
    // Card and pack name may still belong to the fighter focused before. Only the REAL_MONEY case
    // sets them again, so they are cleared for all types first.
    if (eng::SceneObject* card = PackItem.Get()) card->SetActive(false);
    mShownPack.clear();
    const std::string price = std::to_string(row->unlock_price);
    const eng::Ref<eng::Text> label = index < PriceText.size() ? PriceText[index] : eng::Ref<eng::Text>();
    switch (type) {
        case CurrencyType::GOLD: look::SetText(label, price + std::string(core::GlobalInfo::IconCoin4)); break;
        case CurrencyType::DIAMOND: look::SetText(label, price + std::string(core::GlobalInfo::IconGem5)); break;
        case CurrencyType::ADS:
            // Reads like "3/10 Ads": videos watched for this fighter out of the number that
            // unlocks it.
            look::SetText(label, std::to_string(profile.GetAdsUnlockProgress(row->id)) + "/" + price + " Ads");
            break;
        case CurrencyType::WIN: look::SetText(label, std::to_string(profile.GetWinCount()) + "/" + price + " Wins"); break;
        case CurrencyType::REAL_MONEY:
            if (std::optional<std::string> pack = packFighter ? FindFighterPack(row->id) : std::nullopt) {
                look::SetText(label, row->ConfigSex() ? "GET HER" : "GET HIM");
                if (eng::SceneObject* card = PackItem.Get()) card->SetActive(true);
                const services::PackagePtr package = services::GameIAP::I()->CurrentPackage(*pack);
                // Without package data the pack's catalogue name stands in for the title, and the
                // price stays blank.
                look::SetText(PackItemName, package ? package->Title : *pack);
                look::SetText(PackItemPrice, package ? package->DisplayPrice : std::string());
                mShownPack = *pack;
            } else if (packFighter) {
                eng::Log::Error("ERROR character is not in any iap pack");
                look::SetText(label, "Coming to\nthe store");
            }
            break;
        case CurrencyType::CASINO: look::SetText(label, "Availible in\nLucky spin"); break;
        case CurrencyType::STORY_MAP:
            look::SetText(label, "Reward Lv." + price);
            if (eng::Image* bar = ProgressBarWin.Get())
                bar->SetFillAmount(row->unlock_price > 0 ? float(profile.GetStoryModeProgress()) / float(row->unlock_price) : 1);
            break;
        // The bar shows the same ratio as the text: 2 of 5 videos fill it to 0.4. A price of 0
        // would divide by zero, so it counts as full.
        case CurrencyType::ADS_02: {
            const int32_t watched = profile.GetAdsUnlockProgress(row->id);
            look::SetText(label, "Videos Watched\n" + std::to_string(watched) + "/" + price);
            if (eng::Image* bar = ProgressBarADS.Get())
                bar->SetFillAmount(row->unlock_price > 0 ? float(watched) / float(row->unlock_price) : 1);
            break;
        }
        case CurrencyType::PERSONAL_HERO_PACK:
            if (const services::ActivePackageInfo* single = services::GameIAP::I()->GetSingleCharPack(row->id);
                single && single->CurrentActivePackage()) {
                look::SetText(label, single->CurrentActivePackage()->DisplayPrice);
            } else {
                eng::Log::Error("ERROR character is not in single char pack");
                look::SetText(label, "Coming to\nthe store");
            }
            break;
        // These three keep the caption given in the layout's table, as nothing in it depends on
        // the fighter.
        case CurrencyType::TOURNAMENT:
        case CurrencyType::DAILY_GIFT:
        case CurrencyType::FREE_RANDOM_ADS: break;
        default:
            eng::Log::Error("Unhandle price type");
            return;
    }
    if (index >= BuyButton.size()) return;
    if (eng::Button* b = BuyButton[index].Get()) {
        b->SetInteractable(true);
        if (auto* img = b->Owner().Get<eng::Image>()) img->grey = false;
    }
    // The buttons share one place, so showing the one for this type goes together with hiding all
    // others.
    for (size_t i = 0; i < BuyButton.size(); ++i) look::SetShown(BuyButton[i], i == index);
}

void ChooseFighterMenu::UnlockWithCurrency(const core::ConfigFighterRecord& row, bool gold) {
    core::GameData& profile = core::GameData::I();
    // Check before spending: a fighter already owned, or one the table does not hold, costs nothing.
    if (Owns(row.id) || !Table() || !Table()->GetRecord(row.id)) return;
    const std::string reason = std::string(services::GameTracking::HERO_BUY) + std::to_string(row.id);
    const bool spent = gold ? profile.UseSoftCurrency(row.unlock_price, reason) : profile.UseHardCurrency(row.unlock_price, reason);
    // Without a successful payment nothing has changed, so there is nothing to undo. From here on
    // the price is taken, and each way out must either unlock the fighter or pay it back.
    if (!spent) return;
    const core::FighterUnlockReason why = gold ? core::FighterUnlockReason::GOLD : core::FighterUnlockReason::DIAMOND;
    if (!profile.UnlockFighter(row.id, why, UIIdentifier())) {
        // The unlock failed after the spend: give the currency back.
        eng::Log::Error("[ChooseFighterMenu] Fighter {} could not be unlocked; the price is refunded", row.id);
        const std::string refund = "hero_refund_" + std::to_string(row.id);
        if (gold) profile.AddSoftCurrency(row.unlock_price, refund);
        else profile.AddHardCurrency(row.unlock_price, refund);
        return;
    }
    framework::CanvasManager::Push(kRewardPopup, {core::RewardType::CHARACTER, int(row.id), std::function<void()>()});
}

void ChooseFighterMenu::OnBuyButtonClicked() {
    look::Sound(core::MenuSoundIndex::CLICK);
    const core::ConfigFighterRecord* row = CurrentRow();
    if (!row) return;
    // A copy, so the popups and purchases started below do not depend on the table row staying as
    // it is.
    const core::ConfigFighterRecord fighter = *row;
    switch (fighter.price_type) {
        case CurrencyType::GOLD:
        case CurrencyType::DIAMOND:
            if (core::GlobalInfo::isActiveBackButton) UnlockWithCurrency(fighter, fighter.price_type == CurrencyType::GOLD);
            break;
        case CurrencyType::ADS:
        case CurrencyType::ADS_02: ShowAdsBuyButton(); break;
        // Nothing to buy: wins are earned in fights, and the button only displays the count.
        case CurrencyType::WIN: break;
        case CurrencyType::REAL_MONEY:
            // The same search as the card's, so the pack opened is the pack shown.
            if (std::optional<std::string> pack = FindFighterPack(fighter.id))
                framework::CanvasManager::Push(core::GlobalInfo::UIPopupIAPPack(), {*pack, UIIdentifier()});
            else
                eng::Log::Error("ERROR character is not in any iap pack");
            break;
        case CurrencyType::CASINO:
            look::Sound(core::MenuSoundIndex::CLICK);
            framework::CanvasManager::Push(kCasinoMenu);
            break;
        case CurrencyType::TOURNAMENT:
            look::Sound(core::MenuSoundIndex::CLICK);
            framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage,
                                           {std::string("Tournament Reward!"),
                                            std::string("Defeat tournament hard mode to get amazing Super Hero!"),
                                            std::function<void()>()});
            break;
        case CurrencyType::STORY_MAP:
            look::Sound(core::MenuSoundIndex::CLICK);
            framework::CanvasManager::Push(
                core::GlobalInfo::UIPopupMessage,
                {std::string("Story Mode Reward!"),
                 "Defeat Boss at Story Mode Stage " + std::to_string(fighter.unlock_price) + " to reward Super Hero!",
                 std::function<void()>()});
            break;
        case CurrencyType::DAILY_GIFT:
            if (!core::GlobalInfo::isActiveBackButton) break;
            look::Sound(core::MenuSoundIndex::CLICK);
            framework::CanvasManager::Push(kDailyGiftPopup);
            break;
        case CurrencyType::FREE_RANDOM_ADS: ShowAdsRandomGift(); break;
        case CurrencyType::PERSONAL_HERO_PACK:
            if (const services::ActivePackageInfo* single = services::GameIAP::I()->GetSingleCharPack(fighter.id);
                single && single->CurrentActivePackage()) {
                // The purchase answers later, possibly after the screen has closed, so the
                // callback gets a reference it can test instead of a plain pointer.
                eng::Ref<ChooseFighterMenu> self(this);
                services::GameIAP::I()->PurchaseItem(
                    single->CurrentActivePackage()->PackageName,
                    [self](bool ok, const std::string& message) {
                        if (ChooseFighterMenu* menu = self.Get()) menu->OnPurchaseCallback(ok, message);
                    },
                    UIIdentifier());
            } else {
                eng::Log::Error("ERROR character is not in any char pack");
            }
            break;
        default: break;
    }
}

void ChooseFighterMenu::ShowAdsBuyButton() {
    const std::string location = UIIdentifier();
    services::AdsManager* ads = Ads();
    const core::ConfigFighterRecord* row = CurrentRow();
    if (!row) return;
    if (!ads || !ads->IsRewardAvailable(location, "", false)) {
        NoRewardAds();
        return;
    }
    const int32_t id = row->id;
    eng::Ref<ChooseFighterMenu> self(this);
    ads->ShowRewardVideo(
        [self, id, location](bool success) {
            // The progress is credited to the captured id even if the screen has closed in the
            // meantime; only the relabelling at the end needs the menu. The popup appears when the
            // call that adds the progress returns true.
            if (!success) return;
            if (core::GameData::I().AddAdsUnlockProgress(id, location))
                framework::CanvasManager::Push(kRewardPopup, {core::RewardType::CHARACTER, int(id), std::function<void()>()});
            if (ChooseFighterMenu* menu = self.Get()) menu->UpdateBuyButton();
        },
        location, std::string(services::GameTracking::HERO_PARAM) + std::to_string(id), "", false);
}

void ChooseFighterMenu::ShowAdsRandomGift() {
    const std::string location = UIIdentifier();
    services::AdsManager* ads = Ads();
    if (!ads || !ads->IsRewardAvailable(location, "", false)) {
        NoRewardAds();
        return;
    }
    eng::Ref<ChooseFighterMenu> self(this);
    ads->ShowRewardVideo(
        [self](bool success) {
            if (!success) return;
            // A negative index means an empty table: no popup opens. The gift does not depend on
            // the menu, which is tested only for the button update.
            const int i = RandomReward();
            if (i >= 0) {
                const FreeRandomReward slot = sCurrentRewards()[size_t(i)];
                framework::CanvasManager::Push(kRewardGiftPopup, {slot.type, int(slot.amount), std::function<void()>()});
            }
            if (ChooseFighterMenu* menu = self.Get()) menu->UpdateBuyButton();
        },
        location, "", "", false);
}

int ChooseFighterMenu::RandomReward(const std::vector<FreeRandomReward>& table, int32_t draw) {
    if (table.empty()) return -1;
    for (size_t i = 0; i < table.size(); ++i) {
        // Each chance takes its share off the draw until one covers the rest. With chances 50000,
        // 30000 and 20000 a draw of 60000 passes the first, leaves 10000 and lands on the second,
        // index 1.
        if (draw < table[i].chance) return int(i);
        draw -= table[i].chance;
    }
    // If the chances add up to less than the draw, the last entry takes the remainder, so a table
    // with entries gives a valid index.
    return int(table.size()) - 1;
}

int ChooseFighterMenu::RandomReward() {
    const std::vector<FreeRandomReward>& table = sCurrentRewards();
    if (table.empty()) {
        eng::Log::Error("[ChooseFighterMenu] The free random table is empty; the gift gives nothing");
        return -1;
    }
    // The draw is made out of 100000, so a chance of 1000 in the table means one percent.
    return RandomReward(table, eng::Runtime::Current().rng.Range(0, 100000));
}

void ChooseFighterMenu::OnPurchaseCallback(bool /*result*/, const std::string& /*message*/) {}

// ---- the debug opponent picker -----------------------------------------------------------

std::optional<std::vector<int32_t>>& CheatNPCPopup::sSelectCharacters() { return State().cheat; }

// Opening the picker drops an earlier choice and leaves one free slot, marked by -1.
void CheatNPCPopup::Open() { sSelectCharacters() = std::vector<int32_t>{-1}; }

void CheatNPCPopup::OnSelectCharacter(int32_t characterId) {
    auto& list = sSelectCharacters();
    if (!list) list = std::vector<int32_t>{-1};
    for (int32_t& slot : *list) {
        // A character already in the list is not added twice. Otherwise the first free slot takes
        // it, and a full list ignores the choice until a slot is cancelled.
        if (slot == characterId) return;
        if (slot == -1) {
            slot = characterId;
            return;
        }
    }
}

void CheatNPCPopup::OnCancelCharacter(int index) {
    auto& list = sSelectCharacters();
    if (!list) list = std::vector<int32_t>{-1};
    // An index outside the list clears nothing. Afterwards the list is cut down to its first
    // entry, so cancelling index 0 of a list holding 7 leaves one free slot.
    if (index >= 0 && size_t(index) < list->size()) (*list)[size_t(index)] = -1;
    const int32_t first = (*list)[0];
    list = std::vector<int32_t>{first >= 0 ? first : -1};
}

// Removes the list itself and with it the override, whereas a cancelled slot leaves a list holding
// -1.
void CheatNPCPopup::CancelCallback() { sSelectCharacters().reset(); }

std::optional<int32_t> CheatNPCPopup::Override() {
#ifdef NDEBUG
    // Builds with NDEBUG ignore the debug pick, so GoFight uses the regular opponent there.
    return std::nullopt;
#else
    const auto& list = sSelectCharacters();
    if (!list || list->empty()) return std::nullopt;
    // May be -1 when the picker is open with nothing chosen; that still counts as an override and
    // sets no opponent.
    return (*list)[0];
#endif
}

}  // namespace modes
