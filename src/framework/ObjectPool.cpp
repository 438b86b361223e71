/*
 * Hands out instances of a template and takes them back deactivated, so that a later request can
 * reuse them. GetPool finds or makes the pool in a registry held by the running engine, GetObject
 * pops an idle instance or instantiates a new one, and ReturnToPool leads back through AddObject.
 * MakeInstance ties the instance to its pool, without which it could not find the way back.
 */
#include "framework/ObjectPool.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace framework {

namespace {
// Every pool of this engine, by key.
struct PoolRegistry {
    std::map<std::string, eng::Ref<ObjectPool>> sPoolObjs;
};
PoolRegistry& Registry() { return eng::Runtime::Current().Slot<PoolRegistry>(); }
}  // namespace

ObjectPool* ObjectPool::GetPool(const eng::Template* tpl) {
    if (!tpl) return nullptr;
    auto key = KeyOf(tpl);
    auto& reg = Registry().sPoolObjs;
    auto it = reg.find(key);
    // An entry can outlive its pool; a dead reference falls through and a new pool takes over the
    // key.
    if (it != reg.end() && it->second) return it->second.Get();
    eng::SceneObject* obj = eng::SceneObject::Create(key);
    eng::Scenes::KeepAcrossScenes(obj);
    auto* pool = obj->Add<ObjectPool>();
    pool->mTemplate = const_cast<eng::Template*>(tpl);
    reg[key] = pool;
    return pool;
}

void ObjectPool::CachePool(const eng::Template* tpl, int cacheNum) {
    ObjectPool* pool = GetPool(tpl);
    if (!pool) return;
    // Tops up instead of adding: with 3 idle and cacheNum 5, two instances are made.
    while (int(pool->mAvailableObjects.size()) < cacheNum) {
        PooledObject* inst = pool->MakeInstance();
        // A failed instantiation leaves the count as it was, so going on would loop for ever.
        if (!inst) break;
        pool->AddObject(inst);
    }
}

void ObjectPool::UseCustomPool(const eng::Template* tpl, ObjectPool* customPool) {
    if (!tpl || !customPool) return;
    customPool->mTemplate = const_cast<eng::Template*>(tpl);
    Registry().sPoolObjs[KeyOf(tpl)] = customPool;
}

PooledObject* ObjectPool::MakeInstance() {
    if (!mTemplate) {
        eng::Log::Error("[ObjectPool] {} has no template", Name());
        return nullptr;
    }
    eng::SceneObject* obj = eng::Instantiate(mTemplate.Get(), &GetTransform(), /*worldStays=*/false);
    if (!obj) return nullptr;
    auto* po = obj->Get<PooledObject>();
    if (!po) po = obj->Add<PooledObject>();
    po->SetPool(this);
    return po;
}

void ObjectPool::AddObject(PooledObject* obj) {
    if (!obj) return;
    obj->GetTransform().SetParent(&GetTransform(), true);
    obj->Owner().SetActive(false);
    mAvailableObjects.push_back(obj);
}

PooledObject* ObjectPool::GetObject() {
    while (!mAvailableObjects.empty()) {
        eng::Ref<PooledObject> last = mAvailableObjects.back();
        mAvailableObjects.pop_back();
        if (!last) continue;  // destroyed while idle
        last->Owner().SetActive(true);
        return last.Get();
    }
    return MakeInstance();
}

void PooledObject::ReturnToPool() {
    if (ObjectPool* pool = Pool()) {
        pool->AddObject(this);
        return;
    }
    eng::Log::Info("I die!");
    eng::Destroy(&Owner());
}

}  // namespace framework
