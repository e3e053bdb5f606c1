/*
 * Checks the platform layer from the outside: text files in several encodings, path conversion,
 * file queries, the running program's path, the Escape probe, regional separators and colour
 * packing. Where a rule has many cases, a constant table holds inputs beside expected results and
 * a single test walks it, adding the case to the failure message. File tests put raw bytes on disk
 * and compare decoded UTF-16 lines, or write lines and compare raw bytes, so both directions are
 * also checked apart from each other. The ANSI code page, the probe, the separators and LC_ALL
 * belong to the whole process, so tests that change them set them back at the end or through a
 * fixture.
 */
#include "platform/Files.h"
#include "platform/Keyboard.h"
#include "platform/Process.h"
#include "platform/Region.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "RunProgram.h"
#include "ScopedSeparators.h"
#include "TestFiles.h"
#include "util/MyFunc.h"

using namespace std::literals;
using platform::ReadStatus;
using platform::TextEncoding;
using platform::WriteStatus;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

using Lines = std::vector<std::u16string>;

// Builds an owned string from each line, so the result stays valid when the argument is a
// temporary, as in LinesOf(ReadTextFile(path)), and compares directly with the Lines of a table.
Lines LinesOf(const platform::TextFile& file) {
    Lines lines;
    for (std::size_t i = 0; i < file.LineCount(); ++i) lines.emplace_back(file.Line(i));
    return lines;
}

// Directory iteration has no fixed order and the names are not sorted. The tests here expect
// either an empty folder or a single name; a comparison with two or more names would need a sort
// first.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// A temporary folder, and code page 932 for files without a mark, as on a Japanese system.
class TextFiles : public ::testing::Test {
protected:
    // Set before each test, so unmarked bytes decode alike whatever the machine's own code page
    // is.
    void SetUp() override { platform::SetAnsiCodePage(932); }
    // Ends with 0 so that this fixture's 932 does not carry over into other suites, which run in
    // the same process.
    void TearDown() override { platform::SetAnsiCodePage(0); }

    // Goes through a real file, so reading from disk is tested along with decoding. The rows of a
    // table share the name in.txt, and each call writes it again before reading it.
    platform::TextFile Read(std::string_view bytes) {
        WriteBytes(dir_.File(u"in.txt"), bytes);
        return platform::ReadTextFile(dir_.File(u"in.txt"));
    }

    // GoogleTest constructs a new fixture object for each test, so every test here starts with its
    // own folder and Listing sees only what that test left in it.
    TempDir dir_;
};

// ---- reading: the mark decides the encoding

struct ReadCase {
    // Printed with a failed check, since the loop goes on after a failure and the bytes alone may
    // be unreadable.
    const char* name;
    unsigned codePage;  // for files without a mark
    // The whole content of the file, mark included. The sv suffix on the rows keeps embedded zero
    // bytes, which UTF-16 text is full of; a view made from a plain literal would end at the first
    // one.
    std::string_view bytes;
    TextEncoding encoding;
    // BadBytes does not mean an empty result: the lines are still delivered, with U+FFFD in place
    // of what could not be decoded.
    ReadStatus status;
    Lines lines;
};

// Literals are split, as in "\xBF" "A", because a hex escape swallows every hex digit after it. In
// a bad code page 932 pair only the first byte is replaced and the second is read again: 85 40 58
// gives U+FFFD, '@', 'X'. Unmarked E3 81 82 is taken as the pair E3 81, which is U+7E3A, and then
// a lead byte with nothing after it, which is U+FFFD. In UTF-16 an odd last byte becomes one
// U+FFFD.
const ReadCase kReadCases[] = {
    {"utf8 mark", 932, "\xEF\xBB\xBF" "A\xE3\x81\x82\r\n\xF0\x9F\x98\x80"sv, TextEncoding::Utf8, ReadStatus::Ok,
     {u"A\u3042", u"\U0001F600"}},
    {"utf8 mark only", 932, "\xEF\xBB\xBF"sv, TextEncoding::Utf8, ReadStatus::Ok, {}},
    {"utf8 bad byte", 932, "\xEF\xBB\xBF" "A\xC3(B"sv, TextEncoding::Utf8, ReadStatus::BadBytes, {u"A\uFFFD(B"}},
    {"utf16le", 932, "\xFF\xFE" "A\0\x42\x30\r\0\n\0\x3D\xD8\0\xDE"sv, TextEncoding::Utf16LE, ReadStatus::Ok,
     {u"A\u3042", u"\U0001F600"}},
    {"utf16be", 932, "\xFE\xFF" "\0A\x30\x42\0\r\0\n\xD8\x3D\xDE\0"sv, TextEncoding::Utf16BE, ReadStatus::Ok,
     {u"A\u3042", u"\U0001F600"}},
    {"utf16le odd byte", 932, "\xFF\xFE" "A\0B"sv, TextEncoding::Utf16LE, ReadStatus::BadBytes, {u"A\uFFFD"}},
    // 0x5C, a backslash on its own, is the trail byte of U+8868
    {"cp932", 932, "A\x95\x5C\x8E\xA6\xB1\\\r\n\x93\xFA\x96\x7B"sv, TextEncoding::Ansi, ReadStatus::Ok,
     {u"A\u8868\u793A\uFF71\\", u"\u65E5\u672C"}},
    {"cp932 0x80", 932, "\x80" "A\x80"sv, TextEncoding::Ansi, ReadStatus::Ok, {u"\u0080A\u0080"}},
    {"cp932 lead before a blank", 932, "A\x81 B"sv, TextEncoding::Ansi, ReadStatus::BadBytes, {u"A\uFFFD B"}},
    {"cp932 unassigned pair", 932, "\x85\x40X"sv, TextEncoding::Ansi, ReadStatus::BadBytes, {u"\uFFFD@X"}},
    {"cp932 unassigned byte", 932, "\xA0\xFD"sv, TextEncoding::Ansi, ReadStatus::BadBytes, {u"\uFFFD\uFFFD"}},
    {"cp932 lead at the end", 932, "A\r\n\x81"sv, TextEncoding::Ansi, ReadStatus::BadBytes, {u"A", u"\uFFFD"}},
    {"utf8 without mark is cp932", 932, "\xE3\x81\x82"sv, TextEncoding::Ansi, ReadStatus::BadBytes,
     {u"\u7E3A\uFFFD"}},
    {"nul bytes stay", 932, "A\0B\r\n\0"sv, TextEncoding::Ansi, ReadStatus::Ok, {u"A\0B"s, u"\0"s}},
    {"code page 1252", 1252, "\xE9\x80"sv, TextEncoding::Ansi, ReadStatus::Ok, {u"\u00E9\u20AC"}},
    {"code page 65001", 65001, "\xC3\xA9\xFF"sv, TextEncoding::Ansi, ReadStatus::BadBytes, {u"\u00E9\uFFFD"}},
};

