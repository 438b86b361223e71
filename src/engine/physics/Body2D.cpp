/*
 * Ties a scene object to a Box2D body. Enabling builds the body from the object's transform and
 * enabled colliders; disabling saves its motion and destroys it, and settings made without a body
 * are kept for the next one. Outside moves are pushed to the body and simulated ones pulled back,
 * with the last synchronized position and angle telling the two apart. Lengths are multiplied by
 * kBodyScale on the way in and divided on the way out, and angles change between degrees and
 * radians.
 */
#include "engine/physics/Body2D.h"

#include <cmath>

#include <box2d/box2d.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

using physics::kBodyScale;
using physics::PhysicsWorld;
using physics::WorldShape;

namespace {

// Fixtures of bodies carry kBodyBit and accept obstacles, plus other bodies if collideWithBodies
// is set. Box2D's default filter needs both sides to agree, so one body with it off is enough to
// prevent contact.
constexpr uint16_t kObstacleBit = 1;
constexpr uint16_t kBodyBit = 2;

b2BodyType NativeType(BodyType t) {
    switch (t) {
        case BodyType::Dynamic: return b2_dynamicBody;
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
    }
    return b2_dynamicBody;
}

// The body's transform is already in scaled units, so the point must be scaled before the inverse
// transform is applied.
b2Vec2 ToLocal(const b2Transform& xf, b2Vec2 world) { return b2MulT(xf, b2Vec2{world.x * kBodyScale, world.y * kBodyScale}); }

}  // namespace

void Body2D::AddFixtures(b2Body* body, const WorldShape& s, const b2Transform& xf, bool sensor, float friction,
                         float restitution, float density, physics::FixtureTag* tag, uint16_t category, uint16_t mask) {
    b2FixtureDef fd;
    fd.isSensor = sensor;
    fd.friction = friction;
    fd.restitution = restitution;
    fd.density = density;
    fd.userData.pointer = reinterpret_cast<uintptr_t>(tag);
    fd.filter.categoryBits = category;
    fd.filter.maskBits = mask;
    auto addCircle = [&](b2Vec2 c, float r) {
        b2CircleShape cs;
        cs.m_p = ToLocal(xf, c);
        cs.m_radius = std::max(r * kBodyScale, b2_linearSlop);
        // Pointing at a local shape is fine because CreateFixture makes its own copy.
        fd.shape = &cs;
        body->CreateFixture(&fd);
    };
    auto addPolygon = [&](const b2Vec2* v, int n) {
        // Box2D polygons need at least three corners. The caller must also keep n within
        // b2_maxPolygonVertices, the size of the array below.
        if (n < 3) return;
        b2Vec2 local[b2_maxPolygonVertices];
        for (int i = 0; i < n; ++i) local[i] = ToLocal(xf, v[i]);
        b2PolygonShape ps;
        ps.Set(local, n);
        fd.shape = &ps;
        body->CreateFixture(&fd);
    };
    switch (s.kind) {
        case WorldShape::Kind::Circle: addCircle(s.v[0], s.radius); break;
        case WorldShape::Kind::Polygon: addPolygon(s.v, s.count); break;
        // Two end circles and a rectangle between them, all sharing one tag.
        case WorldShape::Kind::Capsule: {
            addCircle(s.v[0], s.radius);
            addCircle(s.v[1], s.radius);
            Vec2 a{s.v[0].x, s.v[0].y}, b{s.v[1].x, s.v[1].y};
            Vec2 ab = b - a;
            // With both ends at one point there is no direction to normalize, and the circles
            // already cover the shape.
            if (ab.SqrLength() > 1e-8f) {
                // For a = (0, 0), b = (0, 2) and radius 0.5, side is (0.5, 0), giving corners
                // (0.5, 0), (0.5, 2), (-0.5, 2) and (-0.5, 0).
                Vec2 side = Vec2{ab.y, -ab.x}.Normalized() * s.radius;
                Vec2 c[4] = {a + side, b + side, b - side, a - side};
                b2Vec2 v[4];
                for (int i = 0; i < 4; ++i) v[i] = {c[i].x, c[i].y};
                addPolygon(v, 4);
            }
            break;
        }
    }
}

