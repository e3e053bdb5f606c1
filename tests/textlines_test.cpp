// Reading line by line and encoding line by line give exactly what the whole-text functions give.
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "AllocationLimit.h"
#include "TestFiles.h"

using namespace std::literals;
using platform::ReadStatus;
using platform::TextEncoding;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

using Lines = std::vector<std::u16string>;

struct Streamed {
    ReadStatus status = ReadStatus::IoError;
    TextEncoding encoding = TextEncoding::Utf16BE;  // none of the results below start out right
    Lines lines;
};

// A sink that takes the lines of ASCII bytes as they lie, widened here; a line it is handed so
// with a byte of 0x80 or above, CR or LF is kept as "BAD" so that the comparison shows it.
struct AsciiTakingSink {
    Lines& lines;
    int& asciiLines;
    void operator()(std::u16string_view line) const { lines.emplace_back(line); }
    void operator()(platform::AsciiLine line) const {
        ++asciiLines;
        std::u16string text;
        for (const char b : line.bytes) {
            if (static_cast<unsigned char>(b) >= 0x80 || b == '\r' || b == '\n') {
                lines.emplace_back(u"BAD");
                return;
            }
            text += static_cast<char16_t>(b);
        }
        lines.push_back(std::move(text));
    }
};

// takeAscii: through a sink that takes ASCII lines as bytes
Streamed DecodeStreamed(std::string_view bytes, bool takeAscii = false) {
    Streamed s;
    int asciiLines = 0;
    if (takeAscii) {
        s.status = platform::DecodeTextLines(bytes, s.encoding, AsciiTakingSink{s.lines, asciiLines});
    } else {
        s.status = platform::DecodeTextLines(bytes, s.encoding, [&s](std::u16string_view line) {
            s.lines.emplace_back(line);
        });
    }
    return s;
}

Lines LinesOf(const platform::TextFile& file) {
    Lines lines;
    for (std::size_t i = 0; i < file.LineCount(); ++i) lines.emplace_back(file.Line(i));
    return lines;
}

// Streaming and whole-text decoding agree on the encoding, the status and every line.
void ExpectSameAsWhole(std::string_view bytes, const std::string& label) {
    const platform::TextFile whole = platform::DecodeTextFile(bytes);
    for (const bool takeAscii : {false, true}) {
        const Streamed streamed = DecodeStreamed(bytes, takeAscii);
        EXPECT_EQ(streamed.encoding, whole.encoding) << label << (takeAscii ? ", ASCII lines as bytes" : "");
        EXPECT_EQ(streamed.status, whole.status) << label << (takeAscii ? ", ASCII lines as bytes" : "");
        EXPECT_EQ(streamed.lines, LinesOf(whole)) << label << (takeAscii ? ", ASCII lines as bytes" : "");
    }
}

std::string Printable(std::string_view bytes) {
    std::string out;
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        if (u >= 0x20 && u < 0x7F) {
            out += b;
        } else {
            out += "\\x";
            out += "0123456789ABCDEF"[u >> 4];
            out += "0123456789ABCDEF"[u & 0xF];
        }
    }
    return out;
}

class CodePageFiles : public ::testing::Test {
protected:
    void TearDown() override { platform::SetAnsiCodePage(0); }
};

// Bytes that break lines, cut characters or do not decode, each meant to meet a line break.
const std::string_view kTricky[] = {
    "\r\n"sv, "\r"sv, "\n"sv, "\n\r"sv, "\r\r\n"sv,
    "\x95\x5C"sv,            // cp932: a trail byte in the ASCII range (a backslash)
    "\x82\xA0"sv,            // cp932 hiragana a; in UTF-8 a lead byte and a lone trail byte
    "\x81"sv,                // a lead byte alone, whatever follows
    "\x80"sv,                // cp932 U+0080; never valid UTF-8
    "\xA0\xFD"sv,            // cp932 unassigned
    "\x85\x40"sv,            // cp932 unassigned pair
    "\xE3\x81\x82"sv,        // UTF-8 hiragana a
    "\xE3\x81"sv,            // UTF-8 cut short
    "\xF0\x9F\x98\x80"sv,    // UTF-8 beyond the plane
    "\xED\xA0\x80"sv,        // UTF-8 surrogate
    "\xFF"sv,
    "\0"sv,
    "A"sv, "ab cd"sv, "0123456789abcdef"sv,
};

