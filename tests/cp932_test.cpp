// The table of characters for which the code page 932 encoder writes Windows' own bytes.
// The cross-built suite runs these tests under Wine, where EncodeCodePage is Windows' own
// conversion: there they check the table against what Windows writes.
#include "platform/Cp932Windows.h"
#include "platform/Files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr unsigned kCp932 = 932;

std::string Hex(char16_t unit) {
    char text[8];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(unit));
    return text;
}

// Windows writes a few private-use characters as single bytes that glibc does not decode.
bool IsPrivateUse(char16_t unit) { return unit >= 0xE000 && unit <= 0xF8FF; }

bool Decodes(const std::string& bytes) {
    bool ok = false;
    const std::u16string text = platform::DecodeCodePage(bytes, kCp932, ok);
    return ok && text.size() == 1;
}

// Where a character the code page does not hold may go: '?', or a private-use character onto
// a single byte that decodes to nothing.
bool IsOutsideWriting(char16_t unit, const std::string& bytes) {
    return bytes == "?" || (IsPrivateUse(unit) && bytes.size() == 1 && !Decodes(bytes));
}

// Every character that code page 932 holds, with the bytes that decode to it: each single
// byte and each lead byte with each trail byte, decoded alone.
std::map<char16_t, std::vector<std::string>> DecodedCharacters() {
    std::vector<std::string> candidates;
    for (int b = 0x80; b <= 0xFF; ++b) candidates.emplace_back(1, static_cast<char>(b));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead > 0x9F && lead < 0xE0) continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            candidates.push_back({static_cast<char>(lead), static_cast<char>(trail)});
        }
    }
    std::map<char16_t, std::vector<std::string>> decoded;
    for (const std::string& bytes : candidates) {
        bool ok = false;
        const std::u16string text = platform::DecodeCodePage(bytes, kCp932, ok);
        if (ok && text.size() == 1) decoded[text[0]].push_back(bytes);
    }
    return decoded;
}

// Each entry is what the encoder writes for its character, alone and amid characters the code
// page holds: natively this shows the encoder applies the table; under Wine, that Windows
// writes the very byte the table gives.
TEST(Cp932Table, EachEntryIsWhatTheEncoderWrites) {
    for (const platform::Cp932Exception& e : platform::kCp932Exceptions) {
        const std::string byte(1, e.byte);
        EXPECT_EQ(platform::EncodeCodePage(std::u16string(1, e.unit), kCp932), byte) << Hex(e.unit);
        std::u16string amid = u"\u3042";  // hiragana a, the entry's character, hiragana i
        amid.push_back(e.unit);
        amid.push_back(u'\u3044');
        std::string amidBytes = "\x82\xA0";
        amidBytes.push_back(e.byte);
        amidBytes.append("\x82\xA2");
        EXPECT_EQ(platform::EncodeCodePage(amid, kCp932), amidBytes) << Hex(e.unit);
    }
}

// Derived from decoding alone: an entry's byte decodes to its character, or its character is
// one the code page does not hold, written as '?' or as a private-use character's single byte.
TEST(Cp932Table, EachEntryFollowsFromDecoding) {
    const auto decoded = DecodedCharacters();
    for (const platform::Cp932Exception& e : platform::kCp932Exceptions) {
        const std::string byte(1, e.byte);
        bool ok = false;
        if (platform::DecodeCodePage(byte, kCp932, ok) == std::u16string(1, e.unit) && ok) continue;
        EXPECT_EQ(decoded.count(e.unit), 0u) << Hex(e.unit) << " is in the code page";
        EXPECT_TRUE(IsOutsideWriting(e.unit, byte)) << Hex(e.unit);
    }
}

// The whole encoder, table included, against the same derivation: every character beyond ASCII
// that the code page holds is written as bytes that decode to it, and every other one as
// decoding says it may be. A character missing from the table (one iconv writes as a
// look-alike) fails here.
TEST(Cp932Table, EveryCharacterIsWrittenAsItsBytesOrAQuestionMark) {
    const auto decoded = DecodedCharacters();
    std::u16string all;
    std::vector<char16_t> units;
    for (char32_t c = 0x80; c <= 0xFFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;  // surrogates are no characters of their own
        units.push_back(static_cast<char16_t>(c));
        all.push_back(static_cast<char16_t>(c));
        all.push_back(u'\n');  // no byte of a character is 0x0A, so the output splits at it
    }
    const std::string bytes = platform::EncodeCodePage(all, kCp932);
    std::vector<std::string> pieces(1);
    for (char b : bytes) {
        if (b == '\n') {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(b);
        }
    }
    pieces.pop_back();  // after the last separator
    ASSERT_EQ(pieces.size(), units.size());
    int wrong = 0;
    for (std::size_t k = 0; k < units.size() && wrong < 20; ++k) {
        const auto found = decoded.find(units[k]);
        bool right = IsOutsideWriting(units[k], pieces[k]);
        if (found != decoded.end()) {
            right = false;
            for (const std::string& b : found->second) right = right || b == pieces[k];
        }
        if (!right) {
            ++wrong;
            ADD_FAILURE() << Hex(units[k]) << " written as " << pieces[k].size() << " bytes";
        }
    }
}

}  // namespace
