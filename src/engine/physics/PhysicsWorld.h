#pragma once
// Per-engine physics state (kept in Runtime::Slot): the live colliders for the queries, and the
// Box2D world of the bodies with its static obstacle mirrors. Engine internal.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Contact2D.h"
#include "engine/physics/RaycastHit2D.h"
#include "engine/physics/WorldShape.h"

class b2World;
class b2Body;

namespace eng {
class Collider2D;
class Body2D;
class SceneObject;
}  // namespace eng

namespace eng::physics {

class ContactRelay;

// Box2D metres per arena unit: arena sizes are hundreds of units, Box2D is tuned for 0.1 to 10 m.
constexpr float kBodyScale = 0.01f;

// What a Box2D fixture stands for.
// One per Box2D fixture, made as bodies and mirrors come and go: recycled memory.
struct FixtureTag : detail::RecycledBlocks {
    Ref<Collider2D> collider;
    Ref<SceneObject> object;
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld& Get() { return Runtime::Current().Slot<PhysicsWorld>(); }

    // Kept in creation order (Object::Id).
    void Register(Collider2D* c);
    void Unregister(Collider2D* c);
    const std::vector<Collider2D*>& Colliders() const { return mColliders; }
    // The colliders with their world bounds; an entry is refreshed when its collider's transform
    // or shape changed.
    struct Entry {
        Collider2D* collider;
        Bounds2D bounds;
        uint64_t transformStamp = 0;
        uint32_t shapeVersion = 0;
    };
    const std::vector<Entry>& Entries();

    b2World& World();
    void AddBody(Body2D* b);
    void RemoveBody(Body2D* b);
    FixtureTag* NewTag(Collider2D* c);
    void FreeTag(FixtureTag* t);
    // One step of the body world (a FixedStep hook).
    void Step();
    // Buffered contact events (filled by the Box2D listener, also outside a step).
    struct Event {
        bool begin;
        FixtureTag a, b;
        Vec2 point, normal;
        bool trigger;
    };
    void Record(Event e) { mEvents.push_back(std::move(e)); }
    void DeliverEvents();

    Vec2 gravity{0, -1000};
    int obstacleLayers = 0;
    // Scratch buffers of the queries.
    std::vector<RaycastHit2D> scratch;

private:
    struct Mirror {
        Collider2D* collider;
        Ref<Collider2D> ref;
        b2Body* body = nullptr;
        FixtureTag* tag = nullptr;
        WorldShape shape;
        bool seen = false;
    };
    void SyncMirrors();
    void DropMirror(Mirror& m);

    Runtime* mRuntime;
    Runtime::HookId mHook = 0;
    std::vector<Collider2D*> mColliders;
    std::vector<Entry> mEntries;
    uint64_t mEntriesTransforms = 0, mEntriesShapes = 0;
    bool mEntriesStale = true;
    std::vector<Body2D*> mBodies;
    std::vector<Mirror> mMirrors;
    std::vector<std::unique_ptr<FixtureTag>> mTags;
    std::vector<Event> mEvents;
    std::vector<Event> mDelivering;
    std::vector<Component*> mReceivers;
    std::unique_ptr<b2World> mWorld;
    std::unique_ptr<ContactRelay> mRelay;
};

}  // namespace eng::physics