const std::string_view kMarks[] = {""sv, "\xEF\xBB\xBF"sv, "\xFF\xFE"sv, "\xFE\xFF"sv};

TEST_F(CodePageFiles, StreamAsTheWholeTextOfEveryPairOfPieces) {
    for (unsigned codePage : {932u, 65001u, 1252u}) {
        platform::SetAnsiCodePage(codePage);
        for (std::string_view mark : kMarks) {
            for (std::string_view a : kTricky) {
                for (std::string_view b : kTricky) {
                    for (std::string_view c : {""sv, "\r\n"sv, "x"sv, "\x82"sv}) {
                        const std::string bytes = std::string(mark) + std::string(a) + std::string(b) + std::string(c);
                        ExpectSameAsWhole(bytes, std::to_string(codePage) + " " + Printable(bytes));
                    }
                }
            }
        }
    }
}

TEST_F(CodePageFiles, StreamAsTheWholeTextAtEveryOffsetOfTheWordScan) {
    // every tricky piece at every position from the eight-byte words of the ASCII scan and the
    // 32-byte blocks of the widening, in lines of every length around those sizes
    platform::SetAnsiCodePage(932);
    for (std::string_view mark : {""sv, "\xEF\xBB\xBF"sv}) {
        for (std::string_view piece : kTricky) {
            for (std::size_t before = 0; before <= 33; ++before) {
                for (std::size_t after : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 20u, 31u, 32u}) {
                    const std::string bytes = std::string(mark) + std::string(before, 'p') + std::string(piece) +
                                              std::string(after, 'q') + "\r\n" + std::string(before, 'r');
                    ExpectSameAsWhole(bytes, Printable(bytes));
                }
            }
        }
    }
}

TEST_F(CodePageFiles, StreamAsTheWholeTextOfMixedLines) {
    // a few thousand random joins of the pieces, long lines and many short ones
    std::mt19937 rng(20240611u);
    for (unsigned codePage : {932u, 65001u}) {
        platform::SetAnsiCodePage(codePage);
        for (int file = 0; file < 300; ++file) {
            std::string bytes(kMarks[rng() % 2]);
            const int pieces = static_cast<int>(rng() % 200);
            for (int i = 0; i < pieces; ++i) bytes += kTricky[rng() % std::size(kTricky)];
            ExpectSameAsWhole(bytes, std::to_string(codePage) + " " + Printable(bytes));
        }
    }
}

TEST_F(CodePageFiles, StreamWhatTheyRead) {
    // the whole-text results themselves, for a few of the cases above
    platform::SetAnsiCodePage(932);
    const Streamed cp932 = DecodeStreamed("A\x95\x5C\r\n\x81\n\x80\rB\x82");
    EXPECT_EQ(cp932.encoding, TextEncoding::Ansi);
    EXPECT_EQ(cp932.status, ReadStatus::BadBytes);
    EXPECT_EQ(cp932.lines, (Lines{u"A\u8868", u"\uFFFD", u"\u0080", u"B\uFFFD"}));
    const Streamed utf8 = DecodeStreamed("\xEF\xBB\xBF\xE3\x81\x82\r\n\xE3\x81\r\n\r\n");
    EXPECT_EQ(utf8.encoding, TextEncoding::Utf8);
    EXPECT_EQ(utf8.status, ReadStatus::BadBytes);
    EXPECT_EQ(utf8.lines, (Lines{u"\u3042", u"\uFFFD", u""}));
    const Streamed utf16 = DecodeStreamed("\xFF\xFE" "A\0\r\0\n\0B\0"sv);
    EXPECT_EQ(utf16.encoding, TextEncoding::Utf16LE);
    EXPECT_EQ(utf16.status, ReadStatus::Ok);
    EXPECT_EQ(utf16.lines, (Lines{u"A", u"B"}));
    const Streamed nothing = DecodeStreamed("");
    EXPECT_EQ(nothing.status, ReadStatus::Ok);
    EXPECT_TRUE(nothing.lines.empty());
}

