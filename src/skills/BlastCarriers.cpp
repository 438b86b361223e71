/*
 * Flies objects at the opponent and lets an explosion take over on contact or after a wait. For
 * the bezier bullet a start routine plays the rig's animations and then sets isMove, which lets
 * OnFrame move it and test for fighters; the blast has no such wait and picks its path in
 * StartSkill. Both aim their curves at the opponent's current body position, find fighters through
 * FightersTouched and hand over to SpawnExplosion.
 */
#include "skills/BlastCarriers.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/skeleton/Rig.h"
#include "fighter/BaseCharacter.h"
#include "skills/BezierMove.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/SkillArt.h"
#include "skills/SkillHits.h"

namespace skills {

namespace {

using fighter::BaseCharacter;

eng::Vec2 BodyOf(const BaseCharacter* f) {
    if (!f) return {};
    const eng::Vec3 p = f->bodyTrans ? f->bodyTrans->GetTransform().Position() : f->GetTransform().Position();
    return {p.x, p.y};
}

// The bounds may come in either order; they are sorted before the draw.
float Random(float a, float b) { return eng::Runtime::Current().rng.Range(std::min(a, b), std::max(a, b)); }

}  // namespace

eng::Vec3 CalculateQuadraticBezierPoint(float t, eng::Vec2 p0, eng::Vec2 p1, eng::Vec2 p2) {
    return BezierMove::CalculateQuadraticBezier03Point(t, p0, p1, p2);
}

// The rig is looked up anew after the animation's wait, as it may be gone by then; moving is a raw
// pointer and must stay valid until the routine has written it. A start animation of 0.5 s and a
// wait of 0.2 s set it after about 0.7 s.
eng::Routine PlayStartThenLoop(eng::Ref<eng::Rig> rig, std::string start, std::string loop, float wait, bool* moving) {
    float length = 0;
    if (eng::Rig* r = rig.Get())
        if (eng::TrackEntry* e = r->SetAnimation(0, start, false)) length = e->animationEnd;
    if (length > 0) co_await eng::WaitSeconds{length};
    if (eng::Rig* r = rig.Get()) r->SetAnimation(0, loop, true);
    if (wait > 0) co_await eng::WaitSeconds{wait};
    *moving = true;
    co_await eng::NextFrame{};
}

// ---- shared -------------------------------------------------------------------------------------

void CarrierBase::OnAwake() {
    if (!collider2D) collider2D = Owner().Get<eng::Collider2D>();
}

// Null also comes back when the spawned object has no BaseSkill; that spawn still counts in
// mExplosions.
BaseSkill* CarrierBase::SpawnExplosion() {
    BaseCharacter* me = owner.Get();
    if (!me || !me->effectSpam || ExplosionHit.prefab.empty()) return nullptr;
    eng::Transform* t = me->effectSpam->SpawnPrefab(ExplosionHit.prefab);
    if (!t) return nullptr;
    const eng::Vec3 r = GetTransform().Right();
    const eng::Vec3 o = ExplosionHit.offset;
    // Only x follows the facing: an offset x of 5 becomes -5 when the right axis is (-1, 0), while
    // y and z are added unchanged.
    t->SetPosition(GetTransform().Position() + eng::Vec3{r.x * o.x, o.y, o.z});
    FaceAlong(*t, r);
    ++mExplosions;
    BaseSkill* s = t->Object().Get<BaseSkill>();
    if (s) s->StartSkill(me);
    return s;
}

std::vector<BaseCharacter*> CarrierBase::FightersTouched() {
    std::vector<BaseCharacter*> out;
    eng::Collider2D* c = collider2D.Get();
    if (!c) return out;
    const eng::Bounds2D b = c->Bounds();
    // Zero direction and distance make the cast an overlap test at the collider's present place.
    eng::Physics2D::BoxCastAll(b.center, b.size, c->GetTransform().EulerZ(), {0, 0}, 0, targetMask, mHits);
    // Hits on the carrier's own transform are skipped. Each other hit that HitboxFighter accepts
    // adds an entry, so one fighter can be listed more than once.
    for (const eng::RaycastHit2D& h : mHits)
        if (h.GetTransform() != &GetTransform())
            if (BaseCharacter* f = HitboxFighter(*this, h)) out.push_back(f);
    return out;
}

// ---- BulletMoveBezierSkill ----------------------------------------------------------------------

void BulletMoveBezierSkill::OnAwake() {
    CarrierBase::OnAwake();
    if (!skeletonAnimation) skeletonAnimation = Owner().GetInChildren<eng::Rig>(true);
}

void BulletMoveBezierSkill::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    art::TintWithKi(Owner(), ownerCharacter);
    isMove = false;
    isMoveTower = true;
    // Arms the single explosion of curve mode; once it is cleared, CheckHit does nothing more in
    // that mode.
    if (isMoveBezier) isOneHit = true;
    StartRoutine(PlayStartThenLoop(skeletonAnimation, StartAnimation, LoopAnimation, timeToAction, &isMove));
    const BaseCharacter* op = ownerCharacter ? ownerCharacter->Opponent() : nullptr;
    // The curve's middle point starts halfway between the bodies and is then shifted in y by r.
    // Bodies at (0, 10) and (100, 30) give (50, 20), and a shift of +15 makes it (50, 35). The
    // sign depends on how high the bullet starts, with a different limit for each mode.
    V2Pos1 = (BodyOf(ownerCharacter) + BodyOf(op)) * 0.5f;
    const float r = Random(minY, maxY);
    const eng::Vec3 p = GetTransform().Position();
    if (isMoveBezier) {
        V2Pos0 = {p.x, p.y};
        V2Pos1.y += p.y > 0 ? r : -r;
    } else {
        V2Pos1.y += p.y >= 40 ? r : -r;
    }
}

