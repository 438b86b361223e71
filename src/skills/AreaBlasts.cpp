/*
 * Runs four area attacks: a growing circle, a single delayed circle, a box tested at set times and
 * a flying shot that can spawn a further skill where it ends. StartSkill loads the hit entries,
 * OnFrame advances the skill's own clock, and CheckHit casts a shape into mHits and lets SortHit
 * tell shots, beams and fighters apart. The loops walk a copy of mHits, so the list stays fixed
 * whatever a blow sets off. A beam that counts stops the loop: hits listed before it have taken
 * effect, later ones are dropped.
 */
#include "skills/AreaBlasts.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/skeleton/Rig.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BasicState.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/SkillArt.h"
#include "skills/SpawnPrefabsHitFX.h"

namespace skills {

namespace {

using fighter::BaseCharacter;
using fighter::HitDataIndexName;

// Seconds that must pass between two small hits of KillSelf on the same fighter.
constexpr float kSmallHitInterval = 0.15f;


double Now() { return eng::Time::GameTime(); }

}  // namespace

// Gives a direction of length 1, or zero when there is no owner, no opponent or practically no
// distance. With the target 3 to the right and 4 up, aimed gives (0.6, 0.8) and not aimed gives
// (1, 0), so the shot flies level.
eng::Vec3 AimAtOpponent(const BaseCharacter* owner, eng::Vec3 from, eng::Vec3 offset, bool aimed) {
    const BaseCharacter* op = owner ? owner->Opponent() : nullptr;
    if (!op) return {};
    eng::Vec3 d = op->GetTransform().Position() + offset - from;
    d.z = 0;
    if (!aimed) d.y = 0;
    const float len = d.Length();
    return len > 1e-6f ? d * (1 / len) : eng::Vec3{};
}

// ---- KillSelf -----------------------------------------------------------------------------------

void KillSelf::OnAwake() {
    if (!hitCollider) hitCollider = Owner().Get<eng::CircleCollider2D>();
}

void KillSelf::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    // Entry 0 is the heavy closing blow, entry 1 the small hits before it.
    TakeHitEntry(ownerCharacter, HitDataIndexName::ULTIMATE_MOVE_0, hitData);
    TakeHitEntry(ownerCharacter, HitDataIndexName::ULTIMATE_MOVE_1, hitNormal);
    colliderTime = 0;
    art::TintWithKi(Owner(), ownerCharacter);
}

// Blends from the collider's own radius to targetRadius: from 2 to 10 at colliderTime 0.25 gives
// 4. The clamp matters because colliderTime runs past 1 on the last frame. The collider itself is
// not resized, so the starting value stays put.
float KillSelf::CurrentRadius() const {
    const eng::CircleCollider2D* c = hitCollider.Get();
    const float from = c ? c->Radius() : 0;
    return from + (targetRadius - from) * std::clamp(colliderTime, 0.f, 1.f);
}

void KillSelf::OnFrame() {
    if (!IsStarted() || Owner().DestroyRequested()) return;
    // colliderTime is a fraction of the growth, not seconds: 0.02 s of a 0.5 s growth adds 0.04.
    // Without a positive targetTime it jumps past 1, so the skill checks once at full radius and
    // ends in the same frame.
    colliderTime += targetTime > 0 ? eng::Time::Delta() / targetTime : 2;
    if (eng::SceneObject* dome = look.Get()) {
        // Sizes the dome to match the hit circle. With a world scale of 2, lookRadius 5 and radius
        // 20 the local scale is 20 / 10 = 2. The absolute value handles a mirrored object, and a
        // zero scale is skipped to avoid the division.
        const float scale = std::fabs(GetTransform().LossyScale().x) * lookRadius;
        if (scale > 0) dome->GetTransform().SetLocalScale(eng::Vec3{1, 1, 1} * (CurrentRadius() / scale));
    }
    // After a heavy blow the circle keeps growing for show, but strikes no more.
    if (!isEndSkill) CheckHit();
    if (colliderTime > 1) SendEndMessage(*this);
}

