/*
 * Flies energy balls and a diving globe that strike fighters with a run of small blows and then a
 * big one. For the balls, OnFrame calls Move and then CheckHit, which sorts what the collider
 * overlaps, counts blows per fighter and sets currentSpeed for the next frame. The globe instead
 * moves its owner: a tween sequence lifts the body, CompleteMove starts the dive, and OnFrame
 * carries it down to one landing with the big blow. StartSkill must come first for Nova and the
 * globe, and the end of a skill reaches the owner by SendEndMessage.
 */
#include "skills/EnergyBalls.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/Tween.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BasicState.h"
#include "fighter/FighterPhysicController.h"
#include "skills/AreaBlasts.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/SkillArt.h"

namespace skills {

namespace {

using fighter::BaseCharacter;



// Skips the call when the state already fits, as TwinNova asks for the same state frame after
// frame.
void Show(eng::SceneObject* o, bool on) {
    if (o && o->ActiveSelf() != on) o->SetActive(on);
}

double Now() { return eng::Time::GameTime(); }

}  // namespace

// ---- the ball flight ----------------------------------------------------------------------------

void BallBase::OnAwake() {
    // A collider assigned beforehand wins; the object's own is only the fallback.
    if (!hitCollider) hitCollider = Owner().Get<eng::Collider2D>();
    if (PlaybackSpeed != 1) SetParticleSpeed(Owner(), PlaybackSpeed);
}

// The first ultimate entry is the big final blow and the second the small repeated one, so the
// order in the fighter's data matters.
void BallBase::TakeEntries(BaseCharacter* ownerCharacter) {
    TakeHitEntry(ownerCharacter, fighter::HitDataIndexName::ULTIMATE_MOVE_0, hitData);
    TakeHitEntry(ownerCharacter, fighter::HitDataIndexName::ULTIMATE_MOVE_1, hitNormal);
    art::TintWithKi(Owner(), ownerCharacter);
}

// Ends the skill but not the ball: after the big blow it flies on without hitting until Move finds
// it out of view. The flag is set before the message, so code that the message runs already sees
// the skill as ended.
void BallBase::ForceEndSKill() {
    isEndSkill = true;
    SendEndMessage(*this);
}

void BallBase::Move() {
    eng::Transform& t = GetTransform();
    // Scaled by the frame time, so a speed of 600 covers 12 units in a frame of 0.02 s.
    t.SetPosition(t.Position() + FlightDirection() * (currentSpeed * eng::Time::Delta()));
    bool gone = OwnerStruck(owner.Get());
    if (!gone)
        if (eng::Collider2D* c = hitCollider.Get()) {
            const eng::Bounds2D b = c->Bounds();
            gone = LeftViewSideways(b.Min(), b.Max());
        }
    if (!gone) return;
    Despawn();
    // After a big blow the end has already been sent, so only a ball that leaves without one sends
    // it here.
    if (!isEndSkill) ForceEndSKill();
}

void BallBase::CheckHit() {
    eng::Collider2D* c = hitCollider.Get();
    if (!c) return;
    const Tuning tune = Tune();
    const eng::Bounds2D b = c->Bounds();
    // A cast with no direction and no distance is an overlap test at the present position.
    eng::Physics2D::BoxCastAll(b.center, b.size, c->GetTransform().EulerZ(), {0, 0}, 0, targetMask, mHits);
    // Nothing is touched any more, so the ball regains full speed and forgets its fighter, which
    // also lets TwinNova hide its effect.
    if (mHits.empty()) {
        currentSpeed = moveSpeed;
        NoteFighter(nullptr);
        return;
    }
    // Loops over a copy, so that a change to mHits while a blow is dealt cannot disturb the
    // iteration.
    const eng::RaycastHits hits = mHits;
    for (const eng::RaycastHit2D& h : hits) {
        const SortedHit s = SortHit(*this, h);
        if (s.kind == HitKind::Skip) continue;
        if (s.kind == HitKind::KiBlast) {
            s.skill->GetDestroy();
            continue;
        }
        if (s.kind == HitKind::Beam) {
            SendEndMessage(*this);
            return;
        }
        if (s.kind != HitKind::Fighter) {
            currentSpeed = moveSpeed;
            NoteFighter(nullptr);
            continue;
        }
        // Each fighter has its own count and time of the last blow, so hitting one does not use up
        // the small blows of another.
        HitCounters::Entry& e = counters.Of(s.fighter);
        // With smallHits 3, speedDiv 4, interval 0.2 and moveSpeed 800, the ball crawls at 200 and
        // deals three blows more than 0.2 s apart. The count is then 3, so the next check that
        // finds this fighter goes to the other branch without waiting: full speed, the big blow
        // and the end. The slower speed applies between blows too, which keeps the ball on its
        // target.
        if (e.hits < tune.smallHits) {
            currentSpeed = moveSpeed / tune.speedDiv;
            if (Now() - e.last > tune.interval) {
                ++e.hits;
                e.last = Now();
                DealBlow(*this, *s.fighter, hitNormal, h.point, tune.smallAmp, tune.smallDur, core::SoundIndex::None);
            }
        } else {
            currentSpeed = moveSpeed;
            DealBlow(*this, *s.fighter, hitData, h.point, tune.bigAmp, tune.bigDur, core::SoundIndex::None);
            ForceEndSKill();
        }
        NoteFighter(s.fighter);
        // The big blow ends the pass, so a second fighter in the same list gets none.
        if (isEndSkill) return;
    }
}

// ---- Nova ---------------------------------------------------------------------------------------

void Nova::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    TakeEntries(ownerCharacter);
    // A divisor of 0 would divide by zero in CheckHit and a negative one would send the ball
    // backwards. The refused ball still sends its end, so the owner hears that the skill is over.
    if (SpeedDivWhenHit < 1) {
        eng::Log::Error("energy ball '{}' refused: SpeedDivWhenHit {} is below 1", Owner().Name(), SpeedDivWhenHit);
        mRefused = true;
        ForceEndSKill();
        Despawn();
        return;
    }
    moveDirection = AimAtOpponent(ownerCharacter, GetTransform().Position(), targetOffset, DirectionOPP);
    FaceAlong(GetTransform(), moveDirection);
    currentSpeed = moveSpeed;
    lastHitCharacter.Reset();
}