void BulletMoveBezierSkill::CurveStep(float speed) {
    const BaseCharacter* me = owner.Get();
    // The end point is read anew each frame, so the curve follows a moving opponent. At speed 0.5,
    // tParam reaches 1 after 2 s, when the point lies exactly on V2Pos2; beyond 1 it runs on past
    // it.
    V2Pos2 = BodyOf(me ? me->Opponent() : nullptr);
    tParam += eng::Time::Delta() * speed;
    // The facing comes from the step just made, so the old position has to be read before the
    // move.
    const eng::Vec3 old = GetTransform().Position();
    const eng::Vec3 now = CalculateQuadraticBezierPoint(tParam, V2Pos0, V2Pos1, V2Pos2);
    GetTransform().SetPosition(now);
    FaceAlong(GetTransform(), now - old);
}

void BulletMoveBezierSkill::OnFrame() {
    if (!isMove || !IsStarted() || Owner().DestroyRequested()) return;
    if (isMoveBezier) {
        CurveStep(moveSpeed);
    } else {
        // The approach: straight at the opponent for timeToMoveBezier, then on the curve.
        if (mApproachSince == 0) mApproachSince = eng::Time::GameTime();
        // When the time is up isMoveTower is cleared, and the flight then stays on the curve.
        if (isMoveTower && eng::Time::GameTime() - mApproachSince < timeToMoveBezier) {
            const BaseCharacter* me = owner.Get();
            const eng::Vec2 to = BodyOf(me ? me->Opponent() : nullptr);
            const eng::Vec3 p = GetTransform().Position();
            eng::Vec2 d = to - eng::Vec2{p.x, p.y};
            const float len = d.Length(), step = eng::Time::Delta() * moveSpeed;
            // Guards the division by len below. The step is capped at the distance left: with 10
            // to go and a step of 4 the bullet moves 4, with 3 to go it moves 3 and does not
            // overshoot.
            if (len > 1e-5f) {
                const eng::Vec2 move = len <= step ? d : d * (step / len);
                GetTransform().SetPosition({p.x + move.x, p.y + move.y, p.z});
                FaceAlong(GetTransform(), {move.x, move.y, 0});
            }
            const eng::Vec3 q = GetTransform().Position();
            // Updated after each straight step, so the curve begins where the approach stopped
            // instead of with a jump.
            V2Pos0 = {q.x, q.y};
        } else {
            isMoveTower = false;
            CurveStep(moveBezierSpeed);
        }
    }
    CheckHit();
}

void BulletMoveBezierSkill::CheckHit() {
    for (BaseCharacter* f : FightersTouched()) {
        (void)f;
        // Curve mode returns after its first explosion, and the bullet flies on until its delayed
        // removal. Straight mode runs through the whole list, so two entries give two explosions.
        if (isMoveBezier) {
            if (!isOneHit) return;
            SpawnExplosion();
            DespawnAfter(1);
            isOneHit = false;
            return;
        }
        SpawnExplosion();
        Despawn();
    }
}

