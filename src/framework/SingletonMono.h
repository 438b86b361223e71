#pragma once
// Base of a component manager reached through I(): the cached instance, else the first active
// component of type T in the loaded scenes, else a new object "[@" + short type name + "]"
// carrying a fresh T. T may be any component type; a class derived from a manager is reached
// through both type arguments, each with its own cache. Main thread only.
//
// SingletonUI<T> is the same lookup for interface components: its base is BaseUIComp, and it
// keeps a cache of its own.
//
// The cache belongs to the running engine, so a new engine starts with nothing cached.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "framework/BaseUIComp.h"
#include "framework/TypeName.h"

namespace framework {

// The shared lookup; Base is the class the singleton base derives from, and each base keeps its
// own cache per type argument.
template <class T, class Base = eng::Component>
class SingletonMono : public Base {
public:
    // Never empty.
    static T* I() { return instance(); }
    static T* instance() {
        eng::Ref<T>& cache = Cache();
        if (Alive(cache)) return cache.Get();
        cache = eng::Ref<T>(eng::FindFirstActive<T>());
        if (!Alive(cache)) {
            eng::SceneObject* obj = eng::SceneObject::Create("[@" + ShortTypeName<T>() + "]");
            cache = eng::Ref<T>(obj->template Add<T>());
        }
        return cache.Get();
    }
    // Whether a live instance is cached; never searches or creates.
    static bool IsInstanceValid() {
        eng::Runtime* rt = eng::Runtime::CurrentOrNull();
        if (!rt) return false;
        CacheSlot* slot = rt->FindSlot<CacheSlot>();
        return slot && Alive(slot->ref);
    }

private:
    struct CacheSlot {
        eng::Ref<T> ref;
    };
    static eng::Ref<T>& Cache() { return eng::Runtime::Current().Slot<CacheSlot>().ref; }
    static bool Alive(const eng::Ref<T>& ref) {
        T* t = ref.Get();
        return t && !t->Owner().DestroyRequested();
    }
};

template <class T>
class SingletonUI : public SingletonMono<T, BaseUIComp> {};

}  // namespace framework
