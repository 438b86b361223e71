#pragma once
// Heap allocations made on the calling thread: the test binary replaces the global operator new
// to count them (AllocationCount.cpp). Address-sanitised builds keep the sanitiser's own
// operator new, so there is no count there and the tests that need one skip.
#include <cstdint>

namespace testing_support {

bool AllocationsCounted();
uint64_t ThreadAllocations();

}  // namespace testing_support
