#pragma once
// Base of a component manager that registers itself when it is created: nothing is searched or
// created, so I() gives null while no instance lives. The first copy wins; a second copy stays
// alive unregistered. Derived classes that override OnAwake or OnDestroyed call these first.
// The registration belongs to the running engine. Main thread only.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"

namespace framework {

template <class T>
class ManualSingletonMono : public eng::Component {
public:
    // May be null.
    static T* I() { return instance(); }
    static T* instance() {
        Slot* slot = FindRegistration();
        return slot && Alive(slot->ref) ? slot->ref.Get() : nullptr;
    }
    static bool IsInstanceValid() { return instance() != nullptr; }

protected:
    // The creation hook.
    void OnAwake() override {
        if (IsInstanceValid()) return;
        eng::Runtime::Current().Slot<Slot>().ref = eng::Ref<T>(static_cast<T*>(this));
    }
    // The destroy hook.
    void OnDestroyed() override {
        Slot* slot = FindRegistration();
        if (slot && slot->ref.RawUnchecked() == static_cast<T*>(this)) slot->ref.Reset();
    }

private:
    struct Slot {
        eng::Ref<T> ref;
    };
    static Slot* FindRegistration() {
        eng::Runtime* rt = eng::Runtime::CurrentOrNull();
        return rt ? rt->FindSlot<Slot>() : nullptr;
    }
    static bool Alive(const eng::Ref<T>& ref) {
        T* t = ref.Get();
        return t && !t->Owner().DestroyRequested();
    }
};

}  // namespace framework
