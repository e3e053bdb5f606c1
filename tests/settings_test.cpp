/*
 * Checks how the form loads and saves its eleven settings, through a file in a temporary folder. A
 * typical test writes bytes to that file, moves the form away from its defaults with Disturb,
 * calls OpenDatFile and compares StateOf with the expected values; the saving tests go the other
 * way and compare the bytes. The form carries state between the two calls: a load that fails,
 * other than for a missing file, makes the next SaveDatFile refuse to write. Failures are produced
 * by substitute writers, a folder in place of the file, permissions and a limit on allocations.
 */
#include "app/Unit1.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "AllocationLimit.h"
#include "AppTestSupport.h"
#include "TestFiles.h"
#include "platform/Files.h"

namespace fs = std::filesystem;
using namespace Unit1;
using testing_support::CrLf;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

using State = std::array<std::u16string, 11>;

// The eleven values the settings file holds, as the form shows them now.
State StateOf(const TForm1& f) {
    // The order is that of the lines in the file, so entry n of a State is line n + 1. Numbers are
    // turned into text to let one array comparison cover all eleven.
    return {MyFunc::IToStr(f.Left), MyFunc::IToStr(f.Top), MyFunc::IToStr(f.ComboBox1.ItemIndex),
            MyFunc::IToStr(f.ComboBox2.ItemIndex), MyFunc::IToStr(f.cb3), f.Edit1.Text,
            f.Edit2.Text, f.Edit3.Text, f.Edit4.Text, f.Edit5.Text, f.Edit6.Text};
}

// Also the tail of the expected states for short files: a line the file lacks gives the value from
// here.
const State kDefaults = {u"50", u"50", u"0", u"0", u"0", u"1", u"", u"", u"0.5", u"2", u"2"};

class SettingsFile : public testing_support::FixedRegion {
protected:
    // An override replaces the base version, so FixedRegion::SetUp has to be called by hand.
    // DatFile is set before a test can load or save, which keeps both inside the temporary folder.
    void SetUp() override {
        FixedRegion::SetUp();
        form.DatFile = dir.File(u"hdim.dat");
    }
    fs::path Dat() const { return dir.Native(u"hdim.dat"); }
    // Moves every value away from its default.
    void Disturb() {
        // No value here equals its default (-7 against 50, 9 and -1 against 0, "?" against the
        // texts), so a load that forgets to set one of them fails the comparison.
        form.Left = form.Top = -7;
        form.ComboBox1.SetItemIndex(9);
        form.ComboBox2.SetItemIndex(-1);
        form.cb3 = 4;
        for (TEdit* e : {&form.Edit1, &form.Edit2, &form.Edit3, &form.Edit4, &form.Edit5, &form.Edit6}) {
            e->Text = std::u16string(u"?");
        }
    }

    TempDir dir;
    TForm1 form;
};

TEST_F(SettingsFile, MissingOrUnreadableFileGivesTheDefaults) {
    Disturb();
    form.OpenDatFile();
    EXPECT_EQ(StateOf(form), kDefaults);
    fs::create_directory(Dat());  // a folder of that name cannot be read
    // The first load has already put the defaults back; without this the second check would pass
    // even if the load did nothing.
    Disturb();
    form.OpenDatFile();
    EXPECT_EQ(StateOf(form), kDefaults);
}

TEST_F(SettingsFile, AppliesTheLinesTheFileHas) {
    struct Case {
        const char* what;
        std::string bytes;
        State state;
    };
    const Case cases[] = {
        {"three lines", "\xEF\xBB\xBF" "100\r\n200\r\n4\r\n",
         {u"100", u"200", u"4", u"0", u"0", u"1", u"", u"", u"0.5", u"2", u"2"}},
        {"letters and empty lines read as 0", "left\n\n3",
         {u"0", u"0", u"3", u"0", u"0", u"1", u"", u"", u"0.5", u"2", u"2"}},
        {"lone CR, twelve lines", "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12\r",
         {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"10", u"11"}},
        {"indices outside the lists", "0\r\n0\r\n11\r\n-1\r\n99\r\n",
         {u"0", u"0", u"-1", u"-1", u"99", u"1", u"", u"", u"0.5", u"2", u"2"}},
        {"texts as typed", "1\r\n2\r\n0\r\n0\r\n0\r\n x \r\nL=\r\n\r\nabc\r\n-1\r\n1,5\r\n",
         {u"1", u"2", u"0", u"0", u"0", u" x ", u"L=", u"", u"abc", u"-1", u"1,5"}},
    };
    for (const Case& c : cases) {
        WriteBytes(Dat(), c.bytes);
        Disturb();
        form.OpenDatFile();
        EXPECT_EQ(StateOf(form), c.state) << c.what;
    }
}

