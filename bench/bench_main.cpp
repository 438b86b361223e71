#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "AllocCounter.h"

namespace bench {
std::atomic<uint64_t> gAllocations{0};
std::atomic<bool> gTrace{false};
std::atomic<bool> gStacks{false};
__attribute__((noinline)) void TracedAllocation(std::size_t n) {
    asm volatile("" : : "r"(n) : "memory");
    if (!gStacks.load(std::memory_order_relaxed)) return;
    // Raw frames (module+offset): tools/bench/alloc_stacks.py resolves and groups them. Neither
    // backtrace nor the fd writer calls operator new, so this does not count itself.
    void* frames[40];
    const int n2 = backtrace(frames, 40);
    static const char kHead[] = "-- allocation\n";
    if (write(2, kHead, sizeof kHead - 1) < 0) return;
    backtrace_symbols_fd(frames + 1, n2 - 1, 2);
}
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
