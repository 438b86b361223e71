#pragma once
// The fighter choice screen ("ChooseFighter", Menu layer): a horizontally scrolling grid of every
// fighter's tile, the focused fighter standing in its idle on the player's side with its name and
// stats, the opponent's panel on the other side (the story opponent with the mission's stage, map
// and reward, or an unknown challenger), and below them the fight button for an owned fighter, or
// the free-try button and the buy area for a locked one.
//
// The fight button writes the choice into the game manager's fighter arrays and opens the
// pre-battle screen, or in a tournament enters the bracket and opens "TournamentMenu".
//
// The buy area shows one button for the focused fighter's price type: gold and diamonds spend and
// unlock (the spend is refunded when the unlock fails, so no currency is ever lost), videos count
// towards the fighter, a pack opens the pack popup, the lucky wheel, the daily gift, the tournament
// and story rewards say where the fighter comes from, and the random gift pays a draw of the free
// random table after a video.
//
// State that outlives the screen: whether a free try was picked on this opening, and whether a
// free-try video was completed whose fight has not been charged yet (the pre-battle screen clears
// it when it charges the try; until then the free-try button starts the fight without a second
// video).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/ConfigStoryMode.h"
#include "core/Enums.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "engine/ui/RectTransform.h"
#include "framework/BaseUIComp.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Image;
class RectTransform;
class ScrollView;
class SceneObject;
class Text;
class UIAnimator;
}  // namespace eng

namespace core {
class ConfigFighterRecord;
}

namespace fighter {
class FighterPortrait;
}

namespace modes {

// One tile of the fighter grid: the fighter's picture on its colour with a lock, a free-try mark
// and a mark that tells how the fighter is earned (one per price type, then the owned mark).
class FighterChooseAvatar : public framework::BaseUIComp {
public:
    eng::Ref<eng::Button> FighterButton;
    eng::Ref<eng::Image> AvatarBG;
    eng::Ref<eng::Image> AvatarBorder;
    eng::Ref<eng::Image> AvatarBorderChoosed;
    eng::Ref<fighter::FighterPortrait> FighterAvatar;
    eng::Ref<eng::SceneObject> CommingSoonImage;
    eng::Ref<eng::SceneObject> TrialImage;
    eng::Ref<eng::SceneObject> LockImage;
    // One mark per CurrencyType value, then the owned fighter's mark last.
    std::vector<eng::Ref<eng::SceneObject>> CharacterStatus;
    eng::Ref<eng::Image> LHolder;
    eng::Ref<eng::Image> RHolder;
    eng::Ref<eng::Text> NameText;
    bool IsSelected = false;
    // The fighter table row bound to the tile (null until bound).
    const core::ConfigFighterRecord* FighterData = nullptr;

    // Unselected, default look, pressable, scale 1.
    void ForceReset();
    // Shows the mark of the fighter's price type, or the owned mark.
    void UpdateStatus();
    // The shown status mark's index (the last index for an owned fighter); -1 when unbound.
    int StatusIndex() const;
    // Fades the highlight border to an alpha (0..1) over a duration (0: at once).
    void FadeChoosed(float alpha, float seconds);
    float ChoosedAlpha() const;
    void OnFrame() override;

private:
    float mFadeTarget = 0;
    float mFadeSpeed = 0;  // alpha per second; 0 when no fade runs
};

// A lucky-wheel slot as the random gift reads it: what it pays and its chance out of 100000.
struct FreeRandomReward {
    core::RewardType type = core::RewardType::GOLD;
    int32_t amount = 0;
    int32_t chance = 0;
};

class ChooseFighterMenu : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "ChooseFighter";
    static constexpr const char* TrialCooldownFormat = "Next in:\n{0}";
    static constexpr const char* UnknownName = "Unknow";
    // Price types the free-try button accepts none of: pack, lucky wheel, tournament, story
    // reward and single-fighter pack fighters are never tried for free.
    static bool FreeTryAccepts(core::CurrencyType type);

    // ---- interface (set by the template) ----
    std::vector<eng::Ref<FighterChooseAvatar>> Fighter;
    eng::Ref<eng::Button> FightButton;
    eng::Ref<eng::Button> FreeTry_FightButton;
    eng::Ref<eng::Button> BackButton;
    eng::Ref<eng::Image> ImageADSTrial;
    eng::Ref<eng::Text> TrialCooldownText;
    eng::Ref<eng::Text> TrialText;
    std::array<eng::Ref<eng::Button>, 12> BuyButton;
    std::array<eng::Ref<eng::Text>, 12> PriceText;
    eng::Ref<eng::Image> TrialButtonImage;
    eng::Ref<eng::UIAnimator> TrialButton;
    eng::Ref<eng::Image> ProgressBarADS;
    eng::Ref<eng::Image> ProgressBarWin;
    eng::Ref<eng::ScrollView> Fighters;
    eng::Ref<eng::Button> IconNext;
    eng::Ref<eng::Button> IconPrevious;
    eng::Ref<eng::SceneObject> P1BGLeft;
    eng::Ref<fighter::FighterPortrait> P1BigAvatar;
    eng::Ref<eng::Text> P1NameText;
    eng::Ref<eng::SceneObject> P1BigAvatarUnkNow;
    eng::Ref<eng::SceneObject> P2BGRight;
    eng::Ref<fighter::FighterPortrait> P2BigAvatar;
    eng::Ref<eng::Text> P2NameText;
    eng::Ref<eng::SceneObject> P2BigAvatarUnkNow;
    eng::RectRef VSImage;
    eng::Vec2 backupSizeVsImage;
    std::array<eng::Ref<eng::SceneObject>, 7> RewardObject;
    eng::Ref<eng::SceneObject> MiniMapStoryBG;
    std::array<eng::Ref<eng::Text>, 7> RewardAmount;
    eng::Ref<eng::Text> MapLevelText;
    eng::Ref<eng::Text> MapName;
    eng::Ref<fighter::FighterPortrait> ModeRewardImageCharacter;
    eng::Ref<eng::Image> MissionMap;
    // The pack card of a fighter sold in a pack: the pack's name and what it holds.
    eng::Ref<eng::SceneObject> PackItem;
    eng::Ref<eng::Text> PackItemName;
    eng::Ref<eng::Text> PackItemPrice;
    eng::Ref<eng::Text> ModeText;
    eng::Ref<eng::Text> GoldText;
    eng::Ref<eng::Text> DiamondText;

