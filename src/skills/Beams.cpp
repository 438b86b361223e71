/*
 * Grows beams out of a start point and turns what they touch into hits, clashes or an end. Each
 * frame BeamBase::OnFrame first calls Move, which changes currentDistance and lays out the end
 * point, band and box again, and then CheckHit, which casts over the new length. StartSkill has to
 * succeed first, since it measures the parts that Move divides by. Once isEndSkill is set, by a
 * hard hit, a draw, a refusal or leaving the view, OnFrame does nothing more.
 */
#include "skills/Beams.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/skeleton/Rig.h"
#include "fighter/BaseCharacter.h"
#include "fighter/Fight.h"
#include "fighter/FighterParts.h"
#include "skills/SkillArt.h"

namespace skills {

namespace {

using fighter::BaseCharacter;

// Length of the line CanHitOppenent looks along, whatever length the beam has reached.
constexpr float kLineReach = 2000;
// How far past the view's far edge a band may run before it gives up.
constexpr float kPastTheView = 40;

// Absolute, because a beam facing left may be mirrored by a negative x scale and its widths must
// stay positive.
float WorldScaleX(const eng::Transform& t) { return std::fabs(t.LossyScale().x); }

// Half the world width of the first sprite on the object (0 without one).
float HalfSpriteWidth(const eng::SceneObject* o) {
    const eng::SpriteRenderer* s = o ? o->Get<eng::SpriteRenderer>() : nullptr;
    return s ? 0.5f * s->size.x * WorldScaleX(o->GetTransform()) : 0;
}


// False without a current fight; the caller then skips its view test.
bool ViewRange(float& left, float& right) {
    const fighter::Fight* fight = fighter::Fight::Current();
    return fight && fight->ViewEdges(left, right);
}

}  // namespace

// ---- shared -------------------------------------------------------------------------------------

eng::Vec3 BeamBase::Direction() const {
    // moveDirection is 1 or -1, so an unrotated beam with a mirrored scale still points left.
    const eng::Transform& t = startPoint ? startPoint->GetTransform() : GetTransform();
    return t.Right() * moveDirection;
}

eng::Vec3 BeamBase::StartPosition() const {
    return startPoint ? startPoint->GetTransform().Position() : GetTransform().Position();
}

eng::Vec3 BeamBase::EndPosition() const {
    return endPoint ? endPoint->GetTransform().Position() : GetTransform().Position();
}

// Binds the owner, takes the hit data and checks the three points. The result is also false when
// an earlier start was refused, so callers must return on false before touching the points.
bool BeamBase::StartCommon(BaseCharacter* ownerCharacter) {
    BaseSkill::StartSkill(ownerCharacter);
    TakeHitEntry(ownerCharacter, fighter::HitDataIndexName::ULTIMATE_MOVE_0, hitData);
    TakeHitEntry(ownerCharacter, fighter::HitDataIndexName::ULTIMATE_MOVE_1, hitNormal);
    art::TintWithKi(Owner(), ownerCharacter);
    if (!startPoint || !midPoint || !endPoint) {
        Refuse("a beam needs its start, middle and end points");
        return false;
    }
    return !mRefused;
}

// Logs only the first refusal, but marks the beam ended and sends the end message on each call.
void BeamBase::Refuse(const char* why) {
    if (!mRefused) eng::Log::Error("beam '{}' refused: {}", Owner().Name(), why);
    mRefused = true;
    isEndSkill = true;
    SendEndMessage(*this);
}

bool BeamBase::CanHitOppenent() {
    const eng::Vec3 d = Direction();
    // The box is centred half its length ahead, so it begins at the start point: from x 100 facing
    // right the centre is 1100 and the box covers 100 to 2100.
    const eng::Vec3 c = StartPosition() + d * (kLineReach / 2);
    const float angle = startPoint ? startPoint->GetTransform().EulerZ() : GetTransform().EulerZ();
    eng::RaycastHits hits;
    eng::Physics2D::BoxCastAll({c.x, c.y}, {kLineReach, height}, angle, {0, 0}, 0, targetMask, hits);
    for (const eng::RaycastHit2D& h : hits) {
        eng::Collider2D* col = h.collider.Get();
        if (!col || h.GetTransform() == &GetTransform()) continue;
        // Ki shots and beams do not count as an answer here, so the rival beam in a clash cannot
        // hide the fighter behind it.
        if (col->Owner().CompareTag("KI_BLAST") || col->Owner().CompareTag(BeamTag)) continue;
        if (HitboxFighter(*this, h)) return true;
    }
    return false;
}

void BeamBase::OnFrame() {
    if (!IsStarted() || mRefused || Owner().DestroyRequested()) return;
    if (isEndSkill) return;
    Move();
    // Move may have ended or removed the beam, so this is tested again before anything is hit.
    if (Owner().DestroyRequested() || isEndSkill) return;
    mFighterInBand = false;
    CheckHit();
    // A beam that still has a fighter in its band is kept, even past the view's edge, so that its
    // hits can finish.
    if (!isEndSkill && !mFighterInBand) EndIfPastTheView();
}

void BeamBase::EndIfPastTheView() {
    float left = 0, right = 0;
    if (!ViewRange(left, right)) return;
    const float x = EndPosition().x;
    // With view edges at -500 and 500, a beam going right ends once its end point is beyond 540,
    // one going left once it is below -540.
    if (Direction().x > 0 ? x > right + kPastTheView : x < left - kPastTheView) {
        isEndSkill = true;
        SendEndMessage(*this);
    }
}

void BeamBase::ShowClash(bool on) {
    eng::SceneObject* flash = clashFlash.Get();
    if (!flash) return;
    // Switched only on a change, while the position below follows the end point on each call.
    if (flash->ActiveSelf() != on) flash->SetActive(on);
    if (on) flash->GetTransform().SetPosition(EndPosition());
}

// ---- WaveBeam -----------------------------------------------------------------------------------

void WaveBeam::StartSkill(BaseCharacter* ownerCharacter) {
    if (!StartCommon(ownerCharacter)) return;
    // Measured once only: Place rescales the middle point, so measuring again on a restart would
    // read the stretched width.
    if (!mMeasured) {
        mMeasured = true;
        renderer = midPoint->Get<eng::SpriteRenderer>();
        startSprWidth = HalfSpriteWidth(startPoint.Get());
        endSprWidth = HalfSpriteWidth(endPoint.Get());
        const eng::SpriteRenderer* band = renderer.Get();
        midSprWidth = band ? band->size.x * WorldScaleX(midPoint->GetTransform()) : 0;
        if (!boxCollider2D) boxCollider2D = Owner().Get<eng::BoxCollider2D>();
        // Place divides by this width.
        if (midSprWidth <= 0) {
            Refuse("its middle band has no width");
            return;
        }
    }
    isEndSkill = false;
    isCheckHitKiBeam = canHitOp = false;
    lastHitTime = 0;
    hitTime = 0;
    mPartner.Reset();
    mDrawn = false;
    currentSpeed = moveSpeed;
    oppSpeed = 0;
    ResetSkill();
}

void WaveBeam::ResetSkill() {
    moveDirection = GetTransform().LocalScale().x > 0 ? 1.f : -1.f;
    // The shortest length, where the two end pieces meet and the band between them is zero.
    currentDistance = startSprWidth + endSprWidth;
    Place();
}

void WaveBeam::Place() {
    const eng::Vec3 d = Direction();
    endPoint->GetTransform().SetPosition(StartPosition() + d * currentDistance);
    const float scale = WorldScaleX(GetTransform());
    if (eng::BoxCollider2D* box = boxCollider2D.Get(); box && scale > 0) {
        // World length turned into the collider's local units. At length 100 and scale 20 the box
        // is 5 long with offset 2.5, so it starts at the object's origin and reaches forward.
        const float local = currentDistance / scale;
        box->SetSize({local, box->Size().y});
        box->SetOffset({local / 2, 0});
    }
    // Only the stretch between the two end pieces is filled. With ends of 10 each, a band width of
    // 40 and a distance of 100, the band is 80 and the scale 2; the same 2 goes into the texture
    // scale so the pattern keeps its size.
    const float band = std::max(0.f, currentDistance - startSprWidth - endSprWidth);
    const float s = band / midSprWidth;
    midPoint->GetTransform().SetPosition(StartPosition() + d * startSprWidth);
    const eng::Vec3 ms = midPoint->GetTransform().LocalScale();
    midPoint->GetTransform().SetLocalScale({s, ms.y, ms.z});
    textureScale.x = s;
}

void WaveBeam::Move() {
    // The rival's push is taken off the beam's own speed: 300 against 200 still gains 100 per
    // second, equal speeds stand still, and a stronger push shortens the beam.
    currentDistance += (currentSpeed - oppSpeed) * eng::Time::Delta();
    Place();
    if (eng::SpriteRenderer* band = renderer.Get()) {
        offset.x = float(eng::Time::GameTime()) * -5;
        band->GetMaterial().textureScale = textureScale;
        band->GetMaterial().textureOffset = offset;
    }
    // A push counts for one Move only; the rival has to renew it from its CheckHit in each frame
    // of contact.
    oppSpeed = 0;
    // Pushed back below its shortest length, the beam tells its owner's ultimate.
    if (currentDistance < startSprWidth + endSprWidth) TellOwnerUltimate(*this, true, true, true);
}

// Ends both beams of a struggle. Each marks itself drawn and lets go of its partner before passing
// the call on, so the two cannot call each other without end.
void WaveBeam::DrawStruggle() {
    if (mDrawn) return;
    mDrawn = true;
    isEndSkill = true;
    ShowClash(false);
    WaveBeam* other = mPartner.Get();
    mPartner.Reset();
    SendEndMessage(*this);
    Despawn();
    // Passed on only if the other beam still names this one as its partner, not if it is
    // struggling with a third.
    if (other && other->mPartner.Get() == this) other->DrawStruggle();
}

void WaveBeam::CheckHit() {
    const eng::Vec3 s = StartPosition(), e = EndPosition();
    const eng::Vec3 mid = (s + e) * 0.5f;
    const float length = (e - s).Length();
    eng::Physics2D::BoxCastAll({mid.x, mid.y}, {length, height}, startPoint->GetTransform().EulerZ(), {0, 0}, 0,
                               targetMask, mHits);
    // The loop walks a copy, so nothing called from it can change the list under it.
    const eng::RaycastHits hits = mHits;
    bool pressing = false;
    for (const eng::RaycastHit2D& h : hits) {
        const SortedHit sorted = SortHit(*this, h);
        if (sorted.kind == HitKind::Skip) continue;
        if (sorted.kind == HitKind::KiBlast) {
            sorted.skill->GetDestroy();
            continue;
        }
        BaseCharacter* fighter = sorted.fighter;
        if (sorted.kind == HitKind::Beam) {
            BaseSkill* other = sorted.skill;
            // Whether this becomes a struggle is decided once per start, at the first beam met,
            // and needs both beams to have a fighter on their line. Otherwise canHitOp stays false
            // and later contacts fall through to the fighter test below.
            if (!isCheckHitKiBeam) {
                isCheckHitKiBeam = true;
                if (other->CanHitOppenent() && CanHitOppenent()) {
                    canHitOp = true;
                    mPartner = dynamic_cast<WaveBeam*>(other);
                    mStruggleStart = eng::Time::GameTime();
                    other->OppenentPushSpeed(currentSpeed);
                    TellOwnerUltimate(*this, false, true, false);
                    pressing = true;
                    // Leaving the loop means that fighters further down the list are not hit in
                    // this frame.
                    break;
                }
            } else if (canHitOp) {
                // The partner may be unset if the beam it named has gone; the one touched now
                // takes its place, though the struggle's clock keeps running.
                if (!mPartner) mPartner = dynamic_cast<WaveBeam*>(other);
                other->OppenentPushSpeed(currentSpeed);
                pressing = true;
                break;
            }
            fighter = HitboxFighter(*this, h);
        }
        if (!fighter) continue;
        mFighterInBand = true;
        // One counter serves the whole beam, whichever fighter is struck. After SmallHits spaced
        // hits, the next contact deals the hard hit without waiting for the interval.
        if (hitTime < SmallHits) {
            if (eng::Time::GameTime() - lastHitTime > SmallHitInterval) {
                ++hitTime;
                lastHitTime = eng::Time::GameTime();
                fighter->OnGetHit(hitNormal, {h.point.x, h.point.y, 0});
            }
        } else {
            isEndSkill = true;
            fighter->OnGetHit(hitData, {h.point.x, h.point.y, 0});
            SendEndMessage(*this);
        }
    }
    ShowClash(pressing);
    // Nobody won in time: a draw.
    if (pressing && mPartner && eng::Time::GameTime() - mStruggleStart >= StruggleDrawTime) DrawStruggle();
}

// ---- WaveBeamNew --------------------------------------------------------------------------------

void WaveBeamNew::OnAwake() {
    // The beam is posed by code, never by an animator of its own.
    if (auto* rig = Owner().Get<eng::Rig>()) rig->SetEnabled(false);
}

void WaveBeamNew::StartSkill(BaseCharacter* ownerCharacter) {
    if (!StartCommon(ownerCharacter)) return;
    if (!mMeasured) {
        mMeasured = true;
        if (!boxCollider2D) boxCollider2D = Owner().Get<eng::BoxCollider2D>();
        startPointCollider = startPoint->Get<eng::Collider2D>();
        midPointCollider = midPoint->Get<eng::Collider2D>();
        endPointCollider = endPoint->Get<eng::Collider2D>();
        // Kept from before the first rebuild, because RebuildBox adds to the height and would
        // otherwise grow the box each frame.
        if (eng::BoxCollider2D* box = boxCollider2D.Get()) mBoxHeight = box->Size().y;
        midSprWidth = midPointCollider ? midPointCollider->Bounds().size.x : 0;
        // A missing middle collider gives width 0 and is refused here too; RebuildBox divides by
        // that width.
        if (!startPointCollider || !endPointCollider || midSprWidth <= 0) {
            Refuse("its middle band has no width");
            return;
        }
    }
    isEndSkill = false;
    currentSpeed = moveSpeed;
    oppSpeed = 0;
    ResetSkill();
}

void WaveBeamNew::ResetSkill() {
    eng::Transform& t = GetTransform();
    // Aimed left: faced right and mirrored instead, so the band grows to the left unrotated.
    if (t.Right().x <= -0.9999f) {
        t.SetRight(-t.Right());
        const eng::Vec3 s = t.LocalScale();
        t.SetLocalScale({-s.x, s.y, s.z});
    }
    // Read after the mirroring above: facing right with x scale -20 gives -1, so Direction still
    // points left.
    moveDirection = t.LocalScale().x > 0 ? 1.f : -1.f;
    // Both ends start on the object's origin, so the beam grows from length zero.
    startPoint->GetTransform().SetLocalPosition({0, 0, 0});
    endPoint->GetTransform().SetLocalPosition({0, 0, 0});
    const eng::Vec2 c = startPointCollider->Bounds().center;
    midPoint->GetTransform().SetPosition({c.x, c.y, midPoint->GetTransform().Position().z});
    currentDistance = std::fabs(StartPosition().x - EndPosition().x);
    RebuildBox();
}

void WaveBeamNew::RebuildBox() {
    const eng::Bounds2D sb = startPointCollider->Bounds(), eb = endPointCollider->Bounds();
    const float gap = std::fabs(sb.center.x - eb.center.x);
    const float scale = WorldScaleX(GetTransform());
    if (eng::BoxCollider2D* box = boxCollider2D.Get(); box && scale > 0) {
        // From the outer edge of one end to that of the other, in local units: centres 100 apart,
        // ends 20 wide and scale 20 give 120 / 20 = 6.
        const float w = (gap + sb.size.x / 2 + eb.size.x / 2) / scale;
        box->SetSize({w + 2 * ColliderOffset.x, mBoxHeight + 2 * ColliderOffset.y});
        // The margin goes behind and below only: for a width of 6 and an x margin of 0.5 the box
        // is 7 long, centred at 2.5, and spans -1 to 6.
        box->SetOffset({w / 2 - ColliderOffset.x, -ColliderOffset.y});
    }
    const eng::Vec3 ms = midPoint->GetTransform().LocalScale();
    // The band runs between the two centres: a gap of 100 over a width of 40 gives a scale of 2.5.
    midPoint->GetTransform().SetLocalScale({gap / midSprWidth, ms.y, ms.z});
}

void WaveBeamNew::Move() {
    currentDistance += (currentSpeed - oppSpeed) * eng::Time::Delta();
    endPoint->GetTransform().SetPosition(StartPosition() + Direction() * currentDistance);
    RebuildBox();
    oppSpeed = 0;
    // Zero is the limit here because the distance runs between the two points themselves, with no
    // end widths in it.
    if (currentDistance < 0) TellOwnerUltimate(*this, true, true, true);
}

void WaveBeamNew::CheckHit() {
    eng::BoxCollider2D* box = boxCollider2D.Get();
    if (!box) return;
    const eng::Bounds2D b = box->Bounds();
    eng::Physics2D::BoxCastAll(b.center, b.size, box->GetTransform().EulerZ(), {0, 0}, 0, targetMask, mHits);
    const eng::RaycastHits hits = mHits;
    const eng::Vec2 from = startPointCollider->Bounds().center;
    bool touching = false;
    for (const eng::RaycastHit2D& h : hits) {
        const SortedHit s = SortHit(*this, h);
        if (s.kind == HitKind::KiBlast) {
            s.skill->GetDestroy();
            continue;
        }
        if (s.kind == HitKind::Beam) {
            // Unlike WaveBeam there is no struggle: touching a beam sends the end message and
            // skips the rest of the list.
            touching = true;
            SendEndMessage(*this);
            break;
        }
        if (s.kind != HitKind::Fighter) continue;
        mFighterInBand = true;
        // Hits and their times are counted per fighter, so two fighters in the band each go
        // through their own small hits first.
        HitCounters::Entry& e = counters.Of(s.fighter);
        const eng::Vec2 at = fighter::CheckAtkCollider::TruncateHit({from.x, from.y, 0}, h);
        if (e.hits < SmallHits) {
            if (eng::Time::GameTime() - e.last > SmallHitInterval) {
                ++e.hits;
                e.last = eng::Time::GameTime();
                DealBlow(*this, *s.fighter, hitNormal, at, 1, 0.3f, core::SoundIndex::None);
            }
        } else {
            // Stops OnFrame from the next frame on; the rest of this list is still worked through.
            isEndSkill = true;
            DealBlow(*this, *s.fighter, hitData, at, 1.5f, 0.5f, core::SoundIndex::None);
            SendEndMessage(*this);
        }
    }
    ShowClash(touching);
}

}  // namespace skills
