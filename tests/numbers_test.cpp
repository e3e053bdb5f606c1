#include "util/MyFunc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "ScopedSeparators.h"
#include "util/NumbersDetail.h"
#include "tests/NumbersReference.h"

using namespace MyFunc;

namespace {

std::string Narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) out.push_back(c < 128 ? static_cast<char>(c) : '?');
    return out;
}

// The reader's forms of StrToD for ASCII bytes, which must agree: the plain one, the one that
// reads eight bytes past the end, here digits that must not count, and that one for four texts at
// once, here the bytes beside two other numbers. Returns the plain one's value, or a NaN where
// they differ.
double ReadAsciiBothWays(std::string_view bytes) {
    const double plain = MyFunc::detail::StrToDAscii(bytes);
    const std::string padded = std::string(bytes) + "79797979";
    const std::string_view past(padded.data(), bytes.size());
    const double one = MyFunc::detail::StrToDAsciiPadded(past);
    const std::string others = "-1.25 79797979 7 79797979";  // padded as the texts must be
    const std::string_view four[4] = {past, std::string_view(others.data(), 5), past, std::string_view(others.data() + 15, 1)};
    double values[4];
    MyFunc::detail::StrToDAsciiPadded(four, 4, values);
    const auto same = [plain](double v) { return std::bit_cast<std::uint64_t>(plain) == std::bit_cast<std::uint64_t>(v); };
    return same(one) && same(values[0]) && same(values[2]) && values[1] == -1.25 && values[3] == 7.0
               ? plain
               : std::numeric_limits<double>::quiet_NaN();
}

std::u16string Widen(std::string_view s) {
    return std::u16string(s.begin(), s.end());
}

std::string Hex(double x) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::hex);
    return std::string(buf, r.ptr);
}

std::uint64_t Bits(double x) {
    return std::bit_cast<std::uint64_t>(x);
}

// The exact decimal rounded to 64 bits, then to a double: the C library's extended reading where
// long double is x87 (the product never calls it); elsewhere the plain first version of StrToD,
// long division and all, which the fast paths share nothing with.
double ExtendedReading(const std::string& text) {
#if defined(VELKA_X87_LONG_DOUBLE)
    const double d = static_cast<double>(std::strtold(text.c_str(), nullptr));
    return std::isinf(d) ? 0.0 : d;
#else
    return testing_support::Reference::StrToD(Widen(text));
#endif
}

// Every test starts from a full stop and a comma and leaves the separators as it found them.
class NumberText : public ::testing::Test {
private:
    testing_support::ScopedSeparators separators_{u'.', u','};
};

// ---- StrToI and IToStr

struct IntCase {
    std::u16string_view text;
    int expected;
};

const IntCase kIntCases[] = {
    {u"", 0},
    {u"12", 12},
    {u"   12", 12},
    {u"12 ", 0},  // trailing blank
    {u"-0012", -12},
    {u"+7", 7},
    {u"0", 0},
    {u"007", 7},
    {u"999999999", 999999999},    // nine digits, the most read without the overflow checks
    {u"1234567890", 1234567890},  // ten
    {u"4294967296", 0},           // ten that would wrap 32 bits
    {u"9/", 0},                   // the units either side of the digits
    {u"1:", 0},
    {u"-0", 0},
    {u"000000000000000000000012", 12},  // leading zeros never overflow
    {u"2147483647", 2147483647},
    {u"2147483648", 0},
    {u"-2147483648", -2147483647 - 1},
    {u"-2147483649", 0},
    {u"99999999999999999999999", 0},
    {u"$1A", 26},
    {u"0x1A", 26},
    {u"0X1a", 26},
    {u"x1A", 26},
    {u"X1A", 26},
    {u"  -$1A", -26},
    {u"+0x10", 16},
    {u"$7FFFFFFF", 2147483647},
    {u"$80000000", -2147483647 - 1},  // all 32 bits, two's complement
    {u"$FFFFFFFF", -1},
    {u"-$FFFFFFFF", 1},
    {u"$0000000000FF", 255},  // leading zeros
    {u"$100000000", 0},       // more than 32 bits
    {u"$", 0},
    {u"0x", 0},
    {u"-", 0},
    {u"+", 0},
    {u" ", 0},
    {u"1.0", 0},
    {u"1e3", 0},
    {u"12a", 0},
    {u"$1G", 0},
    {u"0x-1", 0},
    {u"00x1A", 0},
    {u"$ 1A", 0},
    {u"- 12", 0},
    {u"--1", 0},
    {u"\t12", 0},               // only U+0020 counts as a leading blank
    {u"\u3000" u"12", 0},       // ideographic space
    {u"\uFF11\uFF12", 0},       // full-width digits
    {u"1,000", 0},
};