BallBase::Tuning Nova::Tune() const {
    // Filled by position, so the order must match the fields of Tuning; two swapped floats would
    // still compile.
    return {MaxNormalHit,       float(SpeedDivWhenHit), IntervalHit,   amplitudeNormalHit,
            durationNormalHit, amplitudeBigHit,        durationBigHit};
}

void Nova::OnFrame() {
    if (!IsStarted() || mRefused || Owner().DestroyRequested()) return;
    Move();
    // Asked again because Move may just have ended the skill or removed the ball.
    if (!isEndSkill && !Owner().DestroyRequested()) CheckHit();
}

void TwinNova::OnEnable() {
    Nova::OnEnable();
    Show(HitEffect.Get(), false);
}

void TwinNova::OnFrame() {
    Nova::OnFrame();
    eng::SceneObject* fx = HitEffect.Get();
    if (!fx || Owner().DestroyRequested()) return;
    BaseCharacter* f = lastHitCharacter.Get();
    // A speed below normal is the sign that CheckHit is in its small blows. With a divisor of 1
    // both speeds are equal, so the effect stays hidden. The direction is set only when the effect
    // is switched on and does not follow the fighter afterwards.
    if (f && !fx->ActiveSelf() && currentSpeed != moveSpeed) {
        FaceAlong(fx->GetTransform(), f->GetTransform().Position() + targetOffset - GetTransform().Position());
        Show(fx, true);
    } else if (currentSpeed == moveSpeed) {
        Show(fx, false);
    }
}

