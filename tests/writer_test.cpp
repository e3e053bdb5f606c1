// The command writer: queue, output file and attribute commands.
#include "gaibu/JwwGaibu.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "FaultyFileSystem.h"
#include "TestFiles.h"
#include "WriterFixture.h"
#include "platform/Files.h"
#include "util/MyFunc.h"

using namespace JwwGaibu;
using namespace testing_support;
using platform::FsError;
using testing_support::Op;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

namespace fs = std::filesystem;

// Returns the names as a set, so one comparison with the expected names also shows a temporary
// file left beside the target.
std::set<std::string> FolderContents(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// ---- the queue

class CommandQueue : public WriterTest {};

TEST_F(CommandQueue, GrowsInBlocksOfAThousand) {
    const struct {
        int lines;
        std::size_t length;
    } kSteps[] = {{1, 1000}, {1000, 1000}, {1001, 2000}, {1002, 2000}, {2000, 2000}, {2001, 3000}};
    int queued = 0;
    for (const auto& step : kSteps) {
        while (queued < step.lines) jg.SendMem(MyFunc::IToStr(queued++));
        EXPECT_EQ(jg.t_MemN, step.lines);
        EXPECT_EQ(jg.t_Mem.size(), step.length) << "after " << step.lines << " lines";
    }
    EXPECT_EQ(jg.t_Mem[1000], u"1000");
    EXPECT_EQ(jg.t_Mem[2000], u"2000");
    // The count is 2001, so index 2001 is the first unused place: room beyond the count holds
    // empty strings.
    EXPECT_TRUE(jg.t_Mem[2001].empty());
}

// A line of the queue itself queued again, at the moments the queue moves to a larger room (a
// short line lives inside its place in the queue, so it moves with it).
TEST_F(CommandQueue, QueuesACopyOfItsOwnLineAsItGrows) {
    const std::u16string kShort = u"z1";
    const std::u16string kLong = u"0 0 1234.5678 9876.54321";
    for (const int lines : {1000, 2000, 64000, 128000}) {
        jg.StopJwwGaibu();
        jg.SendMem(kShort);
        jg.SendMem(kLong);
        while (jg.t_MemN < lines) jg.SendMem(kShort);
        jg.t_Mem.shrink_to_fit();  // full: the next line moves the queue
        // The argument lies in the very array that has to grow during the call; its text must
        // reach the new place before the old one is given up.
        jg.SendMem(jg.t_Mem[0]);
        jg.t_Mem.shrink_to_fit();
        jg.SendMem(jg.t_Mem[1]);
        ASSERT_EQ(jg.t_MemN, lines + 2);
        EXPECT_EQ(jg.t_Mem[static_cast<std::size_t>(lines)], kShort) << lines;
        EXPECT_EQ(jg.t_Mem[static_cast<std::size_t>(lines) + 1], kLong) << lines;
    }
}

// Nothing is put between h# and the text, and an empty comment still gives a line, unlike an empty
// text in S_Text.
TEST_F(CommandQueue, QueuesCommentsAfterTheirKeyword) {
    jg.S_Comment(u"note 1");
    jg.S_Comment(u"");
    jg.S_Comment(u" \"quoted\"");
    EXPECT_EQ(Queue(jg), Block(u"h#note 1\nh#\nh# \"quoted\""));
}

// Stop empties the queue and its array but leaves the last written values, which decide what is
// suppressed. So lc6 comes alone; S_Init is what makes attributes be written again.
TEST_F(CommandQueue, StopDiscardsTheQueueButKeepsWhatCountsAsWritten) {
    jg.S_Col(5, 0);
    jg.S_Line(0, 0, 1, 1);
    jg.StopJwwGaibu();
    EXPECT_EQ(jg.t_MemN, 0);
    EXPECT_EQ(jg.t_Mem.size(), 0u);
    jg.S_Col(5, 0);  // the discarded "lc5" still counts as written
    jg.S_Col(6, 0);
    EXPECT_EQ(Queue(jg), Block(u"lc6"));
    EXPECT_EQ(jg.t_Mem.size(), 1000u);
}

// Three lines come before S_Init and four after. S_SCol(0) tells whether the solid colour was
// reset: were 123 still remembered, the call would give lc10 0, and here it gives nothing.
TEST_F(CommandQueue, InitForcesEveryAttributeAndRestoresTheLastWrittenValues) {
    jg.S_LGrp(0);  // forced, although 0 is the default
    jg.S_SCol(123);
    jg.S_Font(u"<A>");
    jg.S_Init();
    EXPECT_EQ(jg.t_MemN, 3);  // the queue stays
    jg.S_LGrp(0);             // forced again
    jg.S_Font(u"<A>");        // forced again
    jg.S_Col(10, 0);          // clears the solid-colour flag
    jg.S_SCol(0);             // the solid colour is back to 0: suppressed
    jg.S_SCol(123);
    EXPECT_EQ(Queue(jg), Block(u"lg0\nlc10 123\ncn\"$<A>\nlg0\ncn\"$<A>\nlc10\nlc10 123"));
}

// The counts are public members, so they can disagree with the arrays. A negative t_MemN is taken
// as an empty queue; a t_PLineN of 3 without segments must not make S_PLine read beyond the array,
// and the next segment becomes the fourth.
TEST_F(CommandQueue, SurvivesCountsSetByHand) {
    jg.t_MemN = -5;
    jg.SendMem(u"a");
    jg.S_Line(0, 0, 1, 0);
    EXPECT_EQ(Queue(jg), Block(u"a\n0 0 1 0"));
    jg.t_PLineN = 3;  // no segments behind the count
    jg.S_PLine();
    jg.S_PLineSet(0, 0, 2, 0);
    EXPECT_EQ(jg.t_PLineN, 4);
    EXPECT_EQ(jg.t_PLine.size(), 4u);
}

// ---- the output file

class OutputFile : public WriterTest {
protected:
    // The code page is not a member of jg and would outlive the test, so it is put back to 0.
    void TearDown() override {
        platform::SetAnsiCodePage(0);
        WriterTest::TearDown();
    }
    std::u16string Target() const { return dir.File(u"JWC_TEMP.TXT"); }
    // The return value says nothing about success, so tests look at the bytes here or at
    // LastSaveStatus.
    std::string Saved() {
        EXPECT_FALSE(jg.SaveTempFile(Target()));  // false in every case
        return ReadBytes(Target());
    }

    TempDir dir;
};

// An empty queue still gives a file, and MojiCode puts the three-byte UTF-8 mark before hq. A
// queue emptied by StopJwwGaibu is treated the same.
TEST_F(OutputFile, WritesHqForAnEmptyQueue) {
    EXPECT_EQ(Saved(), "hq\r\n");
    jg.MojiCode = true;
    EXPECT_EQ(Saved(), "\xEF\xBB\xBFhq\r\n");
    jg.S_Line(0, 0, 1, 0);
    jg.StopJwwGaibu();
    EXPECT_EQ(Saved(), "\xEF\xBB\xBFhq\r\n");
}

// A queued empty line is kept as a bare CR LF, and saving does not use up the queue.
TEST_F(OutputFile, EndsEveryLineWithCrLfAndKeepsTheQueue) {
    jg.SendMem(u"a");
    jg.SendMem(u"");
    jg.SendMem(u"c d");
    EXPECT_EQ(Saved(), "a\r\n\r\nc d\r\n");
    EXPECT_EQ(Saved(), "a\r\n\r\nc d\r\n");  // saved twice, the same file
    EXPECT_EQ(jg.t_MemN, 3);
}

TEST_F(OutputFile, ReplacesAnOldFileAndLeavesNothingElse) {
    WriteBytes(Target(), "the host's exchange file, much longer than the answer\r\n");
    jg.S_Comment(u"x");
    EXPECT_EQ(Saved(), "h#x\r\n");
    EXPECT_EQ(FolderContents(dir.Path()), std::set<std::string>{"JWC_TEMP.TXT"});
}

// The smaller of count and array decides. With 1001 set over 1000 places, 1000 lines go out: a
// with CR LF is 3 bytes and 999 empty lines are 2 bytes each, 2001 in total.
TEST_F(OutputFile, WritesOnlyWhatIsQueuedWhenTheCountWasSetByHand) {
    jg.t_MemN = 5;  // nothing behind the count
    EXPECT_EQ(Saved(), "hq\r\n");
    jg.t_MemN = 0;
    jg.SendMem(u"a");
    jg.t_MemN = 1001;  // beyond the array of 1000
    EXPECT_EQ(Saved().size(), 3u + 999u * 2u);
}

const char16_t kAttributeExample[] = uR"(lgA
ly3
lc5
lt2
lw25
cn0 2.5 2.5 0 1
cn3
cc4
cn"$<ＭＳ ゴシック>
pn5
lc10 16744448
lc10 33023
lc5
z3
z1
z2
z3
z5
hn 0 0 420 297)";

