/*
 * Drives two physics objects that wait for an event of their owner: StartSkill subscribes, and the
 * throw or jump begins when the event calls GetEffect or UpdateKI. From there a coroutine times
 * the debris piece until it shrinks and despawns, while the orb runs on a per-frame clock and the
 * flags in isNextActionMultiHit until Absorb pays out the energy. Debris of both fighters shares
 * one static list, which holds the cap. Both objects count their contacts to switch the shadow.
 */
#include "skills/UltimateEffectSteps.h"

#include <algorithm>
#include <deque>

#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Physics2D.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Contact2D.h"
#include "fighter/BaseCharacter.h"
#include "fighter/BattleInformation.h"
#include "fighter/Fight.h"
#include "framework/CorvalisBaseAnimator.h"
#include "skills/SkillArt.h"

namespace skills {

namespace {

using fighter::BaseCharacter;

// Sorts its bounds first, so an authored pair may come in either order: 3 and -2 draw from -2 to
// 3.
float Draw(float a, float b) { return eng::Runtime::Current().rng.Range(std::min(a, b), std::max(a, b)); }

void ShowShadow(const eng::Ref<eng::SceneObject>& shadow, bool on) {
    if (eng::SceneObject* s = shadow.Get()) s->SetActive(on);
}

// The live debris pieces, oldest first (entries of removed pieces are dropped as they are met).
std::deque<eng::Ref<SpamEffect>>& Pieces() {
    // One list for the whole process, so it outlives a fight and may hold references to pieces
    // that are already gone; prune it before trusting its size.
    static std::deque<eng::Ref<SpamEffect>> pieces;
    return pieces;
}

// Loose pieces and orbs rest on the arena's floor.
void LandOnTheFloor() {
    const int floor = eng::Layers::NameToLayer("MAP");
    // Adds the floor to the layers already set, so repeating this for each new object changes
    // nothing. A negative index means there is no such layer and has no valid bit.
    if (floor >= 0) eng::Physics2D::SetObstacleLayers(eng::Physics2D::ObstacleLayers() | eng::Layers::Bit(floor));
}

void DropDeadPieces() {
    auto& pieces = Pieces();
    pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                [](const eng::Ref<SpamEffect>& p) {
                                    // A piece waiting for its removal can still be reached but no
                                    // longer counts. The erase keeps the order, so the front stays
                                    // the oldest.
                                    return !p || p->Owner().DestroyRequested();
                                }),
                 pieces.end());
}

}  // namespace

// ---- debris -------------------------------------------------------------------------------------

size_t SpamEffect::LiveCount() {
    DropDeadPieces();
    return Pieces().size();
}

void SpamEffect::OnAwake() {
    SkillVariable::OnAwake();
    LandOnTheFloor();
    if (!rigidbody2D) rigidbody2D = Owner().Get<eng::Body2D>();
}

void SpamEffect::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    if (!skeletonAnim) skeletonAnim = Owner().GetInChildren<framework::CorvalisBaseAnimator>(true);
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    // The flag lets the subscription happen once, however often the piece is started. Without an
    // owner it stays set, and the piece runs into the unclaimed timeout.
    if (B.isStartRun && ownerCharacter) {
        ownerCharacter->CheckOwnerEvent.eventSpamEffect.Subscribe(
            this, [this](const UltimateCheckSpamEffect& r) { GetEffect(r); });
        B.isStartRun = false;
    }
    ShowShadow(Shadow, false);
    // The cap: the oldest pieces make room for this one.
    DropDeadPieces();
    auto& pieces = Pieces();
    // With 64 live pieces one is despawned and this one brings the count back to 64. The pop is
    // what ends the loop, since Despawn does not shorten the list.
    while (pieces.size() >= kMaxLivePieces) {
        if (SpamEffect* oldest = pieces.front().Get()) oldest->Despawn();
        pieces.pop_front();
    }
    pieces.emplace_back(this);
}

