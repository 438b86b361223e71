#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include "AllocCounter.h"

namespace bench {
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

namespace {
void OnAllocation(std::size_t n) {
    if (gTrace.load(std::memory_order_relaxed)) TracedAllocation(n);
}
const bool kHooked = (testing_support::gAllocationHook = &OnAllocation, true);
}  // namespace
}  // namespace bench

BENCHMARK_MAIN();
