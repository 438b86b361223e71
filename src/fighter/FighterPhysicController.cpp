/*
 * Turns the movement requested since the last physics step into one new position. Requests gather
 * in mNextMovement; OnFixedStep adds the jump or fall, lets CollisionPass trim the sum against
 * floor, walls and opponent, writes the transform and clears the sum for the next step. Jump and
 * fall speed lives apart in mOnAirMovement and lasts across steps. OnFrame does no movement and
 * just fits the shadow to the height reached.
 */
#include "fighter/FighterPhysicController.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/Layers.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "fighter/BaseCharacter.h"

namespace fighter {

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

eng::Vec2 XY(eng::Vec3 v) { return {v.x, v.y}; }

}  // namespace

void FighterPhysicController::OnAwake() {
    mCapsule = Owner().GetInChildren<eng::CapsuleCollider2D>(true);
    mCurrentPosition = mPreviousPosition = XY(GetTransform().Position());
    mCharacter = Owner().Get<BaseCharacter>();
    StartRoutine(ProbeFloor());
}

eng::Routine FighterPhysicController::ProbeFloor() {
    // The cast waits one frame after OnAwake; if it finds no "MAP" collider, mGroundYPos keeps its
    // initial value.
    co_await eng::NextFrame{};
    if (auto hit = eng::Physics2D::Raycast({0, 1}, {0, -1}, 100, eng::Layers::Mask({"MAP"})))
        mGroundYPos = hit->point.y;
}

void FighterPhysicController::OnEnable() {
    mNextMovement = {};
    // Forgetting the floor makes the next contact with it count as a landing again.
    mIsGrounded = false;
}

void FighterPhysicController::GetHit(eng::Vec2 movement) {
    mOnAirMovement = {};
    mNextMovement = movement;
}

void FighterPhysicController::Jump(eng::Vec2 jumpVec) {
    if (!mIsGrounded || mBecameGrounded) return;
    if (!(mNextMovement.y > -0.001f && mNextMovement.y <= 0)) return;
    if (mCharacter) mCharacter.Get()->IsSpawnJumpFX(true);
    mOnAirMovement = jumpVec;
    // Until a collision pass finds the floor again, a further Jump is refused.
    mIsGrounded = false;
}

void FighterPhysicController::Teleport(eng::Vec2 position) {
    eng::Vec2 delta = position - mCurrentPosition;
    // CollisionPass tests the sides just for a non-zero x, so this small nudge makes the next step
    // check for walls and the opponent in the direction of the teleport.
    mNextMovement.x = delta.x >= 0 ? 0.1f : -0.1f;
    mPreviousPosition += delta;
    mCurrentPosition = position;
    GetTransform().SetPosition({position.x, position.y, 0});
    mForceUpdateCollision = true;
}

void FighterPhysicController::OnFixedStep() {
    const float dt = eng::Time::Delta();
    mBecameGrounded = false;
    const float gravityEfforts = mCharacter ? mCharacter.Get()->GravityEfforts() : 1.0f;
    // Standing without upward speed, zero gravity effort or mIsAir drops the stored speed, so no
    // fall builds up meanwhile. Otherwise speed changes before it is applied: 300 upwards with
    // gravity 1000, effort 1 and dt 0.02 becomes 280 and adds 5.6 units.
    if ((mIsGrounded && mOnAirMovement.y <= 0) || gravityEfforts == 0 || mIsAir) {
        mOnAirMovement = {};
    } else {
        mOnAirMovement.y -= mGravity * dt * gravityEfforts;
        mNextMovement += mOnAirMovement * dt;
    }
    mPreviousPosition = XY(GetTransform().Position());
    CollisionPass();
    mCurrentPosition = mPreviousPosition + mNextMovement;
    mVelocity = dt > 0 ? (mCurrentPosition - mPreviousPosition) * (1.0f / dt) : eng::Vec2{};
    GetTransform().SetPosition({mCurrentPosition.x, mCurrentPosition.y, 0});
    mNextMovement = {};
}

void FighterPhysicController::CollisionPass() {
    const bool moving = mNextMovement.x != 0 || mNextMovement.y != 0;
    // Without movement the earlier grounded and wall flags stay as they were.
    if (!moving && !mForceUpdateCollision) return;
    mForceUpdateCollision = false;
    eng::CapsuleCollider2D* capsule = mCapsule.Get();
    if (!capsule) return;
    const eng::Vec2 P = XY(GetTransform().Position());
    const eng::Vec2 O = capsule->Offset();
    const eng::Vec2 S = capsule->Size();
    // The capsule's centre after the requested movement; the floor ray and the first side ray
    // start here, not at the present place.
    const eng::Vec2 C = P + mNextMovement + O;

    // Floor.
    const float d = S.y / 2;
    auto floor = eng::Physics2D::Raycast(C, {0, -1}, d, eng::Layers::Mask({"MAP"}));
    if (!floor) {
        // A hit on a "MAP" collider with another name leaves mIsGrounded unchanged.
        mIsGrounded = false;
    } else if (floor->collider && StartsWith(floor->collider->Owner().Name(), "bottom")) {
        if (!mIsGrounded) mBecameGrounded = true;
        mIsGrounded = true;
        const float h = floor->point.y;
        // The ray reached the floor within d, so the capsule's bottom, C.y - d, is at or below h.
        // Bottom at -2 and floor at 0 adds 2 to the movement.
        mNextMovement.y -= (C.y - d) - h;
        mNextMovement.y = std::max(mNextMovement.y, d + h + O.y - P.y);
    }

    if (mNextMovement.x != 0) ResolveHorizontal(P, O, S, C);
}