// Seventeen calls for nineteen lines: the second S_Lay(3) is suppressed and S_Attr(31) gives four
// lines. A queue test and a file test share the calls, so a change here must be matched in
// kAttributeExample.
void QueueAttributeExample(TJGdata& jg) {
    jg.WidF = true;
    jg.AreaX1 = 0;
    jg.AreaY1 = 0;
    jg.AreaX2 = 420;
    jg.AreaY2 = 297;
    jg.CurFont = u"<ＭＳ ゴシック>";
    jg.S_LGrp(10);
    jg.S_Lay(3);
    jg.S_Lay(3);
    jg.S_Col(5, 0);
    jg.S_Ltp(2, 0);
    jg.S_Wid(25);
    jg.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
    jg.S_Mjs(3, 0, 0, 0, 0, 0);
    jg.S_Mbs(4);
    jg.S_Font(u"");
    jg.S_PCol(5, 0);
    jg.S_SCol(16744448);
    // Red is the lowest byte: 255 + 128 * 256 + 0 * 65536 = 33023.
    jg.S_SColRGB(255, 128, 0);
    // Written although 5 was the last plain line colour, because the solid colours moved the line
    // colour to 10.
    jg.S_Col(5, 0);
    jg.S_Attr(4);
    // 31 has the bits of z4 and z5 both set; z5 includes z4, so z1, z2, z3 and z5 come out.
    jg.S_Attr(31);
    jg.S_Area();
}

