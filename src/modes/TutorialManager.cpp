/*
 * Runs the battle and menu tutorials as coroutines over one shared overlay. OnFrame turns the
 * player's input into counters and timers, the battle coroutines wait on those values, and each
 * finished step starts the next one through a StartTutorial method. The menu tutorial instead
 * walks through rows of button names and waits for each button to be clicked. OnTutorial marks
 * either tutorial as running, while mBattleTutorial marks the battle one until DoneTutorial or
 * EndOnLeave clears it. Fighters and the battle reach this code through static hooks, and
 * SetupBattleTutorial has to supply the player before a battle step can count any input.
 */
#include "modes/TutorialManager.h"

#include <cstdio>

#include "battle/BattleManager.h"
#include "battle/BattleTutorial.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/RectTransform.h"
#include "fighter/AIControl.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BasicState.h"
#include "fighter/CharacterUltimateSkillState.h"
#include "fighter/Controller.h"
#include "fighter/NpcControl.h"
#include "fighter/PlayerControl.h"
#include "fighter/TutorialHooks.h"
#include "framework/CanvasManager.h"
#include "modes/TutorialButton.h"
#include "services/GameTracking.h"

namespace modes {

namespace {

// Null when no manager exists, which lets the process-wide hooks below do nothing instead of
// asking for an instance that is not there.
TutorialManager* Current() { return TutorialManager::IsInstanceValid() ? TutorialManager::I() : nullptr; }

services::TrackingManager* Tracking() {
    return services::TrackingManager::IsInstanceValid() ? services::TrackingManager::I() : nullptr;
}

// The step's name in the skip report. None and NUM share the default branch and give "none".
std::string LowerName(eTutorialUIStep step) {
    switch (step) {
        case eTutorialUIStep::DailyGift: return "dailygift";
        case eTutorialUIStep::Casino: return "casino";
        case eTutorialUIStep::Story: return "story";
        case eTutorialUIStep::Tournament: return "tournament";
        default: return "none";
    }
}

// Accepts a null canvas, and passes over hands whose object is gone.
void ShowHands(TutorialCanvas* c, bool on) {
    if (!c) return;
    for (auto& h : c->HandHolder)
        if (eng::SceneObject* o = h.Get()) o->SetActive(on);
}

// Both numbers arrive as doubles, so integer counters need a pattern such as "%.0f/%.0f": 1 and 2
// give "1/2". Text longer than 95 characters is cut by snprintf.
std::string Format(const char* pattern, double value, double goal) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, value, goal);
    return buf;
}

}  // namespace

// ---- tables ----------------------------------------------------------------------------------

const std::array<TutorialConfig, 6>& TutorialManager::mConfig() {
    // Indexed by the numeric value of eTutorialStep, so the row order must follow Move (0) to
    // SuperKI (5). SupportSkill and ChangeFighter lie past the end of the array and have no row.
    static const std::array<TutorialConfig, 6> rows = {{
        {"<color=#ff0000ff><size=25>Drag</size></color> the left control to move your fighter!", {0.3f, 1.0f}, {eTutorialInputType::Drag}},
        {"<color=#ff0000ff><size=25>Press</size></color> Fight Button to fight!", {0.3f, 1.0f}, {eTutorialInputType::Touch}},
        {"<color=#ff0000ff><size=25>Hold</size></color> Block Button to defend enemy attack!", {0.3f, 1.0f}, {eTutorialInputType::Hold}},
        {"<color=#ff0000ff><size=25>Hold</size></color> Charge Button to increase energy!", {0.3f, 1.0f}, {eTutorialInputType::Hold}},
        {"<color=#ff0000ff><size=25>Press</size></color> Energy Button Cost <color=#ff0000ff>10 Energy</color> to fire a shot!",
         {0.3f, 1.0f}, {eTutorialInputType::Touch}},
        {"<color=#ff0000ff><size=25>Press</size></color> Ultimate Button Cost <color=#ff0000ff>50 Energy</color> to use ultimate skill!",
         {0.3f, 1.0f}, {eTutorialInputType::Touch}},
    }};
    return rows;
}