// The encoding reported tells which mark was found, not what the bytes look like: unmarked UTF-8
// comes back as Ansi even when the code page is 65001. A mark wins over the code page, so the
// marked rows decode as UTF-8 or UTF-16 although 932 is set.
TEST_F(TextFiles, ReadsByTheMark) {
    for (const ReadCase& c : kReadCases) {
        // Replaces the 932 from SetUp and has to come before Read, because the code page in force
        // at that moment decides how unmarked bytes are decoded. TearDown resets it after the last
        // row.
        platform::SetAnsiCodePage(c.codePage);
        const platform::TextFile file = Read(c.bytes);
        EXPECT_EQ(file.encoding, c.encoding) << c.name;
        EXPECT_EQ(file.status, c.status) << c.name;
        EXPECT_EQ(LinesOf(file), c.lines) << c.name;
    }
}

struct SplitCase {
    // Made from plain literals, so a view ends at the first zero byte; a row with a NUL inside
    // would need the sv suffix.
    std::string_view bytes;
    Lines lines;
};

// The line count is the number of breaks, plus one if text follows the last break. "a\r\n\rb\n\nc"
// has four breaks, CR LF, CR, LF and LF, and then a 'c', which makes five lines, two of them
// empty. CR LF in that order is the only pair that counts as one break.
const SplitCase kSplitCases[] = {
    {"a\r\nb", {u"a", u"b"}},
    {"a\rb", {u"a", u"b"}},  // a lone CR also ends a line, as old files do
    {"a\nb", {u"a", u"b"}},
    {"a\r\n\rb\n\nc", {u"a", u"", u"b", u"", u"c"}},
    {"\n\r", {u"", u""}},        // LF CR is two breaks
    {"\r\r\n", {u"", u""}},      // CR, then CR LF
    {"a\r\n", {u"a"}},           // a final break adds no empty line
    {"a\n\n", {u"a", u""}},
    {"a", {u"a"}},               // a last line without a break counts
    {"", {}},
    {"\r\n\r\n", {u"", u""}},
};

// The status must be Ok for every row, so an empty file and mixed line breaks are ordinary input
// and not errors.
TEST_F(TextFiles, SplitsAtEveryBreak) {
    for (const SplitCase& c : kSplitCases) {
        const platform::TextFile file = Read(c.bytes);
        EXPECT_EQ(file.status, ReadStatus::Ok) << c.bytes;
        EXPECT_EQ(LinesOf(file), c.lines) << c.bytes;
    }
}

// Lengths 0 to 20 cover runs shorter than a block, exactly one block, and two blocks with a rest,
// so both the block scan and its remainder are met.
TEST_F(TextFiles, DecodesAroundAsciiRunsOfEveryLength) {
    // double-byte characters at every offset from the eight-byte blocks of the ASCII scan
    for (std::size_t n = 0; n <= 20; ++n) {
        // The first pair starts at offset n and the last one at 2n + 3. With n = 7 the first pair
        // lies across the boundary between bytes 7 and 8; with n = 6 the last one lies across
        // bytes 15 and 16. The trail byte 0x5C is itself in the ASCII range, so a scan that
        // resumed in the middle of a pair would produce a backslash.
        const std::string bytes = std::string(n, 'a') + "\x95\x5C" + std::string(n, 'b') + "\xB1\x82\xA0";
        const std::u16string expected =
            std::u16string(n, u'a') + u"\u8868" + std::u16string(n, u'b') + u"\uFF71\u3042";
        const platform::TextFile file = Read(bytes);
        EXPECT_EQ(file.status, ReadStatus::Ok) << n;
        EXPECT_EQ(LinesOf(file), Lines{expected}) << n;
        // Starts as false so that the check below passes only if the conversion sets it to true.
        bool ok = false;
        EXPECT_EQ(platform::Utf8ToUtf16(platform::Utf16ToUtf8(expected), ok), expected) << n;
        EXPECT_TRUE(ok) << n;
    }
}

