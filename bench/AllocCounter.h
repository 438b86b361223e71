#pragma once
// Counts heap allocations in the benchmark binary (global operator new is replaced in bench_main.cpp).
#include <atomic>
#include <cstdint>

namespace bench {
extern std::atomic<uint64_t> gAllocations;
inline uint64_t Allocations() { return gAllocations.load(std::memory_order_relaxed); }
}  // namespace bench
