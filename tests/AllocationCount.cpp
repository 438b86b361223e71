/*
 * Replaces the global operator new and delete with versions built on malloc and free. Each call to
 * new adds to a per-thread count and a process-wide count, then runs the hook if one is set.
 */
#include "AllocationCount.h"

#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KICLASH_ALLOCATIONS_UNCOUNTED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KICLASH_ALLOCATIONS_UNCOUNTED 1
#endif

namespace testing_support {
std::atomic<void (*)(std::size_t)> gAllocationHook{nullptr};
}

#ifdef KICLASH_ALLOCATIONS_UNCOUNTED

namespace testing_support {
bool AllocationsCounted() { return false; }
uint64_t ThreadAllocations() { return 0; }
uint64_t AllAllocations() { return 0; }
}  // namespace testing_support

#else

namespace {
// Only its own thread touches this, so it needs no atomic.
thread_local uint64_t tAllocations = 0;
std::atomic<uint64_t> gAllocations{0};
}  // namespace

namespace testing_support {
bool AllocationsCounted() { return true; }
uint64_t ThreadAllocations() { return tAllocations; }
uint64_t AllAllocations() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace testing_support

void* operator new(std::size_t n) {
    ++tAllocations;
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // The hook runs inside operator new, so a hook that allocates re-enters it and must stop its
    // own recursion.
    if (auto hook = testing_support::gAllocationHook.load(std::memory_order_relaxed)) hook(n);
    // malloc(0) may return null, which would look like exhaustion here, so a zero size asks for
    // one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif
