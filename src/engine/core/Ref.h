#pragma once
// Weak references to engine objects. A Ref compares equal to empty once the object it names
// has really been destroyed (after the end-of-frame destroy flush).
#include <cstddef>
#include <memory>
#include <type_traits>

#include "engine/core/SmallBlocks.h"

namespace eng {

struct LifeToken {
    bool alive = true;
};

// Base of everything a Ref can point at: scene objects, components and assets. Their memory and
// their life tokens come from the recycled blocks (effects are built and destroyed all fight long).
class Object : public detail::RecycledBlocks {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Creation serial, unique per run; the tie-breaker wherever an order is needed.
    uint64_t Id() const { return mId; }
    const std::shared_ptr<LifeToken>& Life() const { return mLife; }
    bool IsAlive() const { return mLife->alive; }

protected:
    void MarkDead() { mLife->alive = false; }

private:
    friend class Runtime;
    uint64_t mId;
    std::shared_ptr<LifeToken> mLife;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : mPtr(p) {
        if (p) mLife = static_cast<const Object*>(p)->Life();
    }
    Ref(T& p) : Ref(&p) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : mPtr(o.RawUnchecked()), mLife(o.Token()) {}

    T* Get() const { return (mLife && mLife->alive) ? mPtr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    template <class U>
    bool operator==(const Ref<U>& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    void Reset() { mPtr = nullptr; mLife.reset(); }

    // Casts to a derived type; empty when the object is not a U.
    template <class U>
    Ref<U> As() const { return Ref<U>(dynamic_cast<U*>(Get())); }

    T* RawUnchecked() const { return mPtr; }
    const std::shared_ptr<LifeToken>& Token() const { return mLife; }

private:
    T* mPtr = nullptr;
    std::shared_ptr<LifeToken> mLife;
};

}  // namespace eng
