#pragma once
// Recycled memory for the engine's small, short-lived objects: routine frames and their states.
// A fight starts a few routines every frame (a hit's flash, a ki report, a skill's wait); their
// blocks go back to a per-thread free list of their size class instead of to the heap, so a
// steady frame allocates nothing. Blocks above the largest class go straight to the heap.
// Address-sanitised builds use the heap for every block, so a use after free is still caught.
#include <cstddef>
#include <memory>

namespace eng::detail {

void* AllocateSmallBlock(std::size_t bytes);
void FreeSmallBlock(void* block, std::size_t bytes) noexcept;

// An allocator over the small blocks, for std::allocate_shared.
template <class T>
struct SmallBlockAllocator {
    using value_type = T;
    SmallBlockAllocator() = default;
    template <class U>
    SmallBlockAllocator(const SmallBlockAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(AllocateSmallBlock(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { FreeSmallBlock(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const SmallBlockAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace eng::detail
