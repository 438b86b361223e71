/*
 * Throws a catch object at the opponent, moves the opponent during the rush and then strikes.
 * StartSkill plays the prepare animation while a delayed routine spawns the catch object; when
 * that animation completes, the control enters step 0 and turns the rope from growing to
 * shrinking. The catch object's hit sets the control's stand flag, which freezes the rope, and
 * BeginStrike clears both objects away. The catch object and the rope find the control, and the
 * control finds the rope, through lists keyed by the owner, so each works only after being started
 * with its fighter.
 */
#include "skills/CatchAndHitSkillControl.h"

#include <algorithm>
#include <utility>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "fighter/BaseCharacter.h"
#include "fighter/FighterParts.h"
#include "fighter/FighterPhysicController.h"
#include "skills/ControlSupport.h"
#include "fighter/FighterEffectSpam.h"
#include "skills/SkillArt.h"
#include "skills/SpawnPrefabsHitFX.h"

namespace skills {

using fighter::BaseCharacter;
using fighter::HitData;

namespace {

// How long a catch object that is being reeled in stays before it is removed.
constexpr float kCatchObjectLife = 3.5f;
// Upper limit for a rope that BeginStrike has not removed before.
constexpr float kRopeLife = 4;

// One object of a kind per fighter: the one started last.
template <class T>
struct PerOwner {
    using Entry = std::pair<eng::Ref<BaseCharacter>, eng::Ref<T>>;
    // A static inside a template's function exists once per T, so controls and ropes have separate
    // lists.
    static std::vector<Entry>& List() {
        static std::vector<Entry> list;
        return list;
    }
    // Drops entries whose fighter or object no longer exists, which keeps the list from growing
    // from fight to fight.
    static void Prune() {
        auto& l = List();
        l.erase(std::remove_if(l.begin(), l.end(), [](const Entry& e) { return !e.first || !e.second; }), l.end());
    }
    static void Set(BaseCharacter* owner, T* object) {
        Prune();
        if (!owner) return;
        for (Entry& e : List())
            if (e.first.Get() == owner) {
                // The newer object takes over the entry; the older one lives on but is no longer
                // found through Get.
                e.second = object;
                return;
            }
        List().emplace_back(owner, object);
    }
    static T* Get(const BaseCharacter* owner) {
        if (!owner) return nullptr;
        for (const Entry& e : List())
            if (e.first.Get() == owner) return e.second.Get();
        return nullptr;
    }
    // Matches by object and not by owner. If A and then B were started for one fighter, the entry
    // holds B, and A's later destruction leaves it alone.
    static void Release(const T* object) {
        auto& l = List();
        l.erase(std::remove_if(l.begin(), l.end(), [object](const Entry& e) { return e.second.Get() == object; }),
                l.end());
        Prune();
    }
};

}  // namespace

// ---- the controller -----------------------------------------------------------------------------

CatchAndHitSkillControl* CatchAndHitSkillControl::I(const BaseCharacter* owner) {
    return PerOwner<CatchAndHitSkillControl>::Get(owner);
}

void CatchAndHitSkillControl::StartSkill(BaseCharacter* ownerCharacter) {
    StartRush(ownerCharacter);
    PerOwner<CatchAndHitSkillControl>::Set(ownerCharacter, this);
    SwitchBodyOff();
    currentStep = 0;
    mRemovalScheduled = false;
    if (!PrepareAnim.empty() && ownerCharacter) {
        // Step -1 stands for the prepare animation. Without a PrepareAnim the control stays at
        // step 0 from the start and no catch object is spawned.
        currentStep = -1;
        isCatchRopeReturn = false;
        isStand = false;
        ownerCharacter->PlayAnimation(PrepareAnim, false, true);
        if (Owner().ActiveInHierarchy()) StartRoutine(DelaySpawnBullet());
        ListenForCompletion();
    }
}

void CatchAndHitSkillControl::OnAnimComplete(const std::string& name) {
    // Completions of other animations, or ones that come after the prepare step, must not restart
    // the dash.
    if (currentStep != -1 || name != PrepareAnim) return;
    currentStep = 0;
    if (BaseCharacter* me = owner.Get()) me->PlayAnimation(DashAnim, true, false);
    isCatchRopeReturn = true;
    isStand = false;
}

eng::Routine CatchAndHitSkillControl::DelaySpawnBullet() {
    co_await eng::WaitSeconds{timeToSpawn};
    // The owner is looked up after the wait, since it may have gone in the meantime.
    BaseCharacter* me = owner.Get();
    if (!me || !me->effectSpam || bulletObject.empty()) co_return;
    const eng::Vec3 at = GetTransform().Position() +
                         eng::Vec3{GetTransform().Right().x * pointSpawnBullet.x, pointSpawnBullet.y, pointSpawnBullet.z};
    eng::Transform* t = me->effectSpam->SpawnPrefab(bulletObject);
    if (!t) co_return;
    t->SetRotation({});
    // Parenting comes before placing and scaling, so the local scale of 20 counts relative to the
    // owner's body and the world position set next is the final one.
    if (me->bodyTrans) t->SetParent(&me->bodyTrans->GetTransform(), true);
    t->SetPosition(at);
    t->SetLocalScale({20, 20, 20});
    currentObject = &t->Object();
    if (auto* catcher = t->Object().Get<RopeCatchSkill>()) catcher->StartSkill(me);
}

// The opponent is the one who travels in this rush; Advance moves it, not the owner.
BaseCharacter* CatchAndHitSkillControl::Runner() const {
    BaseCharacter* me = owner.Get();
    return me ? me->Opponent() : nullptr;
}

void CatchAndHitSkillControl::Advance() {
    BaseCharacter* me = owner.Get();
    if (!me) return;
    // The flag is set only once an object exists, so one that spawns late still gets its removal,
    // and repeated calls do not schedule it again.
    if (eng::SceneObject* obj = currentObject.Get(); obj && !mRemovalScheduled) {
        mRemovalScheduled = true;
        if (me->effectSpam) me->effectSpam->Despawn(obj, kCatchObjectLife);
        else eng::DestroyAfter(obj, kCatchObjectLife);
    }
    BaseCharacter* op = me->Opponent();
    // The opponent moves against moveDirection: with x 1, DashSpeed 300 and a frame of 0.02 s it
    // is shifted by -6.
    if (op && op->physicHandler) op->physicHandler->Move({-(moveDirection.x * DashSpeed * eng::Time::Delta()), 0});
}

void CatchAndHitSkillControl::BeginStrike() {
    SwitchBodyOn();
    BaseCharacter* me = owner.Get();
    if (CatchRope* rope = CatchRope::I(me)) rope->Despawn();
    // An object whose removal is already requested is left alone; the reference is cleared in
    // either case.
    if (eng::SceneObject* obj = currentObject.Get(); obj && !obj->DestroyRequested()) {
        if (me && me->effectSpam) me->effectSpam->DespawnPrefab(obj);
        else eng::Destroy(obj);
    }
    currentObject.Reset();
    if (me) me->PlayAnimation(SkillAnim, false, true);
}

void CatchAndHitSkillControl::ScheduleHits(BaseCharacter* struck, eng::Vec3 point) {
    ScheduleDirectHits(struck, point, DamageObject, amplitude, duration, 0, 0, false);
}

// A strike and a miss report their end with the same call, differing only in the third argument:
// false here, true in OnMiss.
void CatchAndHitSkillControl::StrikeEnded() { control::SendEnd(owner.Get(), skillId, false, true); }

void CatchAndHitSkillControl::OnMiss() { control::SendEnd(owner.Get(), skillId, true, true); }

void CatchAndHitSkillControl::OnDestroyed() {
    PerOwner<CatchAndHitSkillControl>::Release(this);
    BaseCharacter* me = owner.Get();
    // If the control goes before BeginStrike has run, the owner's body collider is switched on
    // again here; a dead fighter's is left as it is.
    if (me && !me->isDead()) control::SetBodyCollider(me, true);
    RushControlBase::OnDestroyed();
}

// ---- the catch object ---------------------------------------------------------------------------

void RopeCatchSkill::OnAwake() {
    if (!collider2D) collider2D = Owner().Get<eng::Collider2D>();
}

HitData* RopeCatchSkill::hitNormal() const {
    BaseCharacter* me = owner.Get();
    return me ? me->GetHitData(fighter::HitDataIndexName::ULTIMATE_MOVE_1) : nullptr;
}

void RopeCatchSkill::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    art::TintWithKi(Owner(), ownerCharacter);
    isMove = true;
}

