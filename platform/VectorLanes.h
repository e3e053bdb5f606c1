// The one switch for vector instructions: VELKA_SSE2 where the compiler offers SSE2 (MSVC never
// says so) and the generic paths are not asked for, with the header of its intrinsics. Every
// vector path has a plain C++ form beside it, which the others take.
#pragma once

#if defined(__SSE2__) && !defined(VELKA_GENERIC_PATHS)
#define VELKA_SSE2 1
#include <emmintrin.h>
#endif
