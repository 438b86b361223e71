#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "AllocCounter.h"

namespace bench {
std::atomic<uint64_t> gAllocations{0};
std::atomic<bool> gTrace{false};
__attribute__((noinline)) void TracedAllocation(std::size_t n) { asm volatile("" : : "r"(n) : "memory"); }
}

void* operator new(std::size_t n) {
    bench::gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (bench::gTrace.load(std::memory_order_relaxed)) bench::TracedAllocation(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
