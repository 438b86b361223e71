#pragma once
// The battle screen: each side's name, portrait, hit-point bar with its delayed bar and energy bar
// with its percentage and full glow (player left, computer right), a hit counter per side, the
// ultimate portrait with its cool-down, the damage x2 notice, the pause button and the on-screen
// controls; and the "FIGHT" intro and the closing KO / "YOU WIN" sequences that open the result
// popup. Fighters and skills reach it through BattleMenu::I() (null while no battle screen lives)
// and raise its energy notices and hit counters.
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Enums.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/BaseUIMenu.h"

namespace eng {
class Image;
class Sprite;
class Text;
class UIAnimator;
class SceneObject;
}  // namespace eng

namespace fighter {
class BaseCharacter;
}

namespace battle {

// One hit counter: a run of hits, restarted when the last hit is more than two seconds of game
// time ago; its visible object hides 2 s after the last hit. Two number labels roll the count:
// a first hit shows NUMBER_01 ("anim_01"); a later one shows the old count on NUMBER_01 and the
// new one on NUMBER_02 ("anim_02" brings them into view). The word images read HIT for one hit
// and HITS for more.
struct HitCountEffect {
    int count = 0;
    double mLastHitTime = -1000;
    eng::Ref<eng::SceneObject> root;  // the counter's visible object (may be unset)
    eng::Ref<eng::Text> NUMBER_01, NUMBER_02;
    std::vector<eng::Ref<eng::Image>> HitcountImage;
    eng::Ref<eng::UIAnimator> EffectAnimator;
    // The word pictures: [0] one hit, [1] several.
    std::array<eng::Ref<eng::Sprite>, 2> words;
    void SetHit();
    void Update();
    void ForceHide();
    bool Visible() const;
};

// What one side of the screen shows; the bars are fractions 0..1.
struct BattleSideView {
    std::string name;
    float currentHP = 1, delayHP = 1;
    float currentKI = 0, delayKI = 0;
    std::string kiText;
    bool fullKI = false;
    // True while the bar's normal (not alerting) look is shown.
    bool isPlayHPAlert = true;
    int alertCount = 0;  // how often the low-health alert started
    float lastTimeHP = -1, lastTimeMP = -1;
    // The fighter in the avatar frame (-1: none) and whether it is knocked out.
    int portraitId = -1;
    bool knockedOut = false;
    bool assistShown = false;
    int assistId = -1;
    // Game seconds since the ultimate portrait started to slide in.
    float assistTime = 0;
    eng::RoutineHandle assistCooldown;
    bool assistCoolingDown = false;
};

class BattleMenu : public framework::BaseUIMenu {
public:
    static constexpr const char* Identifier = "BattleMenu";
    static constexpr float DelayTimeHP = 0.8f;
    static constexpr float DelayTimeMP = 0.4f;
    static constexpr float AssistCooldown = 5;
    // The ultimate portrait: slides in, holds, slides back out (game seconds).
    static constexpr float AssistSlideIn = 0.4f;
    static constexpr float AssistHold = 0.3f;
    static constexpr float AssistSlideOut = 0.25f;
    // The intro and closing effects' clips.
    static constexpr const char* FightClip = "VFX Fight 3";
    static constexpr const char* KOClip = "VFX_K_O_UI";
    static constexpr const char* WinClip = "VFX_YouWin_UI";
    static constexpr const char* LoseClip = "VFX_YouLose_UI";

    // The open battle screen; null when none lives.
    static BattleMenu* I();
    static bool IsInstanceValid() { return I() != nullptr; }
    // Registers the screen's template "UI/BattleMenu".
    static void RegisterTemplate();

    // Energy gain on the left (player, true) or right energy bar.
    std::function<void(bool)> eventPlusKI;
    // Not enough energy: the player's bar (true) or the opponent's (false).
    std::function<void(bool)> eventNotEnougtKI;
    static void RaiseNotEnoughKI(bool isPlayer) {
        if (auto* m = I(); m && m->eventNotEnougtKI) m->eventNotEnougtKI(isPlayer);
    }

    // ---- the sides ----
    BattleSideView P1, P2;
    void SetHPP1(float amount) { SetHP(P1, amount); }
    void SetHPP2(float amount) { SetHP(P2, amount); }
    void SetKIP1(float ki, float maxki) { SetKI(P1, ki, maxki); }
    void SetKIP2(float ki, float maxki) { SetKI(P2, ki, maxki); }
    void ChangeCharacterP1(fighter::BaseCharacter* f) { ChangeCharacter(P1, f); }
    void ChangeCharacterP2(fighter::BaseCharacter* f) { ChangeCharacter(P2, f); }
    // The side's roster and its active fighter; an index outside the roster (or an empty slot)
    // changes nothing.
    void ChangeCharacterP1(const std::vector<eng::Ref<fighter::BaseCharacter>>& roster, int index);
    void ChangeCharacterP2(const std::vector<eng::Ref<fighter::BaseCharacter>>& roster, int index);
    // A survival wave's new opponent: its name and portrait on the right.
    void UpdateNewNPC();
    // The ultimate portrait slides in; the side's cool-down runs 5 s of game time.
    void NotifyAssistP1(int id) { NotifyAssist(P1, id, true); }
    void NotifyAssistP2(int id) { NotifyAssist(P2, id, false); }
    bool IsAssistReadyP1() const { return !P1.assistCoolingDown; }
    bool IsAssistReadyP2() const { return !P2.assistCoolingDown; }
    void UpdateAnimNotEnougtKI(bool status);
    void UpdateAnimPlusKI(bool isLeft);
    void SetActiveP1EffectFullKI(bool status) { P1.fullKI = status; }
    void SetActiveP2EffectFullKI(bool status) { P2.fullKI = status; }
    // A fighter's name, "" for an id without a record.
    static std::string FighterName(int id);

