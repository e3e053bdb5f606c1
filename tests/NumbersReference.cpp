// The reference conversions: the shortest digits of std::to_chars where they are the fifteen-digit
// rounding, std::to_chars at fifteen digits with exact ties found by integer arithmetic elsewhere;
// a 19-digit integer and one extended operation for reading, the exact reading for the rest.
#include "tests/NumbersReference.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "util/MyFunc.h"
#include "util/NumbersDetail.h"
#include "util/WideInt.h"

namespace testing_support::Reference {
namespace {

using MyFunc::Extended;
namespace detail = MyFunc::detail;
namespace wide = MyFunc::wide;

using detail::kMaxExactPow10;
using detail::kPow10Ext;
using detail::kPow10;

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The common short number: at most 19 digits, at most one full stop among them, nothing else.
// Its digits make one integer exactly, so the one extended operation rounds the very value the
// general path rounds, and gives the same double. False for anything else.
bool ReadShortDecimal(const char16_t* p, const char16_t* end, double& r) {
    if (end - p > 20) return false;
    std::uint64_t mant = 0;
    int digits = 0;
    int fraction = -1;  // digits after the full stop; -1 before it
    for (; p < end; ++p) {
        const unsigned d = static_cast<unsigned>(*p) - u'0';
        if (d <= 9) {
            mant = mant * 10 + d;  // wraps only past 19 digits, which are refused below
            ++digits;
            if (fraction >= 0) ++fraction;
        } else if (*p == u'.' && fraction < 0) {
            fraction = 0;
        } else {
            return false;
        }
    }
    if (digits == 0 || digits > 19) return false;
    const Extended m = Extended(mant);
    r = mant == 0 ? 0.0 : static_cast<double>(fraction > 0 ? m / kPow10Ext[static_cast<std::size_t>(fraction)] : m);
    return true;
}

struct Digits {
    char d[24];    // significant digits, no trailing zeros
    int count = 0;
    int exp10 = 0;  // the value is d[0].d[1]... times 10^exp10
};

// Splits the output of to_chars in scientific format ("1.25e-07", "3e+00").
void ParseScientific(const char* p, const char* end, Digits& out) {
    out.count = 0;
    while (p < end && *p != 'e') {
        if (*p != '.' && out.count < static_cast<int>(sizeof out.d)) out.d[out.count++] = *p;
        ++p;
    }
    while (out.count > 1 && out.d[out.count - 1] == '0') --out.count;
    int e = 0;
    bool negative = false;
    if (p < end) ++p;  // 'e'
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    for (; p < end; ++p) e = e * 10 + (*p - '0');
    out.exp10 = negative ? -e : e;
}

// a = m 2^q with m odd; a is finite and positive.
void OddMantissa(double a, std::uint64_t& m, int& q) {
    int ex = 0;
    const double f = std::frexp(a, &ex);
    m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    q = ex - 53;
    while ((m & 1) == 0) {
        m >>= 1;
        ++q;
    }
}

// True when a's exact decimal expansion has 16 significant digits, the last a 5: rounding to
// 15 digits is then a tie, which goes away from zero.
bool IsTieAt15Digits(double a) {
    std::uint64_t m = 0;
    int q = 0;
    OddMantissa(a, m, q);
    constexpr std::uint64_t kTen16 = 10000000000000000ull;
    if (q >= 0) {
        if (q >= 64 || m > (std::numeric_limits<std::uint64_t>::max() >> q)) return false;
        std::uint64_t n = m << q;
        while (n % 10 == 0) n /= 10;
        return n % 10 == 5 && n >= kTen16 / 10 && n < kTen16;
    }
    const int k = -q;
    if (k > 23) return false;  // 5^k alone has more than 16 digits
    std::uint64_t pow5 = 1;
    for (int i = 0; i < k; ++i) pow5 *= 5;
    if (m > (kTen16 - 1) / pow5) return false;
    return m * pow5 >= kTen16 / 10;  // m 5^k ends in 5 and carries the digits of a
}

// a rounded to 15 significant digits, ties away from zero, for 1e-4 <= a < 1e15, in integer
// arithmetic: a = m 2^e exactly, so m 10^p 2^e rounded is the 15-digit integer N with
// a ~ N 10^-p. Those are nearly all drawing values, and no library conversion is needed.
bool FifteenDigitsInRange(double a, Digits& out) {
    if (!(a >= 1e-4 && a < 1e15)) return false;
    int ex = 0;
    const double f = std::frexp(a, &ex);
    const auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    const int shift = 53 - ex;  // a = m / 2^shift, and shift > 0 in this range
    // a 10^p rounded to a whole number, halves up
    auto scaled = [&](int p, std::uint64_t& n) {
        if (p < 0 || p > 19) return false;
        // (v + 2^(shift - 1)) >> shift, 3 <= shift <= 66
        wide::U128 v = wide::Mul64(m, kPow10[p]);
        const std::uint64_t half = shift - 1 >= 64 ? 0 : std::uint64_t{1} << (shift - 1);
        v.hi += shift - 1 >= 64 ? std::uint64_t{1} << (shift - 65) : 0;
        v.lo += half;
        v.hi += v.lo < half ? 1 : 0;
        n = wide::ShiftRight128(v, shift);
        return true;
    };
    // a first guess of the decimal exponent, mended while a lies next to a power of ten
    int exp10 = static_cast<int>(std::floor(std::log10(a)));
    std::uint64_t n = 0;
    for (int attempt = 0;; ++attempt) {
        if (attempt == 4 || !scaled(14 - exp10, n)) return false;
        if (n >= kPow10[15]) {
            ++exp10;
        } else if (n < kPow10[14]) {
            --exp10;
        } else {
            break;
        }
    }
    // 10^14 may also be a just below a power of ten, rounded up: the finer scale decides
    std::uint64_t finer = 0;
    if (n == kPow10[14] && scaled(15 - exp10, finer) && finer < kPow10[15]) {
        n = finer;
        --exp10;
    }
    char digits[15];
    for (int i = 14; i >= 0; --i, n /= 10) digits[i] = static_cast<char>('0' + n % 10);
    int count = 15;
    while (count > 1 && digits[count - 1] == '0') --count;
    for (int i = 0; i < count; ++i) out.d[i] = digits[i];
    out.count = count;
    out.exp10 = exp10;
    return true;
}

void AppendInfOrNan(double x, std::u16string& out) {
    if (std::isnan(x)) out = u"NAN";
    else out = x < 0 ? u"-INF" : u"INF";
}

}  // namespace

double StrToD(std::u16string_view s) {
    const char16_t* p = s.data();
    const char16_t* const end = p + s.size();
    while (p < end && *p == u' ') ++p;
    bool negative = false;
    if (p < end && (*p == u'+' || *p == u'-')) negative = *p++ == u'-';
    double shortValue = 0.0;
    if (ReadShortDecimal(p, end, shortValue)) return negative ? -shortValue : shortValue;

    // digits go into a 19-digit integer while they fit; trailing zeros wait in a count
    std::uint64_t mant = 0;
    int used = 0;
    std::int64_t zeros = 0;
    std::int64_t exp10 = 0;
    bool fits = true;
    const char16_t* const intBegin = p;
    for (; p < end && IsDigit(*p); ++p) {
        const unsigned d = static_cast<unsigned>(*p - u'0');
        if (d == 0) {
            if (used > 0) ++zeros;
        } else if (fits && used + zeros < 19) {
            mant = mant * kPow10[zeros + 1] + d;
            used += static_cast<int>(zeros) + 1;
            zeros = 0;
        } else {
            fits = false;
        }
    }
    const char16_t* const intEnd = p;
    const char16_t* fracBegin = p;
    if (p < end && *p == u'.') {
        fracBegin = ++p;
        for (; p < end && IsDigit(*p); ++p) {
            const unsigned d = static_cast<unsigned>(*p - u'0');
            --exp10;
            if (d == 0) {
                if (used > 0) ++zeros;
            } else if (fits && used + zeros < 19) {
                mant = mant * kPow10[zeros + 1] + d;
                used += static_cast<int>(zeros) + 1;
                zeros = 0;
            } else {
                fits = false;
            }
        }
    }
    const char16_t* const fracEnd = p;
    if (intBegin == intEnd && fracBegin == fracEnd) return 0.0;  // no digit at all

    std::int64_t given = 0;
    if (p < end && (*p == u'E' || *p == u'e')) {
        ++p;
        bool negativeExp = false;
        if (p < end && (*p == u'+' || *p == u'-')) negativeExp = *p++ == u'-';
        if (p == end || !IsDigit(*p)) return 0.0;  // an exponent needs digits
        constexpr std::int64_t kExpLimit = 100000;  // far beyond every double, and no overflow
        for (; p < end && IsDigit(*p); ++p) {
            if (given < kExpLimit) given = given * 10 + (*p - u'0');
        }
        if (negativeExp) given = -given;
    }
    if (p != end) return 0.0;  // anything after the number

    double r = 0.0;
    if (fits) {
        std::int64_t e = exp10 + zeros + given;
        while (e > kMaxExactPow10 && mant != 0 && mant < kPow10[18]) {
            mant *= 10;
            --e;
        }
        if (mant == 0) {
            r = 0.0;
        } else if (e >= -kMaxExactPow10 && e <= kMaxExactPow10) {
            // both operands exact: one correctly rounded extended operation
            const auto m = Extended(mant);
            r = static_cast<double>(e >= 0 ? m * kPow10Ext[static_cast<std::size_t>(e)]
                                           : m / kPow10Ext[static_cast<std::size_t>(-e)]);
        } else {
            fits = false;
        }
    }
    if (!fits) {
        const auto fracDigits = static_cast<std::size_t>(fracEnd - fracBegin);
        r = detail::ReadDigitsExact(std::u16string_view(intBegin, static_cast<std::size_t>(intEnd - intBegin)),
                           std::u16string_view(fracBegin, fracDigits), given);
    }
    if (std::isinf(r)) return 0.0;  // beyond the double range: not a number the model can hold
    return negative ? -r : r;
}

std::u16string DToStr(double x) {
    std::u16string out;
    if (!std::isfinite(x)) {
        std::u16string special;
        AppendInfOrNan(x, special);
        out += special;
        return out;
    }
    if (x == 0) {  // a negative zero too: it is not a negative value
        out += u'0';
        return out;
    }
    const double a = std::fabs(x);

    // The shortest digits that read back as a: for a normal double, with at most 15 of them
    // they are also a rounded to 15 digits, since doubles lie closer than 15-digit decimals.
    char buf[40];
    Digits dg;
    if (FifteenDigitsInRange(a, dg)) {
        // nearly every drawing value: the digits are known
    } else if (a >= std::numeric_limits<double>::min()) {
        const auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
        ParseScientific(buf, res.ptr, dg);
    }
    if (dg.count == 0 || dg.count > 15) {
        const double b = IsTieAt15Digits(a) ? std::nextafter(a, std::numeric_limits<double>::infinity()) : a;
        const auto res = std::to_chars(buf, buf + sizeof buf, b, std::chars_format::scientific, 14);
        ParseScientific(buf, res.ptr, dg);
    }

    char16_t text[40];
    int n = 0;
    const char16_t sep = MyFunc::DecimalSeparator();
    if (x < 0) text[n++] = u'-';
    const int e = dg.exp10;
    if (e >= -4 && e <= 14) {
        if (e >= 0) {
            for (int i = 0; i <= e; ++i) text[n++] = i < dg.count ? char16_t(dg.d[i]) : u'0';
            if (dg.count > e + 1) {
                text[n++] = sep;
                for (int i = e + 1; i < dg.count; ++i) text[n++] = char16_t(dg.d[i]);
            }
        } else {
            text[n++] = u'0';
            text[n++] = sep;
            for (int i = 0; i < -e - 1; ++i) text[n++] = u'0';
            for (int i = 0; i < dg.count; ++i) text[n++] = char16_t(dg.d[i]);
        }
    } else {
        text[n++] = char16_t(dg.d[0]);
        if (dg.count > 1) {
            text[n++] = sep;
            for (int i = 1; i < dg.count; ++i) text[n++] = char16_t(dg.d[i]);
        }
        text[n++] = u'E';
        if (e < 0) text[n++] = u'-';
        char ebuf[8];
        const auto er = std::to_chars(ebuf, ebuf + sizeof ebuf, e < 0 ? -e : e);
        for (const char* c = ebuf; c < er.ptr; ++c) text[n++] = char16_t(*c);
    }
    out.append(text, static_cast<std::size_t>(n));
    return out;
}


}  // namespace testing_support::Reference
