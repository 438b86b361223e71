#pragma once
// A rigid body for the few dynamic effects (debris, orbs). The body's fixtures are the colliders
// on the same object as they stand when the body becomes enabled. Bodies collide with the static
// obstacles (Physics2D::SetObstacleLayers) and, when `collideWithBodies` is set on both, with each
// other. The body world steps after the components' OnFixedStep and writes the positions and
// z rotations back to the transforms; moving the transform from code teleports the body.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SmallBlocks.h"

#include <vector>

class b2Body;
struct b2Transform;

namespace eng::physics {
struct WorldShape;
struct FixtureTag;
}  // namespace eng::physics

namespace eng {

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };

class Body2D : public Component {
public:
    ~Body2D() override;

    BodyType Type() const { return mType; }
    void SetType(BodyType t);
    float Mass() const { return mMass; }
    void SetMass(float mass);
    float GravityScale() const { return mGravityScale; }
    void SetGravityScale(float s);
    bool FixedRotation() const { return mFixedRotation; }
    void SetFixedRotation(bool fixed);
    // Collision response material of the fixtures (applies from the next enable).
    float friction = 0.4f;
    float bounciness = 0;
    bool collideWithBodies = false;

    // Arena units per second; degrees per second.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 v);
    float AngularVelocity() const;
    void SetAngularVelocity(float degPerSecond);
    // Force: arena units x mass per second squared, acting over the next step. Impulse: an
    // instant change of velocity times mass.
    void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
    void AddTorque(float torque, ForceMode mode = ForceMode::Force);
    bool IsAwake() const;
    // Rebuilds the fixtures from the object's colliders.
    void RefreshShapes();

    void OnEnable() override;
    void OnDisable() override;

    // Engine internals.
    b2Body* NativeBody() const { return mBody; }
    void PushTransformIfMoved();
    void PullTransform();
    void DetachWorld();
    // Adds fixtures for a world-space shape to a body whose Box2D transform is xf.
    static void AddFixtures(b2Body* body, const physics::WorldShape& shape, const b2Transform& xf, bool sensor,
                            float friction, float restitution, float density, physics::FixtureTag* tag,
                            uint16_t category = 1, uint16_t mask = 0xffff);

private:
    void Create();
    void DestroyNative();
    void ApplyMass();

    b2Body* mBody = nullptr;
    PooledVector<physics::FixtureTag*> mTags;  // recycled: bodies come and go with every effect
    BodyType mType = BodyType::Dynamic;
    float mMass = 1;
    float mGravityScale = 1;
    bool mFixedRotation = false;
    Vec2 mPendingVelocity;
    float mPendingAngular = 0;
    Vec3 mWrittenPos;
    float mWrittenAngle = 0;
};

}  // namespace eng