TEST_F(CodePageFiles, ReadLinesFromTheDiskAsReadTextFile) {
    platform::SetAnsiCodePage(932);
    TempDir dir;
    const std::u16string path = dir.File(u"JWC_TEMP.TXT");
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += "ch 1 2 3 4 \"\x95\x5C" + std::string(i % 40, 'x') + "\r\n";
    WriteBytes(path, bytes);
    TextEncoding encoding = TextEncoding::Utf8;
    Lines lines;
    EXPECT_EQ(platform::ReadTextLines(path, encoding, [&lines](std::u16string_view l) { lines.emplace_back(l); }),
              ReadStatus::Ok);
    EXPECT_EQ(encoding, TextEncoding::Ansi);
    EXPECT_EQ(lines, LinesOf(platform::ReadTextFile(path)));
    EXPECT_EQ(lines.size(), 3000u);

    std::filesystem::create_directory(dir.Native(u"folder"));
    int calls = 0;
    const auto count = [&calls](std::u16string_view) { ++calls; };
    EXPECT_EQ(platform::ReadTextLines(dir.File(u"missing.txt"), encoding, count), ReadStatus::NotFound);
    EXPECT_EQ(platform::ReadTextLines(dir.File(u"folder"), encoding, count), ReadStatus::NotAFile);
    EXPECT_EQ(platform::ReadTextLines(path + u'\0' + u"x", encoding, count), ReadStatus::NotFound);
    EXPECT_EQ(calls, 0);
}

// Files larger than the pieces ReadTextLines reads: lines across the piece boundaries, a CR LF
// and a lone CR exactly at the first boundary, a line longer than a piece, every mark.
TEST_F(CodePageFiles, ReadLinesInPiecesAsTheWholeBytesDecode) {
    constexpr std::size_t kPiece = 1u << 20;  // what ReadTextLines reads at a time
    std::mt19937 rng(11);
    TempDir dir;
    const std::u16string path = dir.File(u"JWC_TEMP.TXT");
    for (unsigned codePage : {932u, 65001u}) {
        platform::SetAnsiCodePage(codePage);
        for (std::string_view mark : kMarks) {
            for (const char afterCr : {'\n', 'x'}) {
                std::string bytes(mark);
                while (bytes.size() < kPiece - 1) {
                    bytes += kTricky[rng() % std::size(kTricky)];
                    bytes += "pt 1.5 -2.25";
                }
                bytes.resize(kPiece - 1);
                bytes += '\r';
                bytes += afterCr;
                bytes += std::string(kPiece + 12345, 'L');  // longer than a piece
                while (bytes.size() < 3 * kPiece + 777) bytes += kTricky[rng() % std::size(kTricky)];
                WriteBytes(path, bytes);
                Streamed read;
                read.status = platform::ReadTextLines(path, read.encoding, [&read](std::u16string_view line) {
                    read.lines.emplace_back(line);
                });
                Streamed asBytes;  // the ASCII lines handed over as their bytes
                int asciiLines = 0;
                asBytes.status =
                    platform::ReadTextLines(path, asBytes.encoding, AsciiTakingSink{asBytes.lines, asciiLines});
                const Streamed whole = DecodeStreamed(bytes);
                const std::string label = "code page " + std::to_string(codePage) + ", mark " + Printable(mark);
                EXPECT_EQ(read.status, whole.status) << label;
                EXPECT_EQ(read.encoding, whole.encoding) << label;
                EXPECT_EQ(read.lines.size(), whole.lines.size()) << label;
                EXPECT_TRUE(read.lines == whole.lines) << label;
                if (mark.size() < 2 || mark[0] == '\xEF') {  // UTF-16 is decoded whole, never as bytes
                    EXPECT_GT(asciiLines, 0) << label;
                }
                EXPECT_EQ(asBytes.status, whole.status) << label;
                EXPECT_TRUE(asBytes.lines == whole.lines) << label;
            }
        }
    }
}

// ---- reading in batches, on threads

// Checks the order ReadTextBatches keeps (each slot prepared before it is taken, slots in
// turn, never one below the plan's count out of range) and collects the lines it was handed.
class CheckingBatches final : public platform::BatchSink {
public:
    explicit CheckingBatches(const platform::BatchPlan& plan) : prepared_(plan.Slots()), slots_(plan.Slots()) {}