// Stores the record before CRDespawn starts, because the coroutine takes its timings from there.
// Setting mHasEffect stops the unclaimed timer in OnFrame.
void SpamEffect::GetEffect(const UltimateCheckSpamEffect& record) {
    CheckStateManager.checkSpamEffect = record;
    mHasEffect = true;
    if (!ControlStates.empty())
        if (framework::CorvalisBaseAnimator* anim = skeletonAnim.Get()) {
            anim->Play(record.nameAnim, record.isLoop, true);
            CheckTimeDelta.timeDeltaToAnimOnComplete = 0;
        }
    // The throw: an impulse, in arena units per second for a body of mass 1.
    if (eng::Body2D* body = rigidbody2D.Get())
        body->AddForce({Draw(record.randomMin.x, record.randomMax.x), Draw(record.randomMin.y, record.randomMax.y)},
                       eng::ForceMode::Impulse);
    // The tween is linked to this piece's object and ends with it, so it may hold the piece alone
    // (small enough to stay inside the callback: no allocation).
    eng::Tween::Scale(GetTransform(), record.scaleEndIn, record.scaleDurationIn)
        .SetEase(eng::Ease::Linear)
        .SetLink(Owner())
        .OnComplete([this] {
            // The grown piece rests on the ground with its full size.
            if (eng::Body2D* b = rigidbody2D.Get()) b->RefreshShapes();
        });
    StartRoutine(CRDespawn());
}

eng::Routine SpamEffect::CRDespawn() {
    // A local copy, so a later record cannot change the timings of this run.
    const UltimateCheckSpamEffect r = CheckStateManager.checkSpamEffect;
    co_await eng::WaitSeconds{r.durationToDesSpawn};
    eng::Tween::Scale(GetTransform(), r.scaleEndOut, r.scaleDurationOut).SetEase(eng::Ease::Linear).SetLink(Owner());
    // The extra 0.1 s lets the shrinking finish first. With a wait of 1 s and a shrink of 0.3 s,
    // the piece goes about 1.4 s after its throw.
    co_await eng::WaitSeconds{r.scaleDurationOut + 0.1f};
    Despawn();
    co_await eng::NextFrame{};
}

void SpamEffect::OnFrame() {
    if (mHasEffect || !IsStarted()) return;
    mUnclaimed += eng::Time::Delta();
    if (mUnclaimed >= unclaimedLifeTime) Despawn();
}

void SpamEffect::OnContactBegin(const eng::Contact2D& /*contact*/) {
    // A piece can touch several colliders at once: after two begins and one end the count is 1 and
    // the shadow stays on.
    ++mContacts;
    ShowShadow(Shadow, true);
}

void SpamEffect::OnContactEnd(const eng::Contact2D& /*contact*/) {
    mContacts = std::max(0, mContacts - 1);
    if (mContacts == 0) ShowShadow(Shadow, false);
}

// ---- the energy orb -----------------------------------------------------------------------------

void UpKI::OnAwake() {
    SkillVariable::OnAwake();
    LandOnTheFloor();
    if (!rigidbody2D) rigidbody2D = Owner().Get<eng::Body2D>();
}

void UpKI::StartSkill(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    art::TintWithKi(Owner(), ownerCharacter);
    if (ownerCharacter) ownerCharacter->CheckOwnerEvent.FallingKI.Subscribe(this, [this] { UpdateKI(); });
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    ResetAllIsNextPhase(B.isNextActionMultiHit);
    CheckStateManager.CheckMove.isMove = false;
    // Holds the clock in OnFrame until the owner's event calls UpdateKI.
    B.isPlayAnim = false;
    CheckTimeDelta.timeDeltaToAnimOnComplete = 0;
    cacheAnimPhaseIndex = 1;
    ShowShadow(Shadow, false);
}

int UpKI::Stage() const {
    const auto& m = CheckStateManager.CheckBasicState.isNextActionMultiHit;
    // The first set flag wins; with none set the orb reads as still jumping.
    for (int i = 0; i < 3; ++i)
        if (m[size_t(i)]) return i;
    return 0;
}