void FighterPhysicController::ResolveHorizontal(eng::Vec2 P, eng::Vec2 O, eng::Vec2 S, eng::Vec2 C) {
    mIsHitWall = false;
    const bool left = mNextMovement.x < 0;
    const float dir = left ? -1.0f : 1.0f;
    const float d2 = std::max(S.x / 2, std::fabs(mNextMovement.x));
    const int mask = mOpponentLayerMask | eng::Layers::Mask({"WALL"});
    auto hit = eng::Physics2D::Raycast(C, {dir, 0}, d2, mask);
    // A miss at centre height is retried just above the capsule's present bottom, to catch a
    // collider lower than the centre.
    if (!hit) {
        float lowY = C.y;
        if (auto* capsule = mCapsule.Get()) lowY = capsule->Bounds().Min().y + 0.1f;
        hit = eng::Physics2D::Raycast({C.x, lowY}, {dir, 0}, d2, mask);
    }
    if (!hit || !hit->collider) return;
    eng::Collider2D* col = hit->collider.Get();
    const eng::SceneObject& obj = col->Owner();
    auto clamp = [&] {
        if (left) {
            const float m = col->Bounds().Max().x;
            mNextMovement.x -= (C.x - d2) - m;
            mNextMovement.x = std::max(mNextMovement.x, m - (P.x - d2 - O.x));
        } else {
            const float n = col->Bounds().Min().x;
            // With C.x = 8, d2 = 3 and the near face n = 10, the side would reach 11, so the
            // movement loses 1.
            mNextMovement.x -= (C.x + d2) - n;
            mNextMovement.x = std::min(mNextMovement.x, n - d2 - O.x - P.x);
        }
    };
    if (StartsWith(obj.Name(), left ? "left" : "right")) {
        mIsHitWall = true;
        mWallSide = left ? -1 : 1;
        mWallFrame = eng::Time::FrameCount();
        clamp();
        return;
    }
    // This compares for equality, so mOpponentLayerMask has to hold exactly one layer's bit.
    if (eng::Layers::Bit(obj.Layer()) == mOpponentLayerMask && mOpponentLayerMask != 0) {
        BaseCharacter* opponent = obj.GetInParent<BaseCharacter>();
        const float opX = opponent ? opponent->GetTransform().Position().x : col->Bounds().center.x;
        // An overlapping fighter that moves away from the opponent's position is not held, so the
        // two can part.
        const bool opponentAhead = left ? P.x > opX : P.x < opX;
        if (!opponentAhead) return;
        const StateID state = mCharacter ? mCharacter.Get()->stateID() : StateID::NullStateID;
        // A fighter in HitHardStateID passes through the opponent; a dashing one is stopped and
        // also pushes the opponent 2 units along, as a request for the opponent's own step.
        if (state != StateID::HitHardStateID) clamp();
        if (state == StateID::DashStateID && opponent && opponent->physicHandler)
            opponent->physicHandler->Move({2 * dir, 0});
    }
}

bool FighterPhysicController::ConsumeWallHit(float directionX) {
    if (mWallSide == 0 || mWallFrame != eng::Time::FrameCount()) return false;
    // A direction of 0 or away from the wall leaves the contact for another call in the same
    // frame.
    if ((mWallSide < 0 && directionX >= 0) || (mWallSide > 0 && directionX <= 0)) return false;
    mWallSide = 0;
    return true;
}

void FighterPhysicController::OnFrame() {
    eng::SceneObject* shadowObj = mShadow.Get();
    if (!shadowObj) return;
    eng::Transform* shadow = &shadowObj->GetTransform();
    const float h = std::min(GetTransform().Position().y - mGroundYPos, sMaxHighShadow);
    // Standing gives the full scale, a height of 25 with sMaxHighShadow at 100 gives 0.75 of it,
    // and 100 or more gives zero.
    const float s = ShadowMaxScale * (1 - h / sMaxHighShadow);
    shadow->SetLocalScale({s, s, 0});
    shadow->SetRight({1, 0, 0});
    eng::Vec3 p = shadow->Position();
    shadow->SetPosition({p.x, mGroundYPos, p.z});
}

}  // namespace fighter