void KillSelf::CheckHit() {
    eng::CircleCollider2D* c = hitCollider.Get();
    if (!c) return;
    eng::Physics2D::CircleCastAll(c->Bounds().center, CurrentRadius(), {1, 0}, 1, targetMask, mHits);
    const eng::RaycastHits hits = mHits;
    for (const eng::RaycastHit2D& h : hits) {
        const SortedHit s = SortHit(*this, h);
        if (s.kind == HitKind::KiBlast) {
            s.skill->GetDestroy();
        } else if (s.kind == HitKind::Beam) {
            SendEndMessage(*this);
            return;
        } else if (s.kind == HitKind::Fighter) {
            HitCounters::Entry& e = counters.Of(s.fighter);
            // A fighter takes two small hits more than 0.15 s apart, then the heavy blow. That one
            // waits for no interval: it lands on the next hit found for the same fighter.
            if (e.hits < 2) {
                if (Now() - e.last > kSmallHitInterval) {
                    ++e.hits;
                    e.last = Now();
                    DealBlow(*this, *s.fighter, hitNormal, h.point, 1, 0.3f, core::SoundIndex::None);
                }
            } else {
                DealBlow(*this, *s.fighter, hitData, h.point, 1.5f, 0.5f, core::SoundIndex::None);
                // Stops later checks only; other fighters in this same cast are still handled.
                isEndSkill = true;
            }
        }
    }
}

// ---- ExplosionSkill -----------------------------------------------------------------------------

void ExplosionSkill::OnAwake() {
    if (!collider2D) collider2D = Owner().Get<eng::CircleCollider2D>();
    if (PlayBackTime != 1) SetParticleSpeed(Owner(), PlayBackTime);
}

void ExplosionSkill::StartSkill(BaseCharacter* ownerCharacter) {
    currentTime = 0;
    BaseSkill::StartSkill(ownerCharacter);
    TakeHitEntry(ownerCharacter, HitDataIndexName::ULTIMATE_MOVE_0, hitData);
    if (PlayBackTime != 1) SetParticleSpeed(Owner(), PlayBackTime);
    art::TintWithKi(Owner(), ownerCharacter);
}

void ExplosionSkill::OnFrame() {
    if (!IsStarted() || Owner().DestroyRequested()) return;
    currentTime += eng::Time::Delta();
    if (checkHit && currentTime >= checkHitTime) {
        // Cleared before the check, so the blast strikes once. The return puts off removal to a
        // later frame, even when DestroyTime has already passed.
        checkHit = false;
        CheckHit();
        return;
    }
    if (currentTime >= DestroyTime) Despawn();
}

void ExplosionSkill::CheckHit() {
    eng::CircleCollider2D* c = collider2D.Get();
    if (!c) return;
    const eng::Vec3 p = GetTransform().Position();
    // The circle's radius is the collider's world width: its diameter.
    eng::Physics2D::CircleCastAll({p.x, p.y}, c->Bounds().size.x, {1, 0}, 1, targetMask, mHits);
    const eng::RaycastHits hits = mHits;
    for (const eng::RaycastHit2D& h : hits) {
        const SortedHit s = SortHit(*this, h);
        if (s.kind == HitKind::KiBlast) {
            s.skill->GetDestroy();
        } else if (s.kind == HitKind::Beam) {
            SendEndMessage(*this);
            return;
        } else if (s.kind == HitKind::Fighter) {
            DealBlow(*this, *s.fighter, hitData, h.point, 1.5f, 0.5f, core::SoundIndex::None);
        }
    }
}

// ---- DelayMultiHitSkill -------------------------------------------------------------------------

void DelayMultiHitSkill::OnAwake() {
    if (!hitCollider) hitCollider = Owner().Get<eng::Collider2D>();
}

// Works once, however often it is called, so the flags of checks already done are not wiped by the
// calls from OnFrame.
void DelayMultiHitSkill::Prepare() {
    if (mPrepared) return;
    mPrepared = true;
    hitChecked.assign(HitCheckTime.size(), false);
    if (PlaybackSpeed != 1) SetParticleSpeed(Owner(), PlaybackSpeed);
}

