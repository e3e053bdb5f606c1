// What reading and writing report: nothing there is NotFound and nothing else is; whatever is
// there but cannot be read says why; memory running out, a missing converter and bytes that
// do not decode are reported, never thrown or turned silently into something else.
#include "gaibu/FileStatus.h"
#include "platform/Files.h"
#include "platform/TextFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "TestFiles.h"

using namespace std::literals;
using platform::ReadStatus;
using platform::TextEncoding;
using platform::WriteStatus;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

using Lines = std::vector<std::u16string>;

// ---- what is at the path

struct PathCase {
    const char* name;
    // Plain function pointers, so a row can hold a captureless lambda or MakeFolder; nothing is
    // built until the test calls it with that row's own folder.
    std::u16string (*make)(const TempDir& dir);  // builds it and gives its path
    // What ReadTextFile and ReadTextLines must both report. A row expecting Ok must also build a
    // file of exactly one line, because the test counts lines.
    ReadStatus status;
};

// Returns the folder's path, so it serves as a row's own maker and as the target of a link in
// another row.
std::u16string MakeFolder(const TempDir& dir) {
    std::filesystem::create_directory(dir.Native(u"folder"));
    return dir.File(u"folder");
}

const PathCase kPaths[] = {
    {"missing file", [](const TempDir& dir) { return dir.File(u"missing.txt"); }, ReadStatus::NotFound},
    {"missing folder", [](const TempDir& dir) { return dir.File(u"missing") + u"/x.txt"; }, ReadStatus::NotFound},
    {"a file for a folder", [](const TempDir& dir) {
         // The parent of x.txt exists but is a regular file. POSIX reports that as ENOTDIR, not
         // ENOENT, and both have to end up as NotFound.
         WriteBytes(dir.File(u"file.txt"), "x");
         return dir.File(u"file.txt") + u"/x.txt";
     }, ReadStatus::NotFound},
    {"a NUL in the path", [](const TempDir& dir) {
         // in.txt really exists: a path cut at the NUL, as a C string would be, would open it and
         // give Ok. The whole name, NUL included, names nothing.
         WriteBytes(dir.File(u"in.txt"), "x");
         return dir.File(u"in.txt") + u'\0' + u"x";
     }, ReadStatus::NotFound},
    {"a folder", MakeFolder, ReadStatus::NotAFile},
    {"a regular file", [](const TempDir& dir) {
         // The CR LF ends the one line and does not open an empty second one, hence the count of 1
         // expected for Ok.
         WriteBytes(dir.File(u"in.txt"), "hq\r\n");
         return dir.File(u"in.txt");
     }, ReadStatus::Ok},
    // what is there cannot be told: no such file is not the answer
    {"a name too long", [](const TempDir& dir) { return dir.File(std::u16string(300, u'n')); },
     ReadStatus::NameTooLong},
    {"a path too long", [](const TempDir& dir) {
         std::u16string path = dir.File(u"");
         while (path.size() < 40000) path += std::u16string(200, u'd') + u"/";
         return path + u"JWC_TEMP.TXT";
     }, ReadStatus::NameTooLong},
#ifdef _WIN32
    {"a device", [](const TempDir&) { return std::u16string(u"\\\\.\\NUL"); }, ReadStatus::NotAFile},
#else
    {"a FIFO", [](const TempDir& dir) {  // must not wait for a writer
         // Mode 0600 lets the owner read, so a refusal comes from the kind of file and not from
         // its permissions.
         mkfifo(dir.Native(u"fifo").c_str(), 0600);
         return dir.File(u"fifo");
     }, ReadStatus::NotAFile},
    {"a device", [](const TempDir&) { return std::u16string(u"/dev/null"); }, ReadStatus::NotAFile},
    {"a link to a folder", [](const TempDir& dir) {
         // The link itself has a file's name; the status must describe what it leads to.
         std::filesystem::create_symlink(MakeFolder(dir), dir.Native(u"hdim.dat"));
         return dir.File(u"hdim.dat");
     }, ReadStatus::NotAFile},
    {"a link to a FIFO", [](const TempDir& dir) {
         // A blocking open of a FIFO for reading waits for a writer, also through a link, so a
         // reader that opened before looking at the kind would hang here.
         mkfifo(dir.Native(u"fifo").c_str(), 0600);
         std::filesystem::create_symlink(dir.Native(u"fifo"), dir.Native(u"hdim.dat"));
         return dir.File(u"hdim.dat");
     }, ReadStatus::NotAFile},
    {"a link to a device", [](const TempDir& dir) {
         // /dev/zero never reaches an end, so the kind must be found out before reading and not
         // from what the reads return.
         std::filesystem::create_symlink("/dev/zero", dir.Native(u"hdim.dat"));
         return dir.File(u"hdim.dat");
     }, ReadStatus::NotAFile},
    {"a dangling link", [](const TempDir& dir) {
         // The link is there but its target was never made. Reading follows links, so this counts
         // as nothing there.
         std::filesystem::create_symlink(dir.Native(u"missing"), dir.Native(u"hdim.dat"));
         return dir.File(u"hdim.dat");
     }, ReadStatus::NotFound},
    {"a loop of links", [](const TempDir& dir) {
         // A symbolic link may be made before its target exists, which lets a point to b first and
         // b then close the loop.
         std::filesystem::create_symlink(dir.Native(u"b"), dir.Native(u"a"));
         std::filesystem::create_symlink(dir.Native(u"a"), dir.Native(u"b"));
         return dir.File(u"a");
     }, ReadStatus::LinkLoop},
#endif
};

