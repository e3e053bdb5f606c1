// Replacing a file: what every fault leaves behind, the temporary's name, leftovers of killed
// runs, and the permissions and links the new file keeps.
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "FaultyFileSystem.h"
#include "RunProgram.h"
#include "TestFiles.h"

using namespace std::literals;
using platform::FsError;
using platform::WriteStatus;
using testing_support::FaultyFileSystem;
using testing_support::Op;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::UsingFileSystem;
using testing_support::WriteBytes;

namespace {

using Lines = std::vector<std::u16string>;
// Content that the fixture puts in the target before each test. A save that fails has to leave
// exactly these bytes, so they differ from everything the tests save.
constexpr std::string_view kOld = "the host's file\r\n";

// The order of a directory_iterator is unspecified, so the names are sorted here. Expected lists
// must be written in the same byte order, where "JWC_TEMP.TXT" comes before any name that
// continues with "~" in place of one of its characters.
std::vector<std::string> Listing(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A line long enough to be written in two pieces, and a short one.
const Lines& NewLines() {
    // Built once and shared, since many cases save it. The fault that strikes at the second write
    // counts on the 300000 units not going out in a single piece.
    static const Lines lines = {std::u16string(300000, u'x'), u"hq"};
    return lines;
}

// The expected bytes come from the program's own encoder, so these tests check that a save
// delivers the encoded text whole, not that the encoding is right.
std::string NewBytes() { return platform::EncodeTextFile(NewLines(), platform::TextEncoding::Utf8); }

// A folder with the host's file in it.
class Replace : public ::testing::Test {
protected:
    // gtest builds a new fixture for each TEST_F, so each one starts with its own folder and one
    // old file in it. Loops inside a test have to restore that state themselves.
    void SetUp() override { WriteBytes(target_, kOld); }

    // Must stay above target_: members are initialised in declaration order, and target_ asks this
    // folder for its path.
    TempDir dir_;
    const std::u16string target_ = dir_.File(u"JWC_TEMP.TXT");
};

// ---- faults: the target stays as it was, and nothing is left beside it

struct FaultCase {
    const char* name;
    // The one operation that fails in this case. A second fault in the same save needs an
    // override, as in StuckTemporary.
    Op failing;
    FsError error;
    WriteStatus status;
    // How many calls of the failing operation pass before the fault starts: with 1, the first
    // piece of the text is written and the second one meets the full disk.
    int failAfter = 0;
    // How many calls fail once the fault has started. The default of -1 is for faults that do not
    // go away; a positive count lets a later attempt succeed.
    int failTimes = -1;
};

// Saves over the old target with the fault injected: the status is the case's, the target holds
// the new bytes or the old ones, and nothing else is left in the folder.
void ExpectFaultIn(const FaultCase& c, bool unnamed, const std::u16string& target, const TempDir& dir) {
    // The fault settings are copied from the case, and unnamed selects which kind of temporary the
    // save may start with, so both tables can share this routine.
    FaultyFileSystem fs;
    fs.unnamed = unnamed;
    fs.failing = c.failing;
    fs.error = c.error;
    fs.failAfter = c.failAfter;
    fs.failTimes = c.failTimes;
    // Written again for each case, because the cases that end in Ok leave the new bytes in the
    // target and the next case has to start from the old ones.
    WriteBytes(target, kOld);
    {
        // The inner scope limits the faulty system to the save itself; the checks below run after
        // it has been taken out again.
        UsingFileSystem using_(fs);
        EXPECT_EQ(platform::WriteTextFile(target, NewLines(), platform::TextEncoding::Utf8), c.status) << c.name;
    }
    // EXPECT_TRUE around == instead of EXPECT_EQ: a mismatch would otherwise print a text of more
    // than 300000 characters.
    EXPECT_TRUE(ReadBytes(target) == (c.status == WriteStatus::Ok ? NewBytes() : std::string(kOld))) << c.name;
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"JWC_TEMP.TXT"}) << c.name;
    EXPECT_EQ(fs.Count(Op::Empty), 0) << c.name;  // only the exchange file's save empties a file
}

// Each row pairs an error at one step with the status the caller must see; the same error keeps
// its meaning at different steps, so NoSpace gives NoSpace at the write, the flush and the create.
// Exists is the exception that depends on the count: three refusals and then a free name end in
// Ok, while refusals without end give OpenFailed. A folder that cannot be flushed or permissions
// that cannot be set do not fail the save.
const FaultCase kFaults[] = {
    {"full disk", Op::Write, FsError::NoSpace, WriteStatus::NoSpace},
    {"full disk at the second piece", Op::Write, FsError::NoSpace, WriteStatus::NoSpace, 1},
    {"write error", Op::Write, FsError::Other, WriteStatus::IoError},
    {"flush error", Op::Flush, FsError::Other, WriteStatus::IoError},
    {"full disk at the flush", Op::Flush, FsError::NoSpace, WriteStatus::NoSpace},
    {"close error", Op::Close, FsError::Other, WriteStatus::IoError},
    {"rename failure", Op::RenameOver, FsError::Other, WriteStatus::IoError},
    {"rename refused", Op::RenameOver, FsError::NoAccess, WriteStatus::NoAccess},
    {"target turned into a folder", Op::RenameOver, FsError::NotAFile, WriteStatus::NotAFile},
    {"no right to create", Op::CreateExclusive, FsError::NoAccess, WriteStatus::NoAccess},
    {"read-only media", Op::CreateExclusive, FsError::NoAccess, WriteStatus::NoAccess},
    {"folder gone", Op::CreateExclusive, FsError::NotFound, WriteStatus::NoFolder},
    {"name too long at the create", Op::CreateExclusive, FsError::NameTooLong, WriteStatus::NameTooLong},
    {"file in use at the rename", Op::RenameOver, FsError::InUse, WriteStatus::InUse},
    {"a loop of links at the rename", Op::RenameOver, FsError::LinkLoop, WriteStatus::LinkLoop},
    {"full disk at the create", Op::CreateExclusive, FsError::NoSpace, WriteStatus::NoSpace},
    {"every temporary name taken", Op::CreateExclusive, FsError::Exists, WriteStatus::OpenFailed},
    {"the system out of memory at the create", Op::CreateExclusive, FsError::OutOfMemory, WriteStatus::OutOfMemory},
    {"the system out of memory at a write", Op::Write, FsError::OutOfMemory, WriteStatus::OutOfMemory},
    // these still replace the target
    {"three names taken", Op::CreateExclusive, FsError::Exists, WriteStatus::Ok, 0, 3},
    {"folder cannot be flushed", Op::FlushFolder, FsError::Other, WriteStatus::Ok},
    {"old permissions refused", Op::SetPermissions, FsError::NoAccess, WriteStatus::Ok},
};