void RopeCatchSkill::OnFrame() {
    BaseCharacter* me = owner.Get();
    if (!me || !isMove || Owner().DestroyRequested()) return;
    BaseCharacter* op = me->Opponent();
    const float myX = control::BodyCentre(me).x;
    // Without an opponent both x values are equal, and the object moves along its own right axis.
    const float opX = op ? control::BodyCentre(op).x : myX;
    eng::Transform& t = GetTransform();
    const eng::Vec3 step = t.Right() * (moveSpeed * eng::Time::Delta());
    // The side is compared anew each frame. With the owner at x 10 and the opponent at 50 the step
    // is added; with the places swapped it is subtracted.
    t.SetPosition(myX <= opX ? t.Position() + step : t.Position() - step);
    CheckHit();
}

void RopeCatchSkill::CheckHit() {
    eng::Collider2D* box = collider2D.Get();
    BaseCharacter* me = owner.Get();
    if (!box || !me) return;
    const eng::Bounds2D b = box->Bounds();
    mHits.clear();
    eng::Physics2D::BoxCastAll(b.center, b.size, GetTransform().EulerZ(), {0, 0}, 0, targetMask, mHits);
    for (const eng::RaycastHit2D& h : mHits) {
        eng::Collider2D* c = h.collider.Get();
        eng::Transform* ht = h.GetTransform();
        if (!c || !ht || ht == &GetTransform()) continue;
        auto* area = c->Owner().Get<fighter::HitboxArea>();
        // Only colliders that carry a HitboxArea count as a catch; others are passed over.
        if (!area) continue;
        if (HitData* n = hitNormal()) {
            // Written through the pointer, so the change stays in the entry that GetHitData
            // returned and is not limited to this hit.
            if (n->hitType == fighter::HitType::Normal) n->hitType = fighter::HitType::Broken;
            // Working from a copy means that nothing OnGetHit does to the entry can alter what
            // ShowHit receives.
            const HitData dealt = *n;
            const eng::Vec3 at{h.point.x, h.point.y, 0};
            if (BaseCharacter* target = area->parent.Get()) {
                target->OnGetHit(dealt, at);
                control::ShowHit(me, dealt, at);
            }
        }
        // Ends the flight and the testing, as OnFrame returns while isMove is false; from here on
        // the object follows the hit box it is parented to.
        isMove = false;
        GetTransform().SetParent(ht, false);
        const eng::Vec3 p = ht->Position();
        // Takes the hit box's x and z but world height 0, whatever height was struck. It has to
        // follow SetParent to hold as the final position.
        GetTransform().SetPosition({p.x, 0, p.z});
        if (CatchAndHitSkillControl* ctrl = CatchAndHitSkillControl::I(me)) ctrl->SetIsStand(true);
        SpawnPrefabsHitFX::ShakeCamera(amplitude, duration);
    }
}

