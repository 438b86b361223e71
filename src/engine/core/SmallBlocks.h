#pragma once
// Recycled memory for the engine's short-lived objects: routine frames and their states, scene
// objects, transforms and components with their life tokens and lists, particle buffers, tweens.
// A fight starts routines and builds hit and charge effects every few frames; their blocks go
// back to a per-thread free list of their size class instead of to the heap, so a steady frame
// allocates nothing, while every effect is still built fresh (a new object with a new identity).
// Classes run in 64-byte steps up to 1 KiB, then in powers of two up to 64 KiB; larger blocks go
// straight to the heap. Address-sanitised builds use the heap for every block, so a use after
// free is still caught.
#include <cstddef>
#include <memory>
#include <vector>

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

// A base that gives a class (and every class derived from it) recycled blocks for `new`.
struct RecycledBlocks {
    static void* operator new(std::size_t bytes) { return AllocateSmallBlock(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { FreeSmallBlock(block, bytes); }
};

}  // namespace eng::detail

namespace eng {
// A vector whose buffer comes from the recycled blocks.
template <class T>
using PooledVector = std::vector<T, detail::SmallBlockAllocator<T>>;
}  // namespace eng
