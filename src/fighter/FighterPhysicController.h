#pragma once
// Moves a fighter through the arena without a physics body: states and skills add movement
// during the frame; once per physics step it applies gravity, resolves the movement against the
// floor ("MAP" colliders named "bottom..."), the walls ("WALL" colliders named "left..." and
// "right...") and the opposing fighter with ray casts, and sets the fighter's position. It also
// keeps the ground shadow under the fighter.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {
class CapsuleCollider2D;
class SceneObject;
class Transform;
}  // namespace eng

namespace fighter {

class BaseCharacter;

class FighterPhysicController : public eng::Component {
public:
    // ---- template settings ----
    int32_t mOpponentLayerMask = 0;
    eng::Ref<eng::SceneObject> mShadow;  // the "SHADOW" object; none: no shadow
    float ShadowMaxScale = 1;
    float mGravity = 1000;
    static inline float sMaxHighShadow = 100;

    // ---- what states and skills call (each call records; the physics step applies) ----
    void Move(eng::Vec2 movement) { mNextMovement += movement; }
    // A knock-back: cancels a jump or fall and replaces the accumulated movement.
    void GetHit(eng::Vec2 movement);
    // Starts a jump (units per second) when standing, not landing this step and with no
    // vertical movement pending.
    void Jump(eng::Vec2 jumpVec);
    void Teleport(eng::Vec2 position);
    void ForceUpdateCollision() { mForceUpdateCollision = true; }

    eng::CapsuleCollider2D* PhysicCollider() const { return mCapsule.Get(); }
    bool IsAirMovement() const { return mIsAir; }
    void IsAirMovement(bool v) { mIsAir = v; }
    bool IsGrounded() const { return mIsGrounded; }
    bool IsHitWall() const { return mIsHitWall; }
    // True once for a wall contact that a physics step of this frame reported, when
    // directionX points towards that wall; the contact is then used up.
    bool ConsumeWallHit(float directionX);
    bool BecameGroundedThisFrame() const { return mBecameGrounded; }
    eng::Vec2 Velocity() const { return mVelocity; }
    eng::Vec2 OnAirMovement() const { return mOnAirMovement; }
    void OnAirMovement(eng::Vec2 v) { mOnAirMovement = v; }
    float GroundYPos() const { return mGroundYPos; }
    eng::Vec2 NextMovement() const { return mNextMovement; }

    void OnAwake() override;
    void OnEnable() override;
    void OnFixedStep() override;
    void OnFrame() override;

private:
    eng::Routine ProbeFloor();
    void CollisionPass();
    void ResolveHorizontal(eng::Vec2 P, eng::Vec2 O, eng::Vec2 S, eng::Vec2 C);

    eng::Ref<eng::CapsuleCollider2D> mCapsule;
    eng::Vec2 mPreviousPosition;
    eng::Vec2 mCurrentPosition;
    eng::Vec2 mNextMovement;
    bool mIsAir = false;
    bool mIsGrounded = false;
    bool mIsHitWall = false;
    int mWallSide = 0;  // -1 left wall, +1 right wall, 0 none (the last unconsumed contact)
    uint64_t mWallFrame = 0;
    bool mBecameGrounded = false;
    eng::Vec2 mVelocity;
    float mGroundYPos = 11.11f;
    eng::Vec2 mOnAirMovement;
    eng::Ref<BaseCharacter> mCharacter;
    bool mForceUpdateCollision = false;
};

}  // namespace fighter
