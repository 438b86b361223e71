/*
 * Keeps the enabled colliders with cached bounds for the queries, and runs the Box2D world that
 * moves the bodies. A fixed step updates the static mirrors of obstacle colliders, pushes
 * transforms moved by code, steps Box2D, pulls the results back and then delivers the contacts.
 * Contacts are buffered until then because component hooks may create or destroy bodies, which
 * Box2D does not allow during its step. Positions are multiplied by kBodyScale on the way into
 * Box2D and divided by it on the way out.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cstring>

#include <box2d/box2d.h>

#include "engine/core/SceneObject.h"
#include "engine/physics/Body2D.h"
#include "engine/physics/Collider2D.h"

namespace eng::physics {

namespace {

FixtureTag* TagOf(b2Fixture* f) { return reinterpret_cast<FixtureTag*>(f->GetUserData().pointer); }

// The comparison is exact, so the slightest move counts as a change. An obstacle at rest still
// matches, because Shape() returns its cached values.
bool SameShape(const WorldShape& a, const WorldShape& b) {
    if (a.kind != b.kind || a.count != b.count || a.radius != b.radius) return false;
    for (int i = 0; i < a.count; ++i)
        if (a.v[i].x != b.v[i].x || a.v[i].y != b.v[i].y) return false;
    return true;
}

}  // namespace

// Box2D calls back inside a step (and when bodies are destroyed); the events are buffered and
// delivered once the world is unlocked.
class ContactRelay : public b2ContactListener {
public:
    explicit ContactRelay(PhysicsWorld& w) : mWorld(w) {}
    void BeginContact(b2Contact* c) override { Relay(c, true); }
    void EndContact(b2Contact* c) override { Relay(c, false); }

private:
    void Relay(b2Contact* c, bool begin) {
        FixtureTag* a = TagOf(c->GetFixtureA());
        FixtureTag* b = TagOf(c->GetFixtureB());
        if (!a || !b) return;
        // The tags are copied by value, since a tag can be freed before the event is delivered, as
        // happens when a mirror is dropped.
        PhysicsWorld::Event e{begin, *a, *b, {}, {}, c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()};
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        if (c->GetManifold()->pointCount > 0) {
            e.point = Vec2{wm.points[0].x, wm.points[0].y} / kBodyScale;
            e.normal = {wm.normal.x, wm.normal.y};
        } else {
            // Sensor contacts have no manifold points, so the midpoint between the two fixtures'
            // box centres stands in. Centres at (2, 0) and (4, 0) give (3, 0) before scaling and
            // the normal (1, 0).
            b2Vec2 pa = c->GetFixtureA()->GetAABB(0).GetCenter(), pb = c->GetFixtureB()->GetAABB(0).GetCenter();
            e.point = Vec2{(pa.x + pb.x) * 0.5f, (pa.y + pb.y) * 0.5f} / kBodyScale;
            e.normal = Vec2{pb.x - pa.x, pb.y - pa.y}.Normalized();
        }
        mWorld.Record(std::move(e));
    }
    PhysicsWorld& mWorld;
};

PhysicsWorld::PhysicsWorld() : mRuntime(&Runtime::Current()) {
    mHook = mRuntime->AddHook(Phase::FixedStep, [this] { Step(); }, HookOrder::Physics);
}

PhysicsWorld::~PhysicsWorld() {
    mRuntime->RemoveHook(mHook);
    // The listener is removed first, so the teardown records no events. The bodies are detached
    // before the reset, which frees the Box2D bodies they point to.
    if (mWorld) mWorld->SetContactListener(nullptr);
    for (Body2D* b : mBodies) b->DetachWorld();
    mWorld.reset();
}

void PhysicsWorld::Register(Collider2D* c) {
    // Sorting by id keeps creation order, which the queries rely on for ties and for their single
    // results. Registering the same collider twice has no effect.
    auto it = std::lower_bound(mColliders.begin(), mColliders.end(), c,
                               [](const Collider2D* a, const Collider2D* b) { return a->Id() < b->Id(); });
    if (it != mColliders.end() && *it == c) return;
    mColliders.insert(it, c);
    mEntriesStale = true;
}

void PhysicsWorld::Unregister(Collider2D* c) {
    auto it = std::lower_bound(mColliders.begin(), mColliders.end(), c,
                               [](const Collider2D* a, const Collider2D* b) { return a->Id() < b->Id(); });
    if (it != mColliders.end() && *it == c) mColliders.erase(it);
    mEntriesStale = true;
}

const std::vector<PhysicsWorld::Entry>& PhysicsWorld::Entries() {
    uint64_t tc = Transform::ChangeCount(), sc = Collider2D::ShapeChangeCount();
    // The global counters make repeated queries cheap: if no transform or shape has changed
    // anywhere, the cached list is returned without visiting the colliders.
    if (!mEntriesStale && tc == mEntriesTransforms && sc == mEntriesShapes) return mEntries;
    // Reading a shape computes its world matrix, which changes no transform: a stamp read after
    // it stays valid until that transform (or one above it) changes.
    auto refresh = [](Entry& e) {
        e.bounds = e.collider->Shape().bounds;
        e.transformStamp = e.collider->GetTransform().ChangeStamp();
        e.shapeVersion = e.collider->ShapeVersion();
    };
    if (mEntriesStale) {
        mEntries.resize(mColliders.size());
        for (size_t i = 0; i < mColliders.size(); ++i) {
            mEntries[i].collider = mColliders[i];
            refresh(mEntries[i]);
        }
    } else {
        for (Entry& e : mEntries)
            if (e.collider->GetTransform().ChangeStamp() != e.transformStamp || e.collider->ShapeVersion() != e.shapeVersion)
                refresh(e);
    }
    // These are the counts read on entry, so a change made during the refresh would cause another
    // refresh on the next call.
    mEntriesTransforms = tc;
    mEntriesShapes = sc;
    mEntriesStale = false;
    return mEntries;
}

b2World& PhysicsWorld::World() {
    // The Box2D world is made at first use, so a scene that needs no bodies does not pay for it.
    if (!mWorld) {
        mWorld = std::make_unique<b2World>(b2Vec2{gravity.x * kBodyScale, gravity.y * kBodyScale});
        mRelay = std::make_unique<ContactRelay>(*this);
        mWorld->SetContactListener(mRelay.get());
    }
    return *mWorld;
}

void PhysicsWorld::AddBody(Body2D* b) {
    if (std::find(mBodies.begin(), mBodies.end(), b) == mBodies.end()) mBodies.push_back(b);
}

void PhysicsWorld::RemoveBody(Body2D* b) { mBodies.erase(std::remove(mBodies.begin(), mBodies.end(), b), mBodies.end()); }

FixtureTag* PhysicsWorld::NewTag(Collider2D* c) {
    // Fixtures hold the raw address of their tag. Each tag has its own allocation, so that address
    // stays valid when mTags grows.
    auto t = std::make_unique<FixtureTag>();
    t->collider = c;
    if (c) t->object = &c->Owner();
    mTags.push_back(std::move(t));
    return mTags.back().get();
}

void PhysicsWorld::FreeTag(FixtureTag* t) {
    for (auto it = mTags.begin(); it != mTags.end(); ++it)
        if (it->get() == t) {
            mTags.erase(it);
            return;
        }
}

void PhysicsWorld::DropMirror(Mirror& m) {
    // The body goes before its tag, because destroying it can call EndContact, which still reads
    // the tag.
    if (m.body && mWorld) mWorld->DestroyBody(m.body);
    m.body = nullptr;
    if (m.tag) FreeTag(m.tag);
    m.tag = nullptr;
}

void PhysicsWorld::SyncMirrors() {
    // Mirrors not marked again in the loop below are dropped at the end. That covers colliders
    // that were disabled or destroyed, or that left the obstacle layers.
    for (auto& m : mMirrors) m.seen = false;
    for (Collider2D* c : mColliders) {
        if (!(obstacleLayers & Layers::Bit(c->Owner().Layer()))) continue;
        if (c->Owner().Get<Body2D>()) continue;  // a body's own colliders are its fixtures
        const WorldShape& s = c->Shape();
        auto it = std::find_if(mMirrors.begin(), mMirrors.end(), [&](const Mirror& m) { return m.collider == c; });
        if (it == mMirrors.end()) {
            Mirror m;
            m.collider = c;
            m.ref = c;
            mMirrors.push_back(std::move(m));
            it = mMirrors.end() - 1;
        } else if (!it->ref || !SameShape(it->shape, s)) {
            DropMirror(*it);
        }
        it->seen = true;
        // isTrigger is a plain field that changes no version, so it is compared with the fixture
        // on every step.
        if (it->body && it->body->GetFixtureList() && it->body->GetFixtureList()->IsSensor() == c->isTrigger) continue;
        if (it->body) DropMirror(*it);
        it->shape = s;
        b2BodyDef def;
        def.type = b2_staticBody;
        it->body = World().CreateBody(&def);
        it->tag = NewTag(c);
        // The body stays at the origin without rotation, so the world-space shape can be used as
        // it is. A moved obstacle therefore gets a new body instead of a new position.
        Body2D::AddFixtures(it->body, s, b2Transform{b2Vec2{0, 0}, b2Rot{0}}, c->isTrigger, 0.4f, 0, 1, it->tag);
    }
    for (auto& m : mMirrors)
        if (!m.seen) DropMirror(m);
    mMirrors.erase(std::remove_if(mMirrors.begin(), mMirrors.end(), [](const Mirror& m) { return !m.seen; }),
                   mMirrors.end());
}

void PhysicsWorld::Step() {
    // With nothing to simulate, buffered events still go out, such as contact ends recorded when
    // the last body was destroyed.
    if (mBodies.empty() && mMirrors.empty()) {
        DeliverEvents();
        return;
    }
    b2World& w = World();
    w.SetGravity({gravity.x * kBodyScale, gravity.y * kBodyScale});
    SyncMirrors();
    // Pushing must come before the step, or the pull after it would overwrite a move made from
    // code.
    for (Body2D* b : mBodies) b->PushTransformIfMoved();
    w.Step(mRuntime->time.fixedStep, 8, 3);
    for (Body2D* b : mBodies) b->PullTransform();
    DeliverEvents();
}

void PhysicsWorld::DeliverEvents() {
    if (mEvents.empty()) return;
    // A hook may cause new events, for example by destroying a body. They go into the other
    // buffer, leave this loop undisturbed and wait for the next delivery.
    mDelivering.swap(mEvents);
    mEvents.clear();
    for (const Event& e : mDelivering) {
        for (int side = 0; side < 2; ++side) {
            const FixtureTag& self = side == 0 ? e.a : e.b;
            const FixtureTag& other = side == 0 ? e.b : e.a;
            SceneObject* obj = self.object.Get();
            // This is checked at delivery, since an earlier hook may have destroyed or deactivated
            // the object.
            if (!obj || !obj->ActiveInHierarchy()) continue;
            // The recorded normal points from a to b, so it is reversed for b's side to lead away
            // from the receiver.
            Contact2D c{self.collider, other.collider, other.object, e.point, side == 0 ? e.normal : -e.normal,
                        e.trigger};
            // The components are listed before any hook runs, because a hook may add some to the
            // object during the loop.
            mReceivers.clear();
            for (auto& comp : obj->Components()) mReceivers.push_back(comp.get());
            for (Component* r : mReceivers) {
                if (!r->IsAlive() || !r->IsActiveAndEnabled()) continue;
                if (e.begin) r->OnContactBegin(c);
                else r->OnContactEnd(c);
            }
        }
    }
    mDelivering.clear();
}

}  // namespace eng::physics
