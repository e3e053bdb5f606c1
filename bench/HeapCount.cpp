// Heap accounting for the benchmarks: every operator new of the program goes through these.
#include "HeapCount.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// atomic, as the reader allocates on threads of its own too
std::atomic<std::size_t> g_live{0};  // bytes allocated now
std::atomic<std::size_t> g_peak{0};  // highest g_live since the last ResetHeapPeak

constexpr std::size_t kHeader = alignof(std::max_align_t);  // keeps the block's alignment

void* Allocate(std::size_t n) {
    void* p = std::malloc(n + kHeader);
    if (p == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    const std::size_t live = g_live.fetch_add(n, std::memory_order_relaxed) + n;
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    while (live > peak && !g_peak.compare_exchange_weak(peak, live, std::memory_order_relaxed)) {
    }
    return static_cast<char*>(p) + kHeader;
}

void Release(void* q) noexcept {
    if (q == nullptr) return;
    void* p = static_cast<char*>(q) - kHeader;
    g_live.fetch_sub(*static_cast<std::size_t*>(p), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

namespace bench {

std::size_t HeapLive() { return g_live.load(); }
std::size_t HeapPeak() { return g_peak.load(); }
void ResetHeapPeak() { g_peak.store(g_live.load()); }

}  // namespace bench

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