TEST(NumberRead, StrToITable) {
    for (const IntCase& c : kIntCases) {
        EXPECT_EQ(StrToI(c.text), c.expected) << '"' << Narrow(c.text) << '"';
    }
}

TEST(NumberRead, StrToIStopsAtANulUnit) {
    const char16_t text[] = {u'1', u'2', 0, u'3'};
    EXPECT_EQ(StrToI(std::u16string_view(text, 4)), 0);
    EXPECT_EQ(StrToI(std::u16string_view(text, 2)), 12);
}

TEST(NumberWrite, IToStrTable) {
    EXPECT_EQ(IToStr(0), u"0");
    EXPECT_EQ(IToStr(7), u"7");
    EXPECT_EQ(IToStr(-12), u"-12");
    EXPECT_EQ(IToStr(1000000), u"1000000");  // no grouping
    EXPECT_EQ(IToStr(2147483647), u"2147483647");
    EXPECT_EQ(IToStr(-2147483647 - 1), u"-2147483648");
}

TEST(NumberRead, IToStrReadsBack) {
    std::mt19937 rng(7);
    for (int i = 0; i < 20000; ++i) {
        const auto v = static_cast<int>(rng());
        EXPECT_EQ(StrToI(IToStr(v)), v);
    }
}

// ---- StrToD: the value rounded to extended precision, then to a double

struct DoubleCase {
    std::u16string_view text;
    double expected;  // to the last bit, the sign of a zero included
};