// A missing path and a folder get different statuses, so a caller can tell them apart.
TEST_F(TextFiles, ReportsWhatIsNotAFile) {
    std::filesystem::create_directory(dir_.Native(u"folder"));
    EXPECT_EQ(platform::ReadTextFile(dir_.File(u"missing.txt")).status, ReadStatus::NotFound);
    EXPECT_EQ(platform::ReadTextFile(dir_.File(u"folder")).status, ReadStatus::NotAFile);
    // This file has to exist for the next check: a path cut at the NUL would then open it and
    // return Ok.
    WriteBytes(dir_.File(u"in.txt"), "x");
    // The path holds a NUL after "in.txt". NotFound shows that the whole string counts and not
    // just the part a C string would keep.
    EXPECT_EQ(platform::ReadTextFile(dir_.File(u"in.txt") + u'\0' + u"x").status, ReadStatus::NotFound);
    const platform::TextFile missing = platform::ReadTextFile(dir_.File(u"missing.txt"));
    // A failed read still gives an object that can be asked for its lines; it has none, so a loop
    // over them does nothing.
    EXPECT_EQ(missing.LineCount(), 0u);
}

// ---- writing

struct WriteCase {
    const char* name;
    Lines lines;
    TextEncoding encoding;
    // The complete file as it must stand on disk, the mark and the final break included.
    std::string_view bytes;
};

const WriteCase kWriteCases[] = {
    {"utf8", {u"hq"}, TextEncoding::Utf8, "\xEF\xBB\xBFhq\r\n"sv},
    {"ansi", {u"hq"}, TextEncoding::Ansi, "hq\r\n"sv},
    {"utf8 nothing", {}, TextEncoding::Utf8, "\xEF\xBB\xBF"sv},
    {"ansi nothing", {}, TextEncoding::Ansi, ""sv},
    {"utf8 beyond the plane", {u"A\U0001F600", u"\u3042"}, TextEncoding::Utf8,
     "\xEF\xBB\xBF" "A\xF0\x9F\x98\x80\r\n\xE3\x81\x82\r\n"sv},
    {"utf8 lone surrogate", {u"\xD800" "A"}, TextEncoding::Utf8, "\xEF\xBB\xBF\xEF\xBF\xBD" "A\r\n"sv},
    {"cp932", {u"\u8868\u793A", u"", u"\uFF71"}, TextEncoding::Ansi, "\x95\x5C\x8E\xA6\r\n\r\n\xB1\r\n"sv},
    // what code page 932 cannot hold exactly becomes '?', one for each unit of a pair
    {"cp932 unencodable", {u"\u00A5\u301C\U0001F600\u00E9-\u0080"}, TextEncoding::Ansi, "?????" "-\x80\r\n"sv},
};

// Replaced characters do not make a write fail: the rows with a lone surrogate or unencodable text
// also return Ok, so the status says nothing about loss.
TEST_F(TextFiles, WritesEachLineWithCrLf) {
    for (const WriteCase& c : kWriteCases) {
        // All rows write to the same name, so each write after the first also has to replace the
        // longer or shorter result of the row before.
        const std::u16string path = dir_.File(u"out.txt");
        EXPECT_EQ(platform::WriteTextFile(path, c.lines, c.encoding), WriteStatus::Ok) << c.name;
        EXPECT_EQ(ReadBytes(path), c.bytes) << c.name;
    }
}

// Uses only text that code page 932 can hold, since anything else would come back as '?'. The
// reader is not told the encoding and has to find it from the mark or its absence.
TEST_F(TextFiles, ReadsBackWhatItWrote) {
    Lines lines;
    for (int i = 0; i < 500; ++i) {
        // The run of 0 to 12 letters changes the line length from one round to the next, so the
        // double-byte characters fall at shifting offsets in a file of a thousand lines.
        lines.push_back(u"ch 1.5 -2.25 " + std::u16string(i % 13, u'x') +
                        u" \"\u8868\u793A\uFF71\u30C6\u30AD\u30B9\u30C8");
        // An empty line after each text line, the last one included. It survives at the end of the
        // file because it is written with its own CR LF, and a final break adds no further line.
        lines.push_back(u"");
    }
    for (TextEncoding encoding : {TextEncoding::Ansi, TextEncoding::Utf8}) {
        // ASSERT rather than EXPECT, because after a failed write the checks below would judge a
        // missing file or the one from the previous encoding.
        ASSERT_EQ(platform::WriteTextFile(dir_.File(u"out.txt"), lines, encoding), WriteStatus::Ok);
        const platform::TextFile file = platform::ReadTextFile(dir_.File(u"out.txt"));
        EXPECT_EQ(file.status, ReadStatus::Ok);
        EXPECT_EQ(file.encoding, encoding);
        EXPECT_EQ(LinesOf(file), lines);
    }
}

// The same UTF-16 path goes to every call, so writing, querying, reading and deleting must all
// turn it into the same name on disk.
TEST_F(TextFiles, HandlesJapaneseNames) {
    const std::u16string path = dir_.File(u"\u65E5\u672C\u8A9E\u306E\u30D5\u30A1\u30A4\u30EB.txt");
    const Lines lines = {u"\u3042"};
    ASSERT_EQ(platform::WriteTextFile(path, lines, TextEncoding::Utf8), WriteStatus::Ok);
    EXPECT_TRUE(platform::FileExists(path));
    EXPECT_EQ(LinesOf(platform::ReadTextFile(path)), lines);
    EXPECT_TRUE(platform::DeleteFile(path));
    EXPECT_FALSE(platform::FileExists(path));
    // Besides the deleted file, this rules out a temporary file left by the write or a second file
    // under a wrongly converted name.
    EXPECT_TRUE(Listing(dir_.Path()).empty());
}

