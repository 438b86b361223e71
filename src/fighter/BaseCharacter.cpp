/*
 * Builds a fighter from its power levels, gives it a rig and a set of states, and runs the current
 * state each frame. InitFighter comes first: it binds the parts, creates the states and loads
 * level 0, leaving the fighter in the null state until StartFight enters idle. State changes after
 * that go through ChangeState, which can put a queued state in place of the requested one and
 * alerts the opponent. Hit points belong to the fighter, while energy lives in the
 * BattleInformation it shares with its side. A level with another rig path replaces the rig,
 * together with its animators and hit markers.
 */
#include "fighter/BaseCharacter.h"

#include <algorithm>
#include <cmath>

#include "core/AudioHandle.h"
#include "core/GameData.h"
#include "core/GlobalInfo.h"
#include "engine/core/Assets.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/RigRenderer.h"
#include "engine/skeleton/Rig.h"
#include "engine/skeleton/SkeletonData.h"
#include "fighter/AllStates.h"
#include "fighter/BattleInformation.h"
#include "fighter/ChargeColorControl.h"
#include "fighter/Fight.h"
#include "fighter/FighterParts.h"
#include "fighter/FighterPhysicController.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "fighter/FighterEffectSpam.h"
#include "fighter/GhostEffectSkeleton.h"