    struct StartPower {
        eng::Ref<eng::Text> StateHpText, StateDmgText, StateKiText;
        eng::Ref<eng::Image> StatHpBar, StatDmgBar, StatKiBar;
    };
    StartPower P1StartPower, P2StartPower;

    // ---- state ----
    std::array<int32_t, 2> mSelectedId{-1, -1};
    int32_t mCurrentIndex = -1;
    int32_t mLimitSelectCharacter = 1;
    bool mFreeTryAvailable = false;
    float push = 0;
    static inline bool HasSelectFreeTry = false;
    static inline bool FreeTryAdsActivated = false;
    // The free random table of the random gift; taken from its source at creation when empty.
    static std::vector<FreeRandomReward>& sCurrentRewards();
    // Where the free random table comes from (the lucky wheel installs its table); none: empty.
    using RewardTableSource = std::function<std::vector<FreeRandomReward>()>;
    static void SetFreeRandomSource(RewardTableSource source);

    static void RegisterTemplate();

    // ---- screen ----
    void Init(const framework::UIParams& initParams) override;
    void HandleSafeChoice() override;

    // ---- refreshers ----
    void SortUI();
    void Refresh();
    void UpdateSelectButton();
    void UpdateTrialText();
    void UpdateGameMode();
    void OnAdsUpdated(bool result);
    // Shows a fighter on one side: on the player's side the current slot takes the id (the next
    // owned fighter when the table has no such row); the opponent's side only shows it.
    void FocusId(int32_t& id, fighter::FighterPortrait* graphic, eng::Text* name, StartPower& power, bool isP2);
    void FocusPlayer(int32_t id);

    // ---- taps ----
    void OnAvatarClicked(int32_t fighterID);
    void OnFightButtonClicked();
    void OnFreeTryClicked();
    void OnBackClicked();
    void OnNextArrow();
    void OnPreviousArrow();
    void ListenerMethod(eng::Vec2 position);

    // ---- picks ----
    void SelectCharacter();
    bool UnSelect();
    int32_t FindNextFocusId();
    void GoFight();

    // ---- buy area ----
    void UpdateBuyButton();
    void OnBuyButtonClicked();
    void ShowAdsBuyButton();
    void ShowAdsRandomGift();
    // Index of a drawn slot of the free random table; -1 when the table is empty.
    static int RandomReward();
    static int RandomReward(const std::vector<FreeRandomReward>& table, int32_t draw);
    void OnPurchaseCallback(bool result, const std::string& message);
    // The durable pack whose current package grants this fighter (the last match in catalogue
    // order, the universal pack aside); nothing when none does. The card and the tap both use it.
    static std::optional<std::string> FindFighterPack(int32_t fighterId);
    // The pack the card shows; empty when none.
    const std::string& ShownPack() const { return mShownPack; }

    // ---- reads ----
    // The fighter in the current slot; -1 when none.
    int32_t CurrentFighter() const;
    // The row index (table position) of a fighter id; -1 when absent.
    static int RowIndex(int32_t fighterId);
    // The tile of a fighter; null when none.
    FighterChooseAvatar* TileOf(int32_t fighterId) const;
    // The tiles in grid order (first shown first).
    std::vector<FighterChooseAvatar*> GridOrder() const;
    // The fighter a story mission's fight is against: its reward fighter when the mission pays a
    // fighter, else its first opponent; -1 when it names none.
    static int32_t StoryOpponent(const core::StoryModeMission& mission);
    // The opponent the panel shows (and the story fight is against); -1 outside story.
    int32_t ShownOpponent() const { return mShownOpponent; }

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine CRUpdateTrialCooldown();
    void UnlockWithCurrency(const core::ConfigFighterRecord& row, bool gold);
    void PlaceTiles(const std::vector<FighterChooseAvatar*>& order);
    void UpdateMoney();
    void ShowStats(StartPower& power, const core::ConfigFighterRecord* row);
    const core::ConfigFighterRecord* CurrentRow() const;

    std::vector<eng::Connection> mUnlockHooks;
    eng::Connection mGoldHook = 0, mDiamondHook = 0, mPriceHook = 0;
    int32_t mPreviousFocus = -1;
    int32_t mShownOpponent = -1;
    std::string mShownPack;
};

// The debug opponent picker's stored choice. No screen opens the picker and the choice screen
// removes its opening button; in debug builds the fight still honours the opponent it stores.
class CheatNPCPopup {
public:
    // The opponent override: nothing until the picker opens; one slot, -1 = no fighter.
    static std::optional<std::vector<int32_t>>& sSelectCharacters();
    static inline int32_t sSelectMap = -1;
    static inline bool s2ndPlayer = false;

    // The picker's opening: a fresh one-slot override holding -1.
    static void Open();
    static void OnSelectCharacter(int32_t characterId);
    static void OnCancelCharacter(int index);
    static void OkCallback() {}
    static void CancelCallback();
    // The override slot 0 when the fight must honour it (debug builds with an override).
    static std::optional<int32_t> Override();
};

}  // namespace modes
