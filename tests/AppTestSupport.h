// Helpers shared by the dimension tool's tests: fixed number separators, a recording view,
// UTF-8 bytes of UTF-16 texts.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ScopedSeparators.h"
#include "app/Unit1.h"
#include "platform/Files.h"
#include "platform/Utf.h"
#include "util/MyFunc.h"

namespace testing_support {

// Writes numbers with '.' and ',' and reads files without a mark in code page 932, whatever
// the machine's settings; restores them afterwards.
class FixedRegion : public ::testing::Test {
protected:
    void SetUp() override { platform::SetAnsiCodePage(932); }
    void TearDown() override { platform::SetAnsiCodePage(0); }

private:
    testing_support::ScopedSeparators separators_{u'.', u','};
};

// The view: records what the form asks of it.
class RecordingHost final : public Unit1::TFormHost {
public:
    void CloseForm() override { ++closes; }
    void FocusControl(Unit1::TControlId id) override { focus.push_back(id); }

    int closes = 0;
    std::vector<Unit1::TControlId> focus;
};

inline std::string Utf8(std::u16string_view s) { return platform::Utf16ToUtf8(s); }

// Lines joined with CR LF after each, as the program writes its files.
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
    std::string out;
    for (std::string_view l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

inline constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace testing_support