TEST_F(OutputFile, WritesUtf8WithTheMarkWhenTheHostDid) {
    QueueAttributeExample(jg);
    jg.MojiCode = true;
    EXPECT_EQ(Saved(), SavedUtf8(kAttributeExample));
}

// With MojiCode unset the text goes through the code page, here 932, and no mark is written. The
// wide characters become two bytes each, the blank in the font name one.
TEST_F(OutputFile, WritesTheAnsiCodePageWithoutAMark) {
    platform::SetAnsiCodePage(932);
    jg.CurFont = u"<ＭＳ ゴシック>";
    jg.S_Font(u"<>");
    jg.S_Text(0, 1, 2, 1, 0, u"寸法");
    EXPECT_EQ(Saved(),
              "cn\"$<\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E>\r\n"
              "ch 1 2 1 0 \"\x90\xA1\x96\x40\r\n");
}

// Breaks are removed, not replaced by a blank, so a and hq join to ahq. The blank test comes after
// the removal, which is why a text of CR LF alone is dropped.
TEST_F(OutputFile, KeepsEveryTextOnItsOwnLine) {
    // a line break inside a text would hand the rest to the host as a command of its own
    jg.S_Comment(u"a\r\nhq");
    jg.S_Font(u"<F\n>");
    jg.S_Text(0, 0, 0, 1, 0, u"x\r\n0 0 999 999\r");
    // Without its breaks the text is 12"3, which is not blank, so the length 10 is not measured.
    jg.S_Dim(0, 0, 10, 0, 0, 1, 1, 0, u"\n12\"3\r");
    jg.S_Text(0, 0, 0, 1, 0, u"\r\n");  // nothing but a break: blank, not written
    jg.MojiCode = true;
    EXPECT_EQ(Saved(), SavedUtf8(u"h#ahq\ncn\"$<F>\nch 0 0 1 0 \"x0 0 999 999\n"
                                 u"msg\n0 0 10 0\ncs 0 1 1 0 \"12\"3"));
}

// The clean-up after a failed save must not reach a folder of the target's name, and the queue
// stays as it was.
TEST_F(OutputFile, FailsSilentlyWhenAFolderIsInTheWay) {
    fs::create_directory(dir.Native(u"JWC_TEMP.TXT"));
    jg.S_Line(0, 0, 1, 0);
    EXPECT_FALSE(jg.SaveTempFile(Target()));
    EXPECT_TRUE(fs::is_directory(dir.Native(u"JWC_TEMP.TXT")));  // not a file: nothing deleted
    EXPECT_EQ(FolderContents(dir.Path()), std::set<std::string>{"JWC_TEMP.TXT"});  // no temporary left
    EXPECT_EQ(jg.t_MemN, 1);
}

TEST_F(OutputFile, FailsSilentlyWhenTheFolderIsMissing) {
    jg.S_Line(0, 0, 1, 0);
    EXPECT_FALSE(jg.SaveTempFile(dir.File(u"missing/JWC_TEMP.TXT")));
    EXPECT_TRUE(FolderContents(dir.Path()).empty());
}

TEST_F(OutputFile, DeletesTheOldFileWhenTheNewOneCannotBeWritten) {
    // the new file cannot take the old one's place: the host must not read its own selection back
    const std::u16string target = dir.File(u"JWC_TEMP.TXT");
    WriteBytes(target, "the host's file\r\n");
    testing_support::FaultyFileSystem fs;
    // The new content is complete in a temporary file when this last step fails, so both that file
    // and the old one have to go for the folder to be empty.
    fs.failing = testing_support::Op::RenameOver;
    jg.S_Line(0, 0, 1, 0);
    {
        testing_support::UsingFileSystem using_(fs);
        EXPECT_FALSE(jg.SaveTempFile(target));
    }
    EXPECT_TRUE(FolderContents(dir.Path()).empty());
}