// ---- ExplosionBlast -----------------------------------------------------------------------------

void ExplosionBlast::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    art::TintWithKi(Owner(), ownerCharacter);
    if (isMoveBezier && !RandomYPos) {
        eng::Log::Error("blast '{}' refused: a curve needs RandomYPos (it would start at the world's origin)",
                        Owner().Name());
        // Keeps OnFrame from moving the refused blast while its removal is pending.
        mRefused = true;
        SendEndMessage(*this);
        Despawn();
        return;
    }
    if (!ownerCharacter) return;
    const BaseCharacter* op = ownerCharacter->Opponent();
    eng::Transform& t = GetTransform();
    const eng::Vec3 p = t.Position();
    if (RandomYPos && isMoveBezier) {
        const eng::Vec3 local = t.LocalPosition();
        V2Pos0 = {local.x, local.y};
        V2Pos1 = (BodyOf(ownerCharacter) + BodyOf(op)) * 0.5f;
        const float r = Random(minMoveBezierY, maxMoveBezierY);
        V2Pos1.y += V2Pos0.y > 20 ? r : -r;
    } else if (RandomYPos) {
        // Both ends of the range go through the owner's CalculatorSpawnPosition, and the result is
        // used as a world height; x and z stay as spawned.
        const float lo = ownerCharacter->CalculatorSpawnPosition({0, MinYPos, 0}).y;
        const float hi = ownerCharacter->CalculatorSpawnPosition({0, MaxYPos, 0}).y;
        t.SetPosition({p.x, Random(lo, hi), p.z});
    } else if (RandomXPos && op) {
        auto* other = const_cast<BaseCharacter*>(op);
        const float lo = other->CalculatorSpawnPosition({MinXPos, 0, 0}).x;
        const float hi = other->CalculatorSpawnPosition({MaxXPos, 0, 0}).x;
        t.SetPosition({Random(lo, hi), p.y, p.z});
        eng::Ref<ExplosionBlast> self(this);
        // The reference and the wait are passed as parameters, which the coroutine keeps in its
        // own frame; captures would be gone with the temporary lambda once the routine is
        // suspended.
        StartRoutine([](eng::Ref<ExplosionBlast> me, float wait) -> eng::Routine {
            co_await eng::WaitSeconds{wait};
            ExplosionBlast* b = me.Get();
            // The blast may have been destroyed during the wait, in which case the reference is
            // empty.
            if (!b || b->mDone) co_return;
            b->mDone = true;
            if (BaseCharacter* o = b->owner.Get()) o->PlaySound(core::SoundIndex::HIT_SKILL);
            b->SpawnExplosion();
            b->Despawn();
        }(self, timeToDestroy));
    }
}

void ExplosionBlast::OnFrame() {
    BaseCharacter* me = owner.Get();
    if (!me || !IsStarted() || mRefused || mDone || Owner().DestroyRequested()) return;
    eng::Transform& t = GetTransform();
    // A falling blast returns before the contact test, so touching a fighter does not set it off;
    // its timer does.
    if (Falling()) {
        t.SetPosition(t.Position() - t.Up() * (moveSpeed * eng::Time::Delta()));
        return;
    }
    if (isMoveBezier) {
        V2Pos2 = BodyOf(me->Opponent());
        tParam += eng::Time::Delta() * moveBezierSpeed;
        const eng::Vec3 old = t.Position();
        const eng::Vec3 now = CalculateQuadraticBezierPoint(tParam, V2Pos0, V2Pos1, V2Pos2);
        t.SetPosition(now);
        FaceAlong(t, now - old);
    } else {
        t.SetPosition(t.Position() + t.Right() * (moveSpeed * eng::Time::Delta()));
    }
    // However many hit boxes are touched, one explosion follows, and mDone stops later frames from
    // adding another.
    if (!FightersTouched().empty()) {
        mDone = true;
        SpawnExplosion();
        Despawn();
    }
}

// ---- BulletMoveAroundEnemySkill -----------------------------------------------------------------

void BulletMoveAroundEnemySkill::OnAwake() {
    if (!skeletonAnimation) skeletonAnimation = Owner().GetInChildren<eng::Rig>(true);
}

void BulletMoveAroundEnemySkill::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    art::TintWithKi(Owner(), ownerCharacter);
    StartRoutine(PlayStartThenLoop(skeletonAnimation, StartAnimation, LoopAnimation, timeToAction, &isMove));
}

}  // namespace skills