void UpKI::UpdateKI() {
    if (eng::Body2D* body = rigidbody2D.Get())
        body->AddForce({Draw(randomMin.x, randomMax.x), Draw(randomMin.y, randomMax.y)}, eng::ForceMode::Impulse);
    if (BaseCharacter* me = owner.Get()) me->PlaySound(core::SoundIndex::START_KI);
    eng::Tween::Scale(GetTransform(), scaleEndIn, scaleDurationIn).SetEase(eng::Ease::InOutExpo).SetLink(Owner());
    CheckStateManager.CheckBasicState.isPlayAnim = true;
    CheckTimeDelta.timeDeltaToAnimOnComplete = 0;
}

void UpKI::OnFrame() {
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    BaseCharacter* me = owner.Get();
    if (B.isPlayAnim) {
        float& t = CheckTimeDelta.timeDeltaToAnimOnComplete;
        t += eng::Time::Delta();
        // With the default values the jump ends after 0.35 + 0.1 = 0.45 s. The flight's first step
        // follows in this same frame, because isMove is set before the move block below.
        if (B.isNextActionMultiHit[0] && t >= jumpDuration + plusJumpDuration) {
            CheckStateManager.CheckMove.isMove = true;
            // The flight owns the orb from here: no more falling.
            if (eng::Body2D* body = rigidbody2D.Get()) {
                body->SetGravityScale(0);
                body->SetVelocity({0, 0});
            }
            eng::Tween::Scale(GetTransform(), scaleEndOut, scaleDurationOut)
                .SetEase(eng::Ease::InOutExpo)
                .SetLink(Owner());
            int stage = 1;
            IsNextPhase(stage, t, B.isNextActionMultiHit);
        } else if (B.isNextActionMultiHit[1] && t >= moveDuration) {
            Absorb();
            return;
        }
    }
    if (CheckStateManager.CheckMove.isMove && me) {
        const eng::Vec3 body = me->bodyTrans ? me->bodyTrans->GetTransform().Position() : me->GetTransform().Position();
        const eng::Vec3 p = GetTransform().Position();
        const eng::Vec3 to{body.x, body.y + moveOnBodyPos, p.z};
        // moveDuration is also the share of the remaining gap covered per frame: at 0.12, 88% of
        // it is left after one frame and about 77% after two. The clamp keeps larger values from
        // overshooting the target.
        const float k = std::clamp(moveDuration, 0.f, 1.f);
        GetTransform().SetPosition(p + (to - p) * k);
    }
}

void UpKI::Absorb() {
    UltimateCheckBasicState& B = CheckStateManager.CheckBasicState;
    BaseCharacter* me = owner.Get();
    if (me) {
        me->PlaySound(core::SoundIndex::END_KI);
        fighter::BattleInformation* side = me->BattleInfo;
        // The side's maximum takes precedence; the fighter's own is the fallback when it has no
        // BattleInfo.
        const float max = side ? side->TotalMaxKi : me->maxKI();
        if (me->KI() < max) {
            me->RecoveryKI();
            if (fighter::Fight* fight = fighter::Fight::Current())
                fight->PlusKI(me->Owner().CompareTag("PLAYER") || !me->Owner().CompareTag("AI"));
        } else if (side && side->UpdateKI) {
            side->UpdateKI(me->KI(), side->TotalMaxKi);
        }
    }
    ++cacheAnimPhaseIndex;
    int stage = 2;
    IsNextPhase(stage, CheckTimeDelta.timeDeltaToAnimOnComplete, B.isNextActionMultiHit);
    // Stops the clock before the despawn, so another OnFrame before the removal cannot pay the
    // energy twice.
    B.isPlayAnim = false;
    CheckStateManager.CheckMove.isMove = false;
    Despawn();
}

void UpKI::OnContactBegin(const eng::Contact2D& /*contact*/) {
    ++mContacts;
    ShowShadow(Shadow, true);
}

void UpKI::OnContactEnd(const eng::Contact2D& /*contact*/) {
    // Clamped at zero, so an end without a counted begin cannot upset later contacts.
    mContacts = std::max(0, mContacts - 1);
    if (mContacts == 0) ShowShadow(Shadow, false);
}

}  // namespace skills