// Runs both readers over each row and requires the same status from them. Each row gets a new
// TempDir, so rows can reuse names such as hdim.dat and fifo.
TEST(ReadStatuses, TellNothingThereFromWhatCannotBeRead) {
    for (const PathCase& c : kPaths) {
        TempDir dir;
        const std::u16string path = c.make(dir);
        EXPECT_EQ(platform::ReadTextFile(path).status, c.status) << c.name;
        int lines = 0;
        TextEncoding encoding = TextEncoding::Ansi;
        EXPECT_EQ(platform::ReadTextLines(path, encoding, [&lines](std::u16string_view) { ++lines; }), c.status)
            << c.name;
        // On a failure the line handler must not have been called at all, not even with an empty
        // line.
        EXPECT_EQ(lines, c.status == ReadStatus::Ok ? 1 : 0) << c.name;
        // No row ends in BadBytes, so this settles Readable for the statuses in the table and says
        // nothing about that one.
        EXPECT_EQ(platform::Readable(c.status), c.status == ReadStatus::Ok) << c.name;
    }
}

#ifndef _WIN32
TEST(ReadStatuses, AFileWithoutTheRightToReadIsNoAccess) {
    TempDir dir;
    const std::u16string path = dir.File(u"JWC_TEMP.TXT");
    WriteBytes(path, "hq\r\n");
    // Mode 0 takes the rights from the file alone. Its folder keeps its own, so the name can still
    // be looked up and the file removed afterwards.
    chmod(std::filesystem::path(path).c_str(), 0);
    // Root may read a file of mode 0. The read below would then succeed, so the test asks the
    // system first and skips.
    if (access(std::filesystem::path(path).c_str(), R_OK) == 0) GTEST_SKIP() << "permissions are not enforced for this user";
    EXPECT_EQ(platform::ReadTextFile(path).status, ReadStatus::NoAccess);
    EXPECT_TRUE(platform::FileExists(path));  // there, and so not to be taken for missing
}
#endif

TEST(ReadStatuses, HaveReasonsToGive) {
    for (ReadStatus s : {ReadStatus::NotFound, ReadStatus::IoError, ReadStatus::NotAFile, ReadStatus::NoAccess,
                         ReadStatus::OutOfMemory, ReadStatus::NoConverter}) {
        // The std::string on the left makes this compare the words; two bare char pointers would
        // be compared by address.
        EXPECT_NE(std::string(platform::Reason(s)), platform::Reason(ReadStatus::Ok));
    }
    EXPECT_EQ(std::string(platform::Reason(ReadStatus::NotAFile)), "not a regular file");
    EXPECT_EQ(std::string(platform::Reason(WriteStatus::NoSpace)), "no space left on the disk");
}

TEST(Statuses, EachHasWordsOfItsOwn) {
    // a message tells one failure from another: no two statuses share their words
    std::set<std::string> read, write;
    // Counts from 0 to the last enumerator, so it needs values without gaps. A read status placed
    // after InUse, or a write status after NoReader, is checked only once these bounds move too.
    // An insert whose second is false means the words were already taken.
    for (int s = 0; s <= static_cast<int>(ReadStatus::InUse); ++s) {
        EXPECT_TRUE(read.insert(platform::Reason(static_cast<ReadStatus>(s))).second) << s;
    }
    for (int s = 0; s <= static_cast<int>(WriteStatus::NoReader); ++s) {
        EXPECT_TRUE(write.insert(platform::Reason(static_cast<WriteStatus>(s))).second) << s;
    }
    EXPECT_EQ(std::string(platform::Reason(ReadStatus::LinkLoop)), "a loop of symbolic links");
    EXPECT_EQ(std::string(platform::Reason(WriteStatus::InUse)), "in use by another program");
    EXPECT_EQ(std::string(platform::Reason(WriteStatus::NoFolder)), "no such folder");
}

