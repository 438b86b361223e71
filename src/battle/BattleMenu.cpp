/*
 * Runs the battle screen: it keeps what both sides show in P1 and P2, counts hits, raises short
 * notices, and plays the opening and closing sequences as routines. Setters such as SetHP and
 * SetKI only write the side views; OnFrame then moves the delayed bars, and OnLateFrame copies the
 * views to the widgets. OnAwake has to bind the widgets before anything can be counted or drawn. A
 * fight opens with ReadyFX and closes with ActEndFight, which blocks further damage notices and
 * starts a sequence that waits on the effect clips' lengths before it opens a popup.
 */
#include "battle/BattleMenu.h"
#include "battle/BattleTutorial.h"

#include <algorithm>
#include <cmath>

#include "battle/BattleCamera.h"
#include "battle/BattleFight.h"
#include "battle/BattleManager.h"
#include "core/AudioManager.h"
#include "core/ConfigDataManager.h"
#include "core/ConfigFighter.h"
#include "core/Enums.h"
#include "core/GameData.h"
#include "core/GameManager.h"
#include "engine/core/Log.h"
#include "engine/core/NameHash.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/TouchControls.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIBuilder.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "framework/CanvasManager.h"
#include "services/AnimX2Icon.h"

namespace battle {

namespace {
struct BattleMenuSlot {
    eng::Ref<BattleMenu> ref;
};
}  // namespace

BattleMenu* BattleMenu::I() {
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    BattleMenuSlot* slot = rt->FindSlot<BattleMenuSlot>();
    BattleMenu* m = slot ? slot->ref.Get() : nullptr;
    // A screen already asked to be destroyed counts as gone, so callers don't raise notices on one
    // that is on its way out.
    return m && !m->Owner().DestroyRequested() ? m : nullptr;
}

// ---- hit counters -------------------------------------------------------------------------------

void HitCountEffect::SetHit() {
    if (eng::SceneObject* r = root.Get()) r->SetActive(true);
    // Both labels start each hit switched off; the clip played below switches on the ones it uses.
    // Otherwise NUMBER_02 from an earlier run would stay up beside a new first hit.
    for (eng::Text* t : {NUMBER_01.Get(), NUMBER_02.Get()})
        if (t) t->Owner().SetActive(false);
    const double now = eng::Time::GameTime();
    // Hits at 10.0, 11.5 and 13.6 count 1, 2 and 1 again, because 11.5 lies before 13.6 - 2. The
    // time has to be compared before mLastHitTime is overwritten.
    count = mLastHitTime < now - 2 ? 1 : count + 1;
    mLastHitTime = now;
    // On a third hit NUMBER_01 reads 2 and NUMBER_02 reads 3, so the clip can lift the old number
    // away as the new one lands.
    if (eng::Text* t = NUMBER_01.Get()) t->SetText(std::to_string(count == 1 ? 1 : count - 1));
    if (eng::Text* t = NUMBER_02.Get()) t->SetText(count == 1 ? "" : std::to_string(count));
    if (eng::UIAnimator* a = EffectAnimator.Get()) a->Play(count == 1 ? "anim_01" : "anim_02");
    eng::Sprite* word = words[count == 1 ? 0 : 1].Get();
    for (auto& img : HitcountImage)
        if (eng::Image* i = img.Get(); i && word) i->SetSprite(word);
}

void HitCountEffect::Update() {
    // ForceHide sets the count to 0, so the test on the count keeps an ended run from being hidden
    // again each frame.
    if (count > 0 && mLastHitTime < eng::Time::GameTime() - 2) ForceHide();
}

void HitCountEffect::ForceHide() {
    count = 0;
    if (eng::SceneObject* r = root.Get()) r->SetActive(false);
}

bool HitCountEffect::Visible() const {
    const eng::SceneObject* r = root.Get();
    return r ? r->ActiveSelf() : count > 0;
}

// ---- lifecycle ----------------------------------------------------------------------------------

void BattleMenu::OnAwake() {
    eng::Runtime::Current().Slot<BattleMenuSlot>().ref = eng::Ref<BattleMenu>(this);
    InstallFight();
    BindWidgets();
    ShowPauseButton(false);
    eventNotEnougtKI = [this](bool status) { UpdateAnimNotEnougtKI(status); };
    eventPlusKI = [this](bool isLeft) { UpdateAnimPlusKI(isLeft); };
}

void BattleMenu::OnDestroyed() {
    eng::Runtime* rt = eng::Runtime::CurrentOrNull();
    BattleMenuSlot* slot = rt ? rt->FindSlot<BattleMenuSlot>() : nullptr;
    // The slot is cleared only while it still points at this screen; a newer one that has
    // registered itself in the meantime stays reachable through I().
    if (slot && slot->ref.RawUnchecked() == this) slot->ref.Reset();
}

void BattleMenu::OnEnable() {
    // Switching an effect off leaves mShownEffect as it was, which is why it is cleared
    // separately.
    for (const char* clip : {FightClip, KOClip, WinClip, LoseClip}) ShowEffect(clip, false);
    mShownEffect.clear();
    // The sides go back to their defaults, with full health and no assist cool-down, but keep name
    // and portrait. These stay as they are if the game manager has no fighter to offer below.
    for (BattleSideView* s : {&P1, &P2}) {
        std::string keepName = s->name;
        const int keepPortrait = s->portraitId;
        *s = BattleSideView{};
        s->name = keepName;
        s->portraitId = keepPortrait;
        s->currentKI = s->delayKI = 1;
    }
    auto* gm = core::GameManager::IsInstanceValid() ? core::GameManager::I() : nullptr;
    if (gm && !gm->P1FighterID.empty()) {
        P1.name = FighterName(gm->P1FighterID[0]);
        P1.portraitId = gm->P1FighterID[0];
    }
    if (gm && !gm->P2FighterID.empty()) {
        P2.name = FighterName(gm->P2FighterID[0]);
        P2.portraitId = gm->P2FighterID[0];
    }
    ShowPauseButton(false);
    for (auto& c : HitCounts) c.Update();
    // The buttons follow the player's fighter: another fighter or another power level may lack a
    // move the last one had.
    const fighter::BaseCharacter* player =
        BattleManager::IsInstanceValid() ? BattleManager::I()->PlayerInfo.CurrentCharacter() : nullptr;
    // The power level is compared as well as the fighter, since one fighter can gain or lose moves
    // when its level changes.
    if (player && (player != mControlsFighter || player->currentPowerData() != mControlsLevel))
        RefreshControls(player);
}

void BattleMenu::Init(const framework::UIParams& initParams) {
    BaseUIMenu::Init(initParams);
    // A true flag blocks the notice: Startx2DamageNotice returns early on it, and ActEndFight sets
    // it. Clearing it here lets a new fight show the notice again.
    isEnableX2DamageNotice = false;
    mX2Shown = false;
    for (auto& o : EffectX2Dame)
        if (eng::SceneObject* d = o.Get()) d->SetActive(false);
    mOpenedPopup.clear();
    for (BattleSideView* s : {&P1, &P2}) s->isPlayHPAlert = true;
}

std::string BattleMenu::FighterName(int id) {
    if (id < 0) return "";
    const core::ConfigFighter* table = core::ConfigDataManager::configFighter();
    const core::ConfigFighterRecord* r = table ? table->GetRecord(id) : nullptr;
    return r ? r->name : "";
}

// ---- bars ---------------------------------------------------------------------------------------

void BattleMenu::SetHP(BattleSideView& s, float amount) {
    // While the delay still runs, hits add up: falling from 1.0 to 0.8 and soon after to 0.7
    // leaves the delayed bar at 1.0, so both losses drain together. Once the delay has run out, or
    // the health has risen above the delayed bar, it restarts from the value before this change.
    // This must come before currentHP is overwritten.
    if (s.currentHP > s.delayHP || s.lastTimeHP < 0) s.delayHP = s.currentHP;
    s.currentHP = amount;
    s.lastTimeHP = DelayTimeHP;
    // The flag makes the alert count crossings, not calls: 0.2, 0.14, 0.1, 0.2, 0.15 starts it
    // twice.
    if (amount <= 0.15f && s.isPlayHPAlert) {
        s.isPlayHPAlert = false;
        ++s.alertCount;
    } else if (amount > 0.15f && !s.isPlayHPAlert) {
        s.isPlayHPAlert = true;
    }
}

void BattleMenu::SetKI(BattleSideView& s, float ki, float maxki) {
    // The text is the raw energy cut to a whole number, while the bar is its share of the maximum:
    // 150 of 300 reads "150%" over a half-filled bar.
    s.kiText = std::to_string(int(std::max(ki, 0.0f))) + "%";
    // No energy maximum yet (a side being set up): an empty bar, not NaN.
    s.currentKI = maxki > 0 ? std::max(ki / maxki, 0.0f) : 0;
    // A gain lifts the delayed bar at once; only a loss leaves it behind to drain.
    if (s.currentKI > s.delayKI) s.delayKI = s.currentKI;
    s.fullKI = s.currentKI >= 1;
    s.lastTimeMP = DelayTimeMP;
}

void BattleMenu::ChangeCharacter(BattleSideView& s, fighter::BaseCharacter* f) {
    if (!f) return;
    s.name = FighterName(f->CharacterId);
    s.portraitId = f->CharacterId;
    s.knockedOut = f->isDead();
    // Health is set directly, not through SetHP, so a switch to a weaker fighter neither drains
    // the delayed bar nor starts the alert. A fighter with 350 of 1000 shows 0.35, one without a
    // maximum 0.
    s.delayHP = s.currentHP = f->maxHP > 0 ? eng::Clamp01(float(f->HP()) / float(f->maxHP)) : 0;
    const fighter::BattleInformation* side = f->BattleInfo;
    float ki = side ? side->TotalKI : 0, maxki = side ? side->TotalMaxKi : 0;
    SetKI(s, ki, maxki);
    // SetKI leaves the delayed bar at the previous fighter's level when that was higher; pulling
    // it down here avoids a drain that no attack caused.
    s.delayKI = s.currentKI;
    s.fullKI = s.currentKI >= 1;
}

void BattleMenu::ChangeCharacterP1(const std::vector<eng::Ref<fighter::BaseCharacter>>& roster, int index) {
    // The sign is tested before the cast, as -1 would turn into a huge size_t. An empty slot gives
    // a null fighter, which ChangeCharacter ignores.
    if (index >= 0 && size_t(index) < roster.size()) ChangeCharacter(P1, roster[size_t(index)].Get());
}

void BattleMenu::ChangeCharacterP2(const std::vector<eng::Ref<fighter::BaseCharacter>>& roster, int index) {
    if (index >= 0 && size_t(index) < roster.size()) ChangeCharacter(P2, roster[size_t(index)].Get());
}

void BattleMenu::UpdateNewNPC() {
    core::GameManager* game = core::GameManager::IsInstanceValid() ? core::GameManager::I() : nullptr;
    if (!game || game->P2FighterID.empty() || game->P2FighterID[0] < 0) return;
    const int id = game->P2FighterID[0];
    P2.name = FighterName(id);
    P2.portraitId = id;
    // Clears the mark of the beaten opponent. The bars are left alone here.
    P2.knockedOut = false;
}

void BattleMenu::PlayMenuSound(core::MenuSoundIndex index) {
    // The counters rise even when there is no audio manager to play the sound.
    if (index == core::MenuSoundIndex::CLICK) ++mClickSounds;
    if (index == core::MenuSoundIndex::KO) ++mKOSounds;
    if (core::AudioManager::IsInstanceValid()) core::AudioManager::I()->PlaySound(index);
}

void BattleMenu::UpdateAnimNotEnougtKI(bool status) {
    PlayMenuSound(core::MenuSoundIndex::NOTE);
    PlayNotice(status ? "P1" : "P2", "KIWarn");
}

void BattleMenu::UpdateAnimPlusKI(bool isLeft) { PlayNotice(isLeft ? "P1" : "P2", "KIPlus"); }

void BattleMenu::PlayNotice(const char* side, const char* notice) {
    eng::SceneObject* fx = FindPath(std::string(side) + "/" + notice);
    if (!fx) return;
    fx->SetActive(true);
    auto* a = fx->Get<eng::UIAnimator>();
    const uint32_t clip = std::string(notice) == "KIWarn" ? fighter::AnimationIndex::AnimNotEnougtKi
                                                          : fighter::AnimationIndex::AnimPlusKI;
    if (a) a->Play(clip);
    // Without an animator, or with a clip of no length, the notice stays for 0.6 s.
    const float length = a && a->ClipLength(clip) > 0 ? a->ClipLength(clip) : 0.6f;
    // Each start gets its own hide; only the last one still running hides the notice.
    eng::Ref<eng::SceneObject> ref(fx);
    // With a 0.9 s clip started at 0 and again at 0.5, the first routine wakes at 0.9, finds
    // serial 2 instead of its own 1 and leaves; the second hides the notice at 1.4.
    const int serial = ++mNoticeSerial[std::string(side) + notice];
    // Values go in as parameters, not captures: a coroutine keeps its parameters in its own frame,
    // while captures would die with the temporary lambda at the end of this statement.
    StartRoutine([](BattleMenu* self, eng::Ref<eng::SceneObject> o, std::string key, int mine,
                    float seconds) -> eng::Routine {
        co_await eng::WaitRealSeconds{seconds};
        if (self->mNoticeSerial[key] != mine) co_return;
        if (eng::SceneObject* obj = o.Get()) obj->SetActive(false);
    }(this, ref, std::string(side) + notice, serial, length));
}

void BattleMenu::NotifyAssist(BattleSideView& s, int id, bool left) {
    s.assistShown = true;
    s.assistId = id;
    s.assistTime = 0;
    (void)left;
    // One countdown per side: a second routine on the same view would advance assistTime twice a
    // frame and end the cool-down at the older one's time.
    if (!s.assistCooldown.Empty()) StopRoutine(s.assistCooldown);
    s.assistCoolingDown = true;
    s.assistCooldown = StartRoutine(AssistCooldownRoutine(&s));
}

// Counts both the cool-down and the slide time from frame to frame. The pointer refers to P1 or
// P2, so the menu has to outlive the routine.
eng::Routine BattleMenu::AssistCooldownRoutine(BattleSideView* s) {
    float left = AssistCooldown;
    while (left > 0) {
        co_await eng::NextFrame{};
        left -= eng::Time::Delta();
        s->assistTime += eng::Time::Delta();
        // The portrait is gone after 0.4 + 0.3 + 0.25 = 0.95 s, while the cool-down goes on to its
        // full 5 s.
        if (s->assistTime >= AssistSlideIn + AssistHold + AssistSlideOut) s->assistShown = false;  // slid back out
    }
    s->assistShown = false;
    s->assistCoolingDown = false;
}

void BattleMenu::Startx2DamageNotice() {
    if (isEnableX2DamageNotice) return;
    mX2Shown = true;
    for (auto& o : EffectX2Dame)
        if (eng::SceneObject* d = o.Get()) d->SetActive(true);
    if (eng::SceneObject* x2 = FindPath("X2")) {
        x2->SetActive(true);
        if (auto* a = x2->Get<eng::UIAnimator>()) a->Play(fighter::AnimationIndex::AnimX2DMG);
    }
    if (services::AnimX2Icon::eventPlayAnimX2Icon) services::AnimX2Icon::eventPlayAnimX2Icon();
}

// ---- pause --------------------------------------------------------------------------------------

void BattleMenu::ShowPauseButton(bool on) {
    // The flag is more than a record: OnPauseClicked and the back key both refuse to act while it
    // is false.
    PauseButtonShown = on;
    if (eng::SceneObject* p = FindPath("Pause")) p->SetActive(on);
}

void BattleMenu::ShowControls(bool on) {
    eng::SceneObject* panel = eng::TouchControls::Get().Panel();
    eng::SceneObject* holder = FindPath("Controls");
    // The touch panel is reached through a shared object, so it is switched only while it hangs
    // under this screen's own holder.
    if (panel && holder && panel->GetTransform().Parent() == &holder->GetTransform()) panel->SetActive(on);
}

void BattleMenu::OnPauseClicked() {
    if (!PauseButtonShown) return;
    ++mPauseCount;
    PlayMenuSound(core::MenuSoundIndex::CLICK);
    BattleManager* bm = BattleManager::I();
    // The fight is paused before the popup opens, and resumed below if the push fails.
    if (bm) bm->OnPause();
    // Without a pause screen to resume from, the fighters must not stay frozen.
    if (!framework::CanvasManager::Push("Popup/PausePopup")) {
        eng::Log::Warn("[BattleMenu] No pause screen opened; the fight goes on");
        if ((bm = BattleManager::I())) bm->OnResume();
    }
}

void BattleMenu::HandleSafeChoice() {
    if (!PauseButtonShown) return;
    if ((isTutorialRunning && isTutorialRunning()) || BattleTutorial::Running()) return;
    OnPauseClicked();
}

// ---- sequences ----------------------------------------------------------------------------------

eng::SceneObject* BattleMenu::FindPath(const std::string& path) const {
    return eng::ui::Node::Wrap(Owner()).Find(path).Object();
}

float BattleMenu::EffectClipLength(const std::string& clip) const {
    eng::SceneObject* fx = FindPath("FX/" + clip);
    const eng::UIAnimator* a = fx ? fx->Get<eng::UIAnimator>() : nullptr;
    // One name serves as both the object under FX and the clip on its animator, so the two must be
    // kept equal.
    return a ? a->ClipLength(eng::NameHash(clip)) : 0;
}

void BattleMenu::ShowEffect(const std::string& clip, bool on) {
    // A name with a slash is a side's small notice, else one of the full-screen effects.
    eng::SceneObject* fx = FindPath(clip.find('/') == std::string::npos ? "FX/" + clip : clip);
    // Recorded before the lookup, so ShownEffect reports the effect even if the template has no
    // object for it.
    if (on && clip.find('/') == std::string::npos) mShownEffect = clip;
    if (!fx) return;
    fx->SetActive(on);
    if (!on) return;
    if (auto* a = fx->Get<eng::UIAnimator>()) a->Play(clip);
    else if (clip.find('/') != std::string::npos) {
        eng::Ref<eng::SceneObject> ref(fx);
        StartRoutine([](eng::Ref<eng::SceneObject> o) -> eng::Routine {
            co_await eng::WaitRealSeconds{0.6};
            if (eng::SceneObject* obj = o.Get()) obj->SetActive(false);
        }(ref));
    }
}

void BattleMenu::OpenPopup(const std::string& id) {
    mOpenedPopup = id;
    framework::CanvasManager::Push(id);  // an absent template is the stack's logged no-op
}

eng::Routine BattleMenu::ReadyFX(std::function<void()> callback) {
    ShowControls(true);
    ShowEffect(FightClip, true);
    // A 1.6 s clip gives a wait of 1.1 s. Without a clip the length is 0, the wait is held at 0
    // and the callback still runs, so a fight can't hang on a lost effect.
    co_await eng::WaitSeconds{std::max(0.0f, EffectClipLength(FightClip) - 0.5f)};
    ShowEffect(FightClip, false);
    mShownEffect.clear();
    if (callback) callback();
}

void BattleMenu::ExcuteReadyFX(std::function<void()> callback) { StartRoutine(ReadyFX(std::move(callback))); }

void BattleMenu::ActEndFight(bool isPlayerWin) {
    // Set before the notice is taken down, so that a late call to Startx2DamageNotice can't bring
    // it back over the closing effects.
    isEnableX2DamageNotice = true;
    mX2Shown = false;
    for (auto& o : EffectX2Dame)
        if (eng::SceneObject* d = o.Get()) d->SetActive(false);
    ShowPauseButton(false);
    ShowControls(false);  // the closing effects have the screen to themselves
    if (eventEndFight) eventEndFight(isPlayerWin);
    StartRoutine(isPlayerWin ? ActPlayerWin() : ActNPCWin());
}

namespace {
BattleCamera* Camera() { return BattleCamera::IsInstanceValid() ? BattleCamera::I() : nullptr; }
}  // namespace

// The knock-out text over the loser, its sound half way in, for at least two seconds.
eng::Routine BattleMenu::PlayKnockOut(bool playerLost) {
    if (BattleCamera* c = Camera()) playerLost ? c->ShowOnlyP1() : c->ShowOnlyP2();
    ShowEffect(KOClip, true);
    float ko = EffectClipLength(KOClip);
    co_await eng::WaitSeconds{ko / 2};
    PlayMenuSound(core::MenuSoundIndex::KO);
    // The two waits add up to the longer of 2 s and the clip: for 1.8 s the sound comes at 0.9 and
    // the remaining wait is 1.1.
    co_await eng::WaitSeconds{std::max(2.0f, ko) - ko / 2};
    ShowEffect(KOClip, false);
}

eng::Routine BattleMenu::ActPlayerWin() {
    co_await PlayKnockOut(false);
    if (BattleCamera* c = Camera()) c->ShowOnlyP1();
    ShowEffect(WinClip, true);
    // A 2.2 s clip holds the screen for 2.7 s before the popup opens.
    co_await eng::WaitSeconds{std::max(2.0f, EffectClipLength(WinClip)) + 0.5f};
    ShowEffect(WinClip, false);
    mShownEffect.clear();
    OpenPopup(core::GameData::I().CurrentGameMode() == core::GameMode::STORY ? "Popup/WinStoryPopup"
                                                                             : "Popup/WinPopup");
}

eng::Routine BattleMenu::ActNPCWin() {
    co_await PlayKnockOut(true);
    mShownEffect.clear();
    const BattleManager* bm = BattleManager::I();
    // An unset canReborn means the continue is still there, so the sequence ends in the lose
    // popup.
    const bool continueUsed = canReborn ? !canReborn() : false;
    // A survival run that has used its continue and beaten at least one opponent ends with a
    // result: the losing word plays first, then the win popup opens. Other defeats go straight to
    // the lose popup.
    if (core::GameData::I().CurrentGameMode() == core::GameMode::SURVIVAL && continueUsed && bm &&
        bm->DefeatCount() > 0) {
        co_await ActNPCWin_Part2();
        OpenPopup("Popup/WinPopup");
    } else {
        OpenPopup("Popup/LosePopup");
    }
}

eng::Routine BattleMenu::ActNPCWin_Part2() {
    if (BattleCamera* c = Camera()) c->ShowOnlyP2();
    ShowEffect(LoseClip, true);
    co_await eng::WaitSeconds{std::max(2.0f, EffectClipLength(LoseClip)) + 0.5f};
    ShowEffect(LoseClip, false);
    mShownEffect.clear();
}

void BattleMenu::PlayLoseEffect() { StartRoutine(ActNPCWin_Part2()); }

// ---- frames -------------------------------------------------------------------------------------

void BattleMenu::OnFrame() {
    const float dt = eng::Time::Delta();
    for (BattleSideView* s : {&P1, &P2}) {
        s->lastTimeHP -= dt;
        s->lastTimeMP -= dt;
        // The bar moves a fixed step per frame, so 0.8 to 0.7 takes about 20 frames. The maximum
        // stops it at the current value and also lifts it after healing.
        if (s->lastTimeHP < 0) s->delayHP = std::max(s->currentHP, s->delayHP - 0.005f);
        if (s->lastTimeMP < 0) s->delayKI = std::max(s->currentKI, s->delayKI - 0.008f);
    }
    for (auto& c : HitCounts) c.Update();
    // The buttons follow the player's fighter: another fighter or another power level may lack a
    // move the last one had.
    const fighter::BaseCharacter* player =
        BattleManager::IsInstanceValid() ? BattleManager::I()->PlayerInfo.CurrentCharacter() : nullptr;
    if (player && (player != mControlsFighter || player->currentPowerData() != mControlsLevel))
        RefreshControls(player);
}

}  // namespace battle
