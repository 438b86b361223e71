#include "AllocationCount.h"

#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KICLASH_TESTS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KICLASH_TESTS_ASAN 1
#endif

#ifdef KICLASH_TESTS_ASAN

namespace testing_support {
bool AllocationsCounted() { return false; }
uint64_t ThreadAllocations() { return 0; }
}  // namespace testing_support

#else

namespace {
// Per thread, so that the engine's worker threads never show in a test's count.
thread_local uint64_t tAllocations = 0;
}  // namespace

namespace testing_support {
bool AllocationsCounted() { return true; }
uint64_t ThreadAllocations() { return tAllocations; }
}  // namespace testing_support

void* operator new(std::size_t n) {
    ++tAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif
