#pragma once
// Leaving a fight. Every way out (quitting from the pause popup, giving up after a defeat, leaving
// the win screen or the story result screen) runs one procedure, CRUnloadBattleScene, shaped by an
// ExitRoute record:
//   1. start: ends at once while another exit runs (the run-wide guard); else the guard is set
//      and the route's start actions run (end-of-fight analytics, the defeat effect);
//   2. unload: the fight's boosters are cleared, the battle scene is unloaded and the routine
//      waits for it (the defeat route first waits 2.5 s and asks its "end" interstitial);
//   3. return: the boot scene is active again, the route's own popup and every Menu screen (the
//      battle screen) close, and the pause route also closes every popup;
//   4. interstitial: when the route allows one and an interstitial may be shown (not removed, not
//      the first match, no reward video watched on the popup), the time scale is held at 0 until
//      the advert reports back (at most kAdvertWait real seconds);
//   5. open: the destination opens (the main menu when it cannot), the banner comes back;
//   6. end: the guard clears, the interface camera is restored, the route's closing action runs.
// The routine runs on the game manager (a boot-scene object), since the popup that starts it
// closes meanwhile; the guard is cleared on every path, also when the routine is dropped.
#include <functional>
#include <string>

#include "engine/core/Routine.h"
#include "services/GameTracking.h"

namespace battle {

struct ExitRoute {
    char name = 'P';  // P pause quit, L defeat, W win screen, S story result
    // The frame rate goes back to the menus' 30 at the start (the fight had not ended).
    bool menuFrameRate = false;
    // The route's end-of-fight event at the start: "exit", "win" or none.
    const char* startEvent = nullptr;
    bool timeScaleOneAtStart = false;
    // Defeat: the battle screen's defeat effect at the start, then 2.5 s, the "lose" event and an
    // "end" interstitial asked before the unload, without waiting for it.
    bool defeat = false;
    // Every popup closes after the unload (the pause route), not only the route's own.
    bool closeAllPopups = false;
    // When advert loading is started (once per run): after the unload, after the screens closed.
    enum class AdThread { Never, AfterUnload, AfterScreens } adThread = AdThread::Never;
    // One frame between the screens closing and the interstitial.
    bool framePause = false;
    // The interstitial's placement after the return ("" none).
    const char* advertPlacement = "";
    bool showBanner = false;

    static ExitRoute Pause();
    static ExitRoute Lose();
    static ExitRoute Win();
    static ExitRoute StoryWin();
};

// What one call of the procedure carries besides its route.
struct ExitRequest {
    std::string destination;
    // The popup that started the exit, closed after the unload ("" none).
    std::string ownPopup;
    // The player watched the popup's reward video: no interstitial.
    bool rewardVideoWatched = false;
    // An interstitial was asked after the return; true when it was shown.
    std::function<void(bool shown)> onAdvert;
    // After the destination has opened and the guard is clear.
    std::function<void()> closing;
};

// A wait for an interstitial that never reports back gives up after this many real seconds.
inline constexpr double kAdvertWait = 10;

// True while an exit runs: the exit buttons and back keys of the pause and result popups ignore
// input meanwhile. Per engine run.
bool IsUnloadScene();

// Starts the procedure on the game manager; false (nothing done) while another exit runs or
// without a game manager.
bool StartUnloadBattleScene(const ExitRoute& route, ExitRequest request);
eng::Routine CRUnloadBattleScene(ExitRoute route, ExitRequest request);

// The tournament's record of the player's match, installed by the modes (the bracket lives above
// the battle): the win screen reports a win, giving up after a defeat and quitting from the pause
// popup report a loss. Nothing is recorded while none is installed.
using TournamentResultRecorder = std::function<void(bool win)>;
void SetTournamentResultRecorder(TournamentResultRecorder recorder);
void RecordTournamentResult(bool win);

// The end-of-fight analytics facts of the fight now loaded (zeros without one).
services::PlayEndStats CurrentPlayEndStats();

// The screens a fight can end on.
std::string StoryMapIdentifier();   // the story map of the active story set-up
std::string FirstMatchDestination();  // after the player's very first fight
inline constexpr const char* kMainMenu = "MainMenu";
inline constexpr const char* kChooseFighter = "ChooseFighter";
inline constexpr const char* kTournamentMenu = "TournamentMenu";

}  // namespace battle