TEST_F(SettingsFile, WritesElevenLinesInUtf8WithTheMark) {
    form.Left = -20;
    form.Top = 3000;
    // The highest index the first list accepts, since 11 reads back as -1.
    form.ComboBox1.SetItemIndex(10);
    form.ComboBox2.SetItemIndex(-1);
    form.cb3 = 7;
    form.Edit1.Text = u"abc";  // stored as text, number or not
    form.Edit2.Text = u"幅 ";
    // An empty text still has to produce a line, or the values after it would move up by one.
    form.Edit3.Text = u"";
    form.Edit4.Text = u"-0.5";
    form.Edit5.Text = u"2e1";
    // Two code units in memory, but one character of four bytes in the file: F0 9F 98 80.
    form.Edit6.Text = u"\U0001F600";
    form.SaveDatFile();
    EXPECT_EQ(ReadBytes(Dat()), std::string(testing_support::kUtf8Mark) +
                                    CrLf({"-20", "3000", "10", "-1", "7", "abc", "幅 ", "", "-0.5",
                                          "2e1", "\xF0\x9F\x98\x80"}));
}

TEST_F(SettingsFile, ReadsEveryEncodingAndWritesUtf8Back) {
    // 60, 70, 2, 3, 1, 1.5, 寸法, ｍｍ, 0.5, 2, 2
    const std::string utf8 = "60\r\n70\r\n2\r\n3\r\n1\r\n1.5\r\n寸法\r\nｍｍ\r\n0.5\r\n2\r\n2\r\n";
    std::string utf16le = "\xFF\xFE";
    std::string utf16be = "\xFE\xFF";
    bool ok = false;
    // Each code unit is split into two bytes: 寸, U+5BF8, becomes F8 5B in the little-endian text
    // and 5B F8 in the big-endian one.
    for (char16_t c : platform::Utf8ToUtf16(utf8, ok)) {
        utf16le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        utf16be += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    }
    // The same lines in code page 932. The second byte of 法 is 0x40, an @ in ASCII, so the text
    // cannot be converted byte by byte.
    const std::string cp932 =
        "60\r\n70\r\n2\r\n3\r\n1\r\n1.5\r\n\x90\xA1\x96\x40\r\n\x82\x8D\x82\x8D\r\n0.5\r\n2\r\n2\r\n";
    const State expected = {u"60", u"70", u"2", u"3", u"1", u"1.5", u"寸法", u"ｍｍ", u"0.5", u"2", u"2"};
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with the mark", std::string(testing_support::kUtf8Mark) + utf8},
        {"UTF-16 little-endian", utf16le},
        {"UTF-16 big-endian", utf16be},
        {"ANSI without a mark", cp932},
    };
    for (const auto& c : cases) {
        WriteBytes(Dat(), c.bytes);
        Disturb();
        form.OpenDatFile();
        EXPECT_EQ(StateOf(form), expected) << c.what;
        form.SaveDatFile();
        // Whatever encoding was read, the save gives the same UTF-8 bytes with the mark.
        EXPECT_EQ(ReadBytes(Dat()), std::string(testing_support::kUtf8Mark) + utf8) << c.what;
    }
}

TEST_F(SettingsFile, SurvivesASaveAndALoad) {
    form.Left = 120;
    form.ComboBox2.SetItemIndex(5);
    form.cb3 = -1;
    form.Edit2.Text = std::u16string(u"\u3000接頭\u3000");
    form.Edit3.Text = std::u16string(u"ｍｍ");
    form.Edit6.Text = std::u16string(u"0");
    form.SaveDatFile();
    const State saved = StateOf(form);
    // A second form shares nothing with the first except the path, so equal states can only have
    // come through the file.
    TForm1 next;
    next.DatFile = form.DatFile;
    next.OpenDatFile();
    EXPECT_EQ(StateOf(next), saved);
}

