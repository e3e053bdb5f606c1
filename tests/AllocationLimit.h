// For tests of memory running out: while a limit is set, any allocation through operator new
// larger than the limit throws std::bad_alloc, as under a memory limit. The test executable
// links AllocationLimit.cpp, which replaces the global operator new.
#pragma once

#include <cstddef>

namespace testing_support {

// Sets the limit; 0 lifts it.
void SetAllocationLimit(std::size_t bytes);
// How many allocations were refused since the limit was last set.
std::size_t RefusedAllocations();

// Sets a limit for its lifetime.
class AllocationLimit {
public:
    explicit AllocationLimit(std::size_t bytes) { SetAllocationLimit(bytes); }
    ~AllocationLimit() { SetAllocationLimit(0); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

}  // namespace testing_support
