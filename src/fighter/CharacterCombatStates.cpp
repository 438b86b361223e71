// The melee states (combo steps, guard, counter) and the hit, death and victory states.
#include <cmath>

#include "battle/BattleManager.h"
#include "core/Enums.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Rig.h"
#include "fighter/AllStates.h"
#include "fighter/AnimationIndex.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterPhysicController.h"
#include "fighter/NpcControl.h"
#include "fighter/PlayerControl.h"
#include "framework/CorvalisSkeletonAnimator.h"
#include "skills/BaseSkill.h"
#include "skills/FighterEffectSpam.h"
#include "skills/GhostEffectSkeleton.h"

namespace fighter {

namespace {

int RandomInt(int min, int max) { return eng::Runtime::Current().rng.Range(min, max); }
float RandomFloat(float min, float max) { return eng::Runtime::Current().rng.Range(min, max); }

template <size_t N>
uint32_t Pick(const std::array<uint32_t, N>& names) {
    // Relies on Range leaving out its upper bound: with three names the index has to be 0, 1 or 2.
    return names[size_t(RandomInt(0, int(N)))];
}

// A fighter without a physics handler counts as airborne.
bool Grounded(const BaseCharacter& f) { return f.physicHandler && f.physicHandler->IsGrounded(); }

void MoveBy(BaseCharacter& f, eng::Vec2 v) {
    if (auto* m = f.physicHandler.Get()) m->Move(v);
}

// Empties animation track 0 of every rig of the fighter at once (no mix).
void EmptyTrack0(BaseCharacter& f) {
    // A dynamic_cast of null gives null, so empty references and other kinds of animator are
    // passed over.
    auto empty = [](framework::CorvalisBaseAnimator* a) {
        auto* s = dynamic_cast<framework::CorvalisSkeletonAnimator*>(a);
        eng::Rig* rig = s ? s->SkeletionAni() : nullptr;
        if (rig && rig->State()) rig->State()->SetEmptyAnimation(0, 0);
    };
    empty(f.animator.Get());
    for (auto& e : f.animatorEffects) empty(e.Get());
}

void RunGhost(BaseCharacter& f) {
    if (auto* g = f.ghostEffect.Get())
        if (const CharacterInfo* d = f.currentPowerData()) g->RunGhostFx(d->ghostColor);
}
void StopGhost(BaseCharacter& f) {
    if (auto* g = f.ghostEffect.Get()) g->StopGhostFx();
}
void GhostOrder(BaseCharacter& f, int order) {
    if (auto* g = f.ghostEffect.Get()) g->SetSprSortingOrder(order);
}

// Push code multiplies its x speed by this direction, so a positive pushVector.x drives the
// fighter back from the opponent.
eng::Vec2 AwayFromOpponent(const BaseCharacter& f) { return -f.GetOpDirection(); }

}  // namespace

// ---- combo step -----------------------------------------------------------------------------

void CharacterAtkComboState::EnterState() {
    BaseCharacter& f = *_parent;
    StopWalkSound();
    _runStateTime = 0;
    // In the air the swing has no lunge, as the speed starts at zero.
    _atkSpeed = Grounded(f) ? data.spdMax : 0;
    _atkDirection = f.GetAtkDirection();
    _nextState = nullptr;
    _isHitOP = _isHitBlock = false;
    uint32_t anim = 0;
    // Steps 0 and 2 share the random punches, while steps 1 and 3 have fixed animations.
    switch (mStep) {
        case 1: anim = AnimationIndex::ATK_COMBO_KICK[0]; break;
        case 3: anim = AnimationIndex::ATK_COMBO_FINAL[0]; break;
        default: anim = Pick(AnimationIndex::ATK_COMBO_PUNCH); break;
    }
    f.PlayAnimation(anim, false, true);
    f.UpdateFacingEnemy();
    f.PlaySound(data.atkSound);
    f.SetHigherOrderLayer();
    // Swings are counted for the player alone, per step and on entry, so a miss counts too.
    if (dynamic_cast<PlayerControl*>(&f))
        if (auto* bm = battle::BattleManager::I()) ++bm->Battle_Combo[size_t(mStep)];
}

void CharacterAtkComboState::ExcuseState() {
    BaseCharacter& f = *_parent;
    const float dt = eng::Time::Delta();
    if (!_isHitOP && !_isHitBlock && _runStateTime < data.moveTime) {
        // The lunge is horizontal. With speed 10, direction 1 and a frame of 0.02 seconds it
        // covers 10 * 0.02 * 0.4 = 0.08 units.
        MoveBy(f, {_atkDirection.x * _atkSpeed * dt * 0.4f, 0});
        if (_atkSpeed > 0) _atkSpeed -= data.friction * dt;
        else _atkSpeed = 0;
    } else {
        StopGhost(f);
    }
    _runStateTime += dt;
}

void CharacterAtkComboState::CheckNextState() {
    BaseCharacter& f = *_parent;
    const Controller& in = *f.inputCtr;
    if (_nextState || _runStateTime > data.endTime) {
        // A queued state takes priority over the stick; movement and idle are considered only when
        // nothing was queued by endTime.
        if (_nextState) {
            if (f.AnimatorNormalizedTime() >= 1) f.ChangeState(_nextState);
        } else if (in.moveX != 0 || in.moveY != 0) {
            f.ChangeState(f.moveState.get());
        } else {
            f.ChangeState(f.idleState.get());
        }
        return;
    }
    if (_runStateTime <= data.changeTime) return;
    // The first three steps can be followed only by the next step. The last one may go to guard,
    // charge or a skill, tested in that order.
    if (mStep < 3) {
        if (in.attack) _nextState = f.atkComboState[size_t(mStep + 1)].get();
    } else if (in.blockHold) {
        _nextState = f.blockState.get();
    } else if (in.charge && Grounded(f)) {
        _nextState = f.chargeEnergyState.get();
    } else if (in.ki && f.normalSkillState->CanEnterState()) {
        _nextState = f.normalSkillState.get();
    }
}

void CharacterAtkComboState::ReloadState(const ReloadStateParam* reloadData) {
    const auto* p = dynamic_cast<const AtkReloadParam*>(reloadData);
    if (!p) return;
    _isHitOP = p->isHitOP;
    _isHitBlock = p->isHitBlock;
    // Dropping the queued state makes the follow-up depend on a press after contact.
    _nextState = nullptr;
}

void CharacterAtkComboState::ExitState() {
    BaseCharacter& f = *_parent;
    if (_isHitOP && f.KI() < f.maxKI()) f.RecoveryKI();
    StopGhost(f);
}

// ---- guard ----------------------------------------------------------------------------------

void CharacterBlockState::EnterState() {
    StopWalkSound();
    hitTime = 0;
    hitSpeed = {};
    _parent->PlayAnimation(AnimationIndex::BLOCK_STANDING, false, true);
}

void CharacterBlockState::SetForce(eng::Vec2 hitForce, float time) {
    hitDirection = AwayFromOpponent(*_parent);
    // Half speed for half the time: a push of 8 for 0.4 seconds becomes 4 for 0.2. The vertical
    // part is dropped, so a guarding fighter is not lifted.
    hitSpeed = {hitForce.x * 0.5f, 0};
    hitTime = time * 0.5f;
    if (_parent->effectSpam) _parent->effectSpam->SpawnSmokeFX();
}

void CharacterBlockState::ReloadState(const ReloadStateParam* /*reloadData*/) {
    _parent->ForceFacingEnemy();
    if (dynamic_cast<NpcControl*>(_parent))
        if (auto* bm = battle::BattleManager::I()) ++bm->Battle_Enemy_Defend;
}

void CharacterBlockState::ExcuseState() {
    if (hitTime <= 0) return;
    BaseCharacter& f = *_parent;
    const float dt = eng::Time::Delta();
    MoveBy(f, eng::Vec2{hitDirection.x * hitSpeed.x, hitSpeed.y} * dt);
    // The speed shrinks by a share each frame, so it is hitTime that normally ends the slide.
    if (hitSpeed.x > 0) {
        EmptyTrack0(f);
        f.PlayAnimation(AnimationIndex::BLOCK_ON_HIT, false, true);
        hitSpeed = hitSpeed - hitSpeed * (10 * dt);
    } else {
        hitSpeed = {};
    }
    hitTime -= dt;
}

void CharacterBlockState::CheckNextState() {
    BaseCharacter& f = *_parent;
    const Controller& in = *f.inputCtr;
    // Releasing the button is tested first, so letting go with the stick down leads to idle and
    // not to the counter.
    if (!in.blockHold) f.ChangeState(f.idleState.get());
    else if (in.moveY < 0) f.ChangeState(f.counterState.get());
}

// ---- counter --------------------------------------------------------------------------------

void CharacterCounterState::EnterState() {
    BaseCharacter& f = *_parent;
    StopWalkSound();
    // The flag stays up for the whole state and is lowered in ExitState, whichever way the stance
    // ends.
    f.canCounterAtk = true;
    f.PlayAnimation(AnimationIndex::COUNTER_PREPARE, false, true);
    RunGhost(f);
    f.PlaySound(core::SoundIndex::COUNTER);
    _runStateTime = 0;
    counterActive = false;
    spawnProjectileIndex = spawnFXIndex = 0;
}

void CharacterCounterState::ReloadState(const ReloadStateParam* /*reloadData*/) {
    BaseCharacter& f = *_parent;
    // The clock restarts here, so the spawn times and counterTime are measured from the triggered
    // counter and not from the start of the stance.
    _runStateTime = 0;
    counterActive = true;
    f.PlayAnimation(AnimationIndex::COUNTER, false, true);
    StopGhost(f);
    f.ForceFacingEnemy();
    f.SetHigherOrderLayer();
}

void CharacterCounterState::ExcuseState() {
    if (counterActive) {
        // The index marks the next record to spawn, so records must be in rising order of
        // timeCreate. With times 0.1 and 0.3, a clock of 0.2 spawns record 0 and moves the index
        // to 1; record 1 follows once the clock passes 0.3. A later record that came due first
        // would move the index past an earlier one, which would then be skipped.
        for (size_t i = 0; i < data.projectile.size(); ++i)
            if (_runStateTime > data.projectile[i].timeCreate && int32_t(i) >= spawnProjectileIndex) {
                SpawnProjectile(int(i));
                ++spawnProjectileIndex;
            }
        for (size_t i = 0; i < data.particleFx.size(); ++i)
            if (_runStateTime > data.particleFx[i].timeCreate && int32_t(i) >= spawnFXIndex) {
                SpawnFX(int(i));
                ++spawnFXIndex;
            }
    }
    // Time is added after the spawn tests, and those are strict, so a record with timeCreate 0
    // appears on the second frame of the counter.
    _runStateTime += eng::Time::Delta();
}

namespace {

// Places a spawned prefab relative to the fighter and turns its right axis along the attack
// direction. The result is null when the fighter has no effect spawner or the prefab gives no
// object, so callers must test it before use.
eng::Transform* SpawnCounterRecord(BaseCharacter& f, const std::string& prefab, eng::Vec3 offset) {
    if (!f.effectSpam) return nullptr;
    eng::Transform* t = f.effectSpam->SpawnPrefab(prefab);
    if (!t) return nullptr;
    t->SetPosition(f.CalculatorSpawnPosition(offset));
    const eng::Vec2 d = f.GetAtkDirection();
    t->SetRight({d.x, d.y, 0});
    return t;
}

}  // namespace

void CharacterCounterState::SpawnProjectile(int index) {
    if (index < 0 || size_t(index) >= data.projectile.size()) return;
    const Projectile& p = data.projectile[size_t(index)];
    // The skill component is optional: a prefab without one still appears but is not started with
    // this fighter as its owner.
    if (eng::Transform* t = SpawnCounterRecord(*_parent, p.prefab, p.offset))
        if (auto* skill = t->Object().Get<skills::BaseSkill>()) skill->StartSkill(_parent);
}

void CharacterCounterState::SpawnFX(int index) {
    if (index < 0 || size_t(index) >= data.particleFx.size()) return;
    const ParticleEffect& p = data.particleFx[size_t(index)];
    SpawnCounterRecord(*_parent, p.prefab, p.offset);
}

void CharacterCounterState::CheckNextState() {
    BaseCharacter& f = *_parent;
    if (counterActive) {
        // A triggered counter runs for counterTime and goes to idle; an untriggered stance ends
        // after endTime and may fall back to guard.
        if (_runStateTime > data.counterTime) f.ChangeState(f.idleState.get());
    } else if (_runStateTime > data.endTime) {
        // The cast gives both branches of the conditional a common pointer type, as the two state
        // classes are unrelated to each other.
        f.ChangeState(f.inputCtr->blockHold ? static_cast<BasicState*>(f.blockState.get()) : f.idleState.get());
    }
}

void CharacterCounterState::ExitState() {
    _parent->canCounterAtk = false;
    StopGhost(*_parent);
}

// ---- light hit ------------------------------------------------------------------------------

void CharacterHitNormalState::Begin() {
    // Shared by entry and by repeated blows, so each new blow restarts the stun and the push from
    // zero. hitData must already hold the new blow when this runs.
    BaseCharacter& f = *_parent;
    f.ForceFacingEnemy();
    if (hitData.index == HitDataIndexName::ULTIMATE_MOVE_2) {
        std::string name(AnimationIndex::STUN);
        if (BaseCharacter* op = f.Opponent())
            if (const CharacterInfo* od = op->currentPowerData(); od && od->hitDataList.size() > 13)
                if (!od->hitDataList[13].ChangeAnimStun.empty()) name = od->hitDataList[13].ChangeAnimStun;
        f.PlayAnimation(name, true, false);
    } else {
        EmptyTrack0(f);
        f.PlayAnimation(Pick(AnimationIndex::HIT_NORMAL_0), false, true);
    }
    hitDirection = AwayFromOpponent(f);
    _runStateTime = 0;
    _hitSpeed = hitData.pushVector;
    // The first piece of the push is applied at once, so the fighter moves in the frame of the
    // blow without waiting for ExcuseState.
    MoveBy(f, eng::Vec2{hitDirection.x * hitData.pushVector.x, hitData.pushVector.y} * eng::Time::Delta());
}

void CharacterHitNormalState::EnterState() {
    StopWalkSound();
    GhostOrder(*_parent, 0);
    Begin();
}

void CharacterHitNormalState::ReloadState(const ReloadStateParam* /*reloadData*/) {
    // A dead fighter's stun is not restarted, which leaves CheckNextState free to move on to the
    // dead state.
    if (_parent->isDead()) return;
    Begin();
}

void CharacterHitNormalState::ExcuseState() {
    const float dt = eng::Time::Delta();
    if (_runStateTime < hitData.moveTime) {
        MoveBy(*_parent, eng::Vec2{hitDirection.x * _hitSpeed.x, _hitSpeed.y} * dt);
        // Friction takes a share of both axes: at friction 5 and a frame of 0.02 seconds, 10%
        // goes. A push with no x speed is cleared after one move, vertical part included.
        if (_hitSpeed.x > 0) _hitSpeed = _hitSpeed - _hitSpeed * (hitData.friction * dt);
        else _hitSpeed = {};
    }
    _runStateTime += dt;
}

void CharacterHitNormalState::CheckNextState() {
    BaseCharacter& f = *_parent;
    // Death is tested before the stun time, so a knocked-out fighter does not wait for the stun to
    // end.
    if (f.isDead()) f.ChangeState(f.deadState.get());
    else if (_runStateTime > hitData.stunTime) f.ChangeState(f.idleState.get());
}

void CharacterHitNormalState::ExitState() { GhostOrder(*_parent, 2); }

// ---- hard hit -------------------------------------------------------------------------------

bool CharacterHitHardState::CriticalRoll() const { return RandomInt(0, 100) <= 32; }

// Callers set _hitSpeed first, because the physics push is computed from it here. The direction is
// fixed at this moment and later changes only when a wall is hit.
void CharacterHitHardState::PushStart() {
    hitDirection = AwayFromOpponent(*_parent);
    _runStateTime = 0;
    if (auto* m = _parent->physicHandler.Get())
        m->GetHit(eng::Vec2{hitDirection.x * _hitSpeed.x, _hitSpeed.y} * eng::Time::Delta());
    timeSpamFX = HitSmokeSpamCooldown;
}

void CharacterHitHardState::StartGroundSmash() {
    if (mAnimationIndex != AnimationIndex::DEAD) return;
    // A new knock-down replaces the smash still waiting, so two cannot go off for one fall. The
    // flag is cleared by hand because a routine stopped from outside does not reach its own
    // resets.
    _parent->StopRoutine(mBreakGroundEffect);
    mGroundSmashRunning = false;
    mBreakGroundEffect = _parent->StartRoutine(CRBreakGroundEffect(GroundSmashDelay));
}

void CharacterHitHardState::EnterState() {
    BaseCharacter& f = *_parent;
    StopWalkSound();
    f.ForceFacingEnemy();
    mAnimationIndex = Pick(AnimationIndex::HIT_HARD);
    f.PlayAnimation(mAnimationIndex, false, true);
    RunGhost(f);
    GhostOrder(f, 0);
    f.canBeTeleportAtk = true;
    mWallBounces = 0;
    // Only the horizontal push varies: a value of 10 gives between 8 and 10.5, while the height
    // stays as authored.
    _hitSpeed = {hitData.pushVector.x * RandomFloat(0.8f, 1.05f), hitData.pushVector.y};
    PushStart();
    StartGroundSmash();
    mLastHitName = hitData.index;
    mSameHitTime = 1;
    // The critical camera effect on entry is kept for these two blows, and then only if the blow
    // allows slow motion and the roll succeeds.
    const bool finisher = hitData.index == HitDataIndexName::ATK_COMBO_4 || hitData.index == HitDataIndexName::SUPER_ATK_2;
    if (finisher && hitData.showSlowMotion && CriticalRoll()) f.CriticalHitCameraEffect();
}

void CharacterHitHardState::ReloadState(const ReloadStateParam* /*reloadData*/) {
    BaseCharacter& f = *_parent;
    if (f.isDead()) return;
    f.ForceFacingEnemy();
    RunGhost(f);
    mAnimationIndex = Pick(AnimationIndex::HIT_HARD);
    f.PlayAnimation(mAnimationIndex, false, true);
    f.UpdateFacingEnemy();
    // Repeated blows have a wider spread than the first, so 10 can drop to 5 here.
    _hitSpeed = {hitData.pushVector.x * RandomFloat(0.5f, 1.05f), hitData.pushVector.y};
    PushStart();
    StartGroundSmash();
    // Counts blows of the same kind as the one that entered the state. A DASH_ATK on entry sets 1
    // and a second one makes 2, the count the camera effect below asks for.
    mSameHitTime = hitData.index == mLastHitName ? mSameHitTime + 1 : 1;
    if (hitData.showSlowMotion && mLastHitName == HitDataIndexName::DASH_ATK && mSameHitTime == 2 && CriticalRoll())
        f.CriticalHitCameraEffect();
}

void CharacterHitHardState::ExcuseState() {
    BaseCharacter& f = *_parent;
    const float dt = eng::Time::Delta();
    if (_runStateTime < hitData.moveTime) {
        // A wall contact reported by this frame's physics while pushed towards it bounces once.
        if (auto* m = f.physicHandler.Get(); m && m->ConsumeWallHit(hitDirection.x * _hitSpeed.x)) {
            const bool full = hitData.index == HitDataIndexName::ATK_COMBO_4 || hitData.index == HitDataIndexName::SUPER_ATK_2;
            // The two finishing blows rebound at full strength, while others turn back at half:
            // direction 1 becomes -0.5, and a second bounce would make it 0.25.
            hitDirection.x = full ? -hitDirection.x : hitDirection.x * -0.5f;
            ++mWallBounces;
            if (f.effectSpam) f.effectSpam->SpawnWallHitFX(f.GetTransform().Position(), hitDirection, &f);
        }
        MoveBy(f, eng::Vec2{hitDirection.x * _hitSpeed.x, _hitSpeed.y} * dt);
        if (_hitSpeed.x > 0) {
            _hitSpeed = _hitSpeed - _hitSpeed * (hitData.friction * dt);
            // The smoke timer runs only while the fighter still slides, and a puff also needs
            // ground contact. In the air the timer stays expired, so smoke appears on the first
            // grounded frame.
            timeSpamFX -= dt;
            if (mAnimationIndex != AnimationIndex::DEAD && timeSpamFX <= 0 && Grounded(f)) {
                if (f.effectSpam) f.effectSpam->SpawnSmokeFX();
                timeSpamFX = HitSmokeSpamCooldown;
            }
        } else {
            _hitSpeed = {};
        }
    } else {
        StopGhost(f);
    }
    _runStateTime += dt;
}

eng::Routine CharacterHitHardState::CRBreakGroundEffect(float delay) {
    // Waits for the fighter to touch the ground, but not before the delay has passed, then spawns
    // the smash and slows the slide. The conditions are checked afresh each frame because the
    // fighter can die or change state during the wait.
    mGroundSmashRunning = true;
    BaseCharacter& f = *_parent;
    float waited = 0;
    while (true) {
        // Leaving the knock-down or dying ends the smash.
        if (f.isDead() || f.currentState != this) {
            mGroundSmashRunning = false;
            co_return;
        }
        if (waited >= delay && Grounded(f)) break;
        co_await eng::NextFrame{};
        // Time is added after resuming, so the frame just begun is counted before the next test.
        waited += eng::Time::Delta();
    }
    if (f.effectSpam) f.effectSpam->SpawnGroundSmashFX();
    // The impact takes nine tenths of the speed, so 6 becomes 0.6. It comes before GetHit so that
    // physics receives the reduced push.
    _hitSpeed = _hitSpeed * 0.1f;
    if (auto* m = f.physicHandler.Get())
        m->GetHit(eng::Vec2{hitDirection.x * _hitSpeed.x, _hitSpeed.y} * eng::Time::Delta());
    mGroundSmashRunning = false;
}

void CharacterHitHardState::CheckNextState() {
    BaseCharacter& f = *_parent;
    // As with the light hit, death overrides any stun time that is left.
    if (f.isDead()) f.ChangeState(f.deadState.get());
    else if (_runStateTime > hitData.stunTime) f.ChangeState(f.idleState.get());
}

void CharacterHitHardState::ExitState() {
    BaseCharacter& f = *_parent;
    StopGhost(f);
    GhostOrder(f, 2);
    f.canBeTeleportAtk = false;
    mLastHitName = HitDataIndexName::NONE;
    mSameHitTime = 0;
    // Leaving the state cancels a pending smash at once, so it cannot slow or mark a fighter who
    // has already recovered.
    f.StopRoutine(mBreakGroundEffect);
    mGroundSmashRunning = false;
}

// ---- dead and victory -----------------------------------------------------------------------

void CharacterDeadState::EnterState() {
    StopWalkSound();
    _parent->PlayAnimation(AnimationIndex::DEAD, false, true);
    _parent->UpdateFacingEnemy();
}

void CharacterWinState::EnterState() {
    StopWalkSound();
    _parent->StopFacingEnemy();
    // The battle manager runs the victory sequence as its own routine; with no manager the winner
    // gets no victory animation from here.
    if (auto* bm = battle::BattleManager::I()) bm->StartRoutine(bm->PlayAnimVictory(_parent));
}

}  // namespace fighter