// All cases run in one folder, one after the other, so a temporary that one case leaves behind
// fails the listing of that case by name.
TEST_F(Replace, FaultsLeaveTheTargetAsItWasAndNothingBeside) {
    for (const FaultCase& c : kFaults) ExpectFaultIn(c, false, target_, dir_);  // the named temporary, as off Linux
}

// With an unnamed temporary, a name is needed only at the link, so that is where taken names show
// up: two answers of Exists, then the third name is linked and the save ends in Ok. The last row
// checks the fallback, where the refused unnamed file is replaced by a named one and the target is
// still saved.
const FaultCase kUnnamedFaults[] = {
    {"full disk", Op::Write, FsError::NoSpace, WriteStatus::NoSpace},
    {"flush error", Op::Flush, FsError::Other, WriteStatus::IoError},
    {"link failure", Op::LinkUnnamed, FsError::Other, WriteStatus::IoError},
    {"full disk at the link", Op::LinkUnnamed, FsError::NoSpace, WriteStatus::NoSpace},
    {"rename failure", Op::RenameOver, FsError::Other, WriteStatus::IoError},
    {"two names taken", Op::LinkUnnamed, FsError::Exists, WriteStatus::Ok, 0, 2},
    {"no unnamed file here: a named one", Op::CreateUnnamed, FsError::NotSupported, WriteStatus::Ok},
};

// Unnamed files depend on the system and on the file system below the temporary folder, so the
// test tries to create one first and is skipped where that fails.
TEST_F(Replace, FaultsOfTheUnnamedTemporaryLeaveTheTargetAsItWas) {
    FaultyFileSystem probe;
    platform::FileId file = -1;
    if (probe.CreateUnnamed(dir_.File(u""), 0600, file) != FsError::None) {
        GTEST_SKIP() << "no unnamed files here";
    }
    // An unnamed file has no entry in the folder, so closing it is all the cleanup the trial
    // needs, and the listings of the cases do not see it.
    probe.Close(file);
    for (const FaultCase& c : kUnnamedFaults) ExpectFaultIn(c, true, target_, dir_);
}

// The rename fails, and then the removal of the temporary as well.
class StuckTemporary : public FaultyFileSystem {
public:
    // The base class is told of only one failing operation, which is the rename here, so the
    // second fault has to come from this override.
    FsError Remove(const std::u16string&) override { return FsError::NoAccess; }
};

// A later run of the program: another process id.
class LaterRun : public FaultyFileSystem {
public:
    platform::ProcessMark ThisProcess() override {
        // Only the id changes and the stamp stays, so what tells the two runs apart in this test
        // is the id alone.
        platform::ProcessMark mark = FaultyFileSystem::ThisProcess();
        ++mark.id;
        return mark;
    }
};

// Three saves follow one leftover: the first makes it, the second runs as the same process and
// must leave it, and the third runs under another id and must remove it.
TEST_F(Replace, ATemporaryThatCannotBeRemovedIsRemovedByALaterRun) {
    StuckTemporary stuck;
    stuck.unnamed = false;
    stuck.failing = Op::RenameOver;
    {
        UsingFileSystem using_(stuck);
        EXPECT_EQ(platform::WriteTextFile(target_, NewLines(), platform::TextEncoding::Utf8), WriteStatus::IoError);
    }
    EXPECT_EQ(ReadBytes(target_), kOld);
    std::vector<std::string> left = Listing(dir_.Path());
    // Asserted rather than expected, because the lines below take the one name that remains after
    // the target's is erased.
    ASSERT_EQ(left.size(), 2u);
    std::erase(left, "JWC_TEMP.TXT");
    platform::ProcessMark owner;
    // The leftover's name alone must give back the id and stamp of the run that made it; a later
    // run has nothing else to judge it by.
    EXPECT_TRUE(platform::TemporaryOwner(platform::PathFromBytes(left.at(0)), u"JWC_TEMP.TXT", owner));
    EXPECT_EQ(owner.id, stuck.ThisProcess().id);
    EXPECT_EQ(owner.stamp, stuck.ThisProcess().stamp);

    FaultyFileSystem same;  // this process again: its temporaries are never another run's leftovers
    same.unnamed = false;
    // The owner is even listed as gone here, and the file must stay all the same: a process does
    // not treat its own mark as that of a finished run.
    same.gone = {owner.id};
    {
        UsingFileSystem using_(same);
        ASSERT_EQ(platform::ReplaceFileBytes(target_, "hq\r\n"), WriteStatus::Ok);
    }
    EXPECT_EQ(Listing(dir_.Path()).size(), 2u);

    LaterRun later;
    // The same list of gone ids as before, but now the id of the saving process is one higher, so
    // the leftover belongs to another run and is removed.
    later.gone = {owner.id};
    {
        UsingFileSystem using_(later);
        ASSERT_EQ(platform::ReplaceFileBytes(target_, "hq\r\n"), WriteStatus::Ok);
    }
    EXPECT_EQ(Listing(dir_.Path()), std::vector<std::string>{"JWC_TEMP.TXT"});
    EXPECT_EQ(ReadBytes(target_), "hq\r\n");
}

