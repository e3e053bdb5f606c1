// Heap accounting for the benchmarks: a program linked with HeapCount.cpp sends every operator
// new and delete through a counter of the bytes it holds.
#pragma once

#include <cstddef>

namespace bench {

std::size_t HeapLive();  // bytes allocated now
std::size_t HeapPeak();  // highest HeapLive since the last ResetHeapPeak
void ResetHeapPeak();

}  // namespace bench
