// Pairs hi + lo of extended values carrying about 128 bits, and constants from their bits: what
// SinL, CosL and Atan2 compute with, written once over the type (SoftExtended, and long double
// where that is x87) so that both give the same bits. Not part of MyFunc's interface.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "util/Extended.h"

namespace MyFunc::detail {

// A constant from its x87 bits: sign and biased exponent, significand with its integer bit.
template <class T>
constexpr T FromBits(std::uint16_t signExp, std::uint64_t mant) {
#if defined(VELKA_X87_LONG_DOUBLE)
    if constexpr (std::is_same_v<T, long double>) return LongDoubleFromBits(signExp, mant);
    else
#endif
        return T::FromBits(signExp, mant);
}
#if defined(VELKA_X87_LONG_DOUBLE)
static_assert(FromBits<long double>(0x401F, 0x8000000080000000) == 4294967297.0L);
#endif

// An unevaluated sum hi + lo with |lo| at most half an ulp of hi.
template <class T>
struct Dd {
    T hi;
    T lo;
};

template <class T>
Dd<T> Neg(Dd<T> a) {
    return {-a.hi, -a.lo};
}

template <class T>
Dd<T> TwoSum(T a, T b) {
    const T s = a + b;
    const T bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

template <class T>
Dd<T> FastTwoSum(T a, T b) {  // |a| >= |b| or a == 0
    const T s = a + b;
    return {s, b - (s - a)};
}

// The exact product, by Veltkamp's split into halves of 32 bits; |a|, |b| well inside the range.
template <class T>
Dd<T> TwoProd(T a, T b) {
    constexpr T split = FromBits<T>(0x401F, 0x8000000080000000);  // 2^32 + 1
    const T ca = split * a;
    const T ah = ca - (ca - a);
    const T al = a - ah;
    const T cb = split * b;
    const T bh = cb - (cb - b);
    const T bl = b - bh;
    const T p = a * b;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

template <class T>
Dd<T> Add(Dd<T> a, Dd<T> b) {
    Dd<T> s = TwoSum(a.hi, b.hi);
    const Dd<T> t = TwoSum(a.lo, b.lo);
    s.lo = s.lo + t.hi;
    s = FastTwoSum(s.hi, s.lo);
    s.lo = s.lo + t.lo;
    return FastTwoSum(s.hi, s.lo);
}

template <class T>
Dd<T> Mul(Dd<T> a, Dd<T> b) {
    Dd<T> p = TwoProd(a.hi, b.hi);
    p.lo = p.lo + (a.hi * b.lo + a.lo * b.hi);
    return FastTwoSum(p.hi, p.lo);
}

template <class T>
Dd<T> Mul(Dd<T> a, T b) {
    Dd<T> p = TwoProd(a.hi, b);
    p.lo = p.lo + a.lo * b;
    return FastTwoSum(p.hi, p.lo);
}

template <class T>
Dd<T> Div(Dd<T> a, Dd<T> b) {
    const T q1 = a.hi / b.hi;
    const Dd<T> r = Add(a, Neg(Mul(b, q1)));
    const T q2 = r.hi / b.hi;
    return FastTwoSum(q1, q2);
}

// c[0] + z (c[1] + z (... c[N-1])), in single values
template <class T, std::size_t N>
T Horner(const T (&c)[N], T z) {
    T s = c[N - 1];
    for (std::size_t i = N - 1; i-- > 0;) s = c[i] + z * s;
    return s;
}

}  // namespace MyFunc::detail