    void Prepare(std::size_t slot, const platform::LineBatch& batch) noexcept override {
        if (slot >= slots_) return;  // Take then finds it unprepared
        prepared_[slot] = {true, batch.bytes.data(), batch.lines.size()};
    }
    void Take(std::size_t slot, const platform::LineBatch& batch) override {
        ASSERT_LT(slot, slots_);
        EXPECT_EQ(slot, taken_ % slots_) << "batch " << taken_;
        EXPECT_TRUE(prepared_[slot].done) << "batch " << taken_ << " taken before it was prepared";
        EXPECT_EQ(prepared_[slot].bytes, batch.bytes.data());
        EXPECT_EQ(prepared_[slot].lines, batch.lines.size());
        prepared_[slot].done = false;
        ++taken_;
        for (const platform::BatchLine& line : batch.lines) {
            if (line.ascii) {
                const std::string_view bytes = batch.Bytes(line);
                lines.emplace_back(bytes.begin(), bytes.end());
            } else {
                lines.emplace_back(batch.Text(line));
            }
        }
    }

    Lines lines;

private:
    struct Prepared {
        bool done = false;
        const char* bytes = nullptr;
        std::size_t lines = 0;
    };
    std::vector<Prepared> prepared_;
    std::size_t slots_;
    std::size_t taken_ = 0;
};

// Pieces far smaller than the lines, every count of threads: the same lines and status as the
// whole bytes decode, whatever falls at the pieces' ends (a CR LF cut in two, a line many pieces
// long, a character cut, every mark).
TEST_F(CodePageFiles, ReadBatchesOnThreadsAsTheWholeBytesDecode) {
    const platform::BatchPlan plans[] = {{0, 16}, {1, 16}, {3, 16}, {2, 97}, {4, 1000}, {3, 1u << 16}};
    std::mt19937 rng(26);
    TempDir dir;
    const std::u16string path = dir.File(u"JWC_TEMP.TXT");
    for (unsigned codePage : {932u, 65001u}) {
        platform::SetAnsiCodePage(codePage);
        for (std::string_view mark : kMarks) {
            std::string bytes(mark);
            while (bytes.size() < 30000) {
                bytes += kTricky[rng() % std::size(kTricky)];
                if (rng() % 50 == 0) bytes += std::string(rng() % 3000, 'L');
                bytes += "ci 1.5 -2.25 3";
            }
            WriteBytes(path, bytes);
            const Streamed whole = DecodeStreamed(bytes);
            for (const platform::BatchPlan& plan : plans) {
                const std::string label = "code page " + std::to_string(codePage) + ", mark " + Printable(mark) +
                                          ", " + std::to_string(plan.threads) + " threads, pieces of " +
                                          std::to_string(plan.pieceBytes);
                CheckingBatches batches(plan);
                TextEncoding encoding = TextEncoding::Utf16BE;
                EXPECT_EQ(platform::ReadTextBatches(path, encoding, batches, plan), whole.status) << label;
                EXPECT_EQ(encoding, whole.encoding) << label;
                EXPECT_EQ(batches.lines.size(), whole.lines.size()) << label;
                EXPECT_TRUE(batches.lines == whole.lines) << label;
            }
        }
    }
}

// What the sink throws while threads read ahead ends the read, and the threads with it.
TEST_F(CodePageFiles, ReadBatchesEndWhenTheSinkThrows) {
    platform::SetAnsiCodePage(932);
    TempDir dir;
    const std::u16string path = dir.File(u"JWC_TEMP.TXT");
    std::string bytes;
    for (int i = 0; i < 5000; ++i) bytes += "1 2 3 4\r\n";
    WriteBytes(path, bytes);
    struct Throwing final : platform::BatchSink {
        int takes = 0;
        bool badAlloc = true;
        void Prepare(std::size_t, const platform::LineBatch&) noexcept override {}
        void Take(std::size_t, const platform::LineBatch&) override {
            if (++takes < 3) return;
            if (badAlloc) throw std::bad_alloc();
            throw std::runtime_error("the sink's own");
        }
    };
    const platform::BatchPlan plan{3, 100};
    Throwing outOfMemory;
    TextEncoding encoding = TextEncoding::Utf8;
    EXPECT_EQ(platform::ReadTextBatches(path, encoding, outOfMemory, plan), ReadStatus::OutOfMemory);
    EXPECT_EQ(outOfMemory.takes, 3);
    Throwing own;
    own.badAlloc = false;
    EXPECT_THROW(platform::ReadTextBatches(path, encoding, own, plan), std::runtime_error);
    EXPECT_EQ(own.takes, 3);
    EXPECT_EQ(platform::ReadTextBatches(dir.File(u"missing.txt"), encoding, own, plan), ReadStatus::NotFound);
    EXPECT_EQ(own.takes, 3);
}