// Expected values: the exact decimal rounded to 64 bits, then to 53, emulated in Python.
const DoubleCase kDoubleCases[] = {
    {u"", 0.0},
    {u"0.5", 0.5},
    {u"  -1.5e3", -1500.0},
    {u"0.1", 0x1.999999999999ap-4},
    {u".5", 0.5},  // either side of the point may be empty
    {u"5.", 5.0},
    {u"+.5e1", 5.0},
    {u"-0", -0.0},
    {u"0e99999999999", 0.0},
    {u"1E15", 1e15},
    {u"1e+05", 1e5},
    {u"1e-0005", 0x1.4f8b588e368f1p-17},
    {u"1e0000000000000000000000005", 1e5},
    {u"0.30000000000000004", 0x1.3333333333334p-2},
    {u"123456789012345678", 0x1.b69b4ba630f35p+56},
    {u"1234567890123456789", 0x1.12210f47de981p+60},    // 19 digits: the fast path
    {u"12345678901234567891", 0x1.56a95319d63e1p+63},   // 20 digits: the exact path
    {u"99999999999999999999", 1e20},
    {u"1e23", 0x1.52d02c7e14af6p+76},
    {u"1e27", 0x1.9d971e4fe8402p+89},
    {u"1e28", 0x1.027e72f1f1281p+93},
    {u"1000000000000000000000000000000", 0x1.93e5939a08ceap+99},
    {u"1e-27", 0x1.3ce9a36f23c10p-90},
    {u"123e-27", 0x1.3088830ccc5b7p-83},
    {u"3e-28", 0x1.7c4b90ebc4813p-92},
    {u"1e-30", 0x1.4484bfeebc2a0p-100},
    {u"0.000000000000000000000000000001", 0x1.4484bfeebc2a0p-100},
    {u"1.5e300", 0x1.1eb2d66005835p+997},
    // two roundings: 2^53 + 1 is exact in extended precision, then a tie goes to even,
    // where the nearest double would be 2^53 + 2
    {u"9007199254740993", 9007199254740992.0},
    {u"9007199254740993.0000000001", 9007199254740992.0},
    {u"9007199254740993.00048828125", 9007199254740992.0},  // an extended tie, to even
    {u"9007199254740993.000488281250001", 9007199254740994.0},
    {u"18446744073709551617", 0x1p64},
    // the ends of the double range
    {u"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
    {u"1.7976931348623158e308", 0x1.fffffffffffffp+1023},
    {u"1.7976931348623159e308", 0.0},  // rounds to infinity: not a number the model can hold
    {u"1e400", 0.0},
    {u"-1e400", 0.0},
    {u"1e99999999999", 0.0},
    {u"2.2250738585072014e-308", 0x1p-1022},
    {u"-2.2250738585072011e-308", -0x0.fffffffffffffp-1022},
    {u"2.5e-310", 0x0.02e055c9a3f6cp-1022},
    {u"4.9406564584124654e-324", 0x0.0000000000001p-1022},
    {u"2.4703282292062328e-324", 0x0.0000000000001p-1022},  // just above half the smallest
    {u"2.4703282292062327e-324", 0.0},                      // just below it
    {u"1e-400", 0.0},
    {u"-1e-400", -0.0},  // an underflow keeps the sign, like "-0"
    {u"1e-99999999999", 0.0},
    // not numbers
    {u"1.5 ", 0.0},
    {u"1,5", 0.0},
    {u"1,000.5", 0.0},
    {u"1e", 0.0},
    {u"1e+", 0.0},
    {u"1E-", 0.0},
    {u"e5", 0.0},
    {u".", 0.0},
    {u"-.", 0.0},
    {u".e1", 0.0},
    {u"-", 0.0},
    {u" ", 0.0},
    {u"abc", 0.0},
    {u"1.5x", 0.0},
    {u"1..5", 0.0},
    {u"1.5.", 0.0},
    {u"1e5.0", 0.0},
    {u"1e 5", 0.0},
    {u"--1", 0.0},
    {u"+-1", 0.0},
    {u"- 1", 0.0},
    {u"\t1", 0.0},
    {u"0x10", 0.0},
    {u"inf", 0.0},
    {u"nan", 0.0},
    {u"\uFF11", 0.0},  // full-width digit
};

TEST(NumberRead, StrToDTable) {
    for (const DoubleCase& c : kDoubleCases) {
        const double got = StrToD(c.text);
        EXPECT_EQ(Bits(got), Bits(c.expected)) << '"' << Narrow(c.text) << "\": " << Hex(got);
        if (std::all_of(c.text.begin(), c.text.end(), [](char16_t u) { return u < 0x80; })) {
            const double ascii = ReadAsciiBothWays(Narrow(c.text));  // the reader's form for bytes
            EXPECT_EQ(Bits(ascii), Bits(c.expected)) << '"' << Narrow(c.text) << "\" as bytes: " << Hex(ascii);
        }
    }
}

TEST(NumberRead, StrToDReadsAFullStopWhateverTheRegion) {
    SetRegionalSeparators(u',', u'.');
    EXPECT_EQ(StrToD(u"1.5"), 1.5);
    EXPECT_EQ(StrToD(u"1,5"), 0.0);
    SetRegionalSeparators(u'.', u',');
}

TEST(NumberRead, StrToDLongTexts) {
    // a far digit decides an extended tie, after more than a thousand digits
    const std::u16string tie = u"9007199254740993.00048828125" + std::u16string(1000, u'0');
    EXPECT_EQ(StrToD(tie), 9007199254740992.0);
    EXPECT_EQ(StrToD(tie + u"1"), 9007199254740994.0);
    // many leading and trailing zeros
    const std::u16string zeros(5000, u'0');
    EXPECT_EQ(StrToD(zeros + u"1.5" + zeros), 1.5);
    EXPECT_EQ(StrToD(std::u16string(u"0.") + zeros + u"15e5001"), 1.5);
    EXPECT_EQ(StrToD(std::u16string(u"15") + zeros + u"e-5001"), 1.5);
    const std::u16string zeros400(400, u'0');
    EXPECT_EQ(StrToD(std::u16string(u"1") + zeros400), 0.0);  // beyond the range
    EXPECT_EQ(StrToD(std::u16string(u"0.") + zeros400 + u"1"), 0.0);
    // the first 1200 digits of pi give the double nearest pi
    std::u16string pi = u"3.";
    const char* digits = "14159265358979323846264338327950288419716939937510582097494459230781640628620899";
    for (int i = 0; i < 15; ++i) pi += Widen(digits);
    EXPECT_EQ(StrToD(pi), 0x1.921fb54442d18p+1);
    EXPECT_EQ(StrToD(pi + u"x"), 0.0);
}

// 17 significant digits name every double; reading them back gives the double itself.
TEST(NumberRead, SeventeenDigitsReadBackExactly) {
    std::mt19937_64 rng(12345);
    for (int i = 0; i < 200000; ++i) {
        const double x = std::bit_cast<double>(rng());
        if (!std::isfinite(x)) continue;
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 16);
        const std::u16string text = Widen(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
        ASSERT_EQ(Bits(StrToD(text)), Bits(x)) << buf;
    }
}

// Random texts against the C library's extended reading (which the product never calls):
// both round the exact decimal to 64 bits, and StrToD then to a double.
TEST(NumberRead, AgreesWithTheExtendedReadingOfTheCLibrary) {
    std::mt19937 rng(99);
    for (int i = 0; i < 100000; ++i) {
        std::string text;
        const int digits = 1 + static_cast<int>(rng() % 40);
        const int point = static_cast<int>(rng() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + rng() % 10);
        }
        text += 'e';
        text += std::to_string(static_cast<int>(rng() % 700) - 350);
        ASSERT_EQ(Bits(StrToD(Widen(text))), Bits(ExtendedReading(text))) << text;
        ASSERT_EQ(Bits(ReadAsciiBothWays(text)), Bits(ExtendedReading(text))) << text;
    }
}

