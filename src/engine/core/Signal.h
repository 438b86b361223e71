#pragma once
// Multicast callbacks. Emit iterates a snapshot, so handlers may connect or disconnect freely.
// Slots and snapshots live in the engine's recycled blocks: a handler connected for one move
// and dropped after it allocates nothing once the fight is warm.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/SmallBlocks.h"

namespace eng {

using Connection = uint64_t;

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Connection Connect(Handler h) {
        Connection id = ++mNext;
        mSlots.push_back(std::allocate_shared<Slot>(detail::SmallBlockAllocator<Slot>{}, Slot{id, std::move(h), true}));
        return id;
    }
    void Disconnect(Connection id) {
        for (auto it = mSlots.begin(); it != mSlots.end(); ++it)
            if ((*it)->id == id) {
                (*it)->live = false;
                mSlots.erase(it);
                return;
            }
    }
    void Clear() {
        for (auto& s : mSlots) s->live = false;
        mSlots.clear();
    }
    bool Empty() const { return mSlots.empty(); }
    size_t Count() const { return mSlots.size(); }

    void Emit(Args... args) const {
        if (mSlots.empty()) return;
        if (mSlots.size() == 1) {
            auto s = mSlots.front();
            if (s->live) s->fn(args...);
            return;
        }
        const PooledVector<std::shared_ptr<Slot>> snapshot(mSlots.begin(), mSlots.end());
        for (auto& s : snapshot)
            if (s->live) s->fn(args...);
    }
    void operator()(Args... args) const { Emit(args...); }

private:
    struct Slot {
        Connection id;
        Handler fn;
        bool live;
    };
    std::vector<std::shared_ptr<Slot>> mSlots;
    Connection mNext = 0;
};

// A connection that ends when this object is reset, reassigned or destroyed. The signal must
// outlive it (the engine's class-wide signals outlive every scene object).
class ScopedConnection {
public:
    ScopedConnection() = default;
    template <class... Args>
    ScopedConnection(Signal<Args...>& signal, typename Signal<Args...>::Handler handler)
        : mDrop([&signal, id = signal.Connect(std::move(handler))] { signal.Disconnect(id); }) {}
    ScopedConnection(ScopedConnection&& other) noexcept : mDrop(std::move(other.mDrop)) { other.mDrop = nullptr; }
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            Reset();
            mDrop = std::move(other.mDrop);
            other.mDrop = nullptr;
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { Reset(); }

    bool Connected() const { return bool(mDrop); }
    void Reset() {
        if (!mDrop) return;
        std::function<void()> drop = std::move(mDrop);
        mDrop = nullptr;
        drop();
    }

private:
    std::function<void()> mDrop;
};

}  // namespace eng