const std::array<std::vector<UITutorialConfig>, 4>& TutorialManager::mUIConfig() {
    // The outer index is the value of eTutorialUIStep and the inner index is the sub-step. The
    // last field must equal the scene object name of the button, because FindTutorialButton
    // compares the two exactly.
    static const std::array<std::vector<UITutorialConfig>, 4> rows = {{
        {{"You have some rewards! Come and get it!", {0.3f, 1.0f}, "ButtonClaimAds"}},
        {{"Let's try your luck at Lucky Spin!", {0.3f, 1.0f}, "CasinoButton"}, {"Go go with free spin!", {0.3f, 1.0f}, "FreeButton"}},
        {{"Let's go to Story Mode!", {0.3f, 1.0f}, "StoryButton"}, {"Go to Fight!", {0.3f, 1.0f}, "NextButton"}},
        {{"Let's go to Tournament Mode!", {0.3f, 1.0f}, "TournamentButton"}},
    }};
    return rows;
}

// ---- set-up ------------------------------------------------------------------------------------

TutorialManager* TutorialManager::Create() {
    InstallHooks();
    eng::SceneObject::Create("TutorialManager")->Add<TutorialManager>();
    return I();  // caches it, so the hooks reach it
}

void TutorialManager::InstallHooks() {
    // The hooks capture no manager and look it up at each call, so they stay valid when the
    // manager is destroyed or replaced.
    fighter::TutorialHooks::OnTutorial = [] { return IsOnTutorial(); };
    fighter::TutorialHooks::SetBlockSuccess = [] {
        if (TutorialManager* t = Current()) t->SetBlockSuccess();
    };
    // Any fighter's ultimate sets the flag while a tutorial runs. One used before the ultimate
    // step does not count, because StartTutorialSuperKI clears the flag again.
    fighter::CharacterUltimateSkillState::OnUltimateUsed = [] {
        if (TutorialManager* t = Current(); t && t->OnTutorial) t->SetPlaySuperKI();
    };
    battle::BattleTutorial::SetupBattleTutorial = [](fighter::PlayerControl* p, fighter::NpcControl* n) {
        if (TutorialManager* t = Current()) t->SetupBattleTutorial(p, n);
    };
    battle::BattleTutorial::StartTutorialKI = [] {
        if (TutorialManager* t = Current()) t->StartTutorialKI();
    };
    battle::BattleTutorial::OnTutorial = [] { return IsOnTutorial(); };
    battle::BattleTutorial::EndOnLeave = [] {
        if (TutorialManager* t = Current()) t->EndOnLeave();
    };
}

bool TutorialManager::IsOnTutorial() {
    const TutorialManager* t = Current();
    return t && t->OnTutorial;
}

void TutorialManager::OnAwake() {
    // The callback holds a Ref and tests it, so a click that arrives after the manager is gone
    // does nothing.
    eng::Ref<TutorialManager> self(this);
    mTutorialCanvas = TutorialCanvas::Create([self] {
        if (self) self->OnSkipButton();
    });
}

void TutorialManager::UpdateShowPopup() {
    // A toggle, not a setter: callers must pair the calls. OnSkipButton hides the overlay with the
    // first call and each answer brings it back with the second.
    isActive = !isActive;
    if (TutorialCanvas* c = Canvas()) c->Owner().SetActive(isActive);
}

// ---- per frame -------------------------------------------------------------------------------

void TutorialManager::OnFrame() {
    // A battle tutorial whose battle is gone (left, or unloaded) ends with it.
    if (mBattleTutorial && !battle::BattleManager::IsInstanceValid()) {
        // Tested before OnTutorial, and on mBattleTutorial alone, so a menu tutorial is not ended
        // just because no battle exists.
        EndOnLeave();
        return;
    }
    if (!OnTutorial) return;
    // Without a player or controller, input is null and both buttons read as up. The frame then
    // passes without progress.
    fighter::PlayerControl* player = mPlayer.Get();
    const fighter::Controller* input = player ? player->inputCtr.get() : nullptr;
    const float dt = eng::Time::Delta();
    const bool ki = input && input->ki, atk = input && input->attack;
    switch (mTutorialStep) {
        case eTutorialStep::Move:
            eng::TouchControls::Get().Show();
            // Time adds up over separate movements and is not reset on release: 0.4 s, a pause and
            // another 0.6 s reach the goal of 1 s.
            if (input && (input->moveX != 0 || input->moveY != 0)) mMoveTime += dt;
            break;
        case eTutorialStep::Fight:
            eng::TouchControls::Get().Show();
            // Counts the change from up to down. A button held for 30 frames adds 1, and it must
            // be released before it can add another.
            if (atk && !mPrevATK) ++mNumATK;
            break;
        case eTutorialStep::Charge:
            eng::TouchControls::Get().Show();
            if (input && input->charge) mChargeTime += dt;
            break;
        case eTutorialStep::KI:
            eng::TouchControls::Get().Show();
            if (ki && !mPrevKI) ++mNumKI;
            break;
        case eTutorialStep::SuperKI: eng::TouchControls::Get().Show(); break;
        default: break;
    }
    // Stored after the switch and in every step. Storing them earlier would make each press look
    // like one already held, and nothing would be counted.
    mPrevKI = ki;
    mPrevATK = atk;
}

