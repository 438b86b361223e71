#pragma once
// Counts heap allocations in the benchmark binary (global operator new is replaced in bench_main.cpp).
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace bench {
extern std::atomic<uint64_t> gAllocations;
// Set around a few steady-state frames when KICLASH_BENCH_TRACE is in the environment, so a
// debugger can break on the allocations of those frames alone (break on bench::TracedAllocation).
extern std::atomic<bool> gTrace;
// With KICLASH_BENCH_STACKS in the environment, every allocation of the timed battle frames
// prints its call stack to stderr (see tools/bench/alloc_stacks.py).
extern std::atomic<bool> gStacks;
void TracedAllocation(std::size_t n);
inline uint64_t Allocations() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace bench