// ---- the library's statuses: each platform status maps to one, which keeps the platform's words

struct ReadMapping {
    ReadStatus platform;
    JwwGaibu::TReadStatus library;
    ReadStatus words;  // whose words the library's status gives
};

// BadBytes is the row where the library's status is not the namesake: it folds into Ok, so the
// words expected for it are Ok's as well.
const ReadMapping kReadMappings[] = {
    {ReadStatus::Ok, JwwGaibu::TReadStatus::Ok, ReadStatus::Ok},
    {ReadStatus::NotFound, JwwGaibu::TReadStatus::NotFound, ReadStatus::NotFound},
    {ReadStatus::IoError, JwwGaibu::TReadStatus::IoError, ReadStatus::IoError},
    {ReadStatus::BadBytes, JwwGaibu::TReadStatus::Ok, ReadStatus::Ok},  // the lines are there
    {ReadStatus::NotAFile, JwwGaibu::TReadStatus::NotAFile, ReadStatus::NotAFile},
    {ReadStatus::NoAccess, JwwGaibu::TReadStatus::NoAccess, ReadStatus::NoAccess},
    {ReadStatus::OutOfMemory, JwwGaibu::TReadStatus::OutOfMemory, ReadStatus::OutOfMemory},
    {ReadStatus::NoConverter, JwwGaibu::TReadStatus::NoConverter, ReadStatus::NoConverter},
    {ReadStatus::NameTooLong, JwwGaibu::TReadStatus::NameTooLong, ReadStatus::NameTooLong},
    {ReadStatus::LinkLoop, JwwGaibu::TReadStatus::LinkLoop, ReadStatus::LinkLoop},
    {ReadStatus::InUse, JwwGaibu::TReadStatus::InUse, ReadStatus::InUse},
};

struct SaveMapping {
    WriteStatus platform;
    JwwGaibu::TSaveStatus library;
    // Differs from platform only for NoReader, which folds into IoError and so takes that status's
    // words.
    WriteStatus words;
};

const SaveMapping kSaveMappings[] = {
    {WriteStatus::Ok, JwwGaibu::TSaveStatus::Ok, WriteStatus::Ok},
    {WriteStatus::OpenFailed, JwwGaibu::TSaveStatus::OpenFailed, WriteStatus::OpenFailed},
    {WriteStatus::IoError, JwwGaibu::TSaveStatus::IoError, WriteStatus::IoError},
    {WriteStatus::NoSpace, JwwGaibu::TSaveStatus::NoSpace, WriteStatus::NoSpace},
    {WriteStatus::NoAccess, JwwGaibu::TSaveStatus::NoAccess, WriteStatus::NoAccess},
    {WriteStatus::NotAFile, JwwGaibu::TSaveStatus::NotAFile, WriteStatus::NotAFile},
    {WriteStatus::OutOfMemory, JwwGaibu::TSaveStatus::OutOfMemory, WriteStatus::OutOfMemory},
    {WriteStatus::NoConverter, JwwGaibu::TSaveStatus::NoConverter, WriteStatus::NoConverter},
    {WriteStatus::NoFolder, JwwGaibu::TSaveStatus::NoFolder, WriteStatus::NoFolder},
    {WriteStatus::NameTooLong, JwwGaibu::TSaveStatus::NameTooLong, WriteStatus::NameTooLong},
    {WriteStatus::LinkLoop, JwwGaibu::TSaveStatus::LinkLoop, WriteStatus::LinkLoop},
    {WriteStatus::InUse, JwwGaibu::TSaveStatus::InUse, WriteStatus::InUse},
    {WriteStatus::NoReader, JwwGaibu::TSaveStatus::IoError, WriteStatus::IoError},  // never a file's save
};

