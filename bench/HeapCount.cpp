// Heap accounting for the benchmarks: every operator new of the program goes through these.
#include "HeapCount.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

std::size_t g_live = 0;  // bytes allocated now
std::size_t g_peak = 0;  // highest g_live since the last ResetHeapPeak

constexpr std::size_t kHeader = alignof(std::max_align_t);  // keeps the block's alignment

void* Allocate(std::size_t n) {
    void* p = std::malloc(n + kHeader);
    if (p == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(p) = n;
    g_live += n;
    g_peak = std::max(g_peak, g_live);
    return static_cast<char*>(p) + kHeader;
}

void Release(void* q) noexcept {
    if (q == nullptr) return;
    void* p = static_cast<char*>(q) - kHeader;
    g_live -= *static_cast<std::size_t*>(p);
    std::free(p);
}

}  // namespace

namespace bench {

std::size_t HeapLive() { return g_live; }
std::size_t HeapPeak() { return g_peak; }
void ResetHeapPeak() { g_peak = g_live; }

}  // namespace bench

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