// The length of the animation on track 0 comes first, then the last listed check time, then the
// fallback. Check times 0.2 and 0.5 without an animation give 0.6 s; the extra 0.1 leaves room for
// the last check to run before removal.
float DelayMultiHitSkill::LifeTime() const {
    if (const eng::Rig* rig = Owner().GetInChildren<eng::Rig>(true))
        if (rig->State())
            if (const eng::TrackEntry* e = rig->State()->GetCurrent(0)) return e->animationEnd - e->animationStart + 0.1f;
    if (!HitCheckTime.empty()) return HitCheckTime.back() + 0.1f;
    return fallbackLifeTime;
}

void DelayMultiHitSkill::StartSkill(BaseCharacter* ownerCharacter) {
    Prepare();
    BaseSkill::StartSkill(ownerCharacter);
    // HitStunAtLast wins over the combo flag for the heavy entry, while the normal entry below
    // looks at the combo flag alone.
    TakeHitEntry(ownerCharacter,
              HitStunAtLast            ? HitDataIndexName::ULTIMATE_MOVE_2
              : isHitSupperComboAtLast ? HitDataIndexName::SUPER_ATK_2
                                       : HitDataIndexName::ULTIMATE_MOVE_0,
              hitData);
    TakeHitEntry(ownerCharacter,
              isHitSupperComboAtLast ? HitDataIndexName::SUPER_ATK_1 : HitDataIndexName::ULTIMATE_MOVE_1, hitNormal);
    DespawnAfter(LifeTime());
    art::TintWithKi(Owner(), ownerCharacter);
}

// Call this after StartSkill, which loads both entries itself and would overwrite the ones chosen
// here.
void DelayMultiHitSkill::SetHitDataIndex(fighter::HitDataIndexName hitNormalIndex,
                                         fighter::HitDataIndexName hitHardIndex) {
    TakeHitEntry(owner.Get(), hitNormalIndex, hitNormal);
    TakeHitEntry(owner.Get(), hitHardIndex, hitData);
}

// Keeps the present distance to the target: a skill at (5, 2) with the target at (3, 1) stores (2,
// 1), and moves to (6, 2) when the target reaches (4, 1). Depth is left out, so the skill keeps
// its own z. Null ends the following.
void DelayMultiHitSkill::FollowHitTarget(eng::SceneObject* target) {
    followTarget = target;
    if (!target) return;
    eng::Vec3 d = GetTransform().Position() - target->GetTransform().Position();
    d.z = 0;
    followOffset = d;
}

void DelayMultiHitSkill::OnFrame() {
    if (Owner().DestroyRequested()) return;
    // Moved before the checks, so the box is tested at the target's new place.
    if (eng::SceneObject* t = followTarget.Get()) {
        const eng::Vec3 at = t->GetTransform().Position() + followOffset;
        GetTransform().SetPosition({at.x, at.y, GetTransform().Position().z});
    }
    BaseCharacter* me = owner.Get();
    if (!me || !IsStarted()) return;
    Prepare();
    currentTime += eng::Time::Delta();
    // A long frame can make several checks due: at 0.25 s, times 0.1 and 0.2 both run, in list
    // order. Each is flagged before it runs, and the loop stops once a check has asked for the
    // object's removal.
    for (size_t i = 0; i < HitCheckTime.size() && i < hitChecked.size(); ++i) {
        if (hitChecked[i] || currentTime < HitCheckTime[i]) continue;
        hitChecked[i] = true;
        CheckHit(int(i));
        if (Owner().DestroyRequested()) return;
    }
    // Tested last, so a check due in this frame still lands.
    if (OwnerStruck(me)) Despawn();
}