TEST(LibraryStatuses, EveryPlatformStatusMapsToItsOwnAndKeepsItsWords) {
    std::set<int> read, write;
    for (const ReadMapping& m : kReadMappings) {
        const int s = static_cast<int>(m.platform);
        // Collects the platform values seen, for the completeness loops at the end. A set counts 0
        // or 1, so those loops notice a value without a row but not a value listed twice.
        read.insert(s);
        EXPECT_EQ(JwwGaibu::ReadStatusOf(m.platform), m.library) << s;
        EXPECT_STREQ(JwwGaibu::StatusText(m.library), platform::Reason(m.words)) << s;
    }
    for (const SaveMapping& m : kSaveMappings) {
        const int s = static_cast<int>(m.platform);
        write.insert(s);
        EXPECT_EQ(JwwGaibu::SaveStatusOf(m.platform), m.library) << s;
        EXPECT_STREQ(JwwGaibu::StatusText(m.library), platform::Reason(m.words)) << s;
    }
    // the tables hold every platform status
    for (int s = 0; s <= static_cast<int>(ReadStatus::InUse); ++s) EXPECT_EQ(read.count(s), 1u) << s;
    // A new platform status within this range fails here until a row says what it maps to.
    for (int s = 0; s <= static_cast<int>(WriteStatus::NoReader); ++s) EXPECT_EQ(write.count(s), 1u) << s;
    // no save tried is no platform status, and has words of its own
    EXPECT_STREQ(JwwGaibu::StatusText(JwwGaibu::TSaveStatus::NotSaved), "not saved");
}

// ---- memory running out

const std::string_view kFiles[] = {
    "ch 1 2 3 4 \"x\r\npt 0 0\r\npt 1 1\r\n"sv,                    // code page 932
    "\xEF\xBB\xBF" "ch 1 2 3 4 \"\xE3\x81\x82\r\npt 0 0\r\npt 1 1\r\n"sv,  // UTF-8
    "\xFF\xFE" "p\0t\0 \0" "0\0\r\0\n\0p\0t\0\r\0\n\0p\0t\0"sv,       // UTF-16, decoded whole
};