// The short numbers that fill exchange files, up to 19 digits without an exponent (and 20, just past
// what a 64-bit integer takes), read as the extended reading rounds them, and as the same digits do
// with an exponent after them.
TEST(NumberRead, ShortDecimalsAgreeWithTheExtendedReadingOfTheCLibrary) {
    std::mt19937 rng(2024);
    for (int i = 0; i < 200000; ++i) {
        std::string text = rng() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(rng() % 20);
        const int point = static_cast<int>(rng() % (digits + 2));  // digits + 1: no full stop
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + (rng() % 3 == 0 ? 0 : rng() % 10));
        }
        const double expected = ExtendedReading(text);
        ASSERT_EQ(Bits(StrToD(Widen(text))), Bits(expected)) << text;
        ASSERT_EQ(Bits(StrToD(Widen(text + "e0"))), Bits(expected)) << text;
        ASSERT_EQ(Bits(ReadAsciiBothWays(text)), Bits(expected)) << text;
    }
    EXPECT_EQ(Bits(StrToD(u"-0")), Bits(-0.0));
    EXPECT_EQ(Bits(StrToD(u"-0.000")), Bits(-0.0));
    EXPECT_EQ(StrToD(u"5."), 5.0);
    EXPECT_EQ(StrToD(u"-.5"), -0.5);
    EXPECT_EQ(StrToD(u"."), 0.0);
    EXPECT_EQ(StrToD(u"1.2.3"), 0.0);
    EXPECT_EQ(StrToD(u"9999999999999999999"), 9999999999999999999.0);     // 19 digits
    EXPECT_EQ(StrToD(u"99999999999999999999"), 99999999999999999999.0);   // 20: the general path
    EXPECT_EQ(StrToD(u"0.1"), 0x1.999999999999ap-4);
}

// Up to 1200 digits, with exponents that put the value anywhere from below the smallest
// subnormal to beyond the largest double: the exact path at its widest.
TEST(NumberRead, LongTextsAgreeWithTheExtendedReadingOfTheCLibrary) {
    std::mt19937 rng(4242);
    for (int i = 0; i < 3000; ++i) {
        const int digits = 20 + static_cast<int>(rng() % 1180);
        const int nonzero = i % 3 == 0 ? digits / 2 : digits;  // a third end in many zeros
        std::string text = std::to_string(1 + rng() % 9);
        for (int d = 1; d < digits; ++d) text += d < nonzero ? static_cast<char>('0' + rng() % 10) : '0';
        const int lead = static_cast<int>(rng() % 660) - 330;  // the value's first digit at 10^lead
        text += 'e';
        text += std::to_string(lead - (digits - 1));
        ASSERT_EQ(Bits(StrToD(Widen(text))), Bits(ExtendedReading(text))) << text.size() << " digits, lead " << lead;
        ASSERT_EQ(Bits(ReadAsciiBothWays(text)), Bits(ExtendedReading(text))) << text.size() << " digits";
    }
}

// ---- DToStr

struct FormatCase {
    double value;
    std::u16string_view expected;
};