// Memory running out on a reading thread, while it decodes a long line, is the read's status.
TEST_F(CodePageFiles, ReadBatchesSayWhenMemoryRunsOutOnAThread) {
    platform::SetAnsiCodePage(932);
    TempDir dir;
    const std::u16string path = dir.File(u"JWC_TEMP.TXT");
    // a line of 200 000 bytes that decodes to 400 000: its piece fits under the limit, its text not
    WriteBytes(path, "1 2 3 4\r\n\x82\xA0" + std::string(200000, 'a') + "\r\n1 2 3 4\r\n");
    const platform::BatchPlan plan{2, 4096};
    TextEncoding encoding = TextEncoding::Utf8;
    {
        CheckingBatches batches(plan);
        const testing_support::AllocationLimit limit(300000);
        EXPECT_EQ(platform::ReadTextBatches(path, encoding, batches, plan), ReadStatus::OutOfMemory);
        EXPECT_GT(testing_support::RefusedAllocations(), 0u);
    }
    CheckingBatches batches(plan);
    EXPECT_EQ(platform::ReadTextBatches(path, encoding, batches, plan), ReadStatus::Ok);
    ASSERT_EQ(batches.lines.size(), 3u);
    EXPECT_EQ(batches.lines[1].size(), 200001u);
}

// ---- encoding line by line

// What EncodeTextFile wrote when it joined the lines first.
std::string EncodeJoined(const Lines& lines, TextEncoding encoding) {
    std::u16string text;
    for (const std::u16string& line : lines) text += line + u"\r\n";
    if (encoding == TextEncoding::Utf8) return "\xEF\xBB\xBF" + platform::Utf16ToUtf8(text);
    return platform::EncodeCodePage(text, platform::AnsiCodePage());
}

TEST_F(CodePageFiles, EncodeAsTheJoinedText) {
    const Lines pieces = {
        u"hq", u"", u"\u8868\u793A", u"\uFF71", u"\u00A5\u301C\u2212",  // cp932, and units it writes its own way
        u"\U0001F600", u"\xD800", u"\xDC00", u"x\xD83D", u"\xDE00y",    // pairs and lone halves at both ends
        u"\u00E9\u20AC", u"\u0080", u"ch 1 2 3 4 \"GL+1500 \u901A\u308A\u82AF", std::u16string(300, u'\u3042'),
    };
    std::vector<Lines> files = {{}, {u""}, pieces};
    for (const std::u16string& a : pieces) {
        for (const std::u16string& b : pieces) files.push_back({a, b});
    }
    for (unsigned codePage : {932u, 1252u, 65001u}) {
        platform::SetAnsiCodePage(codePage);
        for (const Lines& lines : files) {
            for (TextEncoding encoding : {TextEncoding::Ansi, TextEncoding::Utf8}) {
                EXPECT_EQ(platform::EncodeTextFile(lines, encoding), EncodeJoined(lines, encoding))
                    << codePage << " " << lines.size() << " lines, first "
                    << (lines.empty() ? "" : platform::Utf16ToUtf8(lines[0]));
            }
        }
    }
}

TEST_F(CodePageFiles, WriteWhatTheyEncodeInManyPieces) {
    // a few megabytes, so the file is written in many pieces; lines of every length, some long
    platform::SetAnsiCodePage(932);
    Lines lines;
    for (int i = 0; i < 40000; ++i) {
        lines.push_back(u"ch 1 2 3 4 \"\u901A\u308A\u82AF " + std::u16string(static_cast<std::size_t>(i % 97), u'x'));
        if (i % 5000 == 0) lines.push_back(std::u16string(300000, u'\u3042'));
    }
    TempDir dir;
    const std::u16string path = dir.File(u"JWC_TEMP.TXT");
    for (TextEncoding encoding : {TextEncoding::Ansi, TextEncoding::Utf8}) {
        ASSERT_EQ(platform::WriteTextFile(path, lines, encoding), platform::WriteStatus::Ok);
        const std::string bytes = ReadBytes(path);
        EXPECT_GT(bytes.size(), 4u << 20);
        EXPECT_TRUE(bytes == platform::EncodeTextFile(lines, encoding)) << "the file differs";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 1);
}

}  // namespace
