#pragma once
// The main menu screen ("MainMenu", Menu layer). When it opens it applies the saved volumes and
// plays the main music. The first time it is shown in a run it counts a game session and, 0.1 s
// later, checks for a launch from a notification.
//
// Its buttons, top bar and promotions come with the main menu's own screen; the template here is
// a plain title backdrop.
#include "engine/core/Signal.h"
#include "framework/BaseUIMenu.h"

namespace menus {

class MainMenu : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "MainMenu";

    // False at start-up; true once the main menu has been shown in this run (per engine).
    static bool HasVisitMainMenu();
    static void SetHasVisitMainMenu(bool visited);
    // Raised by the screens that return to the main menu (the wheel, the daily gift) so it can
    // look again for daily tasks waiting to be claimed (per engine).
    static eng::Signal<>& EventUpdatePoupDailyTask();

    // Registers the screen's template (once per engine).
    static void RegisterTemplate();

    void Init(const framework::UIParams& initParams) override;

protected:
    void OnEnable() override;

private:
    eng::Routine CRCheckNotification();
};

}  // namespace menus