const FormatCase kFormatCases[] = {
    {3.0, u"3"},
    {0.0, u"0"},
    {-0.0, u"0"},  // a negative zero is not a negative value
    {2.5, u"2.5"},
    {-0.25, u"-0.25"},
    {0.1, u"0.1"},  // not a longer expansion of the double
    {0.1 + 0.2, u"0.3"},
    {1.0 / 3, u"0.333333333333333"},
    {2.0 / 3, u"0.666666666666667"},
    {100.0, u"100"},
    {123456.789, u"123456.789"},
    {-1234567.0, u"-1234567"},  // never grouped
    {0.0001, u"0.0001"},
    {0.00012345, u"0.00012345"},
    {0.00005, u"5E-5"},  // below 0.0001: scientific
    {0x1.a36e2eb1c432cp-14, u"0.0001"},  // 9.9999999999999991e-5, rounds up to 0.0001
    {1.5e-7, u"1.5E-7"},
    {-1.5e-7, u"-1.5E-7"},
    {1.23456789012345e-5, u"1.23456789012345E-5"},
    {1e14, u"100000000000000"},
    {123456789012345.0, u"123456789012345"},  // fifteen digits, all of them
    {999999999999999.0, u"999999999999999"},
    {999999999999999.9, u"1E15"},  // the rounded value has sixteen integer digits
    {1e15, u"1E15"},
    {1234567890123456.0, u"1.23456789012346E15"},
    {1e20, u"1E20"},
    {12345678901234567890.0, u"1.23456789012346E19"},
    {1e100, u"1E100"},
    {-2.5e-100, u"-2.5E-100"},
    {0x1.fffffffffffffp+1023, u"1.79769313486232E308"},
    {0x1p-1022, u"2.2250738585072E-308"},
    {0x0.0000000000001p-1022, u"4.94065645841247E-324"},
    {180.00000000000017, u"180"},
    {1.6192308618190374e-15, u"1.61923086181904E-15"},
    // exact ties at the sixteenth digit go away from zero
    {123456789012344.5, u"123456789012345"},
    {-123456789012344.5, u"-123456789012345"},
    {123456789012345.5, u"123456789012346"},
    {123456789012.0625, u"123456789012.063"},
    {1000000000000005.0, u"1.00000000000001E15"},
    {123456789012344.51, u"123456789012345"},  // the double above the tie: plainly upwards
    {123456789012344.49, u"123456789012344"},
};

TEST_F(NumberText, DToStrTable) {
    for (const FormatCase& c : kFormatCases) {
        EXPECT_EQ(DToStr(c.value), c.expected) << Hex(c.value);
    }
}

TEST_F(NumberText, DToStrNonFiniteValues) {
    EXPECT_EQ(DToStr(std::numeric_limits<double>::infinity()), u"INF");
    EXPECT_EQ(DToStr(-std::numeric_limits<double>::infinity()), u"-INF");
    EXPECT_EQ(DToStr(std::numeric_limits<double>::quiet_NaN()), u"NAN");
}

TEST_F(NumberText, DToStrWritesOnlyTheRegionalDecimalSeparator) {
    SetRegionalSeparators(u'?', u'~');
    EXPECT_EQ(DToStr(2.5), u"2?5");
    EXPECT_EQ(DToStr(-0.0001), u"-0?0001");
    EXPECT_EQ(DToStr(1.5e-7), u"1?5E-7");
    EXPECT_EQ(DToStr(1234567.0), u"1234567");
    EXPECT_EQ(DToStr(1e20), u"1E20");
}

// Over random doubles: at most 15 significant digits, within half a unit of the 15th digit
// (plus the reading's own rounding),
// and the text reads back to a double that writes the same text.
TEST_F(NumberText, DToStrRoundTripsAtFifteenDigits) {
    std::mt19937_64 rng(2024);
    for (int i = 0; i < 100000; ++i) {
        const double x = std::bit_cast<double>(rng());
        if (!std::isfinite(x) || x == 0) continue;
        const std::u16string text = DToStr(x);
        int digits = 0;
        bool leading = true;
        for (char16_t c : text) {
            if (c == u'E') break;
            if (c >= u'1' && c <= u'9') leading = false;
            if (c >= u'0' && c <= u'9' && !leading) ++digits;
        }
        ASSERT_LE(digits, 15) << Narrow(text);
        const double back = StrToD(text);
        ASSERT_LE(std::fabs(back - x), std::fabs(x) * 5.2e-15 + 0x1p-1074) << Narrow(text);
        ASSERT_EQ(DToStr(back), text) << Hex(x);
    }
}