// ---- battle tutorial ---------------------------------------------------------------------------

void TutorialManager::SetupBattleTutorial(fighter::PlayerControl* player, fighter::NpcControl* npc) {
    // Call this before starting a step: OnFrame reads input through mPlayer, FillPlayerEnergy
    // needs it too, and EndTutorial resets both fighters given here.
    isActive = true;
    if (TutorialCanvas* c = Canvas()) c->Owner().SetActive(true);
    mTouchControlPanel = eng::TouchControls::Get().Panel();
    mPlayer = player;
    mNPC = npc;
}

// Shared entry of the battle steps. The caller resets the step's counter or flag first, since the
// routine compares it with its goal before its first wait. mTutorialStep selects which input
// OnFrame counts.
void TutorialManager::StartStep(eTutorialStep step, eng::Routine routine) {
    mTutorialStep = step;
    mPrevKI = mPrevATK = true;  // a button already down when the step starts is not a press
    mRoutines.push_back(StartRoutine(std::move(routine)));
}

void TutorialManager::StartTutorialKI() {
    TutorialCanvas* c = Canvas();
    if (!c) return;
    // Set only once the canvas is known. Without a canvas the method returns early and leaves both
    // flags as they were, so it does not put the game into a tutorial that cannot be shown.
    OnTutorial = true;
    mBattleTutorial = true;
    mNumKI = 0;
    c->ShowTutorial();
    eng::TouchControls::Get().Show();
    StartStep(eTutorialStep::KI, CRTutorialKI());
    if (services::TrackingManager* t = Tracking()) t->CloudTutorialBegin();
}

// Continues a running battle tutorial and sets neither OnTutorial nor mBattleTutorial itself. The
// flag is cleared first, so an ultimate used during an earlier step cannot complete this one.
void TutorialManager::StartTutorialSuperKI() {
    mPlaySuperKI = false;
    StartStep(eTutorialStep::SuperKI, CRTutorialSuperKI());
}

// Entry to a longer chain: Move leads to Fight, which leads to the ultimate step and leaves out
// the energy shots.
void TutorialManager::StartTutorialMove() {
    TutorialCanvas* c = Canvas();
    if (!c) return;
    OnTutorial = true;
    mBattleTutorial = true;
    mMoveTime = 0;
    c->ShowTutorial();
    eng::TouchControls::Get().Show();
    StartStep(eTutorialStep::Move, CRTutorialMove());
    if (services::TrackingManager* t = Tracking()) t->CloudTutorialBegin();
}

void TutorialManager::StartTutorialFight() {
    TutorialCanvas* c = Canvas();
    if (!c) return;
    OnTutorial = true;
    mBattleTutorial = true;
    mNumATK = 0;
    c->ShowTutorial();
    eng::TouchControls::Get().Show();
    StartStep(eTutorialStep::Fight, CRTutorialFight());
    if (services::TrackingManager* t = Tracking()) t->CloudTutorialBegin();
}

// Relies on OnTutorial being set already, because OnFrame adds charge time only while it is. When
// done it leads to the KI step.
void TutorialManager::StartTutorialCharge() {
    mChargeTime = 0;
    StartStep(eTutorialStep::Charge, CRTutorialCharge());
}

