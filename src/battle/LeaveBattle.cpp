/*
 * Carries a fight from its end screen to the next menu as one routine on the game manager. The
 * caller picks an ExitRoute, fills an ExitRequest and calls StartUnloadBattleScene; the routine
 * then follows the route's switches, waiting for the unload and, where the route asks for it, an
 * advert. A flag kept per engine run lets one exit run at a time, and IsUnloadScene shows it to
 * the popups. The fight's counters are read before the unload, since the manager that holds them
 * belongs to the battle scene.
 */
#include "battle/LeaveBattle.h"

#include <memory>

#include "battle/BattleManager.h"
#include "battle/BattleMenu.h"
#include "battle/BattleScene.h"
#include "battle/BattleTutorial.h"
#include "battle/WinStoryPopup.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "framework/CanvasManager.h"
#include "services/AdsManager.h"
#include "services/GameRemoteConfig.h"

namespace battle {

namespace {

// Kept per engine runtime, so the exit guard and the installed recorder belong to one run.
struct ExitFlags {
    bool unloading = false;
    TournamentResultRecorder tournament;
};
ExitFlags& Flags() { return eng::Runtime::Current().Slot<ExitFlags>(); }

// Clears the guard however the routine ends: finished, or dropped with its owner.
struct GuardRelease {
    // Runs when the routine's frame is destroyed, which may happen with no runtime left, hence the
    // check.
    ~GuardRelease() {
        if (eng::Runtime* rt = eng::Runtime::CurrentOrNull()) rt->Slot<ExitFlags>().unloading = false;
    }
};

constexpr int kBootSceneIndex = 0;
constexpr int kMenuFrameRate = 30;
// The battle scene's unload finishes in the next frame; this is only the safety net.
constexpr double kUnloadWait = 10;
constexpr double kDefeatPause = 2.5;

// A name other than these three sends nothing.
void SendEvent(const char* event, const services::PlayEndStats& stats) {
    const std::string e = event;
    if (e == "exit") services::GameTracking::TrackExitMode(stats);
    else if (e == "win") services::GameTracking::TrackWinMode(stats);
    else if (e == "lose") services::GameTracking::TrackLoseMode(stats);
}

core::GameManager* Game() { return core::GameManager::IsInstanceValid() ? core::GameManager::I() : nullptr; }

}  // namespace

ExitRoute ExitRoute::Pause() {
    ExitRoute r;
    r.name = 'P';
    r.menuFrameRate = true;
    r.startEvent = "exit";
    r.timeScaleOneAtStart = true;
    r.closeAllPopups = true;
    r.adThread = AdThread::AfterScreens;
    r.framePause = true;
    r.advertPlacement = "exit";
    r.showBanner = true;
    return r;
}

// No start event and no placement: the routine's defeat branch sends "lose" and asks for the "end"
// interstitial itself, after the pause.
ExitRoute ExitRoute::Lose() {
    ExitRoute r;
    r.name = 'L';
    r.defeat = true;
    r.adThread = AdThread::AfterUnload;
    r.showBanner = true;
    return r;
}

ExitRoute ExitRoute::Win() {
    ExitRoute r;
    r.name = 'W';
    r.startEvent = "win";
    r.framePause = true;
    r.advertPlacement = "end";
    r.showBanner = true;
    return r;
}

// Keeps the win route's event, frame pause and "end" placement.
ExitRoute ExitRoute::StoryWin() {
    ExitRoute r = Win();
    r.name = 'S';
    r.adThread = AdThread::AfterScreens;
    r.showBanner = false;  // the story map shows it when it opens
    return r;
}

bool IsUnloadScene() { return Flags().unloading; }

void SetTournamentResultRecorder(TournamentResultRecorder recorder) { Flags().tournament = std::move(recorder); }

void RecordTournamentResult(bool win) {
    if (const TournamentResultRecorder& record = Flags().tournament) record(win);
    else eng::Log::Warn("[LeaveBattle] No tournament to record the match in");
}

bool StartUnloadBattleScene(const ExitRoute& route, ExitRequest request) {
    // This check answers the caller; the guard itself is set by the routine, which checks again
    // when it starts.
    if (IsUnloadScene()) return false;
    core::GameManager* game = Game();
    if (!game) {
        eng::Log::Error("[LeaveBattle] No game manager to leave the battle from");
        return false;
    }
    game->StartRoutine(CRUnloadBattleScene(route, std::move(request)));
    return true;
}

services::PlayEndStats CurrentPlayEndStats() {
    services::PlayEndStats s;
    const BattleManager* bm = BattleManager::IsInstanceValid() ? BattleManager::I() : nullptr;
    if (!bm) return s;
    s.fightTime = bm->FightTime();
    // Read backwards from the manager: a continue that can no longer be used counts as used.
    s.revived = !bm->CanReborn();
    s.combo = bm->Battle_Combo;
    s.shotSkill = bm->Battle_Shot_skill;
    s.ultiSkill = bm->Battle_Ulti_skill;
    s.enemyCombo = bm->Battle_Enemy_combo;
    s.enemyShotSkill = bm->Battle_Enemy_shot_skill;
    s.enemyUltiSkill = bm->Battle_Enemy_Ulti_skill;
    s.enemyDefend = bm->Battle_Enemy_Defend;
    return s;
}

std::string StoryMapIdentifier() { return core::GlobalInfo::UIMenuStoryMode(); }

// Without a remote configuration the main menu is the answer.
std::string FirstMatchDestination() {
    const services::GameRemoteConfig* remote = services::GameRemoteConfig::I();
    return remote && remote->TutorialToStory ? StoryMapIdentifier() : std::string(kMainMenu);
}

// Both parameters are taken by value: the routine outlives the call that starts it, so a reference
// to the caller's route or request could dangle after the first wait.
eng::Routine CRUnloadBattleScene(ExitRoute route, ExitRequest request) {
    // 1. start
    if (Flags().unloading) co_return;
    Flags().unloading = true;
    // Created after the early return above, so a refused second exit does not clear the guard of
    // the one still running.
    GuardRelease release;
    // A battle tutorial still running ends with the battle.
    if (BattleTutorial::EndOnLeave) BattleTutorial::EndOnLeave();
    if (route.menuFrameRate) eng::App::SetTargetFrameRate(kMenuFrameRate);
    services::PlayEndStats stats = CurrentPlayEndStats();
    stats.stars = WinStoryPopup::MissionStar();
    if (route.startEvent) SendEvent(route.startEvent, stats);
    if (route.timeScaleOneAtStart) eng::Time::SetScale(1);
    if (route.defeat)
        if (BattleMenu* menu = BattleMenu::I()) menu->PlayLoseEffect();

    // 2. unload
    core::GameData::I().ResetCurrentBooster();
    if (route.defeat) {
        co_await eng::WaitSeconds{kDefeatPause};
        stats = CurrentPlayEndStats();
        SendEvent("lose", stats);
        if (core::GameManager::CanShowInterstitial()) BattleManager::RequestInterstitial("end", "", nullptr);
    }
    if (eng::Scenes::IsLoaded(kBattleSceneIndex)) {
        std::shared_ptr<eng::SceneLoad> unload = eng::Scenes::Unload(kBattleSceneIndex);
        const double giveUpAt = eng::Time::RealTime() + kUnloadWait;
        // The lambda holds its own share of the load, and the limit is in real time so that a
        // stopped time scale cannot stretch it.
        eng::WaitUntil unloaded{[unload, giveUpAt] { return unload->IsDone() || eng::Time::RealTime() >= giveUpAt; }};
        co_await unloaded;
        if (!unload->IsDone()) eng::Log::Error("[LeaveBattle] The battle scene did not unload; going on");
    }

    // 3. return
    if (eng::Scene* boot = eng::Scenes::Get(kBootSceneIndex)) eng::Scenes::SetActive(boot);
    // Looked up only now, after the waits, since a pointer from before them could be stale.
    core::GameManager* game = Game();
    if (route.adThread == ExitRoute::AdThread::AfterUnload && game) game->UpdateAdThread();
    if (!request.ownPopup.empty()) framework::CanvasManager::Pop(request.ownPopup);
    if (route.closeAllPopups) framework::CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    // The battle screen never stays open under the destination.
    framework::CanvasManager::PopAllLayer(framework::eUILayer::Menu);
    if (route.adThread == ExitRoute::AdThread::AfterScreens && (game = Game())) game->UpdateAdThread();

    // 4. interstitial
    if (route.framePause) co_await eng::NextFrame{};
    if (*route.advertPlacement && !request.rewardVideoWatched && core::GameManager::CanShowInterstitial()) {
        // Time stops before the request goes out: if the callback answers within the call, its
        // scale of 1 is then the last one set.
        eng::Time::SetScale(0);
        // Shared by the routine and the callback; whichever comes first sets it. After the timeout
        // a late report returns at once, so it neither touches the time scale nor calls onAdvert.
        // The shared pointer keeps the flag alive if the callback outlasts the routine.
        auto answered = std::make_shared<bool>(false);
        auto onAdvert = request.onAdvert;
        BattleManager::RequestInterstitial(route.advertPlacement, "", [answered, onAdvert](bool shown) {
            if (*answered) return;
            *answered = true;
            eng::Time::SetScale(1);
            if (onAdvert) onAdvert(shown);
        });
        const double giveUpAt = eng::Time::RealTime() + kAdvertWait;
        eng::WaitUntil answeredOrLate{[answered, giveUpAt] { return *answered || eng::Time::RealTime() >= giveUpAt; }};
        co_await answeredOrLate;
        if (!*answered) {
            *answered = true;
            eng::Log::Warn("[LeaveBattle] The interstitial did not report back; going on");
            eng::Time::SetScale(1);
        }
    }

    // 5. open
    if (!framework::CanvasManager::Push(request.destination)) {
        eng::Log::Warn("[LeaveBattle] \"{}\" cannot open; back to the main menu", request.destination);
        framework::CanvasManager::Push(kMainMenu);
    }
    if (route.showBanner)
        if (services::AdsManager* ads = services::AdsManager::I()) ads->ShowBanner();

    // 6. end
    Flags().unloading = false;
    if ((game = Game()) && game->UICamera) framework::CanvasManager::SetRenderCamera(game->UICamera.Get());
    if (request.closing) request.closing();
}

}  // namespace battle
