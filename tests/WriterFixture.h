// Shared by the command writer tests: a writer reset with S_Init, known number
// separators, and the queue as readable UTF-8.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ScopedSeparators.h"
#include "gaibu/JwwGaibu.h"
#include "platform/Utf.h"
#include "util/MyFunc.h"

namespace testing_support {

inline std::string Utf8(std::u16string_view s) { return platform::Utf16ToUtf8(s); }

// The queued lines, one per text line, so a failure shows the whole queue.
inline std::string Queue(const JwwGaibu::TJGdata& jg) {
    std::u16string all;
    for (int i = 0; i < jg.t_MemN; ++i) {
        all += jg.t_Mem[static_cast<std::size_t>(i)];
        all += u'\n';
    }
    return Utf8(all);
}

// A block of lines as in the examples, each line ended by '\n'.
inline std::string Block(std::u16string_view lines) {
    std::u16string s(lines);
    if (!s.empty() && s.back() != u'\n') s += u'\n';
    return Utf8(s);
}

// The bytes of a saved block: each line ended by CR LF, after the mark if asked for.
inline std::string SavedUtf8(std::u16string_view lines, bool mark = true) {
    std::string out = mark ? "\xEF\xBB\xBF" : "";
    for (char c : Block(lines)) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Numbers written with a full stop and a comma, whatever the user's settings; restored after.
class WriterTest : public ::testing::Test {
protected:
    void SetUp() override { jg.S_Init(); }

private:
    testing_support::ScopedSeparators separators_{u'.', u','};

protected:
    JwwGaibu::TJGdata jg;
};

}  // namespace testing_support
