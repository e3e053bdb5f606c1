// Exact arithmetic on big integers: the number conversions' slow paths, for the few values the
// fast ones cannot round with certainty. Reading takes the decimal digits to the correctly rounded
// extended value; writing finds the fifteen correctly rounded digits of any double.
#include <cmath>
#include <cstdint>
#include <limits>

#include "util/NumbersDetail.h"
#include "util/WideInt.h"

namespace MyFunc {
namespace {

using detail::kPow10;
using detail::kPow10Ext;
using wide::U128;

// A nonnegative integer of fixed capacity, 32-bit limbs, least significant first. The largest
// value StrToD builds has about 3400 bits (1000 digits over 5^1326, scaled by 2^64), the largest
// DToStr builds about 900 (a subnormal's significand times 5^339).
class BigNum {
public:
    static constexpr int kLimbs = 160;

    void Set(std::uint64_t v) {
        size_ = 0;
        for (; v != 0; v >>= 32) limb_[size_++] = static_cast<std::uint32_t>(v);
    }

    void MulAdd(std::uint32_t mul, std::uint32_t add) {
        std::uint64_t carry = add;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t cur = std::uint64_t{limb_[i]} * mul + carry;
            limb_[i] = static_cast<std::uint32_t>(cur);
            carry = cur >> 32;
        }
        if (carry != 0 && size_ < kLimbs) limb_[size_++] = static_cast<std::uint32_t>(carry);
    }

    void MulU64(std::uint64_t mul) {
        std::uint64_t carry = 0;  // below 2^64: limb * mul + carry < 2^96
        for (int i = 0; i < size_; ++i) {
            U128 cur = wide::Mul64(limb_[i], mul);
            cur.lo += carry;
            cur.hi += cur.lo < carry ? 1 : 0;
            limb_[i] = static_cast<std::uint32_t>(cur.lo);
            carry = cur.hi << 32 | cur.lo >> 32;
        }
        for (; carry != 0 && size_ < kLimbs; carry >>= 32) limb_[size_++] = static_cast<std::uint32_t>(carry);
    }

    void MulPow5(std::int64_t k) {
        constexpr std::uint32_t kPow5To13 = 1220703125u;
        for (; k >= 13; k -= 13) MulAdd(kPow5To13, 0);
        std::uint32_t rest = 1;
        for (; k > 0; --k) rest *= 5;
        if (rest != 1) MulAdd(rest, 0);
    }

    void ShiftLeft(std::int64_t bits) {
        if (size_ == 0 || bits <= 0) return;
        const int words = static_cast<int>(bits / 32);
        const int shift = static_cast<int>(bits % 32);
        int newSize = size_ + words + 1;
        if (newSize > kLimbs) newSize = kLimbs;  // never reached within StrToD's bounds
        for (int i = newSize - 1; i >= 0; --i) {
            const int src = i - words;
            std::uint32_t v = 0;
            if (src >= 0 && src < size_) v = limb_[src] << shift;
            if (shift != 0 && src - 1 >= 0 && src - 1 < size_) v |= limb_[src - 1] >> (32 - shift);
            limb_[i] = v;
        }
        size_ = newSize;
        Trim();
    }

    void ShiftRight1() {
        for (int i = 0; i < size_; ++i) {
            std::uint32_t v = limb_[i] >> 1;
            if (i + 1 < size_) v |= limb_[i + 1] << 31;
            limb_[i] = v;
        }
        Trim();
    }

    void Sub(const BigNum& b) {  // *this >= b
        std::uint64_t borrow = 0;
        for (int i = 0; i < size_; ++i) {
            const std::uint64_t d = std::uint64_t{limb_[i]} - (i < b.size_ ? b.limb_[i] : 0u) - borrow;
            limb_[i] = static_cast<std::uint32_t>(d);
            borrow = (d >> 32) & 1;
        }
        Trim();
    }

    int Compare(const BigNum& b) const {
        if (size_ != b.size_) return size_ < b.size_ ? -1 : 1;
        for (int i = size_ - 1; i >= 0; --i) {
            if (limb_[i] != b.limb_[i]) return limb_[i] < b.limb_[i] ? -1 : 1;
        }
        return 0;
    }

    std::int64_t BitLength() const {
        if (size_ == 0) return 0;
        std::uint32_t top = limb_[size_ - 1];
        int bits = 0;
        while (top != 0) {
            ++bits;
            top >>= 1;
        }
        return std::int64_t{size_ - 1} * 32 + bits;
    }

    bool IsZero() const { return size_ == 0; }

private:
    void Trim() {
        while (size_ > 0 && limb_[size_ - 1] == 0) --size_;
    }

