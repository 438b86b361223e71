#pragma once
// Starts the game and keeps it saved. Lives in the boot scene for the whole run.
//
// Start-up (when the component starts): the splash screen, the configuration tables, then in
// the tables' callback: the save modules registered in their fixed order ("ads", "tournament",
// "tracking", "gameiap", "remote_config", "SaveGameData", "dailytask") and loaded, the owned packs
// rebuilt, the main menu 0.5 s later, the first-play fight for a fresh profile (or the returning
// player's path), 30 frames per second, and the auto-save every 5 s. A table that cannot be
// loaded is logged and shown on an error screen; a headless run quits with exit status 3.
//
// Interruptions save the mandatory group once each: focus loss then pause is one save; the flag
// opens again when the application resumes or regains focus; quitting always saves.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BaseUIMenu.h"
#include "framework/SingletonMono.h"
#include "framework/Utility.h"

namespace eng {
class Camera2D;
}

namespace core {

class GameManager : public framework::SingletonMono<GameManager> {
public:
    // What start-up needs of the layers above core, installed per engine by the composition root
    // (app::SetupGame). Without them start-up registers only core's own save modules, starts no
    // adverts, and never sees the main menu or a fight.
    struct GameHooks {
        // Registers the save modules of the layers above core in their fixed order ("ads",
        // "tournament", "tracking", "gameiap", "remote_config"); the profile's and the daily
        // tasks' follow.
        std::function<void()> registerSaveModules;
        // The save has been loaded: the owned packs are rebuilt.
        std::function<void()> saveLoaded;
        // Starts advert loading.
        std::function<void()> startAdverts;
        // Calls the handler with each show (true) and hide of the advert banner; gives back what
        // ends the connection.
        std::function<std::function<void()>(std::function<void(bool)>)> watchBanner;
        // The remote switch that turns interstitial adverts off.
        std::function<bool()> interstitialsRemoved;
        // A returning player starts a new session after a long pause.
        std::function<void()> newSession;
        // The main menu has been shown once in this run.
        std::function<bool()> mainMenuVisited;
        // A fight is running.
        std::function<bool()> fightRunning;
    };
    static void SetGameHooks(GameHooks hooks);

    static constexpr int kTableLoadFailedExitCode = 3;
    static constexpr double kNewSessionSeconds = 900;
    static constexpr float kMainMenuDelay = 0.5f;
    static constexpr float kAutoSaveSeconds = 5;
    static constexpr int kFirstPlayPlayer = 0;
    static constexpr int kFirstPlayOpponent = 19;

    // The camera the screens are drawn with (hidden while a fight is loaded).
    eng::Ref<eng::Camera2D> UICamera;
    // Fighter ids of the player's and the opponent's side for the next fight (element 0 is used).
    std::vector<int32_t> P1FighterID;
    std::vector<int32_t> P2FighterID;

    // ---- class-wide flags (per engine) ----
    // Handshake between the message popup and the daily popups.
    static bool IsRewardPopup();
    static void SetIsRewardPopup(bool on);
    // When set, the battle camera's black-screen effect does nothing.
    static bool IsTurnOnOffBlackScreenEffect();
    static void SetIsTurnOnOffBlackScreenEffect(bool on);
    // Advert loading has not been started yet in this run.
    static bool NeedUpdateAdThread();

    bool Inited() const { return mInited; }
    // The splash screen opened at start-up (empty once it closed).
    framework::BaseUIMenu* SplashScreen() const { return mSplash.Get(); }

    void SetupSystem();
    // Starts advert loading, once per run.
    void UpdateAdThread();
    eng::Routine CRFirstPlay();
    eng::Routine CRAutoSave();
    void OnBannerChanged(bool show);
    static bool CanShowInterstitial();
    // A computer-opponent record id of the current mode's difficulty (the mission's AI level in
    // story mode); with no record of that level, one of the nearest level (logged). -1 without
    // any record.
    int RandomAILevel();
    static int RandomFighter(bool allowLocked, int p1);
    template <class T>
    static std::vector<T> ResizeArray(const std::vector<T>& input, int length, T defaultValue) {
        return framework::Utility::ResizeArray(input, length, defaultValue);
    }
    // The system schedules no local notifications.
    void InitNotificationData() {}
    void StartLocalNotification() {}
    void StopLocalNotification() {}
    void CheckNotificationReturn() {}

    // Drag threshold scaled for the screen density: round-half-even(threshold x dpi / 80).
    static float ScaledDragThreshold(float threshold, float dpi);

protected:
    void OnStart() override;
    void OnDestroyed() override;
    void OnAppPause(bool paused) override;
    void OnAppFocus(bool focused) override;
    void OnAppQuit() override;

private:
    void OnTablesReady();
    void OnTablesFailed(const std::string& error);
    void ShowStartupError(const std::string& error);
    void SaveInterrupt();

    eng::Ref<framework::BaseUIMenu> mSplash;
    bool mStarted = false;
    bool mInited = false;
    bool mSaveInInterrupt = false;
    double mLastInterruptTime = -1.0;
    std::function<void()> mBannerDisconnect;
};

}  // namespace core