// The fifteen-digit text built independently: to_chars rounds to 15 significant digits,
// then trailing zeros go and the notation follows the exponent.
std::u16string ReferenceDToStr(double x) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 14);
    const std::string sci(buf, r.ptr);
    const std::size_t e = sci.find('e');
    std::string digits(1, sci[0]);
    digits.append(sci, 2, e - 2);
    const int exp10 = std::atoi(sci.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out = x < 0 ? "-" : "";
    if (exp10 >= -4 && exp10 <= 14) {
        if (exp10 >= 0) {
            for (int i = 0; i <= exp10; ++i) out += i < int(digits.size()) ? digits[i] : '0';
            if (int(digits.size()) > exp10 + 1) out.append(".").append(digits, exp10 + 1);
        } else {
            out.append("0.").append(std::size_t(-exp10 - 1), '0').append(digits);
        }
    } else {
        out.append(digits, 0, 1);
        if (digits.size() > 1) out.append(".").append(digits, 1);
        out.append("E").append(std::to_string(exp10));
    }
    return Widen(out);
}

// True when x written out in full has exactly 16 significant digits, the last a 5.
bool IsExactTieAt15Digits(double x) {
    char buf[80];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific, 40);
    const std::string sci(buf, r.ptr);
    const std::size_t e = sci.find('e');
    return sci[16] == '5' && sci.find_first_not_of('0', 17) >= e;  // "d." then 15 more digits
}

// Values in the fixed-notation range take a quicker way to their digits; it must give
// the same text as rounding to fifteen digits.
TEST_F(NumberText, DToStrMatchesFifteenDigitRounding) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mantissa(0.0, 1.0);
    for (int i = 0; i < 200000; ++i) {
        const int decimals = static_cast<int>(rng() % 10);
        const double scale = std::pow(10.0, static_cast<int>(rng() % 19) - 4);
        const double p = std::pow(10.0, decimals);
        double x = std::round(mantissa(rng) * scale * p) / p;
        if (rng() % 2) x = -x;
        if (x == 0 || IsExactTieAt15Digits(x)) continue;  // ties are the table's business
        ASSERT_EQ(Narrow(DToStr(x)), Narrow(ReferenceDToStr(x))) << Hex(x);
    }
    std::uniform_real_distribution<double> logScale(-4.5, 15.5);
    for (int i = 0; i < 200000; ++i) {  // every digit of the double matters here
        const double x = std::pow(10.0, logScale(rng)) * (rng() % 2 ? 1 : -1);
        if (IsExactTieAt15Digits(x)) continue;
        ASSERT_EQ(Narrow(DToStr(x)), Narrow(ReferenceDToStr(x))) << Hex(x);
    }
    const double edges[] = {1e-4, 0.00015, std::nextafter(1e-4, 0.0), std::nextafter(1e15, 0.0), 999999999999999.0, 99999999999999.9, 1e15, 0.1 + 0.2,
                            123456789.1234567, 1.0000001, 9.9999999};
    for (double x : edges) EXPECT_EQ(Narrow(DToStr(x)), Narrow(ReferenceDToStr(x))) << Hex(x);
}

// DToStrTo writes DToStr's text and nothing past the room it asks for, whatever the notation:
// the longest texts of each kind, with a separator of the region's own.
TEST_F(NumberText, DToStrToWritesTheTextWithinItsRoom) {
    const double values[] = {-1.23456789012345e-308, -0.000123456789012345, -123456789012345.0,
                             -12345678901234.5, -1.23456789012345e100, -1.5e-5, -0x1p-1074,
                             0.1, 3.0, -std::numeric_limits<double>::infinity(), std::nan("")};
    for (const char16_t sep : {u'.', u','}) {
        SetRegionalSeparators(sep, u' ');
        for (const double x : values) {
            char16_t buffer[kDToStrMaxUnits + 8];
            std::fill(std::begin(buffer), std::end(buffer), u'#');
            const int n = DToStrTo(x, buffer);
            ASSERT_GT(n, 0);
            EXPECT_LE(n, 22);
            EXPECT_EQ(std::u16string_view(buffer, static_cast<std::size_t>(n)), DToStr(x)) << Hex(x);
            for (std::size_t i = kDToStrMaxUnits; i < std::size(buffer); ++i) EXPECT_EQ(buffer[i], u'#') << Hex(x);
        }
    }
    SetRegionalSeparators(u',', u'.');
    EXPECT_EQ(DToStr(-1234.5), u"-1234,5");
    EXPECT_EQ(DToStr(-0.00012), u"-0,00012");
    EXPECT_EQ(DToStr(1.25e-7), u"1,25E-7");
}