// Passes the full maximum rather than the missing part, and does nothing without a player or
// battle info.
void TutorialManager::FillPlayerEnergy() {
    fighter::PlayerControl* player = mPlayer.Get();
    if (!player || !player->BattleInfo) return;
    player->KI(player->BattleInfo->TotalMaxKi);
}

// The step must be between Move and SuperKI, as it indexes mConfig directly; None (-1) would
// become a huge index. The message and the wide window appear even when the control is missing, so
// the step can still be played.
bool TutorialManager::FrameBattleStep(eTutorialStep step, const std::string& control, const std::string& handAt) {
    TutorialCanvas* c = Canvas();
    if (!c) return false;
    const TutorialConfig& row = mConfig()[size_t(step)];
    c->SetMessage(true, row.Message, row.MessagePosition, true);
    eng::TouchControls& controls = eng::TouchControls::Get();
    eng::RectTransform* target = controls.FindControl(control);
    // The hand may point at a different control from the framed one: Move frames "DynamicRegion"
    // but points at "Joystick-0". If the hand's control is missing, the centre of the frame is
    // used.
    eng::RectTransform* hand = controls.FindControl(handAt);
    const eTutorialInputType input = row.InputType.empty() ? eTutorialInputType::None : row.InputType[0];
    if (target) {
        const eng::Vec2 at = target->WorldRect().Center();
        c->SetMask(0, at, target->Size(), true, hand ? hand->WorldRect().Center() : at, input, 1);
    } else {
        eng::Log::Warn("[TutorialManager] No control \"{}\" to frame; the step goes on without it", control);
    }
    const eng::Vec2 size = c->TutorialCanvasSize();
    // The second hole covers 60% of the canvas in each direction, for example 600 x 300 on a 1000
    // x 500 canvas. Its centre is given in overlay units and must be converted, because SetMask
    // takes world positions.
    c->SetMask(1, c->OverlayToWorld(eng::Vec2{-57, -20}), size * 0.6f, false, {}, eTutorialInputType::None, 1);
    return target != nullptr;
}

eng::Routine TutorialManager::CRTutorialKI() {
    OnTutorialInGame = true;
    FillPlayerEnergy();
    FrameBattleStep(eTutorialStep::KI, "KI-Button", "KI-Button");
    TutorialCanvas* c = Canvas();
    eng::Ref<TutorialManager> self(this);
    // OnFrame raises mNumKI and this loop only watches it. The text shows 0/2 and then 1/2; the
    // second press ends the loop before 2/2 is drawn.
    while (mNumKI < kKIGoal) {
        if (c) c->SetProgress(true, Format("Atk time: %.0f/%.0f", mNumKI, kKIGoal));
        co_await eng::NextFrame{};
    }
    if ((c = Canvas())) {
        c->SetProgress(false);
        c->DoneTutorial(Praise);
    }
    co_await eng::WaitSeconds{1.5};
    // Starts the next step as a new routine, after which this one simply runs out. Its handle
    // stays in mRoutines until StopTutorialRoutines.
    StartTutorialSuperKI();
}

eng::Routine TutorialManager::CRTutorialSuperKI() {
    // The ultimate needs a full bar; the shots of the first step spent some of it.
    FillPlayerEnergy();
    FrameBattleStep(eTutorialStep::SuperKI, "ULTIMATE-Button", "ULTIMATE-Button");
    // Waits without a time limit for the OnUltimateUsed hook to set the flag. Only ending the
    // tutorial gets past it otherwise.
    eng::WaitUntil used{[this] { return mPlaySuperKI; }};
    co_await used;
    co_await eng::WaitSeconds{3.5};
    if (TutorialCanvas* c = Canvas()) c->DoneTutorial(Praise);
    co_await eng::WaitSeconds{0.5};
    // Must stay the last statement, because EndTutorial stops the tutorial's routines and this is
    // one of them.
    EndTutorial(false);
}

eng::Routine TutorialManager::CRTutorialMove() {
    OnTutorialInGame = true;
    FrameBattleStep(eTutorialStep::Move, "DynamicRegion", "Joystick-0");
    // The display is rounded but the test is not: 0.97 s already reads "1.0/1s" while the step is
    // still waiting.
    while (mMoveTime < kMoveGoal) {
        if (TutorialCanvas* c = Canvas()) c->SetProgress(true, Format("Move time: %.1f/%.0fs", mMoveTime, kMoveGoal));
        co_await eng::NextFrame{};
    }
    if (TutorialCanvas* c = Canvas()) c->SetProgress(false);
    co_await eng::WaitSeconds{0.5};
    StartTutorialFight();
}