// ---- NovaSimple ---------------------------------------------------------------------------------

void NovaSimple::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    TakeEntries(ownerCharacter);
    currentSpeed = moveSpeed;
}

// Flies along its own right axis instead of aiming, so whoever spawns it chooses the course by
// turning it.
eng::Vec3 NovaSimple::FlightDirection() const { return GetTransform().Right(); }

void NovaSimple::OnFrame() {
    if (Owner().DestroyRequested()) return;
    Move();
    if (!isEndSkill && !Owner().DestroyRequested()) CheckHit();
}

// ---- EnergyGlobeControl -------------------------------------------------------------------------

void EnergyGlobeControl::OnAwake() {
    if (!hitCollider) hitCollider = Owner().Get<eng::CircleCollider2D>();
    Show(BeginEffect.Get(), false);
    Show(AttackEffect.Get(), false);
    // Stays off during the rise; CompleteMove switches it on for the dive.
    if (eng::CircleCollider2D* c = hitCollider.Get()) c->SetEnabled(false);
}

void EnergyGlobeControl::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    TakeHitEntry(ownerCharacter, fighter::HitDataIndexName::ULTIMATE_MOVE_1, hitNormal);
    TakeHitEntry(ownerCharacter, fighter::HitDataIndexName::ULTIMATE_MOVE_0, hitData);
    art::TintWithKi(Owner(), ownerCharacter);
    if (!ownerCharacter) return;
    // Taken before the tweens lift the body, because the landing test needs the height the owner
    // started from.
    mGroundY = ownerCharacter->GetTransform().Position().y;
    eng::Vec3 off = GetTransform().Position() - ownerCharacter->GetTransform().Position();
    off.z = 0;
    offsetWithOwner = off;
    Show(BeginEffect.Get(), true);
    if (MoveData.empty()) return;
    moveSeq = eng::Tween::NewSequence();
    eng::Transform& body = ownerCharacter->GetTransform();
    // Each step builds on the previous target: from (0, 0), offsets of (0, 100) and (50, 0) lead
    // to (0, 100) and then (50, 100).
    eng::Vec3 target = body.Position();
    // The callbacks hold references and not raw pointers, as the owner or the globe may be gone by
    // the time a step runs.
    eng::Ref<BaseCharacter> weakOwner(ownerCharacter);
    eng::Ref<EnergyGlobeControl> self(this);
    for (size_t i = 0; i < MoveData.size(); ++i) {
        target = target + MoveData[i].MoveOffset;
        eng::TweenRef step = eng::Tween::Move(body, target, MoveData[i].MoveTime)
                                 .OnUpdate([weakOwner] {
                                     if (BaseCharacter* o = weakOwner.Get())
                                         if (o->physicHandler) o->physicHandler->ForceUpdateCollision();
                                 })
                                 .OnComplete([self, i] {
                                     if (EnergyGlobeControl* g = self.Get()) g->CompleteMove(int(i));
                                 });
        if (MoveData[i].DelayTime > 0) step.SetDelay(MoveData[i].DelayTime);
        moveSeq.Append(step);
    }
}

void EnergyGlobeControl::CompleteMove(int step) {
    // The dive starts when the second step completes, so MoveData needs at least two entries for
    // an attack.
    if (step != 1 || attackStarted) return;
    BaseCharacter* me = owner.Get();
    if (!me) return;
    Show(BeginEffect.Get(), false);
    Show(AttackEffect.Get(), true);
    attackStarted = true;
    if (eng::CircleCollider2D* c = hitCollider.Get()) c->SetEnabled(true);
    const BaseCharacter* op = me->Opponent();
    const eng::Vec3 from = me->GetTransform().Position();
    // Aims at the opponent's x but at height 1, whatever its own height, so the dive leads to the
    // ground. From (0, 300) towards x 400 the offset is (400, -299), which gives a direction of
    // about (0.80, -0.60). Without an opponent it goes straight down.
    eng::Vec3 d = op ? eng::Vec3{op->GetTransform().Position().x, 1, 0} - from : eng::Vec3{};
    d.z = 0;
    const float len = d.Length();
    moveDirection = len > 1e-6f ? d * (1 / len) : eng::Vec3{0, -1, 0};
    if (eng::SceneObject* fx = AttackEffect.Get()) FaceAlong(fx->GetTransform(), moveDirection);
}

