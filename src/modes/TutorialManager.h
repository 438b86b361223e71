#pragma once
// The game's two tutorials, on one overlay (TutorialCanvas):
//
// The battle tutorial runs in the first fight of a new profile, between the first "FIGHT!" and
// the real start: the energy-shot step (two presses of KI) and the ultimate step (any fighter
// entering its ultimate), each framed on its touch control with the hand, a praise, and a closing
// message whose OK starts the fight (the intro plays again). While it runs fighters take no
// damage, the computer holds still and the battle screen does not pause. Leaving the battle ends
// it; skipping ends it and starts the fight at once.
//
// The menu tutorial is four short steps on the main menu that point at the daily gift, the
// lucky wheel (and its free spin), the story (and its Next button) and the tournament, one
// control at a time; the main menu starts them. A control that cannot be found is not framed;
// when it is still missing after kMissingControlSeconds of real time, that step ends without
// being counted, so the menu is never held by a tutorial for long.
//
// Input counters count presses (the frame a button goes down), not frames held.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "framework/SingletonMono.h"
#include "modes/TutorialCanvas.h"

namespace fighter {
class PlayerControl;
class NpcControl;
}  // namespace fighter

namespace eng {
class RectTransform;
class SceneObject;
}  // namespace eng

namespace modes {

class TutorialButton;

enum class eTutorialStep : int32_t {
    None = -1,
    Move = 0,
    Fight = 1,
    Block = 2,
    Charge = 3,
    KI = 4,
    SuperKI = 5,
    SupportSkill = 6,
    ChangeFighter = 7,
    NUM = 8
};

enum class eTutorialUIStep : int32_t { None = -1, DailyGift = 0, Casino = 1, Story = 2, Tournament = 3, NUM = 4 };

struct TutorialConfig {
    std::string Message;
    eng::Vec2 MessagePosition{0.3f, 1.0f};
    std::vector<eTutorialInputType> InputType;
};

struct UITutorialConfig {
    std::string Message;
    eng::Vec2 MessagePosition{0.3f, 1.0f};
    std::string ButtonName;
};

class TutorialManager : public framework::SingletonMono<TutorialManager> {
public:
    static constexpr double kMissingControlSeconds = 10;
    static constexpr int kKIGoal = 2;
    static constexpr int kATKGoal = 4;
    static constexpr float kMoveGoal = 1.0f;
    static constexpr float kChargeGoal = 2.0f;
    static constexpr const char* Praise = "Good job!! Go to next step!";
    static constexpr const char* DoneTitle = "DONE TUTORIAL!";
    static constexpr const char* DoneText = "You can see other control's instruction on Pause -> Help";
    static constexpr const char* SkipTitle = "SKIP TUTORIAL";
    static constexpr const char* SkipText = "Are you sure you want to skip battle tutorial? You can't access this again!";
    static constexpr const char* CasinoMenuIdentifier = "CasinoMenu";
    static constexpr const char* DailyGiftIdentifier = "Popup/DailyGiftPopup";

    // The battle steps' rows by eTutorialStep (Move .. SuperKI) and the menu steps' rows.
    static const std::array<TutorialConfig, 6>& mConfig();
    static const std::array<std::vector<UITutorialConfig>, 4>& mUIConfig();

    // Makes the manager in the boot scene and installs what fighters and the battle ask of it
    // (once per engine; the hooks once per process).
    static TutorialManager* Create();
    static void InstallHooks();
    // Whether a tutorial runs in the current engine (false without a manager).
    static bool IsOnTutorial();

    bool isActive = true;
    bool OnTutorial = false;
    bool OnTutorialInGame = false;
    eTutorialStep mTutorialStep = eTutorialStep::None;
    eTutorialUIStep mTutorialUIStep = eTutorialUIStep::None;
    int32_t mTutorialUISubStep = 0;
    eng::Ref<TutorialCanvas> mTutorialCanvas;

    eng::Ref<eng::SceneObject> mTouchControlPanel;
    eng::Ref<fighter::PlayerControl> mPlayer;
    eng::Ref<fighter::NpcControl> mNPC;
    float mMoveTime = 0;
    int32_t mNumATK = 0;
    int32_t mBlockSuccessCounter = 0;
    float mBlockTime = 0;
    float mChargeTime = 0;
    int32_t mNumKI = 0;
    bool mChangeFighter = false;
    bool mPlaySuperKI = false;
    bool mPlaySupportSkill = false;

    // ---- battle tutorial ----
    void SetupBattleTutorial(fighter::PlayerControl* player, fighter::NpcControl* npc);
    void StartTutorialKI();
    void StartTutorialSuperKI();
    void StartTutorialMove();
    void StartTutorialFight();
    void StartTutorialCharge();
    void SetBlockSuccess() { ++mBlockSuccessCounter; }
    void SetPlaySuperKI() { mPlaySuperKI = true; }
    void SetChangeFighter() { mChangeFighter = true; }
    void SetPlaySupportSkill() { mPlaySupportSkill = true; }
    eTutorialStep CurrentStep() const { return mTutorialStep; }
    bool BattleTutorialRunning() const { return mBattleTutorial; }
    void EndTutorial(bool isSkip);
    void DoneTutorial();
    // The battle is left (or gone): a running battle tutorial ends without starting the fight.
    void EndOnLeave();

    // ---- menu tutorial ----
    void StartUITutorial(eTutorialUIStep step);
    void EndUITutorial();
    void SkipTutorial();
    void UpdateShowPopup();
    // The skip button of the overlay.
    void OnSkipButton();

    // The control of a menu row among the active tutorial buttons under the screen stack.
    static TutorialButton* FindTutorialButton(const std::string& name);

protected:
    void OnAwake() override;
    void OnFrame() override;

private:
    eng::Routine CRTutorialKI();
    eng::Routine CRTutorialSuperKI();
    eng::Routine CRTutorialMove();
    eng::Routine CRTutorialFight();
    eng::Routine CRTutorialCharge();
    eng::Routine CRClosing();
    eng::Routine CRUITutorial(eTutorialUIStep step);
    // Frames a battle step's control and opens the wide window; false when the control is missing.
    bool FrameBattleStep(eTutorialStep step, const std::string& control, const std::string& handAt);
    void StartStep(eTutorialStep step, eng::Routine routine);
    void FillPlayerEnergy();
    void StopTutorialRoutines();
    TutorialCanvas* Canvas() const { return mTutorialCanvas.Get(); }

    std::vector<eng::RoutineHandle> mRoutines;
    // The first fight's tutorial runs, from its first step until the fight starts or the battle
    // is left.
    bool mBattleTutorial = false;
    bool mPrevKI = false;
    bool mPrevATK = false;
};

}  // namespace modes
