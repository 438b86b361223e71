#pragma once
// The main menu ("MainMenu", Menu layer): the hub every screen returns to. The title art, the
// chosen fighter in its idle on a glowing disc, the top bar, and seven buttons: Story,
// Tournament (locked until six story missions are won), Lucky wheel, Shop, Daily tasks, Settings
// and one promotion slot that shows the most useful offer of the moment.
//
// Each opening applies the saved volumes, plays the main music, hides the banner, checks whether
// the daily-task popup should open by itself, offers a pack on every third counted visit and picks
// the promotion again. The first time it is shown in a run it counts a game session ("game_session")
// and, 0.1 s later, checks for a launch from a notification. The back key asks "Quit Game".
//
// A button whose screen is not part of the game yet carries a "SOON" band and answers with a
// short message instead of opening nothing; it opens its screen as soon as one is registered.
//
// Class-wide state (the visit flag and count, the promotion switches) lives with the running
// engine and is not saved.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Signal.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Button;
class Image;
class SceneObject;
class Text;
}  // namespace eng

namespace fighter {
class FighterPortrait;
}

namespace menus {

enum class PromoBonusType : int32_t {
    DailyReward = 0,
    FreeCoin = 1,
    FreeDiamond = 2,
    AdsDiamond = 3,
    AdsCharacter = 4,
    AdsGift = 5,
    StarterPack = 6,
    NUM = 7
};

class MainMenu : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "MainMenu";
    static constexpr int kPromoTypes = 7;
    static constexpr const char* QuitTitle = "Quit Game";
    static constexpr const char* QuitText = "Do you want to exit game?";
    static constexpr const char* SoonTitle = "Coming Soon";
    static constexpr const char* SoonText = "This part of the game is on its way. Check back after the next update!";

    // Raised by other screens to make an open main menu check again whether to open the
    // daily-task popup.
    static eng::Signal<>& EventUpdatePoupDailyTask();

    // ---- template references ----
    eng::Ref<eng::Button> StoryButton, TournamentButton, ShopButton, DailyTask, CasinoButton, SettingButton,
        PromoBonusButton;
    eng::Ref<eng::Image> TournamentButtonImage;
    eng::Ref<eng::Text> PromoBonusText, AdsPromoBonusText;
    std::array<eng::Ref<eng::SceneObject>, kPromoTypes> PromoTypeImage;
    eng::Ref<eng::SceneObject> PromoBonusArea;
    eng::Ref<eng::SceneObject> PromoPackArea;
    eng::Ref<eng::SceneObject> CharacterImage;
    eng::Ref<fighter::FighterPortrait> CharacterFigure;
    // The daily-task badge: shown while a task waits to be claimed (its own component lights it).
    eng::Ref<eng::SceneObject> dailyTaskNotification;
    eng::Ref<eng::SceneObject> MoneyJumps;

    // ---- class-wide state (per engine) ----
    // False until the main menu has been shown in this run; never set back.
    static bool HasVisitMainMenu();
    static void SetHasVisitMainMenu(bool visited);
    // Visits counted while the pack area shows; every third one (1st, 4th, ...) offers a pack.
    static int32_t VisitCount();
    static void SetVisitCount(int32_t count);
    // The packs the visit offer draws from, in order.
    static const std::vector<std::string>& showPacks();
    static void SetCurrentBonusPromoStatus(PromoBonusType type, bool status);
    static bool CurrentBonusPromoStatus(PromoBonusType type);

    // Countdown text: whole seconds rounded up, "{hours:00}h:{minutes:00}:{seconds:00}", hours
    // not wrapped at 24.
    static std::string TimeFormat(float seconds);
    // A pack the player may still buy, drawn uniformly; nothing when none is left.
    static std::optional<std::string> GetRandomPack();
    // The first locked fighter priced in fewer than two videos, or -1 (which switches that
    // promotion off for the rest of the run).
    static int32_t HasPromoFreeChar();
    // The promotion the rules pick now (without showing it).
    static PromoBonusType ChooseBonusPromo();
    // The caption of a promotion, and whether it is an advert offer (its own label).
    static const char* PromoCaption(PromoBonusType type);
    static bool IsAdsPromo(PromoBonusType type);

    // Whether a screen is part of the game (its template is registered).
    static bool ScreenExists(const std::string& identifier);

    PromoBonusType CurrentBonusPromoType() const { return mCurrentBonusPromoType; }
    // The fighter the menu shows (-1 while it shows none).
    int32_t ShownFighter() const;

    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;
    void HandleSafeChoice() override;

    // ---- buttons ----
    void OnStory();
    void OnTournament();
    void OnDailyTask();
    void OnCasino();
    void OnShop();
    void OnSetting();
    void OnPromoBonus();

    void UpdatePromoBonus();
    void UpdateShowPack();

protected:
    void OnAwake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

private:
    // Opens `identifier` (or the coming-soon message when it is not part of the game).
    framework::BaseUIMenu* Open(const std::string& identifier, framework::UIParams params = {});
    void OpenShop(framework::UIParams params);
    void RefreshSoonMarks();
    void ShowFighter();
    eng::Routine CRCheckNotification();
    eng::Routine CRShowPack(std::string pack);
    eng::Routine CRCheckDailyTask();

    PromoBonusType mCurrentBonusPromoType = PromoBonusType::NUM;
    std::vector<eng::ScopedConnection> mConnections;
    eng::RoutineHandle mDailyTaskCheck;
};

}  // namespace menus