eng::Routine TutorialManager::CRTutorialFight() {
    FrameBattleStep(eTutorialStep::Fight, "ATK-Button", "ATK-Button");
    // Needs four separate presses, so "3/4" is the last count drawn. A pause of half a second then
    // separates this step from the ultimate.
    while (mNumATK < kATKGoal) {
        if (TutorialCanvas* c = Canvas()) c->SetProgress(true, Format("Atk count: %.0f/%.0f", mNumATK, kATKGoal));
        co_await eng::NextFrame{};
    }
    if (TutorialCanvas* c = Canvas()) c->SetProgress(false);
    co_await eng::WaitSeconds{0.5};
    StartTutorialSuperKI();
}

eng::Routine TutorialManager::CRTutorialCharge() {
    FrameBattleStep(eTutorialStep::Charge, "CHARGE-Button", "CHARGE-Button");
    // Like movement, charging may be split: two holds of 1 s each satisfy the 2 s goal.
    while (mChargeTime < kChargeGoal) {
        if (TutorialCanvas* c = Canvas()) c->SetProgress(true, Format("Charge time: %.1f/%.0fs", mChargeTime, kChargeGoal));
        co_await eng::NextFrame{};
    }
    if (TutorialCanvas* c = Canvas()) c->SetProgress(false);
    co_await eng::WaitSeconds{0.5};
    StartTutorialKI();
}

void TutorialManager::StopTutorialRoutines() {
    StopAllRoutines();
    mRoutines.clear();
}

// Stops the steps and releases the fighters, but leaves OnTutorial and mBattleTutorial set.
// DoneTutorial clears them, at once on a skip or after the closing message otherwise, so the game
// still counts as being in the tutorial while that message is open.
void TutorialManager::EndTutorial(bool isSkip) {
    StopTutorialRoutines();
    mTutorialStep = eTutorialStep::None;
    if (TutorialCanvas* c = Canvas()) {
        c->SetProgress(false);
        c->HideTutorial();
    }
    // ChangeState receives a raw pointer, so the character itself keeps the new state alive in
    // nullState. Either fighter may be gone already and is then passed over.
    for (fighter::BaseCharacter* f : {static_cast<fighter::BaseCharacter*>(mPlayer.Get()),
                                      static_cast<fighter::BaseCharacter*>(mNPC.Get())}) {
        if (!f) continue;
        f->nullState = std::make_unique<fighter::NullState>();
        f->ChangeState(f->nullState.get());
    }
    if (fighter::NpcControl* npc = mNPC.Get())
        if (auto* ai = npc->Owner().GetInChildren<fighter::AIControl>(true)) ai->OnTutorialEnd();
    OnTutorialInGame = false;
    if (isSkip) {
        DoneTutorial();
        if (services::TrackingManager* t = Tracking()) t->CloudTutorialComplete();
    } else {
        // Started after StopTutorialRoutines; started before it, the closing routine would be
        // stopped together with the steps.
        StartRoutine(CRClosing());
    }
}

eng::Routine TutorialManager::CRClosing() {
    // Waits until other popups are closed, so the closing message does not open on top of one.
    co_await eng::WaitUntil{[] { return !framework::CanvasManager::IsPopupShown(); }};
    eng::Ref<TutorialManager> self(this);
    std::function<void()> ok = [self] {
        if (self) self->DoneTutorial();
    };
    // The OK callback is what starts the fight. If the popup cannot be opened nobody could press
    // OK, so DoneTutorial is called directly; otherwise OnTutorial would stay set.
    if (!framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage,
                                        {std::string(DoneTitle), std::string(DoneText), ok})) {
        eng::Log::Warn("[TutorialManager] No message popup for the end of the tutorial; the fight starts");
        DoneTutorial();
    }
    if (services::TrackingManager* t = Tracking()) t->CloudTutorialComplete();
}

