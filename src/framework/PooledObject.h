#pragma once
// Marks an object made by an ObjectPool; returning it hands it back to its pool.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace framework {

class ObjectPool;

class PooledObject : public eng::Component {
public:
    // Not used by the pool operations; kept for templates that name a pool by hand.
    eng::Ref<ObjectPool> poolInstanceForPrefab;

    ObjectPool* Pool() const { return mPool.Get(); }
    void SetPool(ObjectPool* pool) { mPool = pool; }
    // Back to the pool; with no pool left, logs "I die!" and destroys the object.
    void ReturnToPool();

private:
    eng::Ref<ObjectPool> mPool;
};

}  // namespace framework