Body2D::~Body2D() {
    // DestroyNative looks up the world through the current runtime, so without one the pointer is
    // simply dropped.
    if (mBody && Runtime::CurrentOrNull()) DestroyNative();
}

void Body2D::OnEnable() {
    Create();
    PhysicsWorld::Get().AddBody(this);
}

void Body2D::OnDisable() {
    if (auto* w = Runtime::Current().FindSlot<PhysicsWorld>()) w->RemoveBody(this);
    DestroyNative();
}

// Forgets the body and tags without destroying or freeing them, which is left to the caller. The
// motion isn't saved.
void Body2D::DetachWorld() {
    mBody = nullptr;
    mTags.clear();
}

void Body2D::Create() {
    if (mBody) return;
    PhysicsWorld& pw = PhysicsWorld::Get();
    Transform& t = GetTransform();
    Vec3 p = t.Position();
    b2BodyDef def;
    def.type = NativeType(mType);
    def.position = {p.x * kBodyScale, p.y * kBodyScale};
    def.angle = t.EulerZ() * kDeg2Rad;
    def.gravityScale = mGravityScale;
    def.fixedRotation = mFixedRotation;
    def.linearVelocity = {mPendingVelocity.x * kBodyScale, mPendingVelocity.y * kBodyScale};
    def.angularVelocity = mPendingAngular * kDeg2Rad;
    mBody = pw.World().CreateBody(&def);
    // Needs the body in place, since the shapes are converted with its transform.
    RefreshShapes();
    // Marks the transform as already in step, so the next push doesn't see a move.
    mWrittenPos = p;
    mWrittenAngle = t.EulerZ();
}

void Body2D::RefreshShapes() {
    if (!mBody) return;
    PhysicsWorld& pw = PhysicsWorld::Get();
    while (b2Fixture* f = mBody->GetFixtureList()) mBody->DestroyFixture(f);
    // Only after the fixtures are gone: they point to these tags, and destroying a touching
    // fixture can still report the end of its contact.
    for (auto* tag : mTags) pw.FreeTag(tag);
    mTags.clear();
    uint16_t mask = kObstacleBit | (collideWithBodies ? kBodyBit : 0);
    Owner().ForEach<Collider2D>([&](Collider2D& c) {
        if (!c.Enabled()) return;
        physics::FixtureTag* tag = pw.NewTag(&c);
        mTags.push_back(tag);
        // Density 1 just spreads the mass over the shapes; ApplyMass then scales it to the wanted
        // total.
        AddFixtures(mBody, c.Shape(), mBody->GetTransform(), c.isTrigger, friction, bounciness, 1, tag, kBodyBit, mask);
    });
    ApplyMass();
}

void Body2D::DestroyNative() {
    if (!mBody) return;
    // Save the motion so that a re-enabled body carries on.
    mPendingVelocity = Velocity();
    mPendingAngular = AngularVelocity();
    PhysicsWorld* pw = Runtime::Current().FindSlot<PhysicsWorld>();
    if (pw) {
        // The body goes before its tags, for the same reason as in RefreshShapes.
        pw->World().DestroyBody(mBody);
        for (auto* tag : mTags) pw->FreeTag(tag);
    }
    mTags.clear();
    mBody = nullptr;
}

void Body2D::ApplyMass() {
    if (!mBody || mType != BodyType::Dynamic) return;
    b2MassData md;
    mBody->GetMassData(&md);
    if (md.mass > 0) {
        // Inertia follows mass: from mass 4 and inertia 2, a wanted mass of 2 gives inertia 1.
        // This must happen before md.mass is overwritten.
        md.I *= mMass / md.mass;
    } else {
        md.center = {0, 0};
        md.I = mMass * 1e-4f;
    }
    md.mass = mMass;
    if (mFixedRotation) md.I = 0;
    mBody->SetMassData(&md);
}

