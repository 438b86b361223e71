/*
 * Carries a run from boot to a playable menu and then keeps the profile saved. OnStart opens the
 * splash and asks for the configuration tables; the rest of start-up waits for their callback,
 * because OnTablesReady registers the save modules, loads them and only then chooses between the
 * first fight and the normal menu. SetupSystem sets mInited near the end of that path, and pause
 * and focus handling do nothing with the save until it is set. Work belonging to higher layers is
 * reached through the installed hooks, while two long-lived routines handle the first fight and
 * the periodic save.
 */
#include "core/GameManager.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/ConfigDataManager.h"
#include "core/DailyTaskManager.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Image.h"
#include "engine/ui/PaintAhead.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBuilder.h"
#include "engine/ui/UISystem.h"
#include "framework/CanvasManager.h"
#include "framework/SaveGameManager.h"

namespace core {

namespace {

// Kept in a slot of the current engine runtime instead of in the component, so the static
// accessors work without a GameManager instance and each runtime has its own flags and hooks.
struct ManagerFlags {
    bool isRewardPopup = false;
    bool blackScreenOff = false;
    bool needUpdateAdThread = true;
    GameManager::GameHooks hooks;
};
ManagerFlags& Flags() { return eng::Runtime::Current().Slot<ManagerFlags>(); }
const GameManager::GameHooks& Hooks() { return Flags().hooks; }

// An uninstalled hook is skipped here, and Ask answers false for one, so callers need no null
// checks. Any condition built on Ask must therefore make sense when the answer is false.
void Run(const std::function<void()>& hook) {
    if (hook) hook();
}
bool Ask(const std::function<bool()>& hook) { return hook && hook(); }

constexpr const char* kEditorMenuKey = "EditorMenu";

}  // namespace

bool GameManager::IsRewardPopup() { return Flags().isRewardPopup; }
void GameManager::SetIsRewardPopup(bool on) { Flags().isRewardPopup = on; }
bool GameManager::IsTurnOnOffBlackScreenEffect() { return Flags().blackScreenOff; }
void GameManager::SetIsTurnOnOffBlackScreenEffect(bool on) { Flags().blackScreenOff = on; }
bool GameManager::NeedUpdateAdThread() { return Flags().needUpdateAdThread; }
// Replaces the whole set at once. Install the hooks before the tables finish loading:
// OnTablesReady reads registerSaveModules, saveLoaded and watchBanner once and does not come back
// to them.
void GameManager::SetGameHooks(GameHooks hooks) { Flags().hooks = std::move(hooks); }

namespace {

// The splash is on screen (its first frames drawn) before the menu is prepared behind it.
constexpr int kPrepareAfterFrames = 2;

// In a window, while the splash shows: the main menu is built idle (the screen stack keeps it
// for its push) and its pictures are painted ahead, so it opens on time instead of a few
// hundred milliseconds late. Headless nothing is drawn, and nothing is made early.
eng::Routine CRPrepareMainMenu() {
    for (int i = 0; i < kPrepareAfterFrames; ++i) co_await eng::NextFrame{};
    // A slow start may have opened it already: then there is nothing to prepare.
    if (framework::CanvasManager::IsSpecificUIShown(GlobalInfo::UIMenuMain)) co_return;
    framework::BaseUIMenu* menu = framework::CanvasManager::TryCacheUI(GlobalInfo::UIMenuMain);
    // Without a cached menu there are no pictures to paint; the delayed push in OnTablesReady does
    // not depend on this routine.
    if (!menu) co_return;
    for (eng::Image* image : menu->Owner().GetAllInChildren<eng::Image>(true)) eng::ui::PaintAhead(image->sprite.Get());
}

}  // namespace

// ---- start-up ----------------------------------------------------------------------------

void GameManager::OnStart() {
    if (mStarted) return;
    mStarted = true;
    // One element is kept even before a choice, so element 0 can be read; -1 stands for no fighter
    // yet.
    P1FighterID = {-1};
    P2FighterID = {-1};
    mSplash = framework::CanvasManager::Init(GlobalInfo::UIDefaultPath, GlobalInfo::UIFirstMenu);
    // The callbacks may run after this component is gone, so they hold a Ref and test it instead
    // of capturing this.
    eng::Ref<GameManager> self(this);
    ConfigDataManager::I()->Init(
        [self] {
            if (GameManager* gm = self.Get()) gm->OnTablesReady();
        },
        [self](const std::string& error) {
            if (GameManager* gm = self.Get()) gm->OnTablesFailed(error);
        });
}

void GameManager::OnTablesReady() {
    if (mInited) return;
    eng::Ref<GameManager> self(this);
    const GameHooks& hooks = Hooks();
    // The returned function ends the subscription; it is kept so that OnDestroyed can call it.
    if (hooks.watchBanner)
        mBannerDisconnect = hooks.watchBanner([self](bool show) {
            if (GameManager* gm = self.Get()) gm->OnBannerChanged(show);
        });

    Run(hooks.registerSaveModules);
    GameData::I().RegisterSaveData();
    DailyTaskManager::I()->RegisterSaveData();

    // Registration has to come before this call so the modules are there to receive their data.
    // The saveLoaded hook and the LastSelectFighter test below both depend on the loaded profile.
    framework::SaveGameManager::I().Load(true, true, true);
    Run(hooks.saveLoaded);

    StartRoutine(framework::Utility::CRDelayFunction(
        kMainMenuDelay, [] { framework::CanvasManager::Push(GlobalInfo::UIMenuMain); }));

    eng::Settings& settings = eng::Runtime::Current().settings;
    // A one-shot request for the first fight: the key is cleared and stored before it is acted on,
    // so the next launch takes the usual path. Otherwise a negative first entry in
    // LastSelectFighter marks a profile that has not fought yet. Only the last branch closes the
    // splash and starts adverts here.
    if (settings.GetInt(kEditorMenuKey, 0) != 0) {
        settings.SetInt(kEditorMenuKey, 0);
        settings.Save();
        StartRoutine(CRFirstPlay());
    } else if (GameData::I().LastSelectFighter().at(0) < 0) {
        StartRoutine(CRFirstPlay());
    } else {
        if (framework::BaseUIMenu* splash = mSplash.Get()) splash->Pop();
        UpdateAdThread();
    }
    if (!eng::App::IsHeadless()) StartRoutine(CRPrepareMainMenu());
    SetupSystem();
    StartRoutine(CRAutoSave());
}

void GameManager::OnTablesFailed(const std::string& error) {
    eng::Log::Error("[GameManager] The game cannot start: {}", error);
    // With no screen to show the error on, the exit status is what reports the failure.
    if (eng::App::IsHeadless()) {
        eng::App::Quit(kTableLoadFailedExitCode);
        return;
    }
    ShowStartupError(error);
}

void GameManager::ShowStartupError(const std::string& error) {
    framework::CanvasManager* stack = framework::CanvasManager::I();
    eng::RectTransform* layer = stack->LayerRoot(framework::eUILayer::AlwaysOnTop);
    if (!layer) return;
    eng::ui::Node root = eng::ui::Node::Wrap(layer->Object());
    eng::ui::Node panel = root.Child("StartupError");
    panel.Stretch().Img("", eng::Color::Hex(0x1b1f33));
    panel.Child("Title").Anchors({0, 0.5f}, {1, 0.5f}).Size({0, 120}).Pos({0, 120}).Label("THE GAME CANNOT START", 64);
    panel.Child("Text").Anchors({0.1f, 0.5f}, {0.9f, 0.5f}).Size({0, 200}).Pos({0, -60}).Label(error, 36);
}

void GameManager::SetupSystem() {
    // Running twice would multiply the already scaled drag threshold again, so mInited lets this
    // through once.
    if (mInited) return;
    if (eng::Runtime::Current().FindSlot<eng::UISystem>()) {
        eng::EventSystem& events = eng::UISystem::Get().Events();
        events.dragThreshold = ScaledDragThreshold(events.dragThreshold, eng::Screen::Dpi());
    }
    eng::App::SetVSync(false);
    eng::App::SetTargetFrameRate(GlobalInfo::MaxFPS_Menu);
    mInited = true;
}

// Only the density ratio is rounded, not the product. In the default rounding mode halves go to
// the even number: a threshold of 10 at 200 dpi gives 200 / 80 = 2.5, rounded to 2, so 20.
float GameManager::ScaledDragThreshold(float threshold, float dpi) {
    return float(threshold * std::nearbyint(double(dpi) / 80.0));
}

void GameManager::UpdateAdThread() {
    ManagerFlags& flags = Flags();
    if (!flags.needUpdateAdThread) return;
    // Cleared before the hook runs, so a nested call returns at the test above.
    flags.needUpdateAdThread = false;
    Run(Hooks().startAdverts);
}

// ---- routines ----------------------------------------------------------------------------

eng::Routine GameManager::CRFirstPlay() {
    // Waits for the main menu that OnTablesReady pushes after its delay, so the pre-battle screen
    // opens on top of it. If mainMenuVisited is not installed, the wait does not end.
    eng::WaitUntil mainMenuShown{[] { return Ask(Hooks().mainMenuVisited); }};
    co_await mainMenuShown;
    ConfigStoryMode* story = GlobalInfo::I()->GetConfigStoryMode();
    if (story && !story->Data.empty()) core::GameData::SetCurrentStoryMission(story->Data[0]);
    else eng::Log::Error("[GameManager] No story mission for the first fight");
    P1FighterID.assign(1, kFirstPlayPlayer);
    P2FighterID.assign(1, kFirstPlayOpponent);
    // Mission, fighters and mode are all set before the push, so the pre-battle screen opens on a
    // complete choice.
    GameData::I().SetCurrentGameMode(GameMode::STORY);
    framework::CanvasManager::Push(GlobalInfo::UIMenuPreBattle);
}

eng::Routine GameManager::CRAutoSave() {
    while (true) {
        co_await eng::WaitSeconds{kAutoSaveSeconds};
        // The five seconds are a minimum. If they run out during a fight, the save waits until the
        // fight is over, and the next count starts after that save.
        eng::WaitUntil inMenus{[] { return Ask(Hooks().mainMenuVisited) && !Ask(Hooks().fightRunning); }};
        co_await inMenus;
        framework::SaveGameManager::I().Save(true, true, true);
    }
}

// ---- services ----------------------------------------------------------------------------

void GameManager::OnBannerChanged(bool show) {
    framework::CanvasManager::SetAdsBannerSize(false, show ? 70 : 0, framework::eUILayer::Popup);
}

// A missing interstitialsRemoved hook counts as not removed. The match count must be at least 2,
// so a new player sees none around the first match.
bool GameManager::CanShowInterstitial() {
    return !Ask(Hooks().interstitialsRemoved) && GameData::I().GetMatchCount() > 1;
}

int GameManager::RandomAILevel() {
    ConfigAI* table = ConfigDataManager::configAI();
    if (!table || table->records.empty()) {
        eng::Log::Error("[GameManager] No computer-opponent records");
        return -1;
    }
    GameData& profile = GameData::I();
    int level = int(profile.GetDifficulty(profile.CurrentGameMode()));
    // Story mode takes the level from the chosen mission; before one is chosen, the difficulty
    // saved for the mode stays in use.
    if (profile.CurrentGameMode() == GameMode::STORY) {
        if (const auto& mission = core::GameData::CurrentStoryMission()) level = mission->AILevel;
    }
    std::vector<ConfigAIRecord*> rows = table->GetAiLevel(level);
    if (rows.empty()) {
        int nearest = table->records.front().diffcult;
        // Looks for the smallest distance to the wanted level, and a tie goes to the lower one
        // whatever the record order. For level 5 with records at 7 and 3, both are 2 away and 3 is
        // used.
        for (const ConfigAIRecord& r : table->records)
            if (std::abs(r.diffcult - level) < std::abs(nearest - level) ||
                (std::abs(r.diffcult - level) == std::abs(nearest - level) && r.diffcult < nearest))
                nearest = r.diffcult;
        eng::Log::Warn("[GameManager] No computer-opponent record of level {}; using level {}", level, nearest);
        rows = table->GetAiLevel(nearest);
    }
    return rows[size_t(eng::Runtime::Current().rng.Range(0, int(rows.size())))]->id;
}

int GameManager::RandomFighter(bool allowLocked, int p1) {
    std::vector<int32_t> pool =
        allowLocked ? ConfigDataManager::availableFighters() : GameData::I().GetUnlockedFighters();
    // Takes p1 out so the draw gives a different fighter. If p1 was the only candidate the pool is
    // now empty, and p1 itself is returned.
    for (auto it = pool.begin(); it != pool.end(); ++it)
        if (*it == p1) {
            pool.erase(it);
            break;
        }
    if (pool.empty()) return p1;
    return pool[size_t(eng::Runtime::Current().rng.Range(0, int(pool.size())))];
}

// ---- interruptions -----------------------------------------------------------------------

void GameManager::SaveInterrupt() {
    // Marks this interruption as saved, so a focus loss followed by a pause writes once. Resuming
    // or regaining focus clears the mark.
    mSaveInInterrupt = true;
    framework::SaveGameManager::I().Save(true, false, false);
}

void GameManager::OnAppPause(bool paused) {
    if (paused) {
        if (!mInited) return;
        if (!mSaveInInterrupt) SaveInterrupt();
        // Recorded even when the focus loss already saved, since the length of the pause is
        // measured from here.
        mLastInterruptTime = framework::Utility::GetCurrentTimeSecond();
        return;
    }
    mSaveInInterrupt = false;
    // The initial -1 means no pause has been recorded. The limit is exclusive: paused at second
    // 1000, a resume at 1900 is exactly 900 and starts nothing, while 1901 starts a new session.
    if (mInited && Ask(Hooks().mainMenuVisited) && mLastInterruptTime > 0 &&
        framework::Utility::GetCurrentTimeSecond() - mLastInterruptTime > kNewSessionSeconds)
        Run(Hooks().newSession);
}

void GameManager::OnAppFocus(bool focused) {
    if (focused) {
        mSaveInInterrupt = false;
        return;
    }
    if (mInited && !mSaveInInterrupt) SaveInterrupt();
}

void GameManager::OnAppQuit() {
    if (!mSaveInInterrupt) SaveInterrupt();
}

void GameManager::OnDestroyed() {
    // Empty when no banner hook was installed or the tables never loaded. Resetting it afterwards
    // keeps the disconnect from running twice.
    if (mBannerDisconnect) {
        mBannerDisconnect();
        mBannerDisconnect = nullptr;
    }
}

}  // namespace core