void EnergyGlobeControl::OnFrame() {
    BaseCharacter* me = owner.Get();
    if (!me || !IsStarted() || Owner().DestroyRequested()) return;
    eng::Transform& body = me->GetTransform();
    // Before the dive and after the landing the globe merely follows its owner, whose body is then
    // moved by others.
    if (!attackStarted || mLanded) {
        GetTransform().SetPosition(body.Position() + offsetWithOwner);
        return;
    }
    body.SetPosition(body.Position() + moveDirection * (MoveSpeed * eng::Time::Delta()));
    if (me->physicHandler) me->physicHandler->ForceUpdateCollision();
    GetTransform().SetPosition(body.Position() + offsetWithOwner);
    CheckHit(false);
    // The landing, once: below height 5, or back at the height the owner stood at (the floor
    // holds a fighter above 5, and the dive would otherwise slide along it for ever).
    const float ground = std::max(5.f, mGroundY + 1);
    if (body.Position().y >= ground || mLanded) return;
    // Set before the big blow and the blast, so the landing is not run again on a later frame.
    mLanded = true;
    const eng::Vec3 p = body.Position();
    // Puts the body back at its starting height but not under 5: a ground of 31 gives 30, a ground
    // of 5 gives 5.
    body.SetPosition({p.x, ground - 1 > 5 ? ground - 1 : 5.f, p.z});
    CheckHit(true);
    if (me->effectSpam && !ExplodePrefab.empty())
        if (eng::Transform* blast = me->effectSpam->SpawnPrefab(ExplodePrefab)) {
            const eng::Vec3 g = GetTransform().Position();
            blast->SetPosition({g.x, 0, g.z});
            if (auto* s = blast->Object().Get<BaseSkill>()) s->StartSkill(me);
        }
    Show(AttackEffect.Get(), false);
    SendEndMessage(*this);
}

void EnergyGlobeControl::CheckHit(bool bigHit) {
    eng::CircleCollider2D* c = hitCollider.Get();
    if (!c) return;
    const eng::Bounds2D b = c->Bounds();
    eng::Physics2D::BoxCastAll(b.center, b.size, c->GetTransform().EulerZ(), {0, 0}, 0, targetMask, mHits);
    const eng::RaycastHits hits = mHits;
    for (const eng::RaycastHit2D& h : hits) {
        const SortedHit s = SortHit(*this, h);
        if (s.kind == HitKind::KiBlast) {
            s.skill->GetDestroy();
            continue;
        }
        if (s.kind == HitKind::Beam) {
            SendEndMessage(*this);
            return;
        }
        if (s.kind != HitKind::Fighter) continue;
        HitCounters::Entry& e = counters.Of(s.fighter);
        // The landing blow ignores the small count, so a fighter already struck the full number of
        // times still takes it.
        if (bigHit) {
            DealBlow(*this, *s.fighter, hitData, h.point, 1.5f, 0.5f, core::SoundIndex::None);
        } else if (e.hits < SmallHitNum && Now() - e.last > 0.15) {
            ++e.hits;
            e.last = Now();
            DealBlow(*this, *s.fighter, hitNormal, h.point, 1, 0.3f, core::SoundIndex::None);
        }
    }
}

void EnergyGlobeControl::OnDestroyed() {
    // The sequence moves the owner's body and not the globe, so left alive it would go on pulling
    // the fighter after the globe is gone.
    moveSeq.Kill();
    BaseSkill::OnDestroyed();
}

}  // namespace skills