TEST_F(OutputFile, SavesUnderTheLongestNameTheFolderTakes) {
    // the temporary file beside it is never longer, so it fits where the target does
    const std::u16string target = dir.File(std::u16string(250, u'j'));
    WriteBytes(target, "the host's file\r\n");
    if (!fs::exists(fs::path(target))) GTEST_SKIP() << "names of 250 characters are refused here";
    jg.S_Line(0, 0, 1, 0);
    EXPECT_FALSE(jg.SaveTempFile(target));
    EXPECT_EQ(FolderContents(dir.Path()), std::set<std::string>{std::string(250, 'j')});
    EXPECT_NE(ReadBytes(target), "the host's file\r\n");
}

// A save that fails where the old file cannot be deleted either: the file is emptied in place,
// so the host finds no commands in it rather than its own selection.
struct DiscardCase {
    const char* name;
    Op failing;               // what makes the save fail
    platform::FsError error;  // with this error
    bool removeRefused;       // the delete of the file fails too
    bool emptyRefused;   // and so does emptying it
    const char* left;    // what the file holds after; nullptr: no file
};

// The rows go through the fallbacks in turn: delete the target, else empty it, else leave it.
// Failures at creating, writing and renaming have to lead into the same fallbacks.
const DiscardCase kDiscards[] = {
    {"rename refused, the file deleted", Op::RenameOver, FsError::NoAccess, false, false, nullptr},
    {"folder refuses the temporary and the delete", Op::CreateExclusive, FsError::NoAccess, true, false, ""},
    {"read-only file: rename and delete refused", Op::RenameOver, FsError::NoAccess, true, false, ""},
    {"full disk at the write, delete refused", Op::Write, FsError::NoSpace, true, false, ""},
    {"nothing allowed: the file stays as it is", Op::CreateExclusive, FsError::NoAccess, true, true,
     "the host's file\r\n"},
};

TEST_F(OutputFile, EmptiesTheFileWhereAFailedSaveCannotDeleteIt) {
    const std::u16string target = dir.File(u"JWC_TEMP.TXT");
    for (const DiscardCase& c : kDiscards) {
        WriteBytes(target, "the host's file\r\n");
        testing_support::FaultyFileSystem fs;
        // Makes the save use a named temporary file, so that creating and renaming it are steps
        // that can fail.
        fs.unnamed = false;
        fs.failing = c.failing;
        fs.error = c.error;
        // The refusals below concern the target, so the temporary can still be deleted; otherwise
        // it would turn up in the folder.
        fs.refusedAt = target;
        if (c.removeRefused) fs.refused[Op::Remove] = FsError::NoAccess;
        if (c.emptyRefused) fs.refused[Op::Empty] = FsError::NoAccess;
        // S_Init keeps the queue, so it gains a line with each row. That does not matter, as no
        // row expects the new content in the file.
        jg.S_Init();
        jg.S_Line(0, 0, 1, 0);
        {
            testing_support::UsingFileSystem using_(fs);
            EXPECT_FALSE(jg.SaveTempFile(target));
        }
        EXPECT_NE(jg.LastSaveStatus(), JwwGaibu::TSaveStatus::Ok) << c.name;
        if (c.left == nullptr) {
            EXPECT_TRUE(FolderContents(dir.Path()).empty()) << c.name;
        } else {
            EXPECT_EQ(FolderContents(dir.Path()), std::set<std::string>{"JWC_TEMP.TXT"}) << c.name;
            EXPECT_EQ(ReadBytes(target), c.left) << c.name;
        }
        // The variable fs does not hide the namespace here, since a name before :: is looked up
        // among namespaces and types. Removing a file that is already gone is no error.
        fs::remove(fs::path(target));
    }
}

// Any other file of a tool: its bytes as given, and a failure keeps the old file, never deleted.
struct OtherFileCase {
    const char* name;
    Op failing;              // Op::None: the save succeeds
    platform::FsError error;
    TSaveStatus status;
    const char* words;       // StatusText(status)
};

// The error is what the failing step reports, the status what the caller gets: NotFound when
// creating the temporary means that the folder is missing, and Other becomes IoError.
const OtherFileCase kOtherFiles[] = {
    {"replaced", Op::None, FsError::None, TSaveStatus::Ok, "written"},
    {"full disk at the write", Op::Write, FsError::NoSpace, TSaveStatus::NoSpace, "no space left on the disk"},
    {"rename refused", Op::RenameOver, FsError::NoAccess, TSaveStatus::NoAccess, "permission denied"},
    {"flush error", Op::Flush, FsError::Other, TSaveStatus::IoError, "input/output error"},
    {"folder gone", Op::CreateExclusive, FsError::NotFound, TSaveStatus::NoFolder, "no such folder"},
};