void TutorialManager::DoneTutorial() {
    // Makes the ending happen once: a second call, or an OK pressed after EndOnLeave, finds the
    // flag cleared and does not start the fight again.
    if (!mBattleTutorial) return;
    mBattleTutorial = false;
    mPlayer = nullptr;
    mNPC = nullptr;
    if (battle::BattleManager::IsInstanceValid()) battle::BattleManager::I()->OnDoneTutorial();
    // Cleared after OnDoneTutorial, so IsOnTutorial still answers true to anything asking during
    // that call.
    OnTutorial = false;
}

void TutorialManager::EndOnLeave() {
    // Reached from both the battle's hook and OnFrame; whichever comes second returns here. The
    // test also keeps a running menu tutorial from being stopped.
    if (!mBattleTutorial) return;
    mBattleTutorial = false;
    StopTutorialRoutines();
    mTutorialStep = eTutorialStep::None;
    OnTutorialInGame = false;
    OnTutorial = false;
    mPlayer = nullptr;
    mNPC = nullptr;
    if (TutorialCanvas* c = Canvas()) {
        c->SetProgress(false);
        c->HideTutorial();
    }
}

// ---- menu tutorial -------------------------------------------------------------------------------

TutorialButton* TutorialManager::FindTutorialButton(const std::string& name) {
    if (!framework::CanvasManager::IsInstanceValid()) return nullptr;
    // The first button with the name wins if several share it. Null means that there is no canvas
    // manager or no match.
    for (TutorialButton* b : framework::CanvasManager::I()->Owner().GetAllInChildren<TutorialButton>(false))
        if (b->Owner().Name() == name) return b;
    return nullptr;
}

void TutorialManager::StartUITutorial(eTutorialUIStep step) {
    // Refuses to start while either tutorial runs. None and NUM are rejected because they have no
    // row in mUIConfig.
    if (OnTutorial || step == eTutorialUIStep::None || step == eTutorialUIStep::NUM) return;
    OnTutorial = true;
    mRoutines.push_back(StartRoutine(CRUITutorial(step)));
    if (services::TrackingManager* t = Tracking()) t->CloudTutorialBegin();
}

eng::Routine TutorialManager::CRUITutorial(eTutorialUIStep step) {
    OnTutorial = true;
    co_await eng::NextFrame{};
    framework::CanvasManager::PopAllLayer(framework::eUILayer::Popup);
    mTutorialUIStep = step;
    mTutorialUISubStep = 0;
    TutorialCanvas* c = Canvas();
    if (c) {
        // The assignment inside the call keeps isActive in line with the canvas, which
        // UpdateShowPopup depends on when it toggles.
        c->Owner().SetActive(isActive = true);
        c->ShowTutorial();
        c->ShowFadeBG();
        c->SetProgress(false);
    }
    // The daily gift has no button to frame: its popup is opened directly, the overlay is hidden,
    // and the step is over once no popup is shown. The hands switched off here are restored after
    // the branch.
    if (step == eTutorialUIStep::DailyGift) {
        ShowHands(c, false);
        if (!framework::CanvasManager::IsPopupShown()) framework::CanvasManager::Push(DailyGiftIdentifier);
        if ((c = Canvas())) c->HideTutorial();
        co_await eng::WaitUntil{[] { return !framework::CanvasManager::IsPopupShown(); }};
    } else {
        const auto& rows = mUIConfig()[size_t(step)];
        for (size_t i = 0; i < rows.size(); ++i) {
            mTutorialUISubStep = int32_t(i);
            const UITutorialConfig& row = rows[i];
            co_await eng::WaitUntil{[] { return core::GlobalInfo::isActiveBackButton; }};
            // A control on another screen waits for that screen (not longer than a missing control).
            const double screenBy = eng::Time::RealTime() + kMissingControlSeconds;
            // The free spin button belongs to the casino screen, so that screen gets its own limit
            // before the search for the button begins. If neither appears, the two limits of 10 s
            // add up to about 20 s.
            if (row.ButtonName == "FreeButton") {
                eng::WaitUntil shown{[screenBy] {
                    return framework::CanvasManager::IsSpecificUIShown(CasinoMenuIdentifier) ||
                           eng::Time::RealTime() >= screenBy;
                }};
                co_await shown;
            }
            if ((c = Canvas())) c->SetMessage(true, row.Message, row.MessagePosition, true);
            // Find the control; a missing one is not framed, and ends the step when it stays missing.
            const double missingBy = eng::Time::RealTime() + kMissingControlSeconds;
            const std::string name = row.ButtonName;
            eng::WaitUntil found{[name, missingBy] {
                return FindTutorialButton(name) != nullptr || eng::Time::RealTime() >= missingBy;
            }};
            co_await found;
            // Looked up again because the wait returns no button and may have ended on its time
            // limit. Null here therefore means that the time ran out.
            TutorialButton* button = FindTutorialButton(name);
            if (!button) {
                eng::Log::Warn("[TutorialManager] No control \"{}\" for the menu tutorial; the step ends", name);
                // Leaves without CompleteTutorial, so the step is not recorded as done. OnTutorial
                // must be cleared here, or no later tutorial could start.
                OnTutorial = false;
                if ((c = Canvas())) c->HideTutorial();
                co_return;
            }
            if ((c = Canvas()))
                if (auto* rt = eng::RectTransform::Of(button->Owner())) {
                    const eng::Vec2 at = rt->WorldRect().Center();
                    // Passes 60% of the button's size, so a 200 x 100 button gives 120 x 60, along
                    // with a mask scale of 0.8. The hand points at the same centre.
                    c->SetMask(0, at, rt->Size() * 0.6f, true, at, eTutorialInputType::Touch, 0.8f);
                }
            button->StartTutorial();
            eng::Ref<TutorialButton> held(button);
            // A button destroyed together with its screen counts as clicked; otherwise the wait
            // could not end.
            eng::WaitUntil clicked{[held] { return !held || held->Clicked; }};
            co_await clicked;
        }
    }
    ShowHands(Canvas(), true);
    OnTutorial = false;
    if ((c = Canvas())) c->HideTutorial();
    core::GameData::I().CompleteTutorial(int32_t(step), false);
}