void DelayMultiHitSkill::CheckHit(int id) {
    eng::Collider2D* c = hitCollider.Get();
    BaseCharacter* me = owner.Get();
    if (!c || !me) return;
    const eng::Bounds2D b = c->Bounds();
    eng::Physics2D::BoxCastAll(b.center, b.size, c->GetTransform().EulerZ(), {0, 0}, 0, targetMask, mHits);
    const eng::RaycastHits hits = mHits;
    // The final blow belongs to the last entry in the list, so HitCheckTime must be in ascending
    // order for it to come last in time.
    const bool last = id == int(HitCheckTime.size()) - 1;
    const core::SoundIndex soundA = IsPlaySoundHitFinal  ? core::SoundIndex::HIT_SKILL_FINAL
                                    : IsPlaySoundHitCombo ? core::SoundIndex::HIT_1
                                                          : core::SoundIndex::HIT_SKILL;
    for (size_t i = 0; i < hits.size(); ++i) {
        const SortedHit s = SortHit(*this, hits[i]);
        if (HitOtherBlast && s.kind == HitKind::KiBlast) {
            s.skill->GetDestroy();
            continue;
        }
        if (HitOtherBlast && s.kind == HitKind::Beam) {
            SendEndMessage(*this);
            return;
        }
        // Without HitOtherBlast a shot or beam collider only counts for a hit box it carries.
        BaseCharacter* f = s.fighter;
        if (!f && (s.kind == HitKind::KiBlast || s.kind == HitKind::Beam)) f = HitboxFighter(*this, hits[i]);
        if (!f) continue;
        // Starts from the small hit and is raised only on the last check, where stun goes before
        // big hit. A big hit in a combo shakes 1.5 for 0.15 s instead of 3 for 0.3 s. With neither
        // flag the last check is like the others.
        const fighter::HitData* entry = &hitNormal;
        float amplitude = isHitSupperComboAtLast ? 0.5f : 1, duration = 0.25f;
        core::SoundIndex sound = soundA;
        if (last && HitStunAtLast) {
            entry = &hitData;
            amplitude = 3;
            duration = 0.3f;
        } else if (last && BigHitAtLast) {
            entry = &hitData;
            amplitude = isHitSupperComboAtLast ? 1.5f : 3;
            duration = isHitSupperComboAtLast ? 0.15f : 0.3f;
            sound = IsPlaySoundHitCombo ? core::SoundIndex::HIT_4 : core::SoundIndex::HIT_SKILL_FINAL;
        }
        f->OnGetHit(*entry, {hits[i].point.x, hits[i].point.y, 0});
        SpawnPrefabsHitFX::SpawnHitFX(me, *entry, hits, i, amplitude, duration, core::SoundIndex::None, false, true,
                                      true);
        me->PlaySound(sound);
        if (f->isDead() && AutoDestroyIfEnemyDie) {
            Despawn();
            SendEndMessage(*this);
        }
    }
}

// ---- StarDustSkill ------------------------------------------------------------------------------

void StarDustSkill::OnAwake() {
    if (!hitCollider) hitCollider = Owner().Get<eng::Collider2D>();
}

void StarDustSkill::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    isOneHit = true;
    TakeHitEntry(ownerCharacter, HitDataIndexName::ULTIMATE_MOVE_1, hitNormal);
    TakeHitEntry(ownerCharacter, HitDataIndexName::ULTIMATE_MOVE_0, hitData);
    // The direction is fixed here; the shot does not turn after an opponent who moves away.
    moveDirection = AimAtOpponent(ownerCharacter, GetTransform().Position(), targetOffset, DirectionOPP);
    currentSpeed = moveSpeed;
    FaceAlong(GetTransform(), moveDirection);
    art::TintWithKi(Owner(), ownerCharacter);
}

void StarDustSkill::OnFrame() {
    if (Owner().DestroyRequested()) return;
    // The clock runs even before the skill has started, so an object that is never started still
    // goes at DestroyTime.
    currentTime += eng::Time::Delta();
    if (!isEndSkill && IsStarted()) {
        Move();
        // Move may have landed the shot and ended the skill, so both conditions are asked again.
        if (!isEndSkill && !Owner().DestroyRequested()) CheckHit();
    }
    if (currentTime >= DestroyTime) Despawn();
}