// The failures of the atomic writer: nothing created, or a temporary that is gone again.
platform::WriteStatus FailToCreate(const std::u16string&, std::span<const std::u16string>,
                                   platform::TextEncoding) {
    // Returns its status without touching the path. What the test then finds on disk is the doing
    // of SaveDatFile alone, which must not remove or empty the old file around the call to the
    // writer.
    return platform::WriteStatus::OpenFailed;
}

// Stands for a write that broke off after the temporary was created; the form must report IoError
// and not OpenFailed.
platform::WriteStatus FailToWrite(const std::u16string&, std::span<const std::u16string>,
                                  platform::TextEncoding) {
    return platform::WriteStatus::IoError;
}

TEST_F(SettingsFile, FailedWriteKeepsTheOldFileAsItWas) {
    using JwwGaibu::TSaveStatus;
    const std::string old = std::string(testing_support::kUtf8Mark) + CrLf({"7", "8", "1"});
    const struct {
        const char* what;
        TTextWriter writer;
        bool oldFile;
        TSaveStatus status;
    } cases[] = {
        {"cannot create, a file was there", &FailToCreate, true, TSaveStatus::OpenFailed},
        {"a write error, a file was there", &FailToWrite, true, TSaveStatus::IoError},
        {"a write error, no file was there", &FailToWrite, false, TSaveStatus::IoError},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left, so the case without an old file really starts with
        // none.
        fs::remove(Dat());
        if (c.oldFile) WriteBytes(Dat(), old);
        form.SettingsWriter = c.writer;
        Disturb();
        form.SaveDatFile();
        EXPECT_EQ(form.SettingsSave, c.status) << c.what;
        EXPECT_EQ(fs::exists(Dat()), c.oldFile) << c.what;
        if (c.oldFile) {
            EXPECT_EQ(ReadBytes(Dat()), old) << c.what;
        }
    }

    // Back to the real writer: the remaining checks need the disk to decide. A missing folder has
    // a status of its own, different from a file that cannot be created.
    form.SettingsWriter = &platform::WriteTextFile;
    form.DatFile = dir.File(u"missing") + static_cast<char16_t>(fs::path::preferred_separator) + u"hdim.dat";
    form.SaveDatFile();  // no such folder: nothing to write
    EXPECT_EQ(form.SettingsSave, TSaveStatus::NoFolder);
    EXPECT_FALSE(fs::exists(dir.Native(u"missing")));

    form.DatFile = dir.File(u"hdim.dat");
    // A save that works replaces the failed status of the one before.
    form.SaveDatFile();
    EXPECT_EQ(form.SettingsSave, TSaveStatus::Ok);
}

TEST_F(SettingsFile, LineBreaksInValuesAreDropped) {
    // a line break typed or pasted into a box would otherwise shift every later line for good
    const struct {
        std::u16string typed;
        std::string saved;
    } cases[] = {
        {u"0\n-1", "0-1"},
        {u"a\r\nb", "ab"},
        {u"\r", ""},
        {u"\n\n2\r", "2"},
        {u"x\u2028y\u0085", "x\u2028y\u0085"},  // no line break to the reader: kept
    };
    for (const auto& c : cases) {
        for (TEdit* e : {&form.Edit1, &form.Edit2, &form.Edit3, &form.Edit4, &form.Edit5, &form.Edit6}) {
            e->Text = c.typed;
        }
        form.SaveDatFile();
        const std::string v = c.saved;
        // This form has never loaded a file, so its first five values are the defaults it was
        // built with.
        EXPECT_EQ(ReadBytes(Dat()), std::string(testing_support::kUtf8Mark) +
                                        CrLf({"50", "50", "0", "0", "0", v, v, v, v, v, v}))
            << testing_support::Utf8(c.typed);
        TForm1 next;
        next.DatFile = form.DatFile;
        next.OpenDatFile();
        EXPECT_EQ(testing_support::Utf8(next.Edit6.Text), c.saved) << "read back as the sixth value";
    }
}