void TutorialManager::EndUITutorial() {
    // Stopped first, so the menu routine cannot go on to record the same step as completed
    // normally. The value true below marks the skip, where the routine passes false.
    StopTutorialRoutines();
    OnTutorial = false;
    if (TutorialCanvas* c = Canvas()) c->HideTutorial();
    core::GameData::I().CompleteTutorial(int32_t(mTutorialUIStep), true);
    if (mTutorialUIStep == eTutorialUIStep::Tournament) core::GameData::I().SetIsTournamentTutorial(false);
}

void TutorialManager::SkipTutorial() {
    if (mTutorialUIStep != eTutorialUIStep::None) {
        const eTutorialUIStep step = mTutorialUIStep;
        EndUITutorial();
        services::GameTracking::SkipTutorial(LowerName(step), 0);
        return;
    }
    if (!mBattleTutorial) return;
    // Copied before EndTutorial resets mTutorialStep to None. A skip during the energy shots thus
    // reports 4 rather than -1.
    const eTutorialStep step = mTutorialStep;
    EndTutorial(true);
    services::GameTracking::SkipTutorial("battle", int32_t(step));
}

void TutorialManager::OnSkipButton() {
    // A battle skip asks for confirmation with the overlay hidden; a menu skip takes effect at
    // once. Both answers show the overlay again, and "yes" does so before skipping. The order of
    // the callbacks, no and then yes, matters to the popup's arguments.
    if (OnTutorialInGame) {
        UpdateShowPopup();
        eng::Ref<TutorialManager> self(this);
        std::function<void()> no = [self] {
            if (self) self->UpdateShowPopup();
        };
        std::function<void()> yes = [self] {
            if (!self) return;
            self->UpdateShowPopup();
            self->SkipTutorial();
            if (services::TrackingManager* t = Tracking()) t->CloudTutorialComplete();
        };
        // If the popup cannot be opened, the skip is treated as confirmed. Calling yes() also
        // undoes the toggle above, so isActive ends up as it began.
        if (!framework::CanvasManager::Push(core::GlobalInfo::UIPopupMessage,
                                            {std::string(SkipTitle), std::string(SkipText), no, yes}))
            yes();
        return;
    }
    SkipTutorial();
    if (services::TrackingManager* t = Tracking()) t->CloudTutorialComplete();
}

}  // namespace modes