TEST_F(TextFiles, ReplacesTheWholeFileAndLeavesNothingBeside) {
    const std::u16string path = dir_.File(u"JWC_TEMP.TXT");
    // Far longer than the four bytes written next, so writing over the start without cutting off
    // the rest would leave old text behind.
    WriteBytes(path, std::string(100000, 'o') + "\r\nold\r\n");
    const Lines lines = {u"hq"};
    ASSERT_EQ(platform::WriteTextFile(path, lines, TextEncoding::Ansi), WriteStatus::Ok);
    EXPECT_EQ(ReadBytes(path), "hq\r\n");
    EXPECT_EQ(Listing(dir_.Path()), std::vector<std::string>{"JWC_TEMP.TXT"});
}

TEST_F(TextFiles, ReportsAFailedWriteAndLeavesNothingBehind) {
    const Lines lines = {u"hq"};
    std::filesystem::create_directory(dir_.Native(u"folder"));
    // the target is a folder: refused before any temporary file is made
    EXPECT_EQ(platform::WriteTextFile(dir_.File(u"folder"), lines, TextEncoding::Utf8), WriteStatus::NotAFile);
    EXPECT_TRUE(std::filesystem::is_directory(dir_.Native(u"folder")));
    EXPECT_EQ(Listing(dir_.Path()), std::vector<std::string>{"folder"});
    // Looks inside the target as well, since a temporary file could have been put there instead of
    // beside it.
    EXPECT_TRUE(Listing(dir_.Native(u"folder")).empty());
    // the folder does not exist: no temporary file can be made
    const std::u16string nowhere = (dir_.Native(u"missing") / "out.txt").u16string();
    EXPECT_EQ(platform::WriteTextFile(nowhere, lines, TextEncoding::Utf8), WriteStatus::NoFolder);
    // Also shows that the failed write did not create the missing folder on its way.
    EXPECT_EQ(Listing(dir_.Path()), std::vector<std::string>{"folder"});
}

// ---- code pages and UTF-8 directly

TEST(CodePages, EncodeWhatTheyCanHold) {
    // In code page 1252 U+00E9 is E9 and U+20AC is 80, while U+3042 has no place and becomes '?'.
    // The encoder returns only the bytes, so a caller gets no separate sign of the replacement.
    EXPECT_EQ(platform::EncodeCodePage(u"\u00E9\u20AC\u3042", 1252), "\xE9\x80?");
    EXPECT_EQ(platform::EncodeCodePage(u"\u00E9\u3042", 65001), "\xC3\xA9\xE3\x81\x82");
    bool ok = false;
    EXPECT_EQ(platform::DecodeCodePage("\x82\xA0\x80", 932, ok), u"\u3042\u0080");
    EXPECT_TRUE(ok);
    // The call before left ok true, so the false expected below has to be written by this one.
    EXPECT_EQ(platform::DecodeCodePage("\x82", 932, ok), u"\uFFFD");
    EXPECT_FALSE(ok);
}

struct Utf8Case {
    std::string_view bytes;
    std::u16string text;
    // False as soon as something had to be replaced; the text is complete either way.
    bool ok;
};

// The bytes of a sequence that began validly and then broke off share one U+FFFD, while bytes that
// could not continue it are judged afresh. E3 81 before 'A' is a good start, so it gives one. In
// E0 80 AF the 80 may not follow E0, and neither 80 nor AF can begin a character, so it gives
// three.
const Utf8Case kUtf8Cases[] = {
    {"A\xC3\xA9\xE3\x81\x82", u"A\u00E9\u3042", true},
    {"\xF0\x9F\x98\x80", u"\U0001F600", true},
    {"\xF4\x8F\xBF\xBF", u"\U0010FFFF", true},
    {"\xC3(", u"\uFFFD(", false},                          // the breaking byte starts afresh
    {"\xC0\xAF", u"\uFFFD\uFFFD", false},                  // never a lead byte
    {"\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", false},         // overlong
    {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},         // a surrogate
    {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},  // above U+10FFFF
    {"\xE3\x81", u"\uFFFD", false},                        // cut at the end
    {"\xE3\x81" "AB", u"\uFFFDAB", false},
    {"\xFF", u"\uFFFD", false},
};

TEST(Utf, DecodesUtf8) {
    for (const Utf8Case& c : kUtf8Cases) {
        // Starts as the opposite of the expected value, so a decoder that never wrote the flag
        // would fail in every row.
        bool ok = !c.ok;
        EXPECT_EQ(platform::Utf8ToUtf16(c.bytes, ok), c.text) << c.bytes;
        EXPECT_EQ(ok, c.ok) << c.bytes;
    }
}

// ---- paths of any bytes: what is no UTF-8 travels as U+DC80 to U+DCFF

struct PathBytesCase {
    std::string_view bytes;
    std::u16string path;
};

// A byte b that is not part of valid UTF-8 becomes the unit 0xDC00 + b, so FF becomes U+DCFF. Here
// a cut character is not merged: E3 81 gives two units, where Utf8ToUtf16 gives a single U+FFFD
// and so loses the bytes. ASCII bytes stand for themselves, so 95 5C becomes U+DC95 and a
// backslash.
const PathBytesCase kPathBytes[] = {
    {"/tmp/a b", u"/tmp/a b"},
    {"/\xC3\xA9\xE3\x81\x82", u"/\u00E9\u3042"},
    {"/\xF0\x9F\x98\x80", u"/\U0001F600"},
    {"/\xFF\xFE", u"/\xDCFF\xDCFE"},
    {"/\xE3\x81" "A", u"/\xDCE3\xDC81" "A"},            // a cut character: each byte on its own
    {"/\xED\xA0\x80", u"/\xDCED\xDCA0\xDC80"},          // an encoded surrogate is no UTF-8
    {"/\xC0\xAF", u"/\xDCC0\xDCAF"},                      // nor is an overlong form
    {"/\x80\xC3\xA9\x80", u"/\xDC80\u00E9\xDC80"},
    {"/\x95\x5C", u"/\xDC95\\"},                          // code page 932 bytes
};