TEST_F(SettingsFile, ALineTooLargeForMemoryGivesTheDefaults) {
    // The first six lines are good, yet none of them may show up in the form: a load that fails
    // partway gives all eleven defaults.
    WriteBytes(Dat(), std::string(testing_support::kUtf8Mark) + CrLf({"1", "2", "3", "4", "5", "6"}) +
                          std::string(200000, 'x') + "\r\n");
    Disturb();
    {
        // The limit ends with this block, so the comparison after it can allocate freely.
        const testing_support::AllocationLimit limit(100000);  // the line needs 400 KB as text
        EXPECT_NO_THROW(form.OpenDatFile());
        EXPECT_GT(testing_support::RefusedAllocations(), 0u) << "the fixture must run out";
    }
    EXPECT_EQ(StateOf(form), kDefaults);
}

TEST_F(SettingsFile, AFileThatCannotBeReadIsKeptAsItIs) {
    // its values may still be the user's: the defaults are shown, but never saved over them
    const std::string big = std::string(testing_support::kUtf8Mark) + CrLf({"1", "2", "3", "4", "5", "6"}) +
                            std::string(200000, 'x') + "\r\n";
    const struct {
        const char* what;
        const char* bytes;        // nullptr: a folder of that name
        std::size_t limit;        // 0: none
        fs::perms perms;          // the file's permissions while it is read
        JwwGaibu::TReadStatus status;
    } cases[] = {
        {"a folder", nullptr, 0, fs::perms::owner_all, JwwGaibu::TReadStatus::NotAFile},
        {"a line too large for memory", big.c_str(), 100000, fs::perms::owner_all, JwwGaibu::TReadStatus::OutOfMemory},
#if !defined(_WIN32)
        {"no right to read it", "7\r\n", 0, fs::perms::owner_write, JwwGaibu::TReadStatus::NoAccess},
#endif
    };
    for (const auto& c : cases) {
        fs::remove_all(Dat());
        if (c.bytes == nullptr) {
            fs::create_directory(Dat());
        } else {
            WriteBytes(Dat(), c.bytes);
            fs::permissions(Dat(), c.perms);
        }
        const std::string before = c.bytes == nullptr ? "" : c.bytes;
        Disturb();
        {
            // Covers the load alone; the save and the checks run without it.
            const testing_support::AllocationLimit limit(c.limit);
            form.OpenDatFile();
        }
        // The right to read and write comes back before the save. A refusal further down is then
        // due to the failed load, not to the permissions, and ReadBytes can open the file.
        fs::permissions(Dat(), fs::perms::owner_all);
        // A user such as root can read the file despite its permissions. The load then succeeds
        // and there is nothing to check.
        if (c.status == JwwGaibu::TReadStatus::NoAccess && form.SettingsRead == JwwGaibu::TReadStatus::Ok) {
            continue;  // permissions are not enforced for this user
        }
        EXPECT_EQ(StateOf(form), kDefaults) << c.what;
        EXPECT_EQ(form.SettingsRead, c.status) << c.what;
        EXPECT_TRUE(form.SettingsUnreadable()) << c.what;
        Disturb();  // the user's changes in the dialog
        form.SaveDatFile();
        // The refusal holds although Disturb has changed the values since the load.
        EXPECT_EQ(form.SettingsSave, JwwGaibu::TSaveStatus::NotSaved) << c.what;
        if (c.bytes == nullptr) {
            EXPECT_TRUE(fs::is_directory(Dat())) << c.what;
        } else {
            EXPECT_EQ(ReadBytes(Dat()), before) << c.what;
        }
    }
    fs::remove_all(Dat());
    // This load also lifts the refusal left by the last case, so the save that follows creates the
    // file.
    form.OpenDatFile();  // a missing file is no failure: the defaults are saved
    EXPECT_FALSE(form.SettingsUnreadable());
    form.SaveDatFile();
    EXPECT_EQ(form.SettingsSave, JwwGaibu::TSaveStatus::Ok);
    EXPECT_TRUE(fs::is_regular_file(Dat()));
}

}  // namespace
