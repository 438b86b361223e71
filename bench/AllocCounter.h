#pragma once
// Heap allocations in the benchmark binary: the counting operator new of the tests
// (tests/AllocationCount.cpp) is linked in, counting every thread.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "../tests/AllocationCount.h"

namespace bench {
// Set around a few steady-state frames when KICLASH_BENCH_TRACE is in the environment, so a
// debugger can break on the allocations of those frames alone (break on bench::TracedAllocation).
extern std::atomic<bool> gTrace;
// With KICLASH_BENCH_STACKS in the environment, every allocation of the timed battle frames
// prints its call stack to stderr (see tools/bench/alloc_stacks.py).
extern std::atomic<bool> gStacks;
void TracedAllocation(std::size_t n);
inline uint64_t Allocations() { return testing_support::AllAllocations(); }
}  // namespace bench
