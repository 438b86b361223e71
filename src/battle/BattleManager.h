#pragma once
// The battle controller of the battle scene. It registers itself when created and is absent
// outside a fight, so BattleManager::IsInstanceValid() tells whether a fight is loaded. While it
// lives the menus' camera is hidden.
//
// Set-up (StartActionPhase, called by the pre-battle screen once the battle scene is loaded):
// wait for the configuration tables, open the battle screen, build the two sides, load the arena
// "Map/{prefab}" and the two fighters from "Characters/PLAYER" / "Characters/NPC" with their
// fighter data, share out the energy, maybe show the battle-start interstitial, then the intro.
// A set-up that cannot build a sound fight (a fighter id without a record, an empty side, a map
// index out of range, a missing template) logs why, builds nothing more and reports SetupFailed.
//
// The running fight: the damage-doubling timer (one step more every 20 s of game time), the
// fight time, the end of the fight (once), survival waves, the single continue and the winner's
// pose.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "fighter/BattleInformation.h"
#include "fighter/Fight.h"
#include "framework/ManualSingletonMono.h"

namespace fighter {
class BaseCharacter;
class CharacterIndicator;
}  // namespace fighter

namespace eng {
class Camera2D;
class SceneObject;
class Template;
}  // namespace eng

namespace battle {

class MapInfo;

// The battle's counters (fighter::FightStats) are its own public fields.
class BattleManager : public framework::ManualSingletonMono<BattleManager>, public fighter::FightStats {
public:
    static constexpr float kDamageStepSeconds = 20;
    static constexpr int kFirstMatchMapIndex = 2;
    // A wait for an interstitial at time scale 0 gives up after this many real seconds (the
    // advert facade ends an interstitial that never closes after 30 s; this only covers an
    // interstitial source that never answers at all).
    static constexpr double kInterstitialTimeout = 40;
    static constexpr const char* BattleMenuIdentifier = "BattleMenu";

    // ---- scene references ----
    eng::Ref<fighter::CharacterIndicator> P1Indicator;
    eng::Ref<fighter::CharacterIndicator> P2Indicator;
    eng::Ref<eng::Camera2D> BattleSceneCamera;
    // Skill templates warmed up once, out of view, when a fight is set up.
    eng::Ref<eng::Template> bullet;
    eng::Ref<eng::Template> particleBullet;
    eng::Ref<eng::SceneObject> bullet01;
    eng::Ref<eng::SceneObject> bullet02;
    eng::Ref<eng::SceneObject> particleBulletCopy;

    // ---- set-up ----
    void StartActionPhase();
    eng::Routine CRStartActionPhase();
    // False (logged) when the fight cannot be built.
    bool InitBattle();
    bool CreatePlayer();
    bool CreateNPC();
    void Init2ndTime(bool reinit);
    eng::Routine StartFight();
    void StartFightCallback();
    void OnDoneTutorial();
    eng::Routine ShowOrHideControls();
    eng::Routine SpawnSkillInit();

    bool FightStarted() const { return mFightStarted; }
    void FightStarted(bool v) { mFightStarted = v; }
    // The set-up refused to build the fight; the reason is in SetupError.
    bool SetupFailed() const { return !mSetupError.empty(); }
    const std::string& SetupError() const { return mSetupError; }
    // Plays the "FIGHT" effect and calls `done` when it ends. Unset: the battle screen's own
    // effect, or without a screen `done` 1.5 s of game time later.
    std::function<void(std::function<void()> done)> ReadyFX;
    // Whether the on-screen touch controls show (hidden for 0.1 s by the continue).
    bool ControlsShown() const { return mControlsShown; }
    int IntroCount() const { return mIntroCount; }

    // ---- battle-start interstitial ----
    // The gate: the remote switch is on, the draw in [0, 100000) is below the rate and an
    // interstitial may be shown at all (no removal switch, match count above 1).
    static bool WantsStartInterstitial(bool featureOn, int draw, int rate, bool canShowInterstitial);
    // The battle-start chance out of 100000 from the remote rates.
    static int PrebattleAdsRate();
    // Shows an interstitial (reason, placement) and reports its outcome; the default has no
    // advert and reports false at once. Per engine run.
    using InterstitialRequest = std::function<void(const std::string& reason, const std::string& placement,
                                                   std::function<void(bool)> done)>;
    static void SetInterstitialRequest(InterstitialRequest request);
    // Asks an interstitial through the installed request, else the advert facade; `done` (may be
    // empty) gets whether it was shown.
    static void RequestInterstitial(const std::string& reason, const std::string& placement,
                                    std::function<void(bool)> done);
    int StartInterstitialCount() const { return mStartInterstitialCount; }

    // ---- running fight ----
    void OnFrame() override;
    float FightTime() const { return mFightTime; }
    float x2DamageTimeCount = -1;
    float GlobalDamageModifier = 1;

    // Records the end of the fight in the profile and returns to the menu frame rate. Only the
    // first call counts; later ones are ignored until the continue.
    void BattleEnd(bool isWin);
    // Opponents beaten in this battle (survival waves add up).
    int defeatNumber = 0;
    int DefeatCount() const { return defeatNumber; }
    int GetDefeatNumber() const { return defeatNumber; }

    // The end of the fight is decided once: the first death that ends the battle latches it
    // (true when this call latched it). A continue clears it.
    bool LatchFightEnd();
    bool IsFightEnded() const { return mFightEnded; }
    void ClearFightEnd() {
        mFightEnded = false;
        mBattleEnded = false;
    }

    // Survival: the run is over when more than three opponents of the fighter table are no
    // longer in the pool of those not yet fought.
    bool CheckEndSurvivalMode() const;
    // Survival: one more opponent beaten; a second later the next one, drawn from the pool,
    // comes in where the player's mirror image stands, and the beaten one goes 3 s after that.
    void ShowNewEnemy();
    eng::Routine CRShowNewEnemy();
    std::vector<int32_t> remainFighters;  // fighter ids not yet used in this battle
    int RemainFighter() const { return int(remainFighters.size()); }
    // Puts a new player fighter in place of the current one (tools and debugging only).
    void ChangePlayer(int fighterId);
    // Not available: logs and does nothing.
    void Replay();
    void UpdateP1FallingKI() {}
    void UpdateP2FallingKI() {}

    bool CanReborn() const { return !IsReborned; }
    // The single continue: the player's fighter back at half its hit points, both fighters at
    // their spawn points, and the intro again. A second call does nothing.
    void Reborn();
    bool IsReborned = false;

    void OnPause();
    void OnResume();

    // The winner's victory pose: idle, one of the victory animations after 3 s, idle again
    // after 4.665 s more. Started on the battle manager.
    eng::Routine PlayAnimVictory(fighter::BaseCharacter* fighter);

    MapInfo* currentMap() const { return mCurrentMap.Get(); }
    fighter::BattleInformation PlayerInfo;
    fighter::BattleInformation NPCInfo;

protected:
    void OnAwake() override;
    void OnDisable() override;
    void OnDestroyed() override;

private:
    void ShowMenuCamera(bool show);
    bool CreateSide(bool player);
    eng::SceneObject* CreateBullet(eng::Ref<eng::SceneObject>& slot);
    bool Fail(const std::string& why);
    eng::Routine CRWaitInterstitial();

    eng::Ref<MapInfo> mCurrentMap;
    std::string mSetupError;
    bool mFightEnded = false;
    bool mBattleEnded = false;
    bool mFightStarted = false;
    bool mControlsShown = true;
    float mFightTime = 0;
    int mIntroCount = 0;
    int mStartInterstitialCount = 0;
};

}  // namespace battle