TEST_F(OutputFile, SaveFileBytesReplacesAFileWholeOrKeepsItsOldContent) {
    const std::u16string target = dir.File(u"picture.svg");
    // The length is needed because of the zero byte: 6 + 1 + 1 + 6 = 14, where a plain literal
    // would stop after the first 6.
    const std::string bytes("<svg>\n\0\xFF</svg>", 14);  // as given: no mark, no CR LF, no encoding
    for (const OtherFileCase& c : kOtherFiles) {
        WriteBytes(target, "the old picture\r\n");
        testing_support::FaultyFileSystem fs;
        fs.unnamed = false;  // the named temporary, as off Linux
        fs.failing = c.failing;
        fs.error = c.error;
        {
            testing_support::UsingFileSystem using_(fs);
            EXPECT_EQ(SaveFileBytes(target, bytes), c.status) << c.name;
        }
        EXPECT_STREQ(StatusText(c.status), c.words) << c.name;
        EXPECT_EQ(ReadBytes(target), c.status == TSaveStatus::Ok ? bytes : "the old picture\r\n") << c.name;
        EXPECT_EQ(FolderContents(dir.Path()), std::set<std::string>{"picture.svg"}) << c.name;  // nothing beside
    }
    EXPECT_EQ(SaveFileBytes(dir.File(u"missing/picture.svg"), bytes), TSaveStatus::NoFolder);
    fs::create_directory(dir.Native(u"folder"));
    EXPECT_EQ(SaveFileBytes(dir.File(u"folder"), bytes), TSaveStatus::NotAFile);
    EXPECT_TRUE(fs::is_directory(dir.Native(u"folder")));
    EXPECT_EQ(SaveFileBytes(target, ""), TSaveStatus::Ok);
    EXPECT_EQ(ReadBytes(target), "");
}