void Body2D::SetType(BodyType t) {
    mType = t;
    if (mBody) {
        mBody->SetType(NativeType(t));
        // Box2D recomputes the mass from the fixtures when the type changes, so the chosen mass
        // has to be set again. SetFixedRotation does so for the same reason.
        ApplyMass();
    }
}

void Body2D::SetMass(float mass) {
    // Keeps the mass positive. The comparison also fails for NaN, which ends up at the floor too.
    mMass = mass > 1e-6f ? mass : 1e-6f;
    ApplyMass();
}

void Body2D::SetGravityScale(float s) {
    mGravityScale = s;
    if (mBody) mBody->SetGravityScale(s);
}

void Body2D::SetFixedRotation(bool fixed) {
    mFixedRotation = fixed;
    if (mBody) {
        mBody->SetFixedRotation(fixed);
        ApplyMass();
    }
}

Vec2 Body2D::Velocity() const {
    if (!mBody) return mPendingVelocity;
    b2Vec2 v = mBody->GetLinearVelocity();
    return Vec2{v.x, v.y} / kBodyScale;
}

void Body2D::SetVelocity(Vec2 v) {
    mPendingVelocity = v;
    if (mBody) mBody->SetLinearVelocity({v.x * kBodyScale, v.y * kBodyScale});
}

float Body2D::AngularVelocity() const { return mBody ? mBody->GetAngularVelocity() * kRad2Deg : mPendingAngular; }

void Body2D::SetAngularVelocity(float deg) {
    mPendingAngular = deg;
    if (mBody) mBody->SetAngularVelocity(deg * kDeg2Rad);
}

void Body2D::AddForce(Vec2 f, ForceMode mode) {
    // Without a body the push is lost, unlike a velocity, which is kept for the next body.
    if (!mBody) return;
    b2Vec2 n{f.x * kBodyScale, f.y * kBodyScale};
    if (mode == ForceMode::Force) mBody->ApplyForceToCenter(n, true);
    else mBody->ApplyLinearImpulseToCenter(n, true);
}

void Body2D::AddTorque(float torque, ForceMode mode) {
    if (!mBody) return;
    // Torque scales with length squared: mass x (arena units)^2 x rad/s^2.
    float n = torque * kBodyScale * kBodyScale;
    if (mode == ForceMode::Force) mBody->ApplyTorque(n, true);
    else mBody->ApplyAngularImpulse(n, true);
}

bool Body2D::IsAwake() const { return mBody && mBody->IsAwake(); }

void Body2D::PushTransformIfMoved() {
    if (!mBody) return;
    Transform& t = GetTransform();
    Vec3 p = t.Position();
    float a = t.EulerZ();
    // Compared with the last synchronized values, not last frame's, so tiny moves add up until
    // they pass the threshold: six steps of 0.00002 are enough.
    if (std::fabs(p.x - mWrittenPos.x) > 1e-4f || std::fabs(p.y - mWrittenPos.y) > 1e-4f ||
        std::fabs(a - mWrittenAngle) > 1e-3f) {
        mBody->SetTransform({p.x * kBodyScale, p.y * kBodyScale}, a * kDeg2Rad);
        // SetTransform doesn't wake a sleeping body, which would otherwise hang still in its new
        // place.
        mBody->SetAwake(true);
        mWrittenPos = p;
        mWrittenAngle = a;
    }
}

void Body2D::PullTransform() {
    if (!mBody || mType == BodyType::Static) return;
    Transform& t = GetTransform();
    b2Vec2 p = mBody->GetPosition();
    // The simulation is flat, so the object keeps its own z.
    t.SetPosition({p.x / kBodyScale, p.y / kBodyScale, t.Position().z});
    if (!mFixedRotation) t.SetEulerZ(mBody->GetAngle() * kRad2Deg);
    // Read back from the transform rather than taken from the body, so rounding in the parent
    // conversion isn't mistaken for an outside move by the next push.
    mWrittenPos = t.Position();
    mWrittenAngle = t.EulerZ();
}

}  // namespace eng
