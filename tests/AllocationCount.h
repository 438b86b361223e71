#pragma once
// Heap allocations counted by a replaced global operator new (AllocationCount.cpp), linked into
// the test binary and the benchmarks. Address-sanitised builds keep the sanitiser's own
// operator new, so there is no count there and the tests that need one skip.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace testing_support {

bool AllocationsCounted();
// Made on the calling thread (a test's own count: the engine's worker threads never show).
uint64_t ThreadAllocations();
// Made on every thread.
uint64_t AllAllocations();
// When set, called with the size of every allocation (the benchmarks' stack printer).
extern std::atomic<void (*)(std::size_t)> gAllocationHook;

}  // namespace testing_support
