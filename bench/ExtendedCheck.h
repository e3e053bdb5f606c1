// The operations of MyFunc::SoftExtended side by side with the x87 hardware (long double and
// MyFunc's long double forms), on operands given by their bits: what extended_compare and
// extended_fuzz compare. x86-64 with GCC or Clang only.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "util/Extended.h"
#include "util/MyFunc.h"

#if !defined(VELKA_X87_LONG_DOUBLE) || !defined(__x86_64__)
#error "the comparison with the x87 hardware needs long double to be the x87 type (x86-64, GCC or Clang)"
#endif

namespace extcheck {

using MyFunc::SoftExtended;

struct Raw80 {
    std::uint16_t signExp = 0;
    std::uint64_t mant = 0;
};

inline long double ToLd(Raw80 r) { return MyFunc::LongDoubleFromBits(r.signExp, r.mant); }
inline Raw80 RawOf(long double v) {
    const auto image = std::bit_cast<MyFunc::LongDoubleImage>(v);
    return {image.signExp, image.mant};
}
inline SoftExtended ToSoft(Raw80 r) { return SoftExtended::FromBits(r.signExp, r.mant); }
inline Raw80 RawOf(SoftExtended v) { return {v.SignExp(), v.Mant()}; }

// The operands of one check: two values, and a word for an integer, a double or an exponent.
struct Input {
    Raw80 a, b;
    std::uint64_t bits = 0;
};

// What an operation gave, as two words: a value's significand and sign-exponent, an integer, a
// double's bits, or the six comparisons as bits.
struct Result {
    std::uint64_t w0 = 0, w1 = 0;
    bool operator==(const Result&) const = default;
};

inline Result Of(Raw80 r) { return {r.mant, r.signExp}; }
inline Result Of(long double v) { return Of(RawOf(v)); }
inline Result Of(SoftExtended v) { return Of(RawOf(v)); }

inline double DoubleOf(std::uint64_t bits) { return std::bit_cast<double>(bits); }
inline std::uint64_t BitsOf(double d) { return std::bit_cast<std::uint64_t>(d); }

// The x87 conversions to integers, truncating whatever the control word says (fisttp): out of
// range or NaN they store the integer indefinite, the least integer.
inline std::int32_t HardToInt32(long double x) {
    std::int32_t r;
    asm("fisttpl %0" : "=m"(r) : "t"(x) : "st");
    return r;
}
inline std::int64_t HardToInt64(long double x) {
    std::int64_t r;
    asm("fisttpll %0" : "=m"(r) : "t"(x) : "st");
    return r;
}

template <class T>
Result Comparisons(T a, T b) {
    return {static_cast<std::uint64_t>((a == b) | (a != b) << 1 | (a < b) << 2 | (a <= b) << 3 | (a > b) << 4 |
                                       (a >= b) << 5),
            0};
}

template <class T>
Result FrexpOf(T a) {
    int e = 0;
    const T f = MyFunc::Frexp(a, e);
    Result r = Of(f);
    r.w1 |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(e)) << 16;
    return r;
}

struct Op {
    const char* name;
    Result (*soft)(const Input&);
    Result (*hard)(const Input&);
    bool (*applies)(const Input&);  // null: every input
};

// The encodings x87 arithmetic makes: the integer bit set exactly where the exponent is not 0.
// MyFunc::Frexp(long double) is the C library's, which reads the others as numbers where x87
// rejects them, as SoftExtended does.
inline bool MadeByArithmetic(const Input& in) {
    return ((in.a.signExp & 0x7FFF) != 0) == ((in.a.mant >> 63) != 0);
}

inline bool InUint64Range(const Input& in) {
    const long double x = ToLd(in.a);
    return x > -1.0L && x < 0x1p64L;
}