TEST(OutOfMemory, InTheLineSinkIsAReadFailure) {
    // The ANSI code page is a setting of the whole process; the test puts 0 back at its end so
    // that later tests do not inherit 932.
    platform::SetAnsiCodePage(932);
    TempDir dir;
    // The files are sv literals because the UTF-16 one holds NUL bytes, which would end a C
    // string. Its literal is split before the digit 0, since "\00" would be read as one octal
    // escape and lose a character.
    for (std::string_view bytes : kFiles) {
        WriteBytes(dir.File(u"JWC_TEMP.TXT"), bytes);
        int lines = 0;
        TextEncoding encoding = TextEncoding::Ansi;
        const ReadStatus status = platform::ReadTextLines(dir.File(u"JWC_TEMP.TXT"), encoding,
                                                          [&lines](std::u16string_view) {
                                                              // Each file has three lines. Throwing at the second
                                                              // shows that the first was delivered, and a count of
                                                              // 3 would show reading went on after the failure.
                                                              if (++lines == 2) throw std::bad_alloc();
                                                          });
        // The three files differ in size, so the size tells which one failed without printing raw
        // bytes.
        EXPECT_EQ(status, ReadStatus::OutOfMemory) << bytes.size();
        EXPECT_EQ(lines, 2) << bytes.size();  // nothing more after the failure
    }
    platform::SetAnsiCodePage(0);
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// The process's address space now, in bytes.
std::size_t AddressSpace() {
    // The first number in statm is the process's total virtual size, counted in pages; hence the
    // multiplication by the page size. The result is 0 when the file cannot be opened or parsed.
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (f != nullptr) {
        if (std::fscanf(f, "%lu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

struct LimitCase {
    const char* name;
    // The child gets 64 MiB of headroom. 256 MiB does not fit even as raw bytes; 40 MiB does, but
    // needs 80 MiB as UTF-16, so that read fails at the decoding instead.
    std::size_t size;  // of a file of NUL bytes: one line
    bool whole;        // ReadTextFile, else ReadTextLines
};

// A file too large for the memory the process may have, whole or once decoded.
const LimitCase kLimits[] = {
    {"too large to hold", 256u << 20, false},
    {"too large to hold, whole", 256u << 20, true},
    {"a line too long to decode", 40u << 20, false},
    {"a text too long to decode", 40u << 20, true},
};

// Shares the child's exit status with the ReadStatus values, so it must differ from them and fit
// in the 8 bits that a parent gets back.
constexpr int kLimitIgnored = 100;  // the child's status when the limit did not take

// Reads in a forked child, because the address space limit would otherwise stay on the test
// process and starve the tests after it.
TEST(OutOfMemory, UnderAMemoryLimitIsAReadFailure) {
    TempDir dir;
    const std::filesystem::path path = dir.Native(u"JWC_TEMP.TXT");
    for (const LimitCase& c : kLimits) {
        { std::ofstream(path, std::ios::binary | std::ios::trunc); }
        std::filesystem::resize_file(path, c.size);  // sparse: nothing written to the disk
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child starts with the address space copied from its parent, so the cap is
            // counted from what is in use now. A fixed cap could already be exceeded before the
            // read starts.
            const rlim_t cap = AddressSpace() + (64u << 20);
            const rlimit limit{cap, cap};
            setrlimit(RLIMIT_AS, &limit);
            rlimit applied{};
            // Reads the limit back to learn whether it took effect. Without it the read would
            // succeed and look like a wrong status.
            if (getrlimit(RLIMIT_AS, &applied) != 0 || applied.rlim_cur != cap) _exit(kLimitIgnored);
            TextEncoding encoding = TextEncoding::Ansi;
            const ReadStatus status = c.whole ? platform::ReadTextFile(path.u16string()).status
                                              : platform::ReadTextLines(path.u16string(), encoding,
                                                                        [](std::u16string_view) {});
            // _exit leaves at once, without unwinding or exit handlers. Returning into the test
            // would let the child's copy of TempDir remove the folder the parent still uses, and
            // would run the remaining tests twice.
            _exit(static_cast<int>(status));
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A bad_alloc that escaped the reader would end the child by a signal from abort, and
        // WIFEXITED would then be false.
        ASSERT_TRUE(WIFEXITED(status)) << c.name;  // no abort
        if (WEXITSTATUS(status) == kLimitIgnored) GTEST_SKIP() << "this system does not apply a limit of address space (qemu-user)";
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(ReadStatus::OutOfMemory)) << c.name;
    }
}
#endif

// ---- a converter that cannot be loaded

constexpr unsigned kNoSuchCodePage = 59999;  // no system has a converter for it

// Makes the ANSI code page one without a converter for the length of a test, so that whatever is
// beyond ASCII and not marked as Unicode cannot be converted.
class NoConverter : public ::testing::Test {
protected:
    void SetUp() override { platform::SetAnsiCodePage(kNoSuchCodePage); }
    void TearDown() override { platform::SetAnsiCodePage(0); }

    TempDir dir_;
    // Initialised from dir_, so it must stay declared after it: members are built in the order of
    // their declarations.
    const std::u16string path_ = dir_.File(u"JWC_TEMP.TXT");
};

struct ConverterReadCase {
    std::string_view bytes;
    ReadStatus status;
    // Lines that ReadTextFile must hold. With NoConverter it is 0 even where two plain ASCII lines
    // come before the bytes that need converting.
    std::size_t lines;
};

const ConverterReadCase kConverterReads[] = {
    {"A\x82\xA0\r\n"sv, ReadStatus::NoConverter, 0},
    {"hq\r\npt 0 0\r\n\x82\xA0\r\n"sv, ReadStatus::NoConverter, 0},  // found late: no line kept
    {"hq\r\npt 0 0\r\n"sv, ReadStatus::Ok, 2},                       // ASCII needs no converter
    {"\xEF\xBB\xBF\xE3\x81\x82\r\n"sv, ReadStatus::Ok, 1},            // nor does UTF-8
};

TEST_F(NoConverter, IsAReadFailure) {
    for (const ConverterReadCase& c : kConverterReads) {
        WriteBytes(path_, c.bytes);
        const platform::TextFile file = platform::ReadTextFile(path_);
        EXPECT_EQ(file.status, c.status) << c.bytes;
        EXPECT_EQ(file.LineCount(), c.lines) << c.bytes;
        TextEncoding encoding = TextEncoding::Utf16BE;
        // The streamed read is compared by its status alone; the table's line count is for
        // ReadTextFile.
        const ReadStatus streamed = platform::ReadTextLines(path_, encoding, [](std::u16string_view) {});
        EXPECT_EQ(streamed, c.status) << c.bytes;
    }
}

TEST_F(NoConverter, IsAWriteFailureThatLeavesTheFileAsItWas) {
    WriteBytes(path_, "the host's file\r\n");
    const Lines japanese = {u"hq", u"ch 0 0 1 0 \"\u3042"};
    // The first line is plain ASCII and could be encoded, the second could not. One such line must
    // fail the whole write before the file is touched.
    EXPECT_EQ(platform::WriteTextFile(path_, japanese, TextEncoding::Ansi), WriteStatus::NoConverter);
    EXPECT_EQ(ReadBytes(path_), "the host's file\r\n");
    // One entry in the folder: the failed write left no temporary file beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.Path()), std::filesystem::directory_iterator()), 1);
    // what needs no converter is written
    EXPECT_EQ(platform::WriteTextFile(path_, Lines{u"hq"}, TextEncoding::Ansi), WriteStatus::Ok);
    EXPECT_EQ(platform::WriteTextFile(path_, japanese, TextEncoding::Utf8), WriteStatus::Ok);
    // the helpers without a status mark every unit beyond ASCII
    bool ok = true;
    // 82 A0 is one character in code page 932, but without a converter the bytes cannot be paired,
    // so each gets its own U+FFFD. In the other direction U+3042 is one unit and gives one '?'.
    EXPECT_EQ(platform::DecodeCodePage("A\x82\xA0", kNoSuchCodePage, ok), u"A\uFFFD\uFFFD");
    EXPECT_FALSE(ok);
    EXPECT_EQ(platform::EncodeCodePage(u"A\u3042", kNoSuchCodePage), "A?");
}

// ---- many bad bytes: each one decoded or encoded on its own, as a single one is

struct BulkCase {
    const char* name;
    std::string unit;      // repeated
    // The test repeats this as often as unit, so a unit must decode the same way wherever it
    // stands in the run.
    std::u16string text;   // what one unit decodes to
    ReadStatus status;
};

TEST(BadBytes, InBulkDecodeOneByOne) {
    platform::SetAnsiCodePage(932);
    // A lead byte without a valid partner is replaced alone and the next byte is decoded afresh:
    // 81 20 gives U+FFFD and a blank, 85 40 gives U+FFFD and '@'. Replacing the pair as a whole
    // would lose the second character.
    const BulkCase cases[] = {
        {"0xFF", "\xFF", u"\uFFFD", ReadStatus::BadBytes},
        {"lead bytes before blanks", "\x81 ", u"\uFFFD ", ReadStatus::BadBytes},
        {"0x80", "\x80", u"\u0080", ReadStatus::Ok},
        {"unassigned pairs", "\x85\x40", u"\uFFFD@", ReadStatus::BadBytes},
    };
    TempDir dir;
    constexpr std::size_t kCount = 1 << 19;
    for (const BulkCase& c : cases) {
        std::string bytes;
        std::u16string expected;
        // Divides by the unit's size, so each file has 524288 bytes: 524288 units of one byte or
        // 262144 of two.
        for (std::size_t i = 0; i < kCount / c.unit.size(); ++i) bytes += c.unit, expected += c.text;
        WriteBytes(dir.File(u"JWC_TEMP.TXT"), bytes);
        const platform::TextFile file = platform::ReadTextFile(dir.File(u"JWC_TEMP.TXT"));
        EXPECT_EQ(file.status, c.status) << c.name;
        ASSERT_EQ(file.LineCount(), 1u) << c.name;
        // Compares with == inside EXPECT_TRUE, because EXPECT_EQ would print both texts of several
        // hundred thousand units on a failure.
        EXPECT_TRUE(file.Line(0) == expected) << c.name;
        std::u16string streamed;
        TextEncoding encoding = TextEncoding::Utf8;
        EXPECT_EQ(platform::ReadTextLines(dir.File(u"JWC_TEMP.TXT"), encoding,
                                          [&streamed](std::u16string_view line) { streamed = line; }),
                  c.status)
            << c.name;
        EXPECT_TRUE(streamed == expected) << c.name;
    }
    platform::SetAnsiCodePage(0);
}

TEST(BadBytes, WhatACodePageCannotHoldEncodesOneByOne) {
    platform::SetAnsiCodePage(932);
    constexpr std::size_t kCount = 200000;
    for (char16_t c : {u'\u00E9', u'\u2014', u'\u00A5'}) {  // iconv refuses, iconv best-fits, Windows' own '?'
        // The U+3042 at the end is in code page 932. Its bytes 82 A0 after 200000 question marks
        // show that the encoder still works after so many refusals.
        const Lines lines = {std::u16string(kCount, c) + u"\u3042"};
        EXPECT_TRUE(platform::EncodeTextFile(lines, TextEncoding::Ansi) == std::string(kCount, '?') + "\x82\xA0\r\n")
            << static_cast<unsigned>(c);
    }
    platform::SetAnsiCodePage(0);
}

}  // namespace