// The conversion must lose nothing, because a path read from the system has to lead back to the
// same file. Both directions are checked against the table first, then the round trip on generated
// bytes.
TEST(Paths, CarryEveryByteThroughUtf16) {
    for (const PathBytesCase& c : kPathBytes) {
        EXPECT_EQ(platform::PathFromBytes(c.bytes), c.path) << c.bytes;
        std::string back;
        EXPECT_TRUE(platform::PathToBytes(c.path, back)) << c.bytes;
        EXPECT_EQ(back, c.bytes);
    }
    // every pair of bytes comes back as it was
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; b += 17) {
            // The first byte runs through all values, the second through 0, 17, 34 and so on to
            // 255, which takes in ASCII, continuation and lead bytes. Zero is swapped for 1
            // because PathToBytes refuses a path with a NUL.
            const std::string bytes = {'/', static_cast<char>(a == 0 ? 1 : a), static_cast<char>(b == 0 ? 1 : b)};
            std::string back;
            ASSERT_TRUE(platform::PathToBytes(platform::PathFromBytes(bytes), back));
            EXPECT_EQ(back, bytes);
        }
    }
    std::string native;
    // A lone surrogate is accepted only from U+DC80 to U+DCFF. U+DC41 would stand for the byte
    // 0x41, which PathFromBytes writes as a plain 'A', so accepting it would give one name two
    // spellings. U+DD00 lies past the last byte value, and the high surrogates have no low one
    // after them.
    for (std::u16string_view bad : {u"a\0b"sv, u"\xD800"sv, u"a\xDBFF"sv, u"\xDC41"sv, u"\xDD00"sv, u"\xDFFF"sv}) {
        EXPECT_FALSE(platform::PathToBytes(bad, native)) << platform::Utf16ToUtf8(bad);
    }
}

#ifndef _WIN32
// POSIX file names are bytes without a fixed encoding, so such a folder can exist. The path is
// converted once and then used for every call.
TEST(Paths, EveryFileCallWorksInAFolderThatIsNoUtf8) {
    TempDir dir;
    const std::filesystem::path folder = dir.Path() / std::string("\xFF\xFE\x93\xFA\x96\x7B");  // cp932 bytes
    std::filesystem::create_directory(folder);
    const std::u16string path = platform::PathFromBytes((folder / "JWC_TEMP.TXT").native());
    const Lines lines = {u"hq"};
    ASSERT_EQ(platform::WriteTextFile(path, lines, TextEncoding::Utf8), WriteStatus::Ok);
    // Reads through the native path, without the UTF-16 conversion, so the bytes must have landed
    // in this very folder.
    EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"), "\xEF\xBB\xBFhq\r\n");
    EXPECT_TRUE(platform::FileExists(path));
    EXPECT_EQ(LinesOf(platform::ReadTextFile(path)), lines);
    // Takes finished bytes: no mark and no line break is added, as the comparison below shows.
    EXPECT_EQ(platform::ReplaceFileBytes(path, "pt 0 0\r\n"), WriteStatus::Ok);
    EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"), "pt 0 0\r\n");
    EXPECT_EQ(Listing(folder), std::vector<std::string>{"JWC_TEMP.TXT"});
    EXPECT_TRUE(platform::DeleteFile(path));
    EXPECT_TRUE(Listing(folder).empty());
}