// Every operation compared, in the order extended_compare runs them.
inline std::vector<Op> Operations() {
    using MyFunc::Abs;
    using MyFunc::Atan2;
    using MyFunc::Ldexp;
    using MyFunc::Sqrt;
    using MyFunc::Trunc;
    return {
        {"+", [](const Input& i) { return Of(ToSoft(i.a) + ToSoft(i.b)); },
         [](const Input& i) { return Of(ToLd(i.a) + ToLd(i.b)); }, nullptr},
        {"-", [](const Input& i) { return Of(ToSoft(i.a) - ToSoft(i.b)); },
         [](const Input& i) { return Of(ToLd(i.a) - ToLd(i.b)); }, nullptr},
        {"*", [](const Input& i) { return Of(ToSoft(i.a) * ToSoft(i.b)); },
         [](const Input& i) { return Of(ToLd(i.a) * ToLd(i.b)); }, nullptr},
        {"/", [](const Input& i) { return Of(ToSoft(i.a) / ToSoft(i.b)); },
         [](const Input& i) { return Of(ToLd(i.a) / ToLd(i.b)); }, nullptr},
        {"== != < <= > >=", [](const Input& i) { return Comparisons(ToSoft(i.a), ToSoft(i.b)); },
         [](const Input& i) { return Comparisons(ToLd(i.a), ToLd(i.b)); }, nullptr},
        {"unary -", [](const Input& i) { return Of(-ToSoft(i.a)); }, [](const Input& i) { return Of(-ToLd(i.a)); },
         nullptr},
        {"Abs", [](const Input& i) { return Of(Abs(ToSoft(i.a))); }, [](const Input& i) { return Of(Abs(ToLd(i.a))); },
         nullptr},
        {"Sqrt", [](const Input& i) { return Of(Sqrt(ToSoft(i.a))); },
         [](const Input& i) { return Of(Sqrt(ToLd(i.a))); }, nullptr},
        {"Trunc", [](const Input& i) { return Of(Trunc(ToSoft(i.a))); },
         [](const Input& i) { return Of(Trunc(ToLd(i.a))); }, nullptr},
        {"Ldexp", [](const Input& i) { return Of(Ldexp(ToSoft(i.a), static_cast<int>(i.bits))); },
         [](const Input& i) { return Of(Ldexp(ToLd(i.a), static_cast<int>(i.bits))); }, nullptr},
        {"Frexp", [](const Input& i) { return FrexpOf(ToSoft(i.a)); }, [](const Input& i) { return FrexpOf(ToLd(i.a)); },
         MadeByArithmetic},
        {"to double", [](const Input& i) { return Result{BitsOf(static_cast<double>(ToSoft(i.a))), 0}; },
         [](const Input& i) { return Result{BitsOf(static_cast<double>(ToLd(i.a))), 0}; }, nullptr},
        {"to int", [](const Input& i) { return Result{static_cast<std::uint32_t>(static_cast<int>(ToSoft(i.a))), 0}; },
         [](const Input& i) { return Result{static_cast<std::uint32_t>(HardToInt32(ToLd(i.a))), 0}; }, nullptr},
        {"to int64",
         [](const Input& i) { return Result{static_cast<std::uint64_t>(static_cast<std::int64_t>(ToSoft(i.a))), 0}; },
         [](const Input& i) { return Result{static_cast<std::uint64_t>(HardToInt64(ToLd(i.a))), 0}; }, nullptr},
        {"to uint64", [](const Input& i) { return Result{static_cast<std::uint64_t>(ToSoft(i.a)), 0}; },
         [](const Input& i) { return Result{static_cast<std::uint64_t>(ToLd(i.a)), 0}; }, InUint64Range},
        {"from double", [](const Input& i) { return Of(SoftExtended(DoubleOf(i.bits))); },
         [](const Input& i) { return Of(static_cast<long double>(DoubleOf(i.bits))); }, nullptr},
        {"from int", [](const Input& i) { return Of(SoftExtended(static_cast<int>(i.bits))); },
         [](const Input& i) { return Of(static_cast<long double>(static_cast<int>(i.bits))); }, nullptr},
        {"from int64", [](const Input& i) { return Of(SoftExtended(static_cast<std::int64_t>(i.bits))); },
         [](const Input& i) { return Of(static_cast<long double>(static_cast<std::int64_t>(i.bits))); }, nullptr},
        {"from uint64", [](const Input& i) { return Of(SoftExtended(i.bits)); },
         [](const Input& i) { return Of(static_cast<long double>(i.bits)); }, nullptr},
        {"SinL", [](const Input& i) { return Of(MyFunc::SinL(ToSoft(i.a))); },
         [](const Input& i) { return Of(MyFunc::SinL(ToLd(i.a))); }, nullptr},
        {"CosL", [](const Input& i) { return Of(MyFunc::CosL(ToSoft(i.a))); },
         [](const Input& i) { return Of(MyFunc::CosL(ToLd(i.a))); }, nullptr},
        {"Atan2", [](const Input& i) { return Of(Atan2(ToSoft(i.a), ToSoft(i.b))); },
         [](const Input& i) { return Of(Atan2(ToLd(i.a), ToLd(i.b))); }, nullptr},
    };
}

}  // namespace extcheck