// The order matters for a crash or power loss: with the data flushed before the rename, the
// target's name does not come to stand for bytes that are not on the disk yet, and the flush of
// the folder afterwards makes the rename itself last.
TEST_F(Replace, FlushesTheFileBeforeAndTheFolderAfterTheRename) {
    for (bool unnamed : {false, true}) {
        FaultyFileSystem fs;
        fs.unnamed = unnamed;
        {
            UsingFileSystem using_(fs);
            ASSERT_EQ(platform::ReplaceFileBytes(target_, "hq\r\n"), WriteStatus::Ok);
        }
        EXPECT_EQ(ReadBytes(target_), "hq\r\n");
        // First gives the position of an operation's first call in the recorded sequence, so
        // comparing two positions compares their order.
        const int flush = fs.First(Op::Flush), close = fs.First(Op::Close), rename = fs.First(Op::RenameOver);
        EXPECT_LT(fs.First(Op::Write), flush) << unnamed;
        EXPECT_LT(flush, close) << unnamed;
        EXPECT_LT(close, rename) << unnamed;
        EXPECT_GT(fs.First(Op::FlushFolder), rename) << unnamed;
        // A save that succeeds has nothing to remove, since the rename turns the temporary into
        // the target.
        EXPECT_EQ(fs.Count(Op::Remove), 0) << unnamed;
    }
}

// ---- what a failed save is called: each its own status, and nothing left beside the target

struct NamedFailure {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing; all they
    // need is the folder passed in.
    std::u16string (*make)(const TempDir& dir);  // builds it and gives the path to save to
    WriteStatus status;
};

// These failures come from the real file system, without injected faults, so they check how the
// system's own errors are told apart. The name of 300 units is over the usual limit of 255 for a
// single name.
const NamedFailure kNamedFailures[] = {
    {"a name too long", [](const TempDir& dir) { return dir.File(std::u16string(300, u'n')); },
     WriteStatus::NameTooLong},
    {"a path too long", [](const TempDir& dir) {
         // Each step adds a folder name of 200 units, which is allowed by itself, so it is the
         // total length that must be refused. 40000 is beyond both the 4096 of Linux and the 32767
         // of Windows.
         std::u16string path = dir.File(u"");
         while (path.size() < 40000) path += std::u16string(200, u'd') + u"/";
         return path + u"hdim.dat";
     }, WriteStatus::NameTooLong},
    {"a missing folder", [](const TempDir& dir) { return dir.File(u"missing/hdim.dat"); }, WriteStatus::NoFolder},
#ifndef _WIN32
    {"a missing folder whose name is no UTF-8", [](const TempDir& dir) {
         // The byte 0xFF cannot occur in UTF-8. The path has to go from bytes to UTF-16 and back
         // for the system to report a missing folder rather than a conversion failure.
         return dir.File(u"") + platform::PathFromBytes("miss\xFF") + u"/hdim.dat";
     }, WriteStatus::NoFolder},
    {"a loop of links", [](const TempDir& dir) {  // never replaced by a file
         // The two links point at each other, so following hdim.dat leads to a, and a leads back
         // to hdim.dat without reaching a file.
         std::filesystem::create_symlink("a", dir.Native(u"hdim.dat"));
         std::filesystem::create_symlink("hdim.dat", dir.Native(u"a"));
         return dir.File(u"hdim.dat");
     }, WriteStatus::LinkLoop},
    {"a device, which a save never writes into", [](const TempDir&) { return std::u16string(u"/dev/null"); },
     WriteStatus::NotAFile},
#endif
};

TEST(ReplaceFailures, AreNamedForWhatWentWrong) {
    for (const NamedFailure& c : kNamedFailures) {
        TempDir dir;
        const std::u16string path = c.make(dir);
        // Listed after make, because some cases put links into the folder that must still be
        // there, and alone, after the save.
        const std::vector<std::string> before = Listing(dir.Path());
        EXPECT_EQ(platform::WriteTextFile(path, NewLines(), platform::TextEncoding::Utf8), c.status) << c.name;
        EXPECT_EQ(Listing(dir.Path()), before) << c.name;
        // The loop uses symlink_status because it looks at the link itself; following the looped
        // links would end in an error. A regular file here would mean that the save had replaced a
        // link or left a temporary.
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
            // links stay links
            EXPECT_NE(entry.symlink_status().type(), std::filesystem::file_type::regular) << c.name;
        }
    }
}

// ---- output that goes straight into a device or a pipe

TEST(OutputBytes, GoStraightIntoADeviceAndReplaceAFile) {
    // The same call has two ways to write: straight into something that is not a regular file, and
    // by replacement otherwise. WriteTextFile refuses /dev/null with NotAFile, while
    // WriteOutputBytes accepts it.
    TempDir dir;
#ifdef _WIN32
    EXPECT_EQ(platform::WriteOutputBytes(u"NUL", "<svg/>"), WriteStatus::Ok);
#else
    EXPECT_EQ(platform::WriteOutputBytes(u"/dev/null", "<svg/>"), WriteStatus::Ok);
    // Had the output gone through a temporary and a rename, the device would now be a regular
    // file, which a run with enough rights could bring about.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
#endif
    const std::u16string file = dir.File(u"o.svg");
    WriteBytes(file, "old");
    EXPECT_EQ(platform::WriteOutputBytes(file, "<svg/>"), WriteStatus::Ok);
    EXPECT_EQ(ReadBytes(file), "<svg/>");
    EXPECT_EQ(platform::WriteOutputBytes(dir.File(u"new.svg"), "<svg/>"), WriteStatus::Ok);
    EXPECT_EQ(ReadBytes(dir.File(u"new.svg")), "<svg/>");
    // The missing folder is reported and not created, which the listing below confirms.
    EXPECT_EQ(platform::WriteOutputBytes(dir.File(u"missing/o.svg"), "<svg/>"), WriteStatus::NoFolder);
    EXPECT_EQ(Listing(dir.Path()), (std::vector<std::string>{"new.svg", "o.svg"}));
}