#ifdef _WIN32
TEST_F(OutputFile, EmptiesAReadOnlyFileThatAFailedSaveCannotReplace) {
    // Windows replaces no read-only file and deletes none: the file is emptied and stays read-only
    const std::u16string target = dir.File(u"JWC_TEMP.TXT");
    WriteBytes(target, "the host's file\r\n");
    fs::permissions(fs::path(target), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    jg.S_Line(0, 0, 1, 0);
    EXPECT_FALSE(jg.SaveTempFile(target));
    EXPECT_EQ(jg.LastSaveStatus(), JwwGaibu::TSaveStatus::NoAccess);
    EXPECT_EQ(ReadBytes(target), "");
    EXPECT_EQ(fs::status(fs::path(target)).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(FolderContents(dir.Path()), std::set<std::string>{"JWC_TEMP.TXT"});
    // A read-only file cannot be deleted on Windows, so the write permission comes back before the
    // folder is cleared away.
    fs::permissions(fs::path(target), fs::perms::owner_all);
}
#endif

TEST_F(OutputFile, EmptiesTheFileInAReadOnlyFolder) {
    // A read-only folder refuses the new file, and the old one cannot be deleted there either:
    // the file is emptied in place, and no temporary file appears.
    const fs::path folder = dir.Native(u"ro");
    fs::create_directory(folder);
    const std::u16string target = (folder / "JWC_TEMP.TXT").u16string();
    WriteBytes(target, "old\r\n");
    // Without the folder's write bit names cannot be added, renamed or removed in it, while the
    // file's own permissions still let it be emptied.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    // Root and Windows create files in such a folder all the same; if the probe appears, the case
    // cannot be set up and the test is skipped.
    WriteBytes(folder / "probe", "x");
    if (fs::exists(folder / "probe")) {
        fs::permissions(folder, fs::perms::owner_all);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    jg.S_Line(0, 0, 1, 0);
    EXPECT_FALSE(jg.SaveTempFile(target));
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(target), "");
    EXPECT_EQ(FolderContents(folder), std::set<std::string>{"JWC_TEMP.TXT"});
}

// ---- attribute commands

class AttributeCommands : public WriterTest {};

TEST_F(AttributeCommands, QueueTheExampleLineForLine) {
    QueueAttributeExample(jg);
    EXPECT_EQ(Queue(jg), Block(kAttributeExample));
}

struct SequenceCase {
    const char* name;
    std::function<void(TJGdata&)> calls;
    std::u16string_view lines;
};

// Each row gets a new writer after S_Init, so the first value of an attribute is written even if
// it is the default, as ly0 shows. With WidF set, widths are written too.
void RunSequences(const std::vector<SequenceCase>& cases) {
    for (const SequenceCase& c : cases) {
        TJGdata jg;
        jg.S_Init();
        jg.WidF = true;
        c.calls(jg);
        EXPECT_EQ(Queue(jg), Block(c.lines)) << c.name;
    }
}

// The value is compared after it has been brought into range: S_Mbs(9) becomes 0 and writes cc0,
// and S_Mbs(-1), also 0, is then suppressed. Layer groups have no range check, so -1 comes out as
// its 32 bits, FFFFFFFF.
TEST_F(AttributeCommands, SuppressRepeatsOfTheLastWrittenValue) {
    RunSequences({
        {"layer group and layer in hexadecimal",
         [](TJGdata& j) { j.S_LGrp(15); j.S_LGrp(16); j.S_LGrp(-1); j.S_Lay(0); j.S_Lay(255); },
         u"lgF\nlg10\nlgFFFFFFFF\nly0\nlyFF"},
        {"a layer group forces the next layer once",
         [](TJGdata& j) { j.S_Lay(3); j.S_LGrp(2); j.S_LGrp(2); j.S_Lay(3); j.S_Lay(3); },
         u"ly3\nlg2\nly3"},
        {"a suppressed layer group forces nothing",
         [](TJGdata& j) { j.S_LGrp(2); j.S_Lay(3); j.S_LGrp(2); j.S_Lay(3); },
         u"lg2\nly3"},
        {"line colour, line type, point colour",
         [](TJGdata& j) {
             j.S_Col(1, 0); j.S_Col(1, 0); j.S_Col(2, 0);
             j.S_Ltp(1, 0); j.S_Ltp(1, 0); j.S_Ltp(-4, 0);
             j.S_PCol(1, 0); j.S_PCol(1, 0); j.S_PCol(0, 0);
         },
         u"lc1\nlc2\nlt1\nlt-4\npn1\npn0"},
        {"text code out of range becomes 0",
         [](TJGdata& j) { j.S_Mbs(9); j.S_Mbs(-1); j.S_Mbs(8); j.S_Mbs(8); j.S_Mbs(0); },
         u"cc0\ncc8\ncc0"},
        {"attribute flags are never suppressed",
         [](TJGdata& j) { j.S_Attr(1); j.S_Attr(1); },
         u"z1\nz1"},
        {"the area on every call",
         [](TJGdata& j) { j.AreaX1 = -1.5; j.AreaY2 = 2e20; j.S_Area(); j.S_Area(); },
         u"hn -1.5 0 0 2E20\nhn -1.5 0 0 2E20"},
    });
}

// Line colour and solid colour are remembered apart, and S_SCol is suppressed when the line colour
// is 10 and the solid colour unchanged. After S_SCol(7) and S_Col(5, 0) the same 7 is written
// again; with S_Col(10, 0) in between it is not. In S_SColRGB(300, 0, 255) red becomes 0 and blue
// gives 255 * 65536 = 16711680.
TEST_F(AttributeCommands, TieTheSolidColourToLineColourTen) {
    RunSequences({
        {"a line colour after a solid colour is always written",
         [](TJGdata& j) { j.S_Col(5, 0); j.S_SCol(7); j.S_Col(5, 0); },
         u"lc5\nlc10 7\nlc5"},
        {"the same solid colour after another line colour is written again, once",
         [](TJGdata& j) { j.S_SCol(7); j.S_Col(5, 0); j.S_SCol(7); j.S_SCol(7); },
         u"lc10 7\nlc5\nlc10 7"},
        {"a solid colour leaves line colour 10 behind",
         [](TJGdata& j) { j.S_SCol(7); j.S_Col(10, 0); j.S_SCol(8); },
         u"lc10 7\nlc10 8"},
        {"a bare line colour 10 keeps the last solid colour",
         [](TJGdata& j) { j.S_SCol(7); j.S_Col(5, 0); j.S_Col(10, 0); j.S_SCol(7); j.S_SCol(9); },
         u"lc10 7\nlc5\nlc10\nlc10 9"},
        {"solid colours out of range become 0",
         [](TJGdata& j) { j.S_SCol(-1); j.S_SCol(16777216); j.S_SCol(16777215); j.S_SCol(0); },
         u"lc10 0\nlc10 16777215\nlc10 0"},
        {"colour components out of range become 0",
         [](TJGdata& j) { j.S_SColRGB(300, 0, 255); j.S_SColRGB(-1, 256, 5); j.S_SColRGB(0, 0, 5); },
         u"lc10 16711680\nlc10 327680"},
    });
}

// Had the 7 been stored while WidF was off, the last S_Wid(5) would differ from it and lw5 would
// appear twice.
TEST_F(AttributeCommands, WriteWidthsOnlyWhenTheHostHasThem) {
    jg.WidF = false;
    jg.S_Wid(5);
    EXPECT_EQ(jg.t_MemN, 0);
    jg.WidF = true;
    jg.S_Wid(5);
    jg.WidF = false;
    jg.S_Wid(7);  // neither written nor stored
    jg.WidF = true;
    jg.S_Wid(5);
    EXPECT_EQ(Queue(jg), Block(u"lw5"));

    // -1 is replaced by CurWid before the range of 0 to 30000 is applied, so a CurWid of 40000
    // ends as 0, as do -2 and 30001.
    const struct {
        int wid, curWid;
        std::u16string_view line;
    } kCases[] = {
        {-1, 12, u"lw12"},       {-1, 40000, u"lw0"},  // the host's width, then the range
        {-2, 12, u"lw0"},        {30001, 0, u"lw0"},
        {30000, 0, u"lw30000"},  {0, 0, u"lw0"},
    };
    for (const auto& c : kCases) {
        TJGdata j;
        j.S_Init();
        j.WidF = true;
        j.CurWid = c.curWid;
        j.S_Wid(c.wid);
        EXPECT_EQ(Queue(j), Block(c.line)) << c.wid << " with CurWid " << c.curWid;
    }
}

// Numbered types are compared by number alone, type 0 also by its four values, so a change in one
// of them is enough. A type outside 0 to 10 takes CurMjs and, if that is 0, the host's size too;
// the result is then compared as usual.
TEST_F(AttributeCommands, WriteTextTypesStepByStep) {
    RunSequences({
        {"numbered types, two digits for 10",
         [](TJGdata& j) { j.S_Mjs(1, 0, 0, 0, 0, 0); j.S_Mjs(10, 0, 0, 0, 0, 0); },
         u"cn1\ncn10"},
        {"a numbered type ignores the size",
         [](TJGdata& j) { j.S_Mjs(5, 1, 1, 0, 1, 0); j.S_Mjs(5, 9, 9, 9, 9, 0); },
         u"cn5"},
        {"a free size is compared in all four values",
         [](TJGdata& j) {
             j.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
             j.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
             j.S_Mjs(0, 2.5, 2.5, 0, 2, 0);
             j.S_Mjs(0, 2.5, 2.5, 0.5, 2, 0);
             j.S_Mjs(0, 2.5, 3, 0.5, 2, 0);
             j.S_Mjs(0, 3, 3, 0.5, 2, 0);
         },
         u"cn0 2.5 2.5 0 1\ncn0 2.5 2.5 0 2\ncn0 2.5 2.5 0.5 2\ncn0 2.5 3 0.5 2\ncn0 3 3 0.5 2"},
        {"a type out of range is the host's free size",
         [](TJGdata& j) {
             j.CurMjs = 0; j.CurMjsW = 4; j.CurMjsH = 5; j.CurMjsD = 0.25; j.CurMjsC = 3;
             j.S_Mjs(11, 1, 1, 1, 1, 0);
             j.S_Mjs(-1, 1, 1, 1, 1, 0);  // the same size again
             j.S_Mjs(0, 1, 1, 1, 1, 0);   // a given 0 keeps the given size
         },
         u"cn0 4 5 0.25 3\ncn0 1 1 1 1"},
        {"a type out of range is the host's numbered type",
         [](TJGdata& j) { j.CurMjs = 4; j.S_Mjs(11, 1, 1, 1, 1, 0); j.S_Mjs(4, 0, 0, 0, 0, 0); },
         u"cn4"},
        {"compact colours in mode 1",
         [](TJGdata& j) {
             j.CurCol = 7;
             j.S_Mjs(0, 1, 1, 0, 10, 1);
             j.S_Mjs(0, 1, 1, 0, 0, 1);
             j.S_Mjs(0, 1, 1, 0, 0, 2);
         },
         u"cn0 1 1 0 101\ncn0 1 1 0 7\ncn0 1 1 0 0"},
    });
}

// The order matters: breaks are dropped, then an empty font or <> is replaced by CurFont, then the
// result is compared. So CR LF alone ends as <C>.
TEST_F(AttributeCommands, WriteTheHostsFontForAnEmptyOne) {
    RunSequences({
        {"empty and <> are the host's font",
         [](TJGdata& j) { j.CurFont = u"<Cur>"; j.S_Font(u"<>"); j.S_Font(u""); j.S_Font(u"<Cur>"); },
         u"cn\"$<Cur>"},
        {"letter case counts",
         [](TJGdata& j) { j.S_Font(u"<Arial>"); j.S_Font(u"<Arial>"); j.S_Font(u"<arial>"); },
         u"cn\"$<Arial>\ncn\"$<arial>"},
        {"after S_Init the default font is forced once",
         [](TJGdata& j) { j.S_Font(u"<ＭＳ ゴシック>"); j.S_Font(u"<ＭＳ ゴシック>"); },
         u"cn\"$<ＭＳ ゴシック>"},
        {"line breaks are dropped before the comparison",
         [](TJGdata& j) { j.S_Font(u"<A\r\nB>"); j.S_Font(u"<AB>"); j.CurFont = u"<C>"; j.S_Font(u"\r\n"); },
         u"cn\"$<AB>\ncn\"$<C>"},
    });
}

// The bits 1, 2, 4, 8 and 16 stand for z1 to z5, and z4 is left out when z5 is set: 24 = 8 + 16
// gives z5 alone. In the form with five integers a value other than 0 counts as set, -1 included.
TEST_F(AttributeCommands, WriteTheAttributeFlagsInAllThreeForms) {
    RunSequences({
        {"bits", [](TJGdata& j) { j.S_Attr(8); }, u"z4"},
        {"z5 includes z4", [](TJGdata& j) { j.S_Attr(24); }, u"z5"},
        {"all", [](TJGdata& j) { j.S_Attr(31); }, u"z1\nz2\nz3\nz5"},
        {"none", [](TJGdata& j) { j.S_Attr(0); }, u""},
        {"higher bits ignored", [](TJGdata& j) { j.S_Attr(32 | 64 | 2); }, u"z2"},
        {"negative", [](TJGdata& j) { j.S_Attr(-1); }, u"z1\nz2\nz3\nz5"},
        {"booleans", [](TJGdata& j) { j.S_Attr(true, false, true, true, true); }, u"z1\nz3\nz5"},
        {"booleans, z4 alone", [](TJGdata& j) { j.S_Attr(false, false, false, true, false); }, u"z4"},
        {"integers", [](TJGdata& j) { j.S_Attr(0, 2, 0, -1, 0); }, u"z2\nz4"},
        {"integers, all", [](TJGdata& j) { j.S_Attr(1, 1, 1, 1, 7); }, u"z1\nz2\nz3\nz5"},
    });
}

// In mode 1 values up to 0 mean the host's own and 1 to 9 stay. From 10 on colours gain 91, so 10
// becomes 101; line types gain 1 up to 18 and 12 from 19 on, so 19 becomes 31. INT_MAX + 91 has to
// wrap to -2147483558, which plain signed addition does not guarantee.
TEST_F(AttributeCommands, TranslateCompactNumbersInModeOne) {
    const struct {
        int value, mode;
        std::u16string_view col, ltp;
    } kCases[] = {
        {0, 1, u"lc7", u"lt5"},  // the host's current colour and line type
        {-3, 1, u"lc7", u"lt5"},
        {1, 1, u"lc1", u"lt1"},
        {9, 1, u"lc9", u"lt9"},
        {10, 1, u"lc101", u"lt11"},
        {18, 1, u"lc109", u"lt19"},
        {19, 1, u"lc110", u"lt31"},
        {25, 1, u"lc116", u"lt37"},
        {26, 1, u"lc117", u"lt38"},  // no upper limit
        {27, 1, u"lc118", u"lt39"},
        {INT_MAX, 1, u"lc-2147483558", u"lt-2147483637"},  // wraps at 32 bits
        {10, 0, u"lc10", u"lt10"},  // any other mode: unchanged
        {0, 2, u"lc0", u"lt0"},
        {25, -1, u"lc25", u"lt25"},
    };
    for (const auto& c : kCases) {
        TJGdata j;
        j.S_Init();
        j.CurCol = 7;
        j.CurLtp = 5;
        j.S_Col(c.value, c.mode);
        EXPECT_EQ(Queue(j), Block(c.col)) << c.value << " mode " << c.mode;
        j.StopJwwGaibu();
        j.S_Ltp(c.value, c.mode);
        EXPECT_EQ(Queue(j), Block(c.ltp)) << c.value << " mode " << c.mode;
        j.StopJwwGaibu();
        j.S_PCol(c.value, c.mode);
        // Point colours are translated as line colours are, so the digits after lc are reused
        // behind pn.
        EXPECT_EQ(Queue(j), Block(u"pn" + std::u16string(c.col.substr(2)))) << c.value << " mode " << c.mode;
    }
}

TEST_F(AttributeCommands, WriteTheRegionalDecimalSeparator) {
    // The second sign, ~, must not show up: 1234.5 is written as 1234?5, with nothing between its
    // digits.
    MyFunc::SetRegionalSeparators(u'?', u'~');
    jg.AreaX2 = 1234.5;
    jg.S_Area();
    jg.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
    EXPECT_EQ(Queue(jg), Block(u"hn 0 0 1234?5 0\ncn0 2?5 2?5 0 1"));
}

}  // namespace