    // ---- counters and notices ----
    // Left: the player's fighter landed the hit (counter 0), else counter 1.
    std::array<HitCountEffect, 2> HitCounts;
    void OnHitCount(bool left) { HitCounts[left ? 0 : 1].SetHit(); }
    bool isEnableX2DamageNotice = false;
    // The decorations shown with the damage x2 notice.
    std::vector<eng::Ref<eng::SceneObject>> EffectX2Dame;
    bool X2NoticeShown() const { return mX2Shown; }
    void Startx2DamageNotice();

    // ---- pause ----
    bool PauseButtonShown = false;
    void ShowPauseButton(bool on);
    // The on-screen stick and buttons (shown by the intro, hidden by the end of the fight).
    void ShowControls(bool on);
    // Whether the on-screen button of that name ("ULTIMATE") is greyed as unavailable.
    static bool ControlUnavailable(const std::string& button);
    // Greys every button that gives this fighter no move (fighter::ControlHasMove) and restores the
    // others; without a fighter, the buttons no fighter could use (no partner to switch to or call
    // in, the ultimate while its state is switched off). The screen runs it again by itself
    // whenever the player's fighter or its power level changes.
    void RefreshControls(const fighter::BaseCharacter* player);
    // The pause button's action: pauses both sides and opens "Popup/PausePopup".
    void OnPauseClicked();
    int PauseCount() const { return mPauseCount; }
    // The back key: the pause button's action, unless a tutorial runs or the button is hidden.
    void HandleSafeChoice() override;
    // Whether a tutorial runs (no pause meanwhile); unset: none.
    std::function<bool()> isTutorialRunning;

    // ---- the opening and closing sequences ----
    // The "FIGHT" effect, then the callback (0.5 s before the effect's clip ends).
    eng::Routine ReadyFX(std::function<void()> callback);
    void ExcuteReadyFX(std::function<void()> callback);
    // The fight is over on the screen: no more damage notices, the pause button goes, and the
    // winning side's closing sequence starts. eventEndFight is raised first when set.
    void ActEndFight(bool isPlayerWin);
    std::function<void(bool)> eventEndFight;
    eng::Routine PlayKnockOut(bool playerLost);
    eng::Routine ActPlayerWin();
    eng::Routine ActNPCWin();
    eng::Routine ActNPCWin_Part2();
    void PlayLoseEffect();
    void ActReborn() {}
    // Whether the single continue is still available; unset: it is.
    std::function<bool()> canReborn;
    // The effect now shown ("" when none) and the popup the closing sequence opened.
    const std::string& ShownEffect() const { return mShownEffect; }
    const std::string& OpenedPopup() const { return mOpenedPopup; }
    int KOSoundCount() const { return mKOSounds; }
    int ClickSoundCount() const { return mClickSounds; }
    // The length of a clip of the effect's animator; 0 without an animator or that clip.
    float EffectClipLength(const std::string& clip) const;

    void Init(const framework::UIParams& initParams) override;
    void OnAwake() override;
    void OnEnable() override;
    void OnDestroyed() override;
    void OnFrame() override;
    void OnLateFrame() override;

private:
    void SetHP(BattleSideView& s, float amount);
    void SetKI(BattleSideView& s, float ki, float maxki);
    void ChangeCharacter(BattleSideView& s, fighter::BaseCharacter* f);
    void NotifyAssist(BattleSideView& s, int id, bool left);
    eng::Routine AssistCooldownRoutine(BattleSideView* s);
    void ShowEffect(const std::string& clip, bool on);
    void OpenPopup(const std::string& id);
    void BindWidgets();
    void SetControlAvailable(const std::string& button, bool available);
    // The buttons' own colours (face, label), kept to restore a greyed button.
    std::map<std::string, std::pair<eng::Color, eng::Color>> mControlColours;
    // The fighter and power level the buttons were last set for.
    const void* mControlsFighter = nullptr;
    const void* mControlsLevel = nullptr;
    // A descendant by slash-separated path; null when missing.
    eng::SceneObject* FindPath(const std::string& path) const;
    void DrawSide(const BattleSideView& s, const char* root);
    void PlayMenuSound(core::MenuSoundIndex index);
    // Starts a side's small notice clip ("KIPlus", "KIWarn").
    void PlayNotice(const char* side, const char* notice);

    bool mX2Shown = false;
    int mPauseCount = 0;
    int mKOSounds = 0;
    int mClickSounds = 0;
    std::map<std::string, int> mNoticeSerial;
    std::string mShownEffect, mOpenedPopup;
};

}  // namespace battle