#ifndef _WIN32
// A plain open of a pipe for writing waits until someone opens it for reading. With no reader the
// call has to come back with NoReader instead of hanging the program.
TEST(OutputBytes, GoIntoAPipeThatIsReadAndFailAtOnceWithoutAReader) {
    TempDir dir;
    const std::filesystem::path fifo = dir.Native(u"fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(platform::WriteOutputBytes(fifo.u16string(), "<svg/>"), WriteStatus::NoReader);
    // O_NONBLOCK lets this open return although no writer exists yet; without it the test would
    // wait here for ever, as the writer comes only on a later line.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    EXPECT_EQ(platform::WriteOutputBytes(fifo.u16string(), "<svg/>"), WriteStatus::Ok);
    char got[16] = {};
    // "<svg/>" is 6 bytes, which fit in the pipe's buffer, so the write could finish before this
    // read. The zeroed array of 16 ends the text for the comparison below.
    EXPECT_EQ(read(reader, got, sizeof got), 6);
    EXPECT_EQ(std::string(got), "<svg/>");
    close(reader);
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"fifo"});
}
#endif

#ifdef _WIN32
// Another program's hold on the file for the life of the object: a handle shared with none, or
// one shared with all that locks the whole file.
class HeldOpen {
public:
    // Without lock the share mode is 0 and any further open of the file fails; with lock other
    // programs can open it, but reads and writes collide with the locked range. The two holds
    // raise different system errors that must both be reported as InUse.
    HeldOpen(const std::u16string& path, bool lock)
        : handle_(CreateFileW(reinterpret_cast<const wchar_t*>(path.c_str()), GENERIC_READ | GENERIC_WRITE,
                              lock ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE : 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        // All zeros means that the locked range starts at offset 0; the two MAXDWORD values make
        // it long enough for the whole file.
        OVERLAPPED whole{};
        // A lock that fails is turned into an invalid handle, so callers need only ask Valid to
        // know that the hold they wanted is in place.
        if (lock && Valid() && !LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
            CloseHandle(handle_);
            handle_ = INVALID_HANDLE_VALUE;
        }
    }
    // Closing the handle also ends the lock, so the file is free again as soon as the object goes
    // out of scope.
    ~HeldOpen() {
        if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

TEST_F(Replace, AFileInUseIsNamedAndNothingIsLeftBeside) {
    for (bool lock : {false, true}) {
        {
            const HeldOpen held(target_, lock);
            ASSERT_TRUE(held.Valid()) << lock;
            if (!lock) {  // Wine lets a locked file be read through another handle
                EXPECT_EQ(platform::ReadTextFile(target_).status, platform::ReadStatus::InUse);
            }
            EXPECT_EQ(platform::WriteTextFile(target_, NewLines(), platform::TextEncoding::Utf8), WriteStatus::InUse)
                << lock;
            EXPECT_EQ(Listing(dir_.Path()), std::vector<std::string>{"JWC_TEMP.TXT"}) << lock;
        }
        // Read only after held is gone: the handle that shares nothing would refuse this read as
        // well.
        EXPECT_EQ(ReadBytes(target_), kOld) << lock;
    }
}
#endif

// ---- the temporary's name

const std::u16string_view kNames[] = {
    u"a", u"ab", u"a.b", u"hdim.dat", u"JWC_TEMP.TXT",
    u"\u65E5\u672C\u8A9E\u306E\u540D\u524D.txt",
    u"x\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600.dat",  // pairs at every cut
    u"jjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjjj",
};

// Counts the base 36 digits of an id, with one digit for 0. For example 35 takes one digit, 36
// takes two, 4242 takes three and 0xFFFFFFFF takes seven.
std::size_t Base36Digits(unsigned long id) {
    std::size_t n = 1;
    while (id >= 36) id /= 36, ++n;
    return n;
}

// Runs each name against ids from one digit to seven, stamps from 0 to the highest, and the digits
// 0, 7 and z. A temporary's name must fit wherever the target's fits, and where there is room it
// must also carry the owner's mark.
TEST(TemporaryNames, AreNeverLongerThanTheTargetAndTellTheirOwner) {
    const platform::ProcessMark marks[] = {{1, 0}, {4242, 77}, {32767, platform::kStamps - 1}, {4194304, 36},
                                           {0xFFFFFFFFul, 1}};
    for (std::u16string_view view : kNames) {
        for (const platform::ProcessMark& mark : marks) {
            for (unsigned number : {0u, 7u, 35u}) {
                const std::u16string name(view);
                const std::u16string temporary = platform::TemporaryName(name, mark, number);
                const std::string label = platform::Utf16ToUtf8(name) + " " + std::to_string(mark.id) + " " +
                                          std::to_string(mark.stamp);
                std::string nameBytes, temporaryBytes;
                // The length is compared in UTF-16 units and in bytes, because systems set their
                // limits in one or the other. A cut between the halves of a surrogate pair would
                // make the conversion of the temporary fail.
                ASSERT_TRUE(platform::PathToBytes(name, nameBytes));
                ASSERT_TRUE(platform::PathToBytes(temporary, temporaryBytes)) << label;  // no pair cut
                EXPECT_LE(temporary.size(), name.size()) << label;
                EXPECT_LE(temporaryBytes.size(), nameBytes.size()) << label;
                EXPECT_NE(temporary, name) << label;
                platform::ProcessMark owner;
                // Id 4242 needs 4 + 3 = 7 units, so "hdim.dat" with 8 has room and "a.b" does not.
                // Id 0xFFFFFFFF needs 11, which "JWC_TEMP.TXT" with 12 can still hold. Without
                // room the name is valid but tells no owner.
                const bool room = 4 + Base36Digits(mark.id) <= name.size();  // "~", the digit, the stamp, the id
                EXPECT_EQ(platform::TemporaryOwner(temporary, name, owner), room) << label;
                if (room) {
                    EXPECT_EQ(owner.id, mark.id) << label;
                    EXPECT_EQ(owner.stamp, mark.stamp) << label;
                    EXPECT_GE(temporary.size() + 1, name.size()) << label;  // one less only for a cut pair
                    // The owner is read only against the target the name was made for; a target
                    // one unit longer must not claim it.
                    EXPECT_FALSE(platform::TemporaryOwner(temporary, name + u"x", owner)) << label;
                }
            }
        }
    }
}

// A name that is taken for a temporary can lead to the file being deleted, so near misses must be
// refused: upper case digits, a character that is no digit, a missing "~", too few digits, or a
// length that does not match the target's.
TEST(TemporaryNames, NoOtherFileIsTakenForOne) {
    platform::ProcessMark owner;
    for (std::u16string_view entry : {u"JWC_TEMP.TXT"sv, u"JWC_TEMP.TXT~"sv, u"JWC_TEMP~0z"sv, u"JWC_TE~0Qglj"sv,
                                      u"JWC_TE~-qglj"sv, u"~0qglj"sv, u"JWC_TEMP.~0Q"sv, u"JWC_TEMP.TX~"sv,
                                      u"JWC_TEMP~0qg"sv, u"JWC_T~0qglj"sv, u"JWC_TEM~0qg-"sv}) {
        EXPECT_FALSE(platform::TemporaryOwner(entry, u"JWC_TEMP.TXT", owner)) << platform::Utf16ToUtf8(entry);
    }
    // Six units are kept from the target and six follow: "~", the digit 0, "qg" for the stamp and
    // "lj" for the id, 12 in all like the target's name.
    EXPECT_TRUE(platform::TemporaryOwner(u"JWC_TE~0qglj", u"JWC_TEMP.TXT", owner));
    // q is 26 and g is 16, so the stamp is 26 * 36 + 16 = 952.
    EXPECT_EQ(owner.stamp, 26u * 36 + 16);         // "qg" in base 36
    // l is 21 and j is 19, so the id is 21 * 36 + 19 = 775.
    EXPECT_EQ(owner.id, 21ul * 36 + 19);           // "lj"
    EXPECT_TRUE(platform::TemporaryOwner(u"ab~0qglj1", u"abcdefghi", owner));  // a name of nine
    // The id takes all the digits after the stamp, so "lj1" is 775 * 36 + 1 = 27901, and only "ab"
    // of the nine units is left in front.
    EXPECT_EQ(owner.id, (21ul * 36 + 19) * 36 + 1);
}

// Even the one-unit name "a" must be replaceable, although there is no room for a mark: the
// temporary then has to be another name of one unit.
TEST_F(Replace, FitsWhereverTheTargetFits) {
    // a path limit just at the target: the temporary's path must fit it too
    for (std::u16string_view name : {u"a"sv, u"ab"sv, u"a.b"sv, u"hdim.dat"sv, u"JWC_TEMP.TXT"sv}) {
        const std::u16string target = dir_.File(name);
        FaultyFileSystem fs;
        fs.unnamed = false;
        fs.longestPath = target.size();
        {
            UsingFileSystem using_(fs);
            EXPECT_EQ(platform::ReplaceFileBytes(target, "hq\r\n"), WriteStatus::Ok) << platform::Utf16ToUtf8(name);
        }
        EXPECT_EQ(ReadBytes(target), "hq\r\n");
        // The last of these names is the fixture's own target, which is therefore written again
        // below before the second half of the test.
        std::filesystem::remove(std::filesystem::path(target));
    }
    WriteBytes(target_, kOld);
    FaultyFileSystem tight;  // the limit does bite: one unit less, and nothing can be made
    tight.unnamed = false;
    tight.longestPath = target_.size() - 1;
    // Declared after tight, so it is destroyed first and the faulty system is taken out of use
    // before it ceases to exist.
    UsingFileSystem using_(tight);
    EXPECT_EQ(platform::ReplaceFileBytes(target_, "hq\r\n"), WriteStatus::NameTooLong);
    EXPECT_EQ(ReadBytes(target_), kOld);
}

#ifndef _WIN32
TEST(ReplaceLongPaths, AFolderAtTheSystemsLimitKeepsBothFiles) {
    // DIR/JWC_TEMP.TXT one byte short of PATH_MAX, as the host may well have it
    TempDir dir;
    std::filesystem::path folder = dir.Path();
    // 4095 is the PATH_MAX of 4096 less the terminating zero. The file's part takes 13 bytes with
    // its separator, so the folder's path must come to exactly 4082.
    const std::size_t want = 4095 - std::string_view("/JWC_TEMP.TXT").size();
    while (folder.string().size() < want) {
        const std::size_t remaining = want - folder.string().size();  // a separator and a name
        // Names of 200 are used while at least 2 bytes remain afterwards, enough for a separator
        // and one more letter. With 203 remaining, 201 are used and the last name is one letter;
        // with 202, a single name of 201 ends the path exactly.
        folder /= std::string(remaining >= 203 ? 200 : remaining - 1, 'd');
        // Made level by level, since create_directory does not create missing parents.
        std::filesystem::create_directory(folder);
    }
    const std::u16string target = (folder / "JWC_TEMP.TXT").u16string();
    // Guards the setup: if the path were any shorter, the saves below would pass without touching
    // the limit.
    ASSERT_EQ(platform::PathFromBytes((folder / "JWC_TEMP.TXT").string()).size(), 4095u);
    for (bool unnamed : {false, true}) {
        WriteBytes(target, kOld);
        FaultyFileSystem fs;
        fs.unnamed = unnamed;
        {
            UsingFileSystem using_(fs);
            EXPECT_EQ(platform::WriteTextFile(target, NewLines(), platform::TextEncoding::Utf8), WriteStatus::Ok);
        }
        EXPECT_TRUE(ReadBytes(target) == NewBytes());
        EXPECT_EQ(Listing(folder), std::vector<std::string>{"JWC_TEMP.TXT"});
    }
}
#endif

// ---- leftovers of runs that were killed during their save

TEST_F(Replace, RemovesTheLeftoversOfRunsThatAreGoneAndNothingElse) {
    // The two marks share a stamp and differ in the id, so only the answer to whether the process
    // is gone separates the leftovers from the files to keep.
    const platform::ProcessMark dead{4001, 7}, alive{4002, 7};
    const std::u16string name = u"JWC_TEMP.TXT";
    // The numbers 0 and 35 are the lowest and highest single digits in base 36, so the cleanup
    // must look beyond the first name.
    const std::u16string removed[] = {platform::TemporaryName(name, dead, 0), platform::TemporaryName(name, dead, 35)};
    const std::u16string kept[] = {
        platform::TemporaryName(name, alive, 0),          // its run still saves
        platform::TemporaryName(u"OTHER_NAME.TXT", dead, 0),  // another target's
        u"JWC_TEMP.TXT.bak", u"JWC_TEMP.TX~", u"~0" + name,
    };
    for (bool save : {true, false}) {  // a save of the target, or a run that does not save it
        // Target, leftovers and foreign files are all written again for each round, as the first
        // round has removed some of them and replaced the target.
        WriteBytes(target_, kOld);
        for (const std::u16string& n : removed) WriteBytes(dir_.File(n), "half");
        for (const std::u16string& n : kept) WriteBytes(dir_.File(n), "mine");
        FaultyFileSystem fs;
        fs.unnamed = false;
        // Only the dead run's id is reported as gone, so 4002 counts as a running process whatever
        // the real system has under that number.
        fs.gone = {dead.id};
        {
            UsingFileSystem using_(fs);
            if (save) {
                ASSERT_EQ(platform::ReplaceFileBytes(target_, "hq\r\n"), WriteStatus::Ok);
            } else {
                platform::RemoveLeftoverTemporaries(target_);
            }
        }
        std::vector<std::string> expected = {"JWC_TEMP.TXT"};
        for (const std::u16string& n : kept) expected.push_back(platform::Utf16ToUtf8(n));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Listing(dir_.Path()), expected) << save;
        for (const std::u16string& n : kept) EXPECT_EQ(ReadBytes(dir_.File(n)), "mine") << save;
        EXPECT_EQ(ReadBytes(target_), save ? "hq\r\n" : kOld) << save;
    }
}

TEST_F(Replace, ALeftoverOfAnEarlierProcessOfTheSameIdIsRemoved) {
    // the system reuses ids (Wine often gives a run the id of the one before): the start tells them apart
    platform::FileSystem& system = platform::SystemFileSystem();
    const platform::ProcessMark self = system.ThisProcess();
    // The same id with the next stamp. The remainder keeps the stamp below kStamps, so the highest
    // one wraps to 0 and still differs.
    const platform::ProcessMark earlier{self.id, (self.stamp + 1) % platform::kStamps};
    EXPECT_FALSE(system.ProcessGone(self));
    EXPECT_TRUE(system.ProcessGone(earlier));
    const std::u16string name = u"JWC_TEMP.TXT";
    const std::u16string earliers = platform::TemporaryName(name, earlier, 0);
    const std::u16string own = platform::TemporaryName(name, self, 1);  // a save of this process's that failed
    WriteBytes(dir_.File(earliers), "half");
    WriteBytes(dir_.File(own), "mine");
    ASSERT_EQ(platform::ReplaceFileBytes(target_, "hq\r\n"), WriteStatus::Ok);
    // "~" sorts after every character of the target's name, so the leftover's name always comes
    // second in this list.
    EXPECT_EQ(Listing(dir_.Path()), (std::vector<std::string>{"JWC_TEMP.TXT", platform::Utf16ToUtf8(own)}));
}

// A program started with a pipe from its standard output, and its end awaited.
std::FILE* ReadFromProgram(const std::string& line) {
#ifdef _WIN32
    return _popen(line.c_str(), "r");
#else
    return popen(line.c_str(), "r");
#endif
}

// Waits until the program ends and gives its exit status, so whatever the program is waiting for
// must be provided before this call.
int EndProgram(std::FILE* program) {
#ifdef _WIN32
    return _pclose(program);
#else
    return pclose(program);
#endif
}

// Uses a real second process and the real file system, so the whole path from a mark to the
// question whether its process still runs is checked, and not a list of ids set by the test.
TEST_F(Replace, ATemporaryOfAProcessThatRunsSurvivesASaveAndGoesWithIt) {
    // another program that runs, as another save of the same file would: its temporary is no leftover
    TempDir elsewhere;
    // The release file lies in a folder of its own, so the listings of the target's folder are not
    // disturbed by it.
    const std::filesystem::path release = elsewhere.Path() / "release";
    std::string line = testing_support::ProgramCommand(testing_support::BuildPath(VELKA_RUNNING_PROBE_PATH)) + " " +
                       testing_support::ShellQuote(release.string());
#ifdef _WIN32
    line = "\"" + line + "\"";  // cmd.exe drops the outer pair of quotes of the whole line
#endif
    std::FILE* probe = ReadFromProgram(line);
    ASSERT_NE(probe, nullptr);
    platform::ProcessMark mark;
    // Waiting for the two numbers also makes sure that the program is running before its temporary
    // is planted.
    const bool started = std::fscanf(probe, "%lu %u", &mark.id, &mark.stamp) == 2;
    // Nothing in this block asserts, and a failed start is only noted. An early return would leave
    // the program without its release file and the pipe open.
    if (started) {
        const std::u16string theirs = platform::TemporaryName(u"JWC_TEMP.TXT", mark, 0);
        WriteBytes(dir_.File(theirs), "half");
        EXPECT_EQ(platform::ReplaceFileBytes(target_, "hq\r\n"), WriteStatus::Ok);
        EXPECT_EQ(Listing(dir_.Path()), (std::vector<std::string>{"JWC_TEMP.TXT", platform::Utf16ToUtf8(theirs)}));
        EXPECT_EQ(ReadBytes(dir_.File(theirs)), "half");
    }
    // Must come before EndProgram, which waits for the program, while the program waits for this
    // file.
    WriteBytes(release, "");
    EXPECT_EQ(EndProgram(probe), 0);
    ASSERT_TRUE(started);
    EXPECT_EQ(platform::ReplaceFileBytes(target_, "hq\r\n"), WriteStatus::Ok);  // its run is over: a leftover
    EXPECT_EQ(Listing(dir_.Path()), std::vector<std::string>{"JWC_TEMP.TXT"});
}

// The part of the link test that does not depend on POSIX calls. Making a link can need a special
// right on Windows, so the call takes an error code and the test is skipped instead of failing.
TEST_F(Replace, ReplacesTheTargetOfALinkAndKeepsTheLinkWhereLinksCanBeMade) {
    std::filesystem::create_directory(dir_.Native(u"private"));
    const std::filesystem::path real = dir_.Native(u"private") / "real.dat";
    WriteBytes(real, "old\r\n");
    std::error_code error;
    std::filesystem::create_symlink(real, dir_.Native(u"hdim.dat"), error);
    if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
    ASSERT_EQ(platform::ReplaceFileBytes(dir_.File(u"hdim.dat"), "new\r\n"), WriteStatus::Ok);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.Native(u"hdim.dat")));
    EXPECT_EQ(ReadBytes(real), "new\r\n");
    // The temporary would have been made beside the real file, so this folder has to be listed and
    // not the link's.
    EXPECT_EQ(Listing(dir_.Native(u"private")), std::vector<std::string>{"real.dat"});
}