// A running program can only be asked for its own path, so a probe is copied into the odd folder
// and started there. Its name mixes bytes that are never UTF-8, a blank, and a lead byte followed
// by '('.
TEST(Process, KnowsItsOwnPathInAFolderThatIsNoUtf8) {
    TempDir dir;
    const std::filesystem::path folder = dir.Path() / std::string("\xFF\x81 \xC3(probe");
    std::filesystem::create_directory(folder);
    const std::filesystem::path exe = folder / "exepath_probe";
    std::filesystem::copy_file(VELKA_PROBE_PATH, exe);
    // The copy needs the execute permission to be started.
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    const testing_support::ProgramRun run = testing_support::RunProgram(exe, {}, dir.Path(), dir.Path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compared with the native bytes of the path, so the probe has to print its path unchanged and
    // also find itself under it.
    EXPECT_EQ(run.out, exe.native() + "\nexists\n");
}
#endif

TEST(Utf, EncodesUtf8) {
    EXPECT_EQ(platform::Utf16ToUtf8(u"A\u00E9\u3042\U0001F600"), "A\xC3\xA9\xE3\x81\x82\xF0\x9F\x98\x80");
    // A low surrogate with nothing before it and a high one at the end each become EF BF BD, the
    // UTF-8 form of U+FFFD; the 'A' between them is untouched.
    EXPECT_EQ(platform::Utf16ToUtf8(u"\xDC00" "A\xD800"), "\xEF\xBF\xBD" "A\xEF\xBF\xBD");  // lone surrogates
}

// ---- files, the program, the key, the region

TEST(Files, FolderIsNotAFile) {
    TempDir dir;
    std::filesystem::create_directory(dir.Native(u"folder"));
    WriteBytes(dir.File(u"file.txt"), "x");
    EXPECT_TRUE(platform::FileExists(dir.File(u"file.txt")));
    EXPECT_FALSE(platform::FileExists(dir.File(u"folder")));
    EXPECT_FALSE(platform::FileExists(dir.File(u"missing.txt")));
    EXPECT_FALSE(platform::DeleteFile(dir.File(u"missing.txt")));
    // The folder is empty, so a plain remove could succeed on it. DeleteFile has to refuse it by
    // kind, and the check below confirms it is still there.
    EXPECT_FALSE(platform::DeleteFile(dir.File(u"folder")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Native(u"folder")));

    // The MyFunc calls must agree with the platform ones, and must answer false for an empty path.
    // The order matters from here on: the file is deleted once with success, and the second
    // attempt has to report false.
    EXPECT_TRUE(MyFunc::FileExist(dir.File(u"file.txt")));
    EXPECT_FALSE(MyFunc::FileExist(dir.File(u"folder")));
    EXPECT_FALSE(MyFunc::FileExist(u""));
    EXPECT_FALSE(MyFunc::FileDel(u""));
    EXPECT_TRUE(MyFunc::FileDel(dir.File(u"file.txt")));
    EXPECT_FALSE(MyFunc::FileExist(dir.File(u"file.txt")));
    EXPECT_FALSE(MyFunc::FileDel(dir.File(u"file.txt")));
}

#ifndef _WIN32
TEST(Files, FollowsSymbolicLinks) {
    TempDir dir;
    std::filesystem::create_directory(dir.Native(u"folder"));
    WriteBytes(dir.File(u"file.txt"), "x");
    // A link counts as what it leads to: one to a file exists as a file, one to a folder does not,
    // and one whose target was never created does not either.
    std::filesystem::create_symlink(dir.Native(u"file.txt"), dir.Native(u"to-file"));
    std::filesystem::create_symlink(dir.Native(u"folder"), dir.Native(u"to-folder"));
    std::filesystem::create_symlink(dir.Native(u"missing"), dir.Native(u"dangling"));
    EXPECT_TRUE(platform::FileExists(dir.File(u"to-file")));
    EXPECT_FALSE(platform::FileExists(dir.File(u"to-folder")));
    EXPECT_FALSE(platform::FileExists(dir.File(u"dangling")));
}
#endif

TEST(Files, SameFileFollowsLinksAndTellsFilesApart) {
    TempDir dir;
    std::filesystem::create_directory(dir.Native(u"sub"));
    WriteBytes(dir.File(u"a.txt"), "a");
    WriteBytes(dir.File(u"b.txt"), "a");  // the same bytes in another file
    std::filesystem::create_hard_link(dir.Native(u"a.txt"), dir.Native(u"hard.txt"));
#if !defined(_WIN32)
    std::filesystem::create_symlink(dir.Native(u"a.txt"), dir.Native(u"soft.txt"));
#endif
    // Spells the test folder as sub/.. so that two different strings name one place. The separator
    // is a char or a wchar_t depending on the system, hence the cast before it joins UTF-16 text.
    const std::u16string up = std::u16string(u"sub") + static_cast<char16_t>(std::filesystem::path::preferred_separator) +
                              u"..";
    const std::u16string upFile = up + static_cast<char16_t>(std::filesystem::path::preferred_separator);
    // Where both names exist, the file itself decides and neither the spelling nor the content.
    // Where neither exists, the folder and the name decide: new.svg and sub/../new.svg are the
    // same place. That needs an existing folder, so missing/new.svg is not even the same as
    // itself. If just one of the two exists, they differ.
    const struct {
        const char* what;
        std::u16string a, b;
        bool same;
    } cases[] = {
        {"one path", dir.File(u"a.txt"), dir.File(u"a.txt"), true},
        {"spelled through a subfolder", dir.File(u"a.txt"), dir.File(upFile + u"a.txt"), true},
        {"a hard link", dir.File(u"a.txt"), dir.File(u"hard.txt"), true},
        {"another file of the same bytes", dir.File(u"a.txt"), dir.File(u"b.txt"), false},
        {"a folder and a file in it", dir.File(u"sub"), dir.File(up), false},
        {"a file and a name not there", dir.File(u"a.txt"), dir.File(u"a.svg"), false},
        {"nothing at either, one name in one folder", dir.File(u"new.svg"), dir.File(upFile + u"new.svg"), true},
        {"nothing at either, two names", dir.File(u"new.svg"), dir.File(u"new.txt"), false},
        {"nothing at either, two folders", dir.File(u"new.svg"), dir.File(u"sub/new.svg"), false},
        {"nothing at either, no such folder", dir.File(u"missing/new.svg"), dir.File(u"missing/new.svg"), false},
#if defined(_WIN32)
        {"letter case is no difference", dir.File(u"A.TXT"), dir.File(u"a.txt"), true},
        {"nor where nothing is yet", dir.File(u"NEW.svg"), dir.File(u"new.SVG"), true},
#else
        {"a symbolic link", dir.File(u"soft.txt"), dir.File(u"a.txt"), true},
        {"letter case tells names apart", dir.File(u"NEW.svg"), dir.File(u"new.svg"), false},
#endif
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::SameFile(c.a, c.b), c.same) << c.what;
        // Asked both ways, because one name may exist and the other not, and the answer must not
        // depend on which comes first.
        EXPECT_EQ(platform::SameFile(c.b, c.a), c.same) << c.what << ", the other way round";
    }
}

TEST(Process, KnowsItsOwnPath) {
#ifdef _WIN32
    constexpr std::u16string_view kName = u"platform_test.exe";
#else
    // The file name of the test program itself, so renaming the program means changing it here
    // too.
    constexpr std::u16string_view kName = u"platform_test";
#endif
    const std::u16string path = platform::ExecutablePath();
    EXPECT_TRUE(path.ends_with(kName)) << std::filesystem::path(path).string();
    EXPECT_TRUE(std::filesystem::path(path).is_absolute());
    EXPECT_TRUE(platform::FileExists(path));
}