namespace fighter {

namespace {

int IgnoreRaycastLayer() {
    int layer = core::GlobalInfo::IgnoreRaycastMask;
    // A configured value of 0 or more is used as the layer number itself; a negative one means it
    // is looked up by name.
    return layer >= 0 ? layer : eng::Layers::NameToLayer("Ignore Raycast");
}

// Walks the tree depth first, starting with t itself, and appends to out without clearing it.
void CollectNamed(eng::Transform& t, std::string_view name, std::vector<eng::Ref<eng::SceneObject>>& out) {
    if (t.Object().Name() == name) out.emplace_back(&t.Object());
    for (eng::Transform* c : t.Children()) CollectNamed(*c, name, out);
}

}  // namespace

BaseCharacter::BaseCharacter() = default;
BaseCharacter::~BaseCharacter() = default;

// ---- fight lifecycle ------------------------------------------------------------------------

void BaseCharacter::InitFighter(int id, BattleInformation* ourInfo, BattleInformation* enemyInfo,
                                CharacterLevels lvPowerInfo) {
    BattleInfo = ourInfo;
    CharacterId = id;
    _opponent = enemyInfo;
    if (BattleInfo) {
        auto& list = BattleInfo->CharacterList;
        // Setting the same fighter up again must not list it twice.
        if (std::none_of(list.begin(), list.end(), [&](const auto& c) { return c.Get() == this; }))
            list.emplace_back(this);
    }

    Owner().ForEachInTree([&](eng::SceneObject& o) {
        if (o.Name() != "ATK_COLLIDER") return;
        mHitCollider = o.Get<eng::BoxCollider2D>();
        mHitColliderCheckScript = o.Get<CheckAtkCollider>();
    });

    // Has to come before the audio set-up and MakeFSM, which both read the current level's data
    // from this list.
    levelPowerInfo = std::move(lvPowerInfo);
    currentPowerLevel = 0;

    if (eng::Transform* body = GetTransform().Find("BODY")) {
        bodyTrans = &body->Object();
        bodyCollider = body->Object().Get<eng::Collider2D>();
    }
    if (bodyTrans) {
        // A helper point under BODY: CalculatorSpawnPosition moves it to turn a local offset into
        // a world position that follows the fighter's facing.
        eng::SceneObject* marker = eng::SceneObject::Create("", &bodyTrans->GetTransform());
        marker->GetTransform().SetLocalPosition({0, 0, 0});
        marker->GetTransform().SetLocalScale({1, 1, 1});
        tmpTrans = marker;
    }

    physicHandler = Owner().Get<FighterPhysicController>();
    audioHandle = Owner().Get<core::AudioHandle>();
    if (audioHandle)
        if (const CharacterInfo* d = currentPowerData()) audioHandle->InitAudio(d->AudioSlots());
    effectSpam = Owner().Get<FighterEffectSpam>();
    if (effectSpam) effectSpam->Init();
    // Looked up before MakeFSM, because building the rig hands its object to this effect.
    ghostEffect = Owner().GetInChildren<GhostEffectSkeleton>(true);

    // Comes last, since it loads the first level and with it uses the body, the sides and the
    // effect bound above.
    MakeFSM();
}

void BaseCharacter::StartFight() {
    if (auto* a = animator.Get()) {
        a->playSpeed(1);
        a->status(true);
    }
    for (auto& e : animatorEffects)
        if (e) {
            e->playSpeed(1);
            e->status(true);
        }
    // The states must exist by now, so InitFighter has to have run.
    ChangeState(idleState.get());
}

void BaseCharacter::Reborn(float percent) {
    if (Fight* fight = Fight::Current()) fight->ClearFightOver();
    if (auto* c = bodyCollider.Get()) c->SetEnabled(true);
    // percent is a fraction: 0.5 of 1000 hit points gives 500.
    HP(RoundToInt(double(maxHP) * double(percent)));
    // Until this is cleared ChangeState refuses every request. No state is entered here, so the
    // caller picks the one to continue in.
    mIsDead = false;
}

void BaseCharacter::OnDead() {
    if (auto* c = bodyCollider.Get()) c->SetEnabled(false);
    // From here on ChangeState refuses everything, deadState included, so a last state has to be
    // entered before this runs.
    mIsDead = true;
}

void BaseCharacter::OnWin() {
    if (auto* a = animator.Get()) {
        a->playSpeed(1);
        a->status(true);
    }
    for (auto& e : animatorEffects)
        if (e) {
            // The layer animators are frozen and switched off for the pose, while the main one
            // keeps running.
            e->playSpeed(0);
            e->status(false);
        }
}

void BaseCharacter::OnPause() {
    // OnFrame returns early while this is set, so input and the current state stand still.
    mIsPause = true;
    if (audioHandle) audioHandle->PauseSound(core::SoundIndex::KI_CHARGE_LOOP);
}

void BaseCharacter::OnResume() {
    mIsPause = false;
    if (audioHandle) audioHandle->ResumeSound(core::SoundIndex::KI_CHARGE_LOOP);
}

void BaseCharacter::HideCharacter() {
    eng::Vec3 p = GetTransform().Position();
    // Moves the fighter far to the side instead of deactivating it, and switches its physics off
    // there.
    GetTransform().SetPosition({p.x - 99999, p.y, p.z});
    if (auto* m = physicHandler.Get()) m->SetEnabled(false);
}

void BaseCharacter::ShowCharacter() {
    // Only the physics comes back; the position from before hiding is not restored, so the caller
    // places the fighter.
    if (auto* m = physicHandler.Get()) m->SetEnabled(true);
}

void BaseCharacter::OnFrame() {
    if (mIsPause || !currentState) return;
    // Input is read first so that the state acts on this frame's values. The current state is
    // looked up again for the second call, so if ExcuseState changes state, the new state makes
    // the check.
    if (inputCtr) inputCtr->UpdateInput();
    OnUpdate();
    currentState->ExcuseState();
    currentState->CheckNextState();
}

// ---- animation ------------------------------------------------------------------------------

void BaseCharacter::PlayOnAll(const std::function<void(framework::CorvalisBaseAnimator&)>& play) {
    if (auto* a = animator.Get()) play(*a);
    for (auto& e : animatorEffects)
        if (e) play(*e);
}

void BaseCharacter::PlayAnimation(uint32_t animHash, bool loop, bool force) {
    // A custom animation keeps ordinary plays out while the fighter has hit points. At 0 or below
    // the lock is dropped, so the death animation can show.
    if (mCustomAnimFlow && HP() > 0) return;
    mCustomAnimFlow = false;
    PlayOnAll([animHash, loop, force](framework::CorvalisBaseAnimator& a) { a.Play(animHash, loop, force); });
}

namespace {
// What a play by name passes to every animator, captured by one reference: a capture that small
// stays inside the std::function, so playing an animation allocates nothing.
struct NamedPlay {
    // A reference, valid because PlayOnAll calls every animator before the name goes out of scope.
    const std::string& name;
    bool loop, force;
    void operator()(framework::CorvalisBaseAnimator& a) const { a.Play(name, loop, force); }
};
}  // namespace

void BaseCharacter::PlayAnimation(const std::string& animName, bool loop, bool force) {
    if (mCustomAnimFlow && HP() > 0) return;
    mCustomAnimFlow = false;
    const NamedPlay play{animName, loop, force};
    PlayOnAll([&play](framework::CorvalisBaseAnimator& a) { play(a); });
}

void BaseCharacter::PlayCustomAnimation(uint32_t animHash, bool loop, bool force) {
    // Custom plays skip the lock they set, so one can follow another.
    mCustomAnimFlow = true;
    PlayOnAll([animHash, loop, force](framework::CorvalisBaseAnimator& a) { a.Play(animHash, loop, force); });
}

void BaseCharacter::PlayCustomAnimation(const std::string& animName, bool loop, bool force) {
    mCustomAnimFlow = true;
    const NamedPlay play{animName, loop, force};
    PlayOnAll([&play](framework::CorvalisBaseAnimator& a) { play(a); });
}

void BaseCharacter::SetAnimatorStatus(bool newStatus) {
    PlayOnAll([&](framework::CorvalisBaseAnimator& a) { a.status(newStatus); });
}

eng::Transform* BaseCharacter::AnimatorTransform() const {
    auto* a = animator.Get();
    return a ? &a->GetTransform() : nullptr;
}

float BaseCharacter::AnimatorNormalizedTime() const {
    auto* a = animator.Get();
    // With no animator the animation counts as finished, for the same reason as below.
    if (!a) return 1;
    // No animation on track 0 counts as finished, so a missing animation cannot hold a state
    // that waits for the end of its animation.
    if (auto* s = dynamic_cast<framework::CorvalisSkeletonAnimator*>(a)) {
        eng::Rig* rig = s->SkeletionAni();
        eng::TrackEntry* e = rig && rig->State() ? rig->State()->GetCurrent(0) : nullptr;
        if (!e || e->IsEmptyAnimation()) return 1;
    }
    return a->normalizedTime();
}

std::string BaseCharacter::CurrentAnimationName() const {
    auto* s = dynamic_cast<framework::CorvalisSkeletonAnimator*>(animator.Get());
    eng::Rig* rig = s ? s->SkeletionAni() : nullptr;
    eng::TrackEntry* e = rig && rig->State() ? rig->State()->GetCurrent(0) : nullptr;
    // Returns an empty name when there is no skeleton animator, no rig or nothing on track 0.
    if (!e || e->IsEmptyAnimation()) return {};
    return e->AnimationName();
}

void BaseCharacter::SetHigherOrderLayer() {
    if (auto* r = CharacterRenderer.Get()) r->sortingOrder = sCharacterOrder;
    // Raised on each call, even without a renderer, so the next caller gets a higher order than
    // this one.
    ++sCharacterOrder;
}

// ---- hits -----------------------------------------------------------------------------------

HitData* BaseCharacter::GetHitData(HitDataIndexName index) {
    CharacterInfo* d = currentPowerData();
    return d ? d->FindHit(index) : nullptr;
}

// Sizes the attack box to reach the hit marker farthest from the fighter along x, then activates
// it. The index is stored first, so it is kept even when there is no box or marker to size.
void BaseCharacter::SetHitDataIndex(HitDataIndexName index) {
    currentHitDataIndex = index;
    eng::BoxCollider2D* box = mHitCollider.Get();
    if (!box) return;
    const float fx = GetTransform().Position().x;
    eng::SceneObject* farthest = nullptr;
    // Starts below zero so that a marker exactly at the fighter's x still counts.
    float best = -1;
    for (auto& m : mHitObjectList) {
        eng::SceneObject* o = m.Get();
        if (!o) continue;
        float dx = std::fabs(o->GetTransform().Position().x - fx);
        if (dx > best) {
            best = dx;
            farthest = o;
        }
    }
    if (!farthest) return;  // a rig without markers: nothing to size
    const float mx = farthest->GetTransform().Position().x;
    // Reaches half a unit past the marker on either side. With the fighter at x 10, a marker at 14
    // gives |14.5 - 10| = 4.5 and one at 6 gives |5.5 - 10| = 4.5.
    float w = mx > fx ? std::fabs(mx + 0.5f - fx) : std::fabs(mx - 0.5f - fx);
    eng::Vec2 size = box->Size();
    eng::Vec2 offset = box->Offset();
    size.x = w;
    // Half the width, so the box starts at the fighter's centre and extends only forwards.
    offset.x = w / 2;
    if (size.x < core::GlobalInfo::MinHitColliderX) {
        const CharacterInfo* d = currentPowerData();
        float target = (d && d->isWeaponts) ? 30.0f : core::GlobalInfo::MinHitColliderX;
        // Adding half the growth keeps the near edge in place. A width of 4.5 raised to 30 moves
        // the offset from 2.25 to 15, which is again half the width.
        offset.x += (target - size.x) / 2;
        size.x = target;
    }
    if (index == HitDataIndexName::DASH_ATK) {
        // A dash attack reaches 40% farther: a width of 10 becomes 14 and the offset goes from 5
        // to 7.
        float grow = size.x * 0.4f;
        size.x += grow;
        offset.x += grow / 2;
    }
    box->SetSize(size);
    box->SetOffset(offset);
    // Activated after the new size is set, so the box does not go live with the measures of an
    // earlier strike.
    box->Owner().SetActive(true);
}

void BaseCharacter::OnAnimationEvent(const std::string& /*eventName*/, const framework::AnimEventArgs& /*args*/) {
    // An ultimate's blows are dealt by its sequence, not by the strikes of the animations it plays.
    if (stateID() == StateID::UltimateSkillStateID) return;
    // The event's name and arguments are not looked at: any event from the main animator opens the
    // attack box, and the current state alone decides which hit it deals.
    SetHitDataIndex(stateID() == StateID::CounterStateID ? HitDataIndexName::COUNTER_ATK
                                                         : HitDataIndexName::ATK_COMBO_1);
}

// ---- state machine --------------------------------------------------------------------------

void BaseCharacter::ChangeState(BasicState* nextState) {
    // A dead fighter keeps its state until Reborn clears the flag.
    if (mIsDead || !nextState) return;
    // Runs even when the next state is the current one, so asking for the same state again
    // restarts it.
    if (currentState) currentState->ExitState();
    const StateID id = nextState->ID();
    const bool isFinal = nextState == deadState.get() || nextState == winState.get();
    // A queued state replaces the requested one, which is then lost. Hits, death and victory go
    // through as asked and leave the queue intact, so a sequence goes on after an ordinary hit.
    if (!isFinal && id != StateID::HitNormalStateID && id != StateID::HitHardStateID && !mForceStates.empty()) {
        nextState = mForceStates.back();
        mForceStates.pop_back();
    }
    currentState = nextState;
    currentState->EnterState();
    // Reads currentState again, because EnterState may have moved on to another state, and the
    // opponent should hear of the latest.
    if (BaseCharacter* op = Opponent()) op->AlertAI(currentState->ID());
}

void BaseCharacter::SwitchToMultipleState(const std::vector<BasicState*>& inputStates) {
    mForceStates.clear();
    // Stored backwards because ChangeState takes from the end. For A, B, C the list holds C, B, A;
    // the null state request below is replaced by A at once, and the next two ordinary changes
    // give B and C.
    for (auto it = inputStates.rbegin(); it != inputStates.rend(); ++it) mForceStates.push_back(*it);
    ChangeState(nullState.get());
}

float BaseCharacter::GravityEfforts() const {
    StateID id = stateID();
    // Used as a factor: 0 holds the fighter up during a dash or an ultimate, 1 is full gravity.
    return (id == StateID::DashStateID || id == StateID::UltimateSkillStateID) ? 0.0f : 1.0f;
}

int32_t BaseCharacter::CurrentSkillId() const { return ultimateSkillState ? ultimateSkillState->SkillId() : 0; }

void BaseCharacter::CreateStates() {
    nullState = std::make_unique<NullState>();
    idleState = std::make_unique<CharacterIdleState>(this);
    moveState = std::make_unique<CharacterMoveState>(this);
    // Four strikes, numbered 0 to 3; each state is told which one it is.
    for (int i = 0; i < 4; ++i) atkComboState[size_t(i)] = std::make_unique<CharacterAtkComboState>(this, i);
    teleportState = std::make_unique<CharacterTeleportState>(this);
    dashState = std::make_unique<CharacterDashState>(this);
    blockState = std::make_unique<CharacterBlockState>(this);
    counterState = std::make_unique<CharacterCounterState>(this);
    chargeEnergyState = std::make_unique<CharacterChargeEnergyState>(this);
    normalSkillState = std::make_unique<CharacterNormalSkillState>(this);
    ultimateSkillState = std::make_unique<CharacterUltimateSkillState>(this);
    superSkillState = std::make_unique<CharacterSuperSkillState>(this);
    hitNormalState = std::make_unique<CharacterHitNormalState>(this);
    hitHardState = std::make_unique<CharacterHitHardState>(this);
    deadState = std::make_unique<CharacterDeadState>(this);
    winState = std::make_unique<CharacterWinState>(this);
    jumpOutState = std::make_unique<CharacterAssistJumpOutState>(this);
    jumpInState = std::make_unique<CharacterAssistJumpInState>(this);
}

void BaseCharacter::MakeFSM() {
    // The states come first because loading the level calls LoadData on them without a null check.
    CreateStates();
    LoadLevelPower();
    // Assigned directly, so no state is entered or left and the opponent is not alerted.
    currentState = nullState.get();
}

// Called again after each power-up so the states take the new level's values. The block, charge,
// hit, dead, win and jump states are not in the list; a state that reads level data has to be
// added.
void BaseCharacter::LoadStateData() {
    idleState->LoadData();
    moveState->LoadData();
    for (int i = 0; i < 4; ++i) atkComboState[size_t(i)]->LoadData();
    teleportState->LoadData();
    dashState->LoadData();
    superSkillState->LoadData();
    counterState->LoadData();
    normalSkillState->LoadData();
    ultimateSkillState->LoadData();
}

// ---- hit points and energy ------------------------------------------------------------------

void BaseCharacter::HP(int32_t value) {
    // Stored as given, so it can be below zero or above maxHP; only the fraction sent to the
    // health bar is clamped. With 1000 maximum, -50 shows as 0.
    mHP = value;
    if (value <= 0) {
        // In training the fighter is refilled at once and never reaches OnDead from here.
        if (isTraining()) mHP = maxHP;
        else OnDead();
    }
    // Only the side's active character drives the bar; an assist's hit points must not overwrite
    // it.
    if (!IsAssist() && BattleInfo && BattleInfo->UpdateHP) {
        float f = maxHP != 0 ? float(mHP) / float(maxHP) : 0.0f;
        BattleInfo->UpdateHP(std::clamp(f, 0.0f, 1.0f));
    }
}

bool BaseCharacter::isTraining() { return core::GameData::I().CurrentGameMode() == core::GameMode::TRAINING; }

// A fighter without a side counts as an assist, so it reports nothing to the bars.
bool BaseCharacter::IsAssist() const { return !BattleInfo || BattleInfo->CurrentCharacter() != this; }

float BaseCharacter::KI() const { return BattleInfo ? BattleInfo->TotalKI : 0.0f; }
float BaseCharacter::maxKI() const { return BattleInfo ? BattleInfo->TotalMaxKi : 0.0f; }
// Exact comparison works because the setter stores TotalMaxKi itself when it caps. Raising the
// maximum makes this false until the pool is filled again.
bool BaseCharacter::IsMaxKi() const { return BattleInfo && BattleInfo->TotalKI == BattleInfo->TotalMaxKi; }

void BaseCharacter::KI(float value) {
    if (!BattleInfo) return;
    // The pool belongs to the side, so a change made by one character shows for its partners too.
    BattleInfo->TotalKI = std::min(BattleInfo->TotalMaxKi, value);
    StartRoutine(CRUpdateKI());
}

eng::Routine BaseCharacter::CRUpdateKI() {
    // The bar is told after a short wait with the values of that moment, so several quick changes
    // all report the latest total. The tests follow the wait because the active character may have
    // changed meanwhile.
    co_await eng::WaitSeconds{0.015};
    if (!IsAssist() && BattleInfo && BattleInfo->UpdateKI) BattleInfo->UpdateKI(BattleInfo->TotalKI, BattleInfo->TotalMaxKi);
}

// ---- power levels ---------------------------------------------------------------------------

CharacterInfo* BaseCharacter::currentPowerData() const {
    // The sign is tested before the cast, as a negative level would become a huge index. Callers
    // get null for a level that does not exist.
    if (currentPowerLevel < 0 || size_t(currentPowerLevel) >= levelPowerInfo.size()) return nullptr;
    return levelPowerInfo[size_t(currentPowerLevel)].get();
}

CharacterInfo* BaseCharacter::previousPowerData() const {
    int i = currentPowerLevel - 1;
    if (i < 0 || size_t(i) >= levelPowerInfo.size()) return nullptr;
    return levelPowerInfo[size_t(i)].get();
}

void BaseCharacter::LoadLevelPower() {
    CharacterInfo* d = currentPowerData();
    if (!d) {
        eng::Log::Error("fighter {} has no power level data", CharacterId);
        return;
    }
    ChangeAnimationController(d->animatorController);
    if (BattleInfo) {
        // The side's maximum only goes up: characters with 100 and 150 share a pool of 150,
        // whatever the order they load in.
        BattleInfo->TotalMaxKi = std::max(BattleInfo->TotalMaxKi, d->maxKI);
        // Guarantees at least half a pool: with a maximum of 150, 40 becomes 75 while 90 stays.
        KI(std::max(KI(), BattleInfo->TotalMaxKi * 0.5f));
    }
    // Set before HP, which divides by it for the bar and refills to it in training.
    maxHP = d->maxHP;
    HP(maxHP);
    def = d->def;
    LoadStateData();
}

bool BaseCharacter::PowerUpLevel() {
    // Raised first and put back to the last level if there is none above; false tells the caller
    // that nothing changed.
    currentPowerLevel += 1;
    if (currentPowerLevel >= int(levelPowerInfo.size())) {
        currentPowerLevel = int(levelPowerInfo.size()) - 1;
        return false;
    }
    CharacterInfo* cur = currentPowerData();
    CharacterInfo* prev = previousPowerData();
    // A rig is rebuilt only when its path differs, since that also discards the running animation
    // and the markers.
    if (prev->animatorController != cur->animatorController) {
        ChangeAnimationController(cur->animatorController);
    } else if (prev->skinConfigs != cur->skinConfigs) {
        // The same rig: the level still wears its own skin (its powered-up look).
        eng::SceneObject* holder = mAnimatorHolder.Get();
        if (holder && holder->GetTransform().ChildCount() > 0) DressRig(holder->GetTransform().Child(0)->Object(), cur->skinConfigs);
    }
    if (BattleInfo) BattleInfo->TotalMaxKi = std::max(BattleInfo->TotalMaxKi, cur->maxKI);
    const int32_t oldHP = HP();
    maxHP = cur->maxHP;
    // The damage taken carries over. With 700 of 1000 left and a new maximum of 1500, the result
    // is 1500 + 700 - 1000 = 1200, still 300 short.
    HP(maxHP + oldHP - prev->maxHP);
    def = cur->def;
    LoadStateData();
    if (audioHandle) {
        // One list for every power-up of every fighter (the load copies what it keeps).
        static std::vector<core::SoundData> slots;
        cur->AudioSlots(slots);
        audioHandle->LoadAudio(slots);
        // Clearing keeps the list's memory for the next power-up.
        slots.clear();
    }
    return true;
}

// Counts the rig holders under BODY, leaving out those already marked for destruction.
size_t BaseCharacter::AnimatorHolderCount() const {
    size_t n = 0;
    if (bodyTrans)
        for (eng::Transform* c : bodyTrans->GetTransform().Children())
            if (c->Object().Name() == "AnimatorHolder" && !c->Object().DestroyRequested()) ++n;
    return n;
}

void BaseCharacter::DressRig(eng::SceneObject& instance, const std::string& skin) {
    // An empty name keeps the skin the rig already has.
    if (skin.empty()) return;
    // One list for every dressing (a power-up re-dresses the rig; dressing builds nothing).
    static std::vector<eng::Rig*> rigs;
    instance.GetAllInChildren<eng::Rig>(rigs, false);
    for (size_t i = 0; i < rigs.size(); ++i) {
        // The rig itself and its layers named "skin".
        if (i > 0 && rigs[i]->Owner().Name().find("skin") == std::string::npos) continue;
        if (eng::Skeleton* sk = rigs[i]->GetSkeleton()) sk->SetSkin(skin);
    }
}

void BaseCharacter::ChangeAnimationController(const std::string& path) {
    if (!bodyTrans) return;
    // A rig of another path replaces the previous one: its holder goes, and with it its hit
    // markers, so the attack box is sized from the rig that is shown.
    if (eng::SceneObject* old = mAnimatorHolder.Get()) {
        // Detached before it is destroyed, so that the marker search below, which walks the whole
        // fighter, cannot find the old rig's markers.
        old->GetTransform().SetParent(nullptr, true);
        old->SetActive(false);
        eng::Destroy(old);
    }
    animator = nullptr;
    animatorEffects.clear();
    mHitObjectList.clear();

    eng::SceneObject* holder = eng::SceneObject::Create("AnimatorHolder", &bodyTrans->GetTransform());
    holder->GetTransform().SetLocalScale({1, 1, 1});
    holder->GetTransform().SetLocalPosition(core::GlobalInfo::CharacterOffset);
    holder->GetTransform().SetLocalRotation(eng::Quat{});
    mAnimatorHolder = holder;

    const CharacterInfo* d = currentPowerData();
    const std::string skin = d ? d->skinConfigs : std::string();

    eng::SceneObject* instance = nullptr;
    if (auto tpl = eng::Assets::Load<eng::Template>(path)) {
        instance = eng::Instantiate(tpl.Get(), &holder->GetTransform());
    } else {
        // The object is named after the last part of the path: "a/b/c" gives "c". Without a slash,
        // npos + 1 wraps to 0 and the whole path is used.
        std::string name = path.substr(path.find_last_of('/') + 1);
        instance = eng::SceneObject::Create(name, &holder->GetTransform());
        auto* rig = instance->Add<eng::Rig>();
        // A failed load is only logged. The fighter goes on with an empty rig, whose animations
        // count as finished, so its states do not hang.
        if (!rig->Load(path)) eng::Log::Error("fighter {}: rig \"{}\" is missing or unreadable", CharacterId, path);
        instance->Add<eng::RigRenderer>();
    }
    if (!instance) return;
    auto* anim = instance->Add<framework::CorvalisSkeletonAnimator>();
    animator = anim;
    // Only the main animator is connected; the layer animators added below send no strikes, so a
    // blow is not triggered once per layer.
    anim->onAnimTriggerEvent.Connect(
        [this](const std::string& name, const framework::AnimEventArgs& args) { OnAnimationEvent(name, args); });
    instance->GetTransform().SetLocalPosition({0, 0, 0});
    const float s = core::GlobalInfo::CharacterScale;
    instance->GetTransform().SetLocalScale({s, s, s});

    CharacterRenderer = instance->Get<eng::Renderer>();

    std::vector<eng::Rig*> layers = instance->GetAllInChildren<eng::Rig>(false);
    // The first entry is the rig that already has the main animator; keeping it would make each
    // play reach it twice.
    if (!layers.empty()) layers.erase(layers.begin());
    for (eng::Rig* layer : layers) {
        auto* fx = layer->Owner().Add<framework::CorvalisSkeletonAnimator>();
        animatorEffects.emplace_back(fx);
    }
    DressRig(*instance, skin);

    instance->Add<RedirectHitDataIndex>()->Init([this](HitDataIndexName i) { SetHitDataIndex(i); });

    // Runs after the new rig is in place, as the markers are part of it.
    CollectNamed(GetTransform(), "GameHitPoint", mHitObjectList);

    for (eng::ParticleEmitter* p : instance->GetAllInChildren<eng::ParticleEmitter>(true)) p->hierarchyScaling = true;
    // Done once the whole rig is in place, so its layers and markers get the layer too.
    holder->SetLayerRecursive(IgnoreRaycastLayer());
    if (auto* g = ghostEffect.Get()) g->SkeletonObject = instance;
    if (d)
        for (ChargeColorControl* c : instance->GetAllInChildren<ChargeColorControl>(true)) c->SetColor(d->kiColor, d->kiColor2);
}

// ---- facing and directions ------------------------------------------------------------------

BaseCharacter* BaseCharacter::Opponent() const { return _opponent ? _opponent->CurrentCharacter() : nullptr; }

eng::Vec2 BaseCharacter::GetAtkDirection() const {
    eng::Vec3 r = GetTransform().Right();
    eng::Vec2 v{r.x, r.y};
    return isFacingRight ? v : -v;
}

void BaseCharacter::UpdateFacingEnemy() {
    // Facing is held in the air, so a fighter jumping over the opponent turns only on landing.
    if (!physicHandler || !physicHandler->IsGrounded()) return;
    BaseCharacter* op = Opponent();
    if (!op) return;
    isFacingRight = op->GetTransform().Position().x > GetTransform().Position().x;
    if (bodyTrans) {
        eng::Transform& b = bodyTrans->GetTransform();
        // Turning is done by mirroring BODY, which mirrors everything attached to it. An opponent
        // at the same x counts as being on the left.
        b.SetLocalScale({isFacingRight ? 1.0f : -1.0f, 1, 1});
        b.SetRight({1, 0, 0});
    }
}

// Turns BODY even in the air. It leaves isFacingRight alone, so GetAtkDirection keeps its side
// until UpdateFacingEnemy next runs.
void BaseCharacter::ForceFacingEnemy() {
    BaseCharacter* op = Opponent();
    if (!op || !bodyTrans) return;
    bool right = op->GetTransform().Position().x > GetTransform().Position().x;
    eng::Transform& b = bodyTrans->GetTransform();
    b.SetLocalScale({right ? 1.0f : -1.0f, 1, 1});
    b.SetRight({1, 0, 0});
}

void BaseCharacter::StopFacingEnemy() {
    if (bodyTrans) bodyTrans->GetTransform().SetRight({1, 0, 0});
}

// Gives a horizontal step of 1 or -1, and zero when there is no opponent or both share the same x.
eng::Vec2 BaseCharacter::GetOpDirection() const {
    BaseCharacter* op = Opponent();
    if (!op) return {};
    float dx = op->GetTransform().Position().x - GetTransform().Position().x;
    if (dx > 0) return {1, 0};
    if (dx < 0) return {-1, 0};
    return {};
}

eng::Vec2 BaseCharacter::GetSpawnDirection() const {
    eng::Vec2 d = GetOpDirection();
    // Falls back to the facing when the opponent gives no side, so what is spawned still has a way
    // to go.
    return (d.x == 0 && d.y == 0) ? GetAtkDirection() : d;
}

eng::Vec3 BaseCharacter::CalculatorSpawnPosition(eng::Vec3 offset) {
    eng::SceneObject* marker = tmpTrans.Get();
    // Without the marker the offset is added as it is and does not follow the facing.
    if (!marker) return GetTransform().Position() + offset;
    // The marker sits under the mirrored BODY, so an offset of 2 along x lands 2 to the left when
    // facing left, if nothing above it is scaled.
    marker->GetTransform().SetLocalPosition(offset);
    return marker->GetTransform().Position();
}

// ---- sounds ---------------------------------------------------------------------------------

void BaseCharacter::PlaySound(core::SoundIndex index) {
    // A fighter without an AudioHandle is simply silent; the two stop calls treat it the same way.
    if (audioHandle) audioHandle->PlaySound(index);
}
void BaseCharacter::StopSound(core::SoundIndex index) {
    if (audioHandle) audioHandle->StopSound(index);
}
void BaseCharacter::StopSoundSmooth(core::SoundIndex index) {
    if (audioHandle) audioHandle->StopSoundSmooth(index);
}

}  // namespace fighter
