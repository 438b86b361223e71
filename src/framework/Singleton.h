#pragma once
// Base of a plain-object manager made once, the first time it is reached through I().
//
//   class SaveGameManager : public framework::Singleton<SaveGameManager> { ... };
//   framework::Singleton<SaveGameManager>::I().Save(true, true, true);
//
// Each running engine has its own instance (made on first use, destroyed with the engine), so
// every engine starts from a clean world; without an engine one process-wide instance is used.
#include <memory>

#include "engine/core/Runtime.h"

namespace framework {

template <class T>
class Singleton {
public:
    // Never empty; always the same object for the running engine.
    static T& I() { return instance(); }
    static T& instance() {
        std::unique_ptr<T>& held = Holder();
        if (!held) held.reset(new T());
        return *held;
    }

protected:
    Singleton() = default;
    ~Singleton() = default;

private:
    struct Slot {
        std::unique_ptr<T> instance;
    };
    static std::unique_ptr<T>& Holder() {
        if (eng::Runtime* rt = eng::Runtime::CurrentOrNull()) return rt->Slot<Slot>().instance;
        static Slot sWithoutEngine;
        return sWithoutEngine.instance;
    }
};

}  // namespace framework