TEST(Keyboard, AsksTheProbe) {
    // EscapeDown and EscPressed both get their answer from the probe set here, so a test can stand
    // in for the key.
    platform::SetEscapeProbe([] { return true; });
    EXPECT_TRUE(platform::EscapeDown());
    EXPECT_TRUE(MyFunc::EscPressed());
    platform::SetEscapeProbe([] { return false; });
    EXPECT_FALSE(platform::EscapeDown());
    EXPECT_FALSE(MyFunc::EscPressed());
    // Takes the probe away again; otherwise later tests in this process would go on getting its
    // answer.
    platform::SetEscapeProbe(nullptr);
#ifndef _WIN32
    EXPECT_FALSE(MyFunc::EscPressed());  // no key to read on POSIX
#endif
}

class Separators : public ::testing::Test {
protected:
    testing_support::ScopedSeparators saved_;  // restores the separators each test changes
};

TEST_F(Separators, CanBeReplaced) {
    MyFunc::SetRegionalSeparators(u'?', u'~');
    EXPECT_EQ(MyFunc::DecimalSeparator(), u'?');
    EXPECT_EQ(MyFunc::ThousandSeparator(), u'~');
    // A thousands separator of 0 means that digits are not grouped, and it is stored as it is
    // given.
    MyFunc::SetRegionalSeparators(u',', 0);
    EXPECT_EQ(MyFunc::DecimalSeparator(), u',');
    EXPECT_EQ(MyFunc::ThousandSeparator(), 0);
}

TEST_F(Separators, LoadTheUsersSettings) {
    // Sets two unlikely values first, so the checks below fail if loading leaves the old ones in
    // place.
    MyFunc::SetRegionalSeparators(u'?', u'~');
    MyFunc::LoadRegionalSeparators();
    const platform::Separators user = platform::UserSeparators();
    EXPECT_EQ(MyFunc::DecimalSeparator(), user.decimal);
    EXPECT_EQ(MyFunc::ThousandSeparator(), user.thousand);
    // Only the decimal separator must be present; a thousands separator of 0 is a valid setting.
    EXPECT_NE(user.decimal, 0);
}

struct SeparatorCase {
    unsigned codePage;           // the exchange file's without a mark (the ANSI code page)
    char16_t decimal, thousand;  // as the region gives them
    // What must be used after unsuitable characters are replaced; equal to the pair above where
    // nothing is wrong with it.
    char16_t soundDecimal, soundThousand;
};

constexpr unsigned kNoConverter = 59999;  // no system has a converter for it

// The decimal separator is settled first and falls back to '.'. The thousands separator is then
// compared with that result and falls back to ',', or to 0 if ',' is already the decimal
// separator; a 0 from the region stays 0. For a line feed and '.', the decimal separator becomes
// '.', the '.' for thousands now clashes with it, and the result is '.' and ','. The code page
// matters for characters beyond ASCII: U+00B7 is kept under 1252 and replaced under 932.
const SeparatorCase kSeparatorCases[] = {
    {932, u'.', u',', u'.', u','},
    {932, u',', u'.', u',', u'.'},
    {932, u',', 0, u',', 0},
    {932, u'?', u'~', u'?', u'~'},
    {932, u'\u30FB', u'\uFF0C', u'\u30FB', u'\uFF0C'},  // the code page holds both
    {65001, u',', u'\u202F', u',', u'\u202F'},  // a narrow non-breaking space groups, and splits nothing
    {65001, u'\u066B', u'\u066C', u'\u066B', u'\u066C'},
    {1252, u',', u'\u00A0', u',', u'\u00A0'},
    {1252, u'\u00B7', u',', u'\u00B7', u','},
    // decimal separators that split or add command lines, or change the number
    {932, u'\n', u',', u'.', u','},
    {932, u'\r', u',', u'.', u','},
    {932, u'\t', u',', u'.', u','},
    {932, u'\u0085', u',', u'.', u','},  // NEL
    {932, u'\u2028', u',', u'.', u','},
    {932, u' ', u',', u'.', u','},
    {932, u'\u3000', u',', u'.', u','},
    {932, u'"', u',', u'.', u','},
    {932, u'5', u',', u'.', u','},
    {932, u'\uFF10', u',', u'.', u','},
    {932, u'-', u',', u'.', u','},
    {932, u'+', u',', u'.', u','},
    {65001, u'\u2212', u',', u'.', u','},
    {65001, u'\xD800', u',', u'.', u','},
    {932, u'\0', 0, u'.', 0},
    {65001, u'e', u',', u'.', u','},  // 162e5 would read as 16 200 000
    {932, u'E', u',', u'.', u','},
    {932, u'x', u',', u'.', u','},    // 0x5 would read as five
    {65001, u'X', u',', u'.', u','},
    // decimal separators the code page cannot hold: written as '?', or as another character
    {932, u'\u066B', u'\u066C', u'.', u','},
    {932, u'\u00B7', u',', u'.', u','},
    {932, u'\u301C', u',', u'.', u','},  // a wave dash that would come back as the full-width tilde
    {1252, u'\u30FB', u',', u'.', u','},
    {1256, u'\u066B', u'\u060C', u'.', u'\u060C'},  // the Arabic comma is there, the decimal separator not
    {kNoConverter, u'\u00B7', u',', u'.', u','},
    {kNoConverter, u',', u'.', u',', u'.'},  // ASCII needs no converter
    // thousands separators: ',' after '.', none after ','
    {932, u'.', u'\n', u'.', u','},
    {932, u'.', u'"', u'.', u','},
    {932, u'.', u' ', u'.', u','},
    {932, u',', u'\r', u',', 0},
    {932, u',', u'7', u',', 0},
    {932, u',', u',', u',', 0},        // the same as the decimal separator
    {932, u'.', u'.', u'.', u','},
    {932, u'\n', u'.', u'.', u','},    // the decimal separator mended first, then compared
    {932, u'\u00B7', u'-', u'.', u','},
    {1252, u'\u00B7', u'-', u'\u00B7', u','},
    {932, u',', u'e', u',', 0},
    {932, u'.', u'X', u'.', u','},
    {932, u',', u'\u202F', u',', 0},  // 1?000,000 otherwise
    {932, u'.', u'\u00A0', u'.', u','},
    {1252, u',', u'\u202F', u',', 0},
    {932, u'.', u'\u00A5', u'.', u','},  // the yen sign would come back as a backslash, or as '?'
};