// ---- the rope -----------------------------------------------------------------------------------

CatchRope* CatchRope::I(const BaseCharacter* owner) { return PerOwner<CatchRope>::Get(owner); }

void CatchRope::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    PerOwner<CatchRope>::Set(ownerCharacter, this);
    art::TintWithKi(Owner(), ownerCharacter);
    GetTransform().SetLocalScale({2, 2, 2});
    DespawnAfter(kRopeLife);
}

void CatchRope::OnFrame() {
    if (!IsStarted() || Owner().DestroyRequested()) return;
    const CatchAndHitSkillControl* ctrl = CatchAndHitSkillControl::I(owner.Get());
    // Without a control, or once the catch has set the stand flag, the rope keeps its present
    // length and place.
    if (!ctrl || ctrl->GetIsStand()) return;
    eng::Transform& t = GetTransform();
    const float dt = eng::Time::Delta();
    const eng::Vec3 right = t.Right();
    eng::Vec3 scale = t.LocalScale();
    if (!ctrl->GetIsCatchRopeReturn()) {
        // The centre moves by half of what the scale gains: a growth of 2 shifts it by 1, so the
        // rope lengthens at its far end only.
        t.SetPosition(t.Position() + right * (dt * moveSpeedForward / 2));
        scale.x += dt * moveSpeedForward;
    } else {
        // The near end stays in place while the rope shortens; it never turns inside out.
        const float shrink = std::min(scale.x, dt * moveSpeedReturn);
        // With scale.x 0.5 left and a frame's step of 2, shrink is 0.5: the centre moves back 0.25
        // and the scale ends at 0.
        t.SetPosition(t.Position() - right * (shrink / 2));
        scale.x -= shrink;
    }
    t.SetLocalScale(scale);
}

void CatchRope::OnDestroyed() {
    PerOwner<CatchRope>::Release(this);
    BaseSkill::OnDestroyed();
}

}  // namespace skills