    std::uint32_t limb_[kLimbs] = {};
    int size_ = 0;
};

constexpr int kMaxSlowDigits = 1000;  // a midpoint of two extended values in range has at most 820

// Correctly rounded extended value of D 10^e10, D the significant digits, then a double.
// sticky: nonzero digits were dropped after the first kMaxSlowDigits.
double ReadSlow(const std::uint8_t* digits, int count, std::int64_t e10, bool sticky) {
    while (count > 1 && digits[count - 1] == 0) {
        --count;
        ++e10;
    }
    const std::int64_t lead = e10 + count - 1;  // the value lies in [10^lead, 10^(lead + 1))
    if (lead > 308) return std::numeric_limits<double>::infinity();
    if (lead < -325) return 0.0;  // below half the smallest subnormal

    // value = num / den * 2^e10 with num = D 5^e10 or den = 5^-e10
    BigNum num;
    BigNum den;
    for (int i = 0; i < count;) {
        std::uint32_t chunk = 0;
        std::uint32_t scale = 1;
        for (int j = 0; j < 9 && i < count; ++j, ++i) {
            chunk = chunk * 10 + digits[i];
            scale *= 10;
        }
        num.MulAdd(scale, chunk);
    }
    den.MulAdd(1, 1);
    if (e10 > 0) num.MulPow5(e10);
    else den.MulPow5(-e10);

    // scale so that the quotient q = num 2^sh / den lies in [2^64, 2^65)
    std::int64_t sh = 64 - (num.BitLength() - den.BitLength());
    if (sh > 0) num.ShiftLeft(sh);
    else den.ShiftLeft(-sh);
    BigNum t = den;
    t.ShiftLeft(64);
    if (num.Compare(t) < 0) {
        num.ShiftLeft(1);
        ++sh;
    }
    // long division, one bit at a time: 65 quotient bits
    std::uint64_t mant = 0;
    bool roundBit = false;
    for (int i = 64; i >= 0; --i) {
        const bool one = num.Compare(t) >= 0;
        if (one) num.Sub(t);
        if (i > 0) mant = (mant << 1) | (one ? 1u : 0u);
        else roundBit = one;
        t.ShiftRight1();
    }
    // mant holds bits 64..1 of q; round half to even on the rest
    sticky = sticky || !num.IsZero();
    std::int64_t e2 = e10 + 1 - sh;
    if (roundBit && (sticky || (mant & 1) != 0)) {
        ++mant;
        if (mant == 0) {
            mant = std::uint64_t{1} << 63;
            ++e2;
        }
    }
    const Extended v = Ldexp(Extended(mant), static_cast<int>(e2));
    return static_cast<double>(v);
}


// 10^p for a first guess, within some units of the last place: products of exact powers.
Extended Pow10(int p) {
    const int n = p < 0 ? -p : p;
    Extended v = kPow10Ext[static_cast<std::size_t>(n % detail::kMaxExactPow10)];
    for (int i = n / detail::kMaxExactPow10; i > 0; --i) v *= kPow10Ext[detail::kMaxExactPow10];
    return p < 0 ? Extended(1) / v : v;
}

// num / den = m 2^q 10^p exactly.
void Scale(std::uint64_t m, int q, int p, BigNum& num, BigNum& den) {
    num.Set(m);
    den.Set(1);
    if (p >= 0) num.MulPow5(p);
    else den.MulPow5(-p);
    if (q + p >= 0) num.ShiftLeft(q + p);
    else den.ShiftLeft(-(q + p));
}


}  // namespace

double detail::ReadDigitsExact(std::u16string_view intPart, std::u16string_view fracPart,
                                std::int64_t exp10) {
    std::uint8_t digits[kMaxSlowDigits];
    int count = 0;
    bool sticky = false;
    std::int64_t index = 0;
    std::int64_t first = -1;
    for (const std::u16string_view part : {intPart, fracPart}) {
        for (const char16_t c : part) {
            const auto d = static_cast<std::uint8_t>(c - u'0');
            if (first < 0 && d != 0) first = index;
            if (first >= 0) {
                if (count < kMaxSlowDigits) digits[count++] = d;
                else if (d != 0) sticky = true;
            }
            ++index;
        }
    }
    if (first < 0) return 0.0;
    const std::int64_t e10 = static_cast<std::int64_t>(intPart.size()) - (first + count) + exp10;
    return ReadSlow(digits, count, e10, sticky);
}

// Any other finite a > 0, subnormals too, in exact big-integer arithmetic; the library's
// logarithm and power only give first guesses, which exact comparisons then mend.
detail::Rounded detail::RoundExact(std::uint64_t bits) {
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t m = biased == 0 ? bits & kFractionBits : (bits & kFractionBits) | kHiddenBit;
    const int q = biased == 0 ? -1074 : biased - 1075;  // a = m 2^q
    const double a = std::bit_cast<double>(bits);
    int k = static_cast<int>(std::floor(std::log10(a)));
    BigNum num, den, bound;
    for (;;) {  // until a 10^(14 - k) lies in [10^14, 10^15): then k = floor(log10 a)
        Scale(m, q, 14 - k, num, den);
        bound = den;
        bound.MulU64(kPow10[15]);
        if (num.Compare(bound) >= 0) {
            ++k;
            continue;
        }
        bound = den;
        bound.MulU64(kPow10[14]);
        if (num.Compare(bound) < 0) {
            --k;
            continue;
        }
        break;
    }
    // n = floor(num / den + 1/2), that is (2n - 1) den <= 2 num < (2n + 1) den
    const Extended guess = Extended(a) * Pow10(14 - k) + Extended(0.5);
    std::uint64_t n = kPow10[15];  // n lies in [10^14, 10^15]
    if (guess < Extended(kPow10[14])) n = kPow10[14];
    else if (guess < Extended(kPow10[15])) n = static_cast<std::uint64_t>(guess);
    BigNum twice = num;
    twice.ShiftLeft(1);
    for (;;) {
        bound = den;
        bound.MulU64(2 * n + 1);
        if (twice.Compare(bound) >= 0) {
            ++n;
            continue;
        }
        bound = den;
        bound.MulU64(2 * n - 1);
        if (twice.Compare(bound) < 0) {
            --n;
            continue;
        }
        break;
    }
    if (n == kPow10[15]) {
        n = kPow10[14];
        ++k;
    }
    return {n, k};
}

}  // namespace MyFunc
