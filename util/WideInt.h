// 128-bit products and quotients, and bit counts, on 64-bit halves. Not part of MyFunc's
// interface. The fast forms are taken where the compiler has 128-bit integers; the forms in
// plain 64-bit arithmetic otherwise (MSVC), or everywhere when VELKA_GENERIC_PATHS is defined.
#pragma once

#include <bit>
#include <cstdint>

#if defined(__SIZEOF_INT128__) && !defined(VELKA_GENERIC_PATHS)
#define VELKA_WIDE_INT128 1
#endif

namespace MyFunc::wide {

struct U128 {
    std::uint64_t hi = 0, lo = 0;
    friend bool operator==(U128, U128) = default;
};

// The forms in plain 64-bit arithmetic, in every build, so that tests compare them with the
// fast ones.
namespace generic {

constexpr U128 Mul64(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLo = a & 0xFFFFFFFFu, aHi = a >> 32;
    const std::uint64_t bLo = b & 0xFFFFFFFFu, bHi = b >> 32;
    const std::uint64_t ll = aLo * bLo, lh = aLo * bHi, hl = aHi * bLo, hh = aHi * bHi;
    // the middle column: each term below 2^64, their sum carried into the high half
    const std::uint64_t mid = (ll >> 32) + (lh & 0xFFFFFFFFu) + (hl & 0xFFFFFFFFu);
    return {hh + (lh >> 32) + (hl >> 32) + (mid >> 32), (mid << 32) | (ll & 0xFFFFFFFFu)};
}

constexpr std::uint64_t MulHi64(std::uint64_t a, std::uint64_t b) {
    return Mul64(a, b).hi;
}

// Two digits of base 2^32 at a time, as in long division by hand (Knuth's algorithm D for a
// two-digit divisor): the divisor shifted until its top bit is set, each quotient digit
// estimated from the top digits and corrected at most twice.
constexpr std::uint64_t Div128By64(U128 n, std::uint64_t d, std::uint64_t& rem) {
    constexpr std::uint64_t kBase = 1ull << 32;
    const int s = std::countl_zero(d);
    d <<= s;
    // s == 0 needs no shift, and a shift by 64 would be undefined
    const std::uint64_t top = s == 0 ? n.hi : (n.hi << s) | (n.lo >> (64 - s));
    const std::uint64_t low = n.lo << s;
    const std::uint64_t d1 = d >> 32, d0 = d & 0xFFFFFFFFu;
    const std::uint64_t n1 = low >> 32, n0 = low & 0xFFFFFFFFu;

    std::uint64_t q1 = top / d1, r = top - q1 * d1;
    while (q1 >= kBase || q1 * d0 > ((r << 32) | n1)) {
        --q1;
        r += d1;
        if (r >= kBase) break;
    }
    const std::uint64_t mid = (top << 32) + n1 - q1 * d;  // wraps to the true value, below d

    std::uint64_t q0 = mid / d1;
    r = mid - q0 * d1;
    while (q0 >= kBase || q0 * d0 > ((r << 32) | n0)) {
        --q0;
        r += d1;
        if (r >= kBase) break;
    }
    rem = ((mid << 32) + n0 - q0 * d) >> s;
    return (q1 << 32) | q0;
}

// The low 64 bits of n >> s, 0 <= s < 128.
constexpr std::uint64_t ShiftRight128(U128 n, int s) {
    if (s >= 64) return n.hi >> (s - 64);
    return s == 0 ? n.lo : n.hi << (64 - s) | n.lo >> s;
}

}  // namespace generic

#if defined(VELKA_WIDE_INT128)

constexpr U128 Mul64(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return {static_cast<std::uint64_t>(p >> 64), static_cast<std::uint64_t>(p)};
}

constexpr std::uint64_t MulHi64(std::uint64_t a, std::uint64_t b) {
    return static_cast<std::uint64_t>((static_cast<unsigned __int128>(a) * b) >> 64);
}

// A 128-bit quotient is a call into the compiler's runtime library, which clang-cl does not link
// by itself: there the plain form.
constexpr std::uint64_t Div128By64(U128 n, std::uint64_t d, std::uint64_t& rem) {
#if defined(_MSC_VER)
    return generic::Div128By64(n, d, rem);
#else
    const unsigned __int128 v = (static_cast<unsigned __int128>(n.hi) << 64) | n.lo;
    rem = static_cast<std::uint64_t>(v % d);
    return static_cast<std::uint64_t>(v / d);
#endif
}

constexpr std::uint64_t ShiftRight128(U128 n, int s) {
    return static_cast<std::uint64_t>(((static_cast<unsigned __int128>(n.hi) << 64) | n.lo) >> s);
}

#else

constexpr U128 Mul64(std::uint64_t a, std::uint64_t b) { return generic::Mul64(a, b); }
constexpr std::uint64_t MulHi64(std::uint64_t a, std::uint64_t b) { return generic::MulHi64(a, b); }
constexpr std::uint64_t Div128By64(U128 n, std::uint64_t d, std::uint64_t& rem) {
    return generic::Div128By64(n, d, rem);
}
constexpr std::uint64_t ShiftRight128(U128 n, int s) { return generic::ShiftRight128(n, s); }

#endif

// The standard's bit counts: each compiler makes them its own instruction.
constexpr int Clz64(std::uint64_t x) { return std::countl_zero(x); }
constexpr int Ctz64(std::uint64_t x) { return std::countr_zero(x); }

}  // namespace MyFunc::wide