// The list form writes the texts joined by single blanks, the same as one by one, for lists that
// end inside and at the edge of the groups it works in, and stays within its room.
TEST_F(NumberText, DToStrToOfAListJoinsTheTextsWithBlanks) {
    const double values[] = {-1.23456789012345e-308, 1234.5, -0.000123456789012345, 0.0, -0.0,
                             -123456789012345.0, std::nan(""), 3.0, -1.23456789012345e100,
                             -std::numeric_limits<double>::infinity(), 0.1, 99999999999999.9};
    constexpr int kMost = 9;
    for (const char16_t sep : {u'.', u','}) {
        SetRegionalSeparators(sep, u' ');
        for (int start = 0; start < 4; ++start) {
            for (int count = 0; count <= kMost; ++count) {
                std::u16string joined;
                for (int i = 0; i < count; ++i) {
                    if (i > 0) joined += u' ';
                    joined += DToStr(values[start + i]);
                }
                char16_t buffer[kMost * (kDToStrMaxUnits + 1) + 8];
                std::fill(std::begin(buffer), std::end(buffer), u'#');
                const int n = DToStrTo(values + start, count, buffer);
                EXPECT_EQ(std::u16string_view(buffer, static_cast<std::size_t>(n)), joined) << start << " " << count;
                for (std::size_t i = static_cast<std::size_t>(count) * (kDToStrMaxUnits + 1); i < std::size(buffer); ++i) {
                    ASSERT_EQ(buffer[i], u'#') << start << " " << count;
                }
            }
        }
    }
}

TEST_F(NumberText, AppendDToStrAppendsTheSameText) {
    std::u16string line = u"pt ";
    AppendDToStr(line, 12.5);
    line += u' ';
    AppendDToStr(line, -0.0);
    line += u' ';
    AppendDToStr(line, 1e20);
    EXPECT_EQ(line, u"pt 12.5 0 1E20");
}

// ---- DToStrF

struct FixedCase {
    double value;
    int decimals;
    std::u16string_view expected;
};

const FixedCase kFixedCases[] = {
    {1000.0, 3, u"1,000.000"},
    {0.0, 3, u"0.000"},
    {-0.0, 3, u"0.000"},
    {12.0, 3, u"12.000"},
    {999.0, 3, u"999.000"},
    {123456.0, 3, u"123,456.000"},
    {1234567.891, 3, u"1,234,567.891"},
    {-1234.5, 3, u"-1,234.500"},
    {999999.9996, 3, u"1,000,000.000"},  // the carry opens a new group
    {1e20, 3, u"100,000,000,000,000,000,000.000"},
    {-0.0004, 3, u"0.000"},   // no "-0.000"
    {-0.0005, 3, u"-0.001"},  // the double lies just beyond the half
    {1.005, 2, u"1.00"},      // its double lies just below 1.005
    {2.0625, 3, u"2.063"},    // exact ties: away from zero
    {-2.0625, 3, u"-2.063"},
    {0.125, 2, u"0.13"},
    {0.375, 2, u"0.38"},
    {2.5, 0, u"3"},
    {3.5, 0, u"4"},
    {-2.5, 0, u"-3"},
    {0.5, 0, u"1"},
    {1234.5678, 0, u"1,235"},
    {123.456, -1, u"123"},  // a negative count of decimals is 0
    {0.1, 20, u"0.10000000000000000555"},
    {1.6192308618190374e-15, 3, u"0.000"},
};

TEST_F(NumberText, DToStrFTable) {
    for (const FixedCase& c : kFixedCases) {
        EXPECT_EQ(DToStrF(c.value, c.decimals), c.expected) << Hex(c.value) << ", " << c.decimals;
    }
}

TEST_F(NumberText, DToStrFWritesOnlyTheRegionalSeparators) {
    SetRegionalSeparators(u'?', u'~');
    EXPECT_EQ(DToStrF(1234567.0, 2), u"1~234~567?00");
    EXPECT_EQ(DToStrF(-1000.0, 3), u"-1~000?000");
    EXPECT_EQ(DToStrF(5.0, 0), u"5");
    SetRegionalSeparators(u'?', 0);  // no grouping
    EXPECT_EQ(DToStrF(1234567.891, 3), u"1234567?891");
}