#ifdef _WIN32
TEST_F(Replace, KeepsTheOldFilesAttributes) {
    const auto wide = reinterpret_cast<const wchar_t*>(target_.c_str());
    ASSERT_TRUE(SetFileAttributesW(wide, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    ASSERT_EQ(platform::ReplaceFileBytes(target_, "hq\r\n"), WriteStatus::Ok);
    EXPECT_EQ(ReadBytes(target_), "hq\r\n");
    EXPECT_NE(GetFileAttributesW(wide) & FILE_ATTRIBUTE_HIDDEN, 0u);
    EXPECT_EQ(Listing(dir_.Path()), std::vector<std::string>{"JWC_TEMP.TXT"});
    SetFileAttributesW(wide, FILE_ATTRIBUTE_NORMAL);
}
#else
// Runs a save in a child process that is killed before its rename.
void KilledSave(const std::u16string& target, bool unnamed) {
    // The fork gives the child its own copy of memory, so the file system set there does not reach
    // the tests that go on in the parent.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        FaultyFileSystem fs;
        fs.unnamed = unnamed;
        platform::SetFileSystem(&fs);
        platform::ReplacingFile file(target);
        file.Write("half of the new file");
        // SIGKILL cannot be caught and runs no destructors, so the half-written file stays exactly
        // as a crash would leave it.
        raise(SIGKILL);
        // Reached only if the signal did not end the child. It leaves without running the test
        // program's exit code, and the check for a signal below then fails.
        _exit(0);
    }
    int status = 0;
    // The wait also reaps the child. Until then its id would still exist as a zombie, and a
    // following save is meant to find the process gone.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// The leftover bears the id of the dead child, and the next save uses the real system to find that
// out.
TEST_F(Replace, AKilledSaveLeavesWhatTheNextSaveRemoves) {
    KilledSave(target_, false);
    EXPECT_EQ(ReadBytes(target_), kOld);
    EXPECT_EQ(Listing(dir_.Path()).size(), 2u);
    ASSERT_EQ(platform::ReplaceFileBytes(target_, "hq\r\n"), WriteStatus::Ok);
    EXPECT_EQ(Listing(dir_.Path()), std::vector<std::string>{"JWC_TEMP.TXT"});
    EXPECT_EQ(ReadBytes(target_), "hq\r\n");
}

// Killed at the rename, after the unnamed temporary was given its name.
class KilledAtTheRename : public FaultyFileSystem {
public:
    // The override kills the process at the one moment when a complete temporary with a name lies
    // beside a target that has not been replaced yet.
    FsError RenameOver(const std::u16string&, const std::u16string&) override {
        raise(SIGKILL);
        return FsError::Other;
    }
};

// An unnamed temporary normally vanishes with its process, but between the link and the rename it
// has a name and survives. Both the next save and the plain cleanup have to remove it.
TEST_F(Replace, ATemporaryNamedForTheRenameIsRemovedByTheNextRun) {
    for (bool save : {true, false}) {  // the next run saves the target, or does not
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KilledAtTheRename fs;
            platform::SetFileSystem(&fs);
            platform::ReplaceFileBytes(target_, "new");
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(ReadBytes(target_), kOld);
        EXPECT_EQ(Listing(dir_.Path()).size(), 2u) << save;
        if (save) {
            ASSERT_EQ(platform::ReplaceFileBytes(target_, "hq\r\n"), WriteStatus::Ok);
        } else {
            platform::RemoveLeftoverTemporaries(target_);
        }
        EXPECT_EQ(Listing(dir_.Path()), std::vector<std::string>{"JWC_TEMP.TXT"}) << save;
        // The round that saves leaves new bytes in the target, while each round checks for the old
        // ones after the kill.
        WriteBytes(target_, kOld);
    }
}

// The child works out its own mark and sends it through the pipe, so the parent judges a mark it
// did not make itself.
TEST(ProcessMarks, TellAProcessThatRunsFromOneGoneAndFromALaterOneOfItsId) {
    int channel[2];
    ASSERT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const platform::ProcessMark mark = platform::SystemFileSystem().ThisProcess();
        (void)!write(channel[1], &mark, sizeof mark);
        // Keeps the child running until the parent kills it, so the first two questions are asked
        // about a live process.
        pause();
        _exit(0);
    }
    // With the parent's copy of the writing end closed, the read below sees the end of the pipe if
    // the child dies early, instead of waiting for ever.
    close(channel[1]);
    platform::ProcessMark mark;
    ASSERT_EQ(read(channel[0], &mark, sizeof mark), static_cast<ssize_t>(sizeof mark));
    close(channel[0]);
    platform::FileSystem& system = platform::SystemFileSystem();
    // Also shows that the mark belongs to the forked child and is not one carried over from the
    // parent.
    EXPECT_EQ(mark.id, static_cast<unsigned long>(child));
    EXPECT_FALSE(system.ProcessGone(mark));
    EXPECT_TRUE(system.ProcessGone({mark.id, (mark.stamp + 1) % platform::kStamps}));  // same id, later start
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Asked only after waitpid, when the child is no longer even a zombie and its id is free.
    EXPECT_TRUE(system.ProcessGone(mark));
}

// The system discards an unnamed file once its last descriptor is closed, which a kill does too,
// so no later run has anything to clean up here.
TEST_F(Replace, AKilledSaveWithAnUnnamedTemporaryLeavesNothing) {
    FaultyFileSystem probe;
    platform::FileId file = -1;
    if (probe.CreateUnnamed(dir_.File(u""), 0600, file) != FsError::None) GTEST_SKIP() << "no unnamed files here";
    probe.Close(file);
    KilledSave(target_, true);
    EXPECT_EQ(ReadBytes(target_), kOld);
    EXPECT_EQ(Listing(dir_.Path()), std::vector<std::string>{"JWC_TEMP.TXT"});
}

// ---- permissions and links

mode_t ModeOf(const std::filesystem::path& p) {
    // The mask drops the file type and keeps the permission bits together with set-id and sticky.
    // A failed stat gives 0, the same value as a file with no permissions at all.
    struct stat info {};
    return stat(p.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Sets the process's umask for the life of the object.
class Umask {
public:
    // umask can only be read by setting it, so the same call installs the new mask and yields the
    // old one for the destructor.
    explicit Umask(mode_t mask) : saved_(umask(mask)) {}
    ~Umask() { umask(saved_); }

private:
    mode_t saved_;
};

struct ModeCase {
    mode_t old;
    mode_t mask;
};

// Pairs chosen so that a file made anew would come out wrong: under mask 077 it would get 0600
// where 0644 is wanted, and under 000 it would get 0666 where 0600 is wanted. The old files that
// may not be written are replaced too.
const ModeCase kModes[] = {
    {0600, 000}, {0600, 022}, {0640, 000}, {0644, 077}, {0444, 000}, {0755, 022}, {0000, 000},
};

TEST_F(Replace, KeepsTheOldFilesPermissionBits) {
    for (bool unnamed : {false, true}) {
        for (const ModeCase& c : kModes) {
            const std::filesystem::path target(target_);
            std::filesystem::remove(target);
            WriteBytes(target_, kOld);
            // Set after the content is written, because files of mode 0444 or 0000 could not be
            // opened for writing.
            ASSERT_EQ(chmod(target.c_str(), c.old), 0);
            FaultyFileSystem fs;
            fs.unnamed = unnamed;
            {
                Umask mask(c.mask);
                UsingFileSystem using_(fs);
                ASSERT_EQ(platform::ReplaceFileBytes(target_, "hq\r\n"), WriteStatus::Ok);
            }
            EXPECT_EQ(ModeOf(target), c.old) << std::oct << c.old << " " << c.mask << " " << unnamed;
            // Makes a file of mode 0000 readable again for the check below; it has to follow the
            // comparison of the bits.
            chmod(target.c_str(), 0600);
            EXPECT_EQ(ReadBytes(target_), "hq\r\n");
        }
    }
}

TEST_F(Replace, GivesANewFileWhatTheUmaskAllows) {
    for (mode_t mask : {mode_t{000}, mode_t{022}, mode_t{077}}) {
        const std::u16string fresh = dir_.File(u"hdim.dat");
        // Removes the file of the previous round, whose bits would otherwise be kept and hide the
        // effect of the new mask.
        std::filesystem::remove(std::filesystem::path(fresh));
        Umask umask_(mask);
        ASSERT_EQ(platform::ReplaceFileBytes(fresh, "x\r\n"), WriteStatus::Ok);
        // With no old file to copy from, the usual rule holds: 0666 under mask 022 gives 0644, and
        // under 077 it gives 0600.
        EXPECT_EQ(ModeOf(std::filesystem::path(fresh)), 0666 & ~mask) << std::oct << mask;
    }
}

TEST_F(Replace, ReplacesTheTargetOfALinkAndKeepsTheLink) {
    // hdim.dat -> private/real.dat, relative, through a second link; the link's own folder has
    // no file of that name afterwards, and the target keeps its bits
    std::filesystem::create_directory(dir_.Native(u"private"));
    const std::filesystem::path real = dir_.Native(u"private") / "real.dat";
    WriteBytes(real, "old\r\n");
    ASSERT_EQ(chmod(real.c_str(), 0600), 0);
    // A relative link is resolved from the folder that holds it, not from the working directory,
    // and a save that follows the chain by itself must do the same.
    std::filesystem::create_symlink("private/real.dat", dir_.Native(u"middle"));
    std::filesystem::create_symlink("middle", dir_.Native(u"hdim.dat"));
    {
        // With nothing masked, a replacement that lost the old bits would be open to everyone as
        // 0666, and the check for 0600 would show it.
        Umask mask(000);
        ASSERT_EQ(platform::ReplaceFileBytes(dir_.File(u"hdim.dat"), "new\r\n"), WriteStatus::Ok);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.Native(u"hdim.dat")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.Native(u"middle")));
    EXPECT_EQ(ReadBytes(real), "new\r\n");
    EXPECT_EQ(ModeOf(real), 0600u);
    EXPECT_EQ(Listing(dir_.Native(u"private")), std::vector<std::string>{"real.dat"});
    // a dangling link: its target is made, the link stays
    std::filesystem::create_symlink("private/made.dat", dir_.Native(u"dangling"));
    // The target does not exist yet, so this save creates it in the folder the link names,
    // although the link lies in another one.
    ASSERT_EQ(platform::ReplaceFileBytes(dir_.File(u"dangling"), "made\r\n"), WriteStatus::Ok);
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.Native(u"dangling")));
    EXPECT_EQ(ReadBytes(dir_.Native(u"private") / "made.dat"), "made\r\n");
    // a link to a folder is refused before anything is made
    std::filesystem::create_symlink("private", dir_.Native(u"to-folder"));
    // Both the status and the unchanged listing count: the folder behind the link must not receive
    // a temporary before the refusal.
    EXPECT_EQ(platform::ReplaceFileBytes(dir_.File(u"to-folder"), "x"), WriteStatus::NotAFile);
    EXPECT_EQ(Listing(dir_.Native(u"private")), (std::vector<std::string>{"made.dat", "real.dat"}));
}
#endif

}  // namespace