void StarDustSkill::Move() {
    eng::Transform& t = GetTransform();
    t.SetPosition(t.Position() + moveDirection * (currentSpeed * eng::Time::Delta()));
    eng::Collider2D* c = hitCollider.Get();
    if (!c) return;
    const eng::Bounds2D b = c->Bounds();
    // The bottom of the collider's bounds decides, not the object's position. No fighter is
    // passed, so landing deals no blow but still spawns HitSkill.
    if (b.Min().y <= 5) {
        HitObject(t.Position(), nullptr);  // landed
        return;
    }
    // Off the view sideways: gone 5 s later (asked for once).
    if (!mOffViewRemovalSet && LeftViewSideways(b.Min(), b.Max())) {
        mOffViewRemovalSet = true;
        DespawnAfter(5);
    }
}

void StarDustSkill::CheckHit() {
    eng::Collider2D* c = hitCollider.Get();
    if (!c) return;
    const eng::Bounds2D b = c->Bounds();
    eng::Physics2D::BoxCastAll(b.center, b.size, c->GetTransform().EulerZ(), {0, 0}, 0, targetMask, mHits);
    const eng::RaycastHits hits = mHits;
    if (hits.empty()) currentSpeed = moveSpeed;
    for (const eng::RaycastHit2D& h : hits) {
        const SortedHit s = SortHit(*this, h);
        if (s.kind == HitKind::Skip) continue;
        if (s.kind == HitKind::KiBlast) {
            s.skill->GetDestroy();
            continue;
        }
        // A beam ends the shot without HitObject: an effect appears at the meeting point, but
        // HitSkill is not spawned.
        if (s.kind == HitKind::Beam) {
            SendEndMessage(*this);
            if (BaseCharacter* me = owner.Get())
                SpawnPrefabsHitFX::SpawnHitFXAt(me, hitData, h.point, 0, 0, core::SoundIndex::None, false, true,
                                                false);
            isEndSkill = true;
            Despawn();
            return;
        }
        // The shot has a single hit to spend. A hit that is neither shot, beam nor fighter spends
        // it too; fighters met afterwards are passed through, though landing still goes to
        // HitObject.
        if (!isOneHit) continue;
        isOneHit = false;
        if (s.kind == HitKind::Fighter) {
            HitObject({h.point.x, h.point.y, 0}, s.fighter);
            return;
        }
        currentSpeed = moveSpeed;
    }
}

// Ends the shot on a fighter or on the ground, at most once thanks to the flag. The follow-up
// skill appears at the shot's own position, not at pos, which serves only the blow.
void StarDustSkill::HitObject(eng::Vec3 pos, BaseCharacter* hitCharacter) {
    if (isEndSkill) return;
    BaseCharacter* me = owner.Get();
    if (hitCharacter) DealBlow(*this, *hitCharacter, hitNormal, {pos.x, pos.y}, 0, 0, core::SoundIndex::None);
    if (!HitSkill.empty()) {
        eng::SceneObject* obj = nullptr;
        // The owner's effect spawner is preferred; without one the template is loaded directly and
        // enlarged 20 times. If the spawner exists but returns nothing, the second way is not
        // tried.
        if (me && me->effectSpam) {
            if (eng::Transform* t = me->effectSpam->SpawnPrefab(HitSkill)) obj = &t->Object();
        } else if (auto tpl = eng::Assets::Load<eng::Template>(HitSkill)) {
            obj = eng::Instantiate(tpl.Get(), nullptr);
            if (obj) obj->GetTransform().SetLocalScale(obj->GetTransform().LocalScale() * 20.f);
        }
        if (obj) {
            // Placed before it starts, because a skill may aim from its position in StartSkill, as
            // StarDustSkill does.
            obj->GetTransform().SetPosition(GetTransform().Position());
            if (auto* s = obj->Get<BaseSkill>()) s->StartSkill(me);
        }
    }
    isEndSkill = true;
    Despawn();
}

// Stops movement and checks without spawning HitSkill. The object is not despawned here; OnFrame
// still does that at DestroyTime.
void StarDustSkill::ForceEndSKill() {
    isEndSkill = true;
    SendEndMessage(*this);
}

}  // namespace skills