TEST_F(NumberText, DToStrFExactDecimalsAndItsLimit) {
    // the smallest double has 1074 decimals, the last a 5; more are never written
    const std::u16string tiny = DToStrF(0x0.0000000000001p-1022, 1074);
    ASSERT_EQ(tiny.size(), 2u + 1074u);
    EXPECT_EQ(tiny.substr(0, 2), u"0.");
    EXPECT_EQ(tiny.substr(2, 323), std::u16string(323, u'0'));
    EXPECT_EQ(tiny.substr(325, 20), u"49406564584124654417");
    EXPECT_EQ(tiny.substr(tiny.size() - 15), u"265533447265625");
    EXPECT_EQ(DToStrF(0.5, 100000).size(), 2u + 1074u);
}

TEST_F(NumberText, DToStrFNonFiniteValues) {
    EXPECT_EQ(DToStrF(std::numeric_limits<double>::infinity(), 3), u"INF");
    EXPECT_EQ(DToStrF(-std::numeric_limits<double>::infinity(), 3), u"-INF");
    EXPECT_EQ(DToStrF(std::numeric_limits<double>::quiet_NaN(), 3), u"NAN");
}

// ---- RoundDec

struct RoundCase {
    double x;
    int n;
    int mode;
    double expected;
};

const RoundCase kRoundCases[] = {
    {2.0004, 3, 2, 2.0},
    {2.0005, 3, 2, 2.001},  // the double nearest 2.0005 lies above it
    {-1.25, 1, 2, -1.3},
    {1.25, 1, 2, 1.3},
    {1.21, 1, 0, 1.2},
    {-1.29, 1, 0, -1.2},  // towards zero
    // the double 1.21 lies below 1.21: 12.0999999999999996 + 0.9 stays below 13 in extended
    // precision (only a double sum would reach 13)
    {1.21, 1, 1, 1.2},
    {-1.21, 1, 1, -1.2},
    {1.2100000000000002, 1, 1, 1.3},
    {1.22, 1, 1, 1.3},
    {1.205, 1, 1, 1.2},  // the remainder is below 0.1 of the last place
    {1.2, 1, 1, 1.2},    // 11.999999999999999556 + 0.9 stays below 13
    {2.5, 0, 2, 3.0},
    {-2.5, 0, 2, -3.0},
    {0.49999999999999994, 0, 2, 0.0},  // the sum is exact in extended precision
    {4503599627370497.0, 0, 2, 4503599627370497.0},
    {1.7, 15, 2, 2.0},  // n beyond 14: whole numbers
    {1.7, -1, 0, 1.0},
    {1.7, 0, 1, 2.0},
    {1.25, 1, 5, 1.3},   // every other mode rounds half up
    {1.25, 1, -1, 1.3},
    {123.456789, 14, 0, 123.456789},
    {0.123456789012345678, 14, 2, 0.12345678901235},
    {1e300, 3, 2, 1e300},  // beyond 2^63 nothing is cut
    {-0.0, 3, 2, 0.0},
    {-0.0001, 3, 2, -0.0},
};

TEST(NumberRound, RoundDecTable) {
    for (const RoundCase& c : kRoundCases) {
        const double got = RoundDec(c.x, c.n, c.mode);
        EXPECT_EQ(Bits(got), Bits(c.expected)) << c.x << ", " << c.n << ", " << c.mode << ": " << Hex(got);
    }
    EXPECT_TRUE(std::isnan(RoundDec(std::numeric_limits<double>::quiet_NaN(), 3, 2)));
    EXPECT_EQ(RoundDec(std::numeric_limits<double>::infinity(), 3, 2), std::numeric_limits<double>::infinity());
}

TEST(NumberRound, WholeNumbersHalvesAwayFromZero) {
    for (int i = -1000; i <= 1000; ++i) {
        const double half = i + 0.5;
        const double expected = half < 0 ? i : i + 1;
        EXPECT_EQ(RoundDec(half, 0, 2), expected) << half;
        EXPECT_EQ(RoundDec(i + 0.25, 0, 2), i) << i + 0.25;
    }
}

}  // namespace
