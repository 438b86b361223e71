#pragma once
// A pool per stored template: deactivated instances are kept and handed out again (last in,
// first out) instead of being made and destroyed. Pools are keyed by the template's name
// + " Pool" and live on their own object that survives scene loads.
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/PooledObject.h"

namespace framework {

class ObjectPool : public eng::Component {
public:
    static ObjectPool* GetPool(const eng::Template* tpl);
    static void CachePool(const eng::Template* tpl, int cacheNum);
    static void UseCustomPool(const eng::Template* tpl, ObjectPool* customPool);
    static std::string KeyOf(const eng::Template* tpl) { return tpl->name + " Pool"; }

    void AddObject(PooledObject* obj);
    PooledObject* GetObject();

    const eng::Template* TemplateAsset() const { return mTemplate.Get(); }
    size_t AvailableCount() const { return mAvailableObjects.size(); }

private:
    PooledObject* MakeInstance();
    eng::Ref<eng::Template> mTemplate;
    std::vector<eng::Ref<PooledObject>> mAvailableObjects;
};

}  // namespace framework