TEST(SoundSeparators, ReplaceWhatWouldBreakALineOrTheCodePageCannotHold) {
    for (const SeparatorCase& c : kSeparatorCases) {
        // Has to come before SoundSeparators, which judges the characters by the code page in
        // force.
        platform::SetAnsiCodePage(c.codePage);
        const platform::Separators s = platform::SoundSeparators({c.decimal, c.thousand});
        // The separators are printed as numbers, because many are invisible or control characters
        // and C++20 streams do not accept a char16_t.
        EXPECT_EQ(s.decimal, c.soundDecimal)
            << c.codePage << ": " << static_cast<unsigned>(c.decimal) << " " << static_cast<unsigned>(c.thousand);
        EXPECT_EQ(s.thousand, c.soundThousand)
            << c.codePage << ": " << static_cast<unsigned>(c.decimal) << " " << static_cast<unsigned>(c.thousand);
    }
    // This test has no fixture to reset the code page. The line is reached even after failures,
    // since EXPECT does not leave the function.
    platform::SetAnsiCodePage(0);
}

// What UserSeparators returns has already been made sound, so putting it through SoundSeparators
// again must change nothing.
TEST_F(Separators, FromTheRegionAreSound) {
    const platform::Separators user = platform::UserSeparators();
    const platform::Separators sound = platform::SoundSeparators(user);
    EXPECT_EQ(user.decimal, sound.decimal);
    EXPECT_EQ(user.thousand, sound.thousand);
}

#ifndef _WIN32
struct LocaleCase {
    const char* lcAll;
    char16_t decimal;
    char16_t thousand;
};

const LocaleCase kLocaleCases[] = {
    {"C.UTF-8", u'.', 0},                 // no grouping in the C locale
    {"xx_NOWHERE.UTF-8", u'.', u','},     // cannot be loaded: the defaults
};

TEST_F(Separators, ReadTheEnvironmentsLocaleAndLeaveTheProcessLocale) {
    // The pointer tells later whether LC_ALL was set at all, which an empty string could not. The
    // value is copied because setenv may change or invalidate what getenv returned.
    const char* saved = std::getenv("LC_ALL");
    const std::string savedValue = saved != nullptr ? saved : "";
    // A null second argument only asks for the current locale. The answer sits in a buffer that
    // later calls may overwrite, so it is kept as a string.
    const std::string processLocale = std::setlocale(LC_ALL, nullptr);
    for (const LocaleCase& c : kLocaleCases) {
        // LC_ALL overrides LANG and the other LC_ variables, so setting this one is enough. The 1
        // makes setenv replace an existing value.
        setenv("LC_ALL", c.lcAll, 1);
        const platform::Separators s = platform::UserSeparators();
        EXPECT_EQ(s.decimal, c.decimal) << c.lcAll;
        EXPECT_EQ(s.thousand, c.thousand) << c.lcAll;
    }
    if (saved != nullptr) setenv("LC_ALL", savedValue.c_str(), 1); else unsetenv("LC_ALL");
    // UserSeparators has to read the environment's locale without installing it: a changed process
    // locale would alter how C functions such as printf and strtod write and read numbers
    // everywhere.
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), processLocale);
}
#endif

// ---- colours

struct RgbCase {
    int r, g, b;
    int rgb;
};

// The value is r + 256 g + 65536 b, as in 255 + 128 * 256 = 33023. The last row shows that the
// parts are added and not joined by OR: INT_MAX + 256 wraps to INT_MIN + 255, while OR would leave
// INT_MAX.
const RgbCase kRgbCases[] = {
    {255, 128, 0, 33023},
    {256, 0, 0, 256},  // spills into green: the same as (0, 1, 0)
    {0, 1, 0, 256},
    {255, 255, 255, 16777215},
    {0, 0, 255, 16711680},
    {-1, 0, 0, -1},
    {0, 0, -1, -65536},
    {0, 0, 32768, INT_MIN},         // wraps in 32 bits
    {INT_MAX, 1, 0, INT_MIN + 255},
};

// Components outside 0 to 255 are neither clamped nor rejected but run into the neighbouring ones,
// so a caller who wants a proper colour has to keep them in range.
TEST(Colours, PackWithoutMasking) {
    for (const RgbCase& c : kRgbCases) {
        EXPECT_EQ(MyFunc::MakeRGB(c.r, c.g, c.b), c.rgb) << c.r << " " << c.g << " " << c.b;
    }
}

}  // namespace
