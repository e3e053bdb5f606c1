// The global operator new, replaced so that tests can refuse large allocations. Every form that
// pairs with the plain delete is replaced, so that each block is freed by the allocator it came from.
#include "AllocationLimit.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace testing_support {

namespace {

std::atomic<std::size_t> limit{0};
std::atomic<std::size_t> refused{0};

void* Allocate(std::size_t size) noexcept {
    const std::size_t cap = limit.load(std::memory_order_relaxed);
    if (cap != 0 && size > cap) {
        refused.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void SetAllocationLimit(std::size_t bytes) {
    refused.store(0);
    limit.store(bytes);
}

std::size_t RefusedAllocations() { return refused.load(); }

}  // namespace testing_support

void* operator new(std::size_t size) {
    if (void* p = testing_support::Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = testing_support::Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return testing_support::Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return testing_support::Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
