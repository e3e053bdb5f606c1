#include "app/Unit1.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationLimit.h"
#include "AppTestSupport.h"
#include "TestFiles.h"

namespace fs = std::filesystem;
using namespace Unit1;
using testing_support::CrLf;
using testing_support::RecordingHost;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

// The worked example as a host writes it: scale 50, P1 (0, 0), P2 (1000, 0), P3 (500, 300).
std::string ExampleFile(const std::string& font) {
    return CrLf({"hk 0", "hs 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "lg0", "ly1", "lc2", "lt1", "lw0",
                 "cn1"}) +
           "cn\"$" + font + "\r\n" + CrLf({"hp1 0 0", "hp2 1000 0", "hp3 500 300"});
}

// Its answer with the dialog's defaults.
std::string ExampleAnswer(const std::string& font) {
    return CrLf({"lg0", "ly1", "lc2", "pn2", "lt1", "lw0"}) + "cn\"$" + font + "\r\n" +
           CrLf({"z3", "0 100 0 400", "z3", "1000 100 1000 400", "cn1", "msg", "0 300 1000 300",
                 "cs 162.5 325 10 0 \"1,000.000", "z3", "pt 0 300 1 180 1", "z3",
                 "pt 1000 300 1 0 1"});
}

constexpr const char* kGothic932 = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック

class Form : public testing_support::FixedRegion {
protected:
    std::u16string Exe() const { return dir.File(u"hdim"); }
    fs::path Exchange() const { return dir.Native(u"JWC_TEMP.TXT"); }
    fs::path Dat() const { return dir.Native(u"hdim.dat"); }
    void PutExchange(const std::string& bytes) const { WriteBytes(Exchange(), bytes); }
    void PutSettings(std::initializer_list<std::string_view> lines) const {
        WriteBytes(Dat(), std::string(testing_support::kUtf8Mark) + CrLf(lines));
    }

    TempDir dir;
    RecordingHost host;
};

TEST_F(Form, StartsWithTheDialogsControls) {
    TForm1 form(&host, Exe());
    EXPECT_EQ(form.Caption, u"Velka\uFF0D水平寸法の作図");
    const std::vector<std::u16string> marks = {
        u"\u25B3", u"\u25A1", u"\uFF2F", u"\u25CB", u"\u25A0", u"\u25B2",
        u"\u25CF", u"\uFF5E", u"\uFF1E", u"\uFF0F", u"\u25B3",  // the last shows the first again
    };
    EXPECT_EQ(form.ComboBox1.Items, marks);
    EXPECT_EQ(form.ComboBox2.Items, marks);
    EXPECT_EQ(form.ComboBox1.ItemIndex, 0);
    EXPECT_EQ(form.ComboBox2.ItemIndex, 0);
    const TEdit* edits[] = {&form.Edit1, &form.Edit2, &form.Edit3, &form.Edit4, &form.Edit5, &form.Edit6};
    const char16_t* texts[] = {u"1", u"", u"", u"0.5", u"2", u"2"};
    const int limits[] = {16, 32, 32, 16, 16, 16};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(edits[i]->Text, texts[i]) << "Edit" << i + 1;
        EXPECT_EQ(edits[i]->MaxLength, limits[i]) << "Edit" << i + 1;
    }
    EXPECT_EQ(form.ActiveControl, TControlId::Edit1);
    EXPECT_EQ(form.Button1.Caption, u"ＯＫ (&Y)");
    EXPECT_EQ(form.Button2.Caption, u"キャンセル (&N)");
}

TEST_F(Form, TypingIsCutToTheBoxLimit) {
    TEdit edit;
    edit.MaxLength = 4;
    edit.Type(u"abcdef");
    EXPECT_EQ(edit.Text, u"abcd");
    edit.Type(u"abc\U0001F600");  // the pair would be split: it is left out whole
    EXPECT_EQ(edit.Text, u"abc");
    edit.Type(u"ab");
    EXPECT_EQ(edit.Text, u"ab");
}

TEST_F(Form, DerivesItsFilesFromTheExecutablesPath) {
    const std::u16string sep(1, static_cast<char16_t>(fs::path::preferred_separator));
    struct Case {
        std::u16string exe, folder, dat;
    };
    const Case cases[] = {
        {u"/a/b/hdim.exe", u"/a/b/", u"/a/b/hdim.dat"},
        {u"/a/b.c/hdim", u"/a/b.c/", u"/a/b.c/hdim.dat"},  // no extension: appended
        {u"/a/x.tar.gz", u"/a/", u"/a/x.tar.dat"},
        {u"hdim", u"", u"hdim.dat"},
        {u"r" + sep + u"t.v" + sep + u"hdim.exe", u"r" + sep + u"t.v" + sep, u"r" + sep + u"t.v" + sep + u"hdim.dat"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.exe), c.folder) << testing_support::Utf8(c.exe);
        EXPECT_EQ(ChangeFileExt(c.exe, u".dat"), c.dat) << testing_support::Utf8(c.exe);
    }
    TForm1 form(&host, Exe());
    form.FormShow();
    EXPECT_EQ(form.AppPath, dir.Path().u16string() + sep);
    EXPECT_EQ(form.DatFile, dir.File(u"hdim.dat"));
}

TEST_F(Form, ShowBuildsTheTextTypeListAndResetsTheRun) {
    TForm1 form(&host, Exe());
    form.OKflag = true;
    form.LabelM.Caption = u"left over";
    form.FormShow();
    ASSERT_EQ(form.ComboBox3.Items.size(), 11u);
    EXPECT_EQ(form.ComboBox3.Items[0], u"現在の文字種(No1: W3 H3 D0)");
    EXPECT_EQ(form.ComboBox3.Items[1], u"No1: W3 H3 D0");
    EXPECT_EQ(form.ComboBox3.Items[10], u"No10: W3 H3 D0");
    EXPECT_EQ(form.ComboBox3.Hint, form.ComboBox3.Items[0]);
    EXPECT_EQ(form.ComboBox3.ItemIndex, 0);
    EXPECT_FALSE(form.OKflag);
    EXPECT_EQ(form.LabelM.Caption, u"");
    ASSERT_NE(form.JG, nullptr);
    EXPECT_EQ(form.JG->t_MemN, 0);
}

TEST_F(Form, TextTypeListShowsTheHostsTypes) {
    struct Case {
        const char* records;
        const char16_t* current;
        const char16_t* fourth;
    };
    const char* sizes = "hcw 1 2 3 4.5 5 6 7 8 9 10\r\nhch 1 2 3 4 5 6 7 8 9 10\r\n"
                        "hcd 0 0 0 0.25 0 0 0 0 0 0\r\n";
    const Case cases[] = {
        {"cn4\r\n", u"現在の文字種(No4: W4.5 H4 D0.25)", u"No4: W4.5 H4 D0.25"},
        {"cn0 2.5 2.5 0 1\r\n", u"現在の文字種(Free: W2.5 H2.5 D0)", u"No4: W4.5 H4 D0.25"},
        {"cn12\r\n", u"現在の文字種(No1: W1 H1 D0)", u"No4: W4.5 H4 D0.25"},  // as the construction
    };
    for (const Case& c : cases) {
        PutExchange(std::string(sizes) + c.records);
        TForm1 form(&host, Exe());
        form.FormShow();
        ASSERT_EQ(form.ComboBox3.Items.size(), 11u);
        EXPECT_EQ(form.ComboBox3.Items[0], c.current) << c.records;
        EXPECT_EQ(form.ComboBox3.Items[4], c.fourth) << c.records;
        EXPECT_EQ(form.ComboBox3.Hint, c.current) << c.records;
    }
}

TEST_F(Form, ShowSelectsTheTextTypeOfTheSettingsFile) {
    const struct {
        std::string_view line;
        int index;
    } cases[] = {{"5", 5}, {"10", 10}, {"11", -1}, {"-1", -1}, {"x", 0}};
    for (const auto& c : cases) {
        PutSettings({"50", "50", "0", "0", c.line});
        TForm1 form(&host, Exe());
        form.FormShow();
        EXPECT_EQ(form.ComboBox3.ItemIndex, c.index) << c.line;
        EXPECT_EQ(form.ComboBox3.Hint, form.ComboBox3.Items[0]) << "the hint stays entry 0's";
    }
}

TEST_F(Form, PickingATextTypeSetsTheHint) {
    TForm1 form(&host, Exe());
    form.FormShow();
    form.ComboBox3.SetItemIndex(3);
    form.ComboBox3Select();
    EXPECT_EQ(form.ComboBox3.Hint, u"No3: W3 H3 D0");
    form.ComboBox3.SetItemIndex(-1);
    form.ComboBox3Select();
    EXPECT_EQ(form.ComboBox3.Hint, u"");
}

TEST_F(Form, OkValidatesThreeBoxesInOrder) {
    struct Case {
        const char16_t* edit1;
        const char16_t* edit5;
        const char16_t* edit6;
        TControlId focus;  // None: accepted
    };
    const Case cases[] = {
        {u"1", u"2", u"2", TControlId::None},
        {u"0", u"2", u"2", TControlId::Edit1},
        {u"-1", u"2", u"2", TControlId::Edit1},
        {u"1e-11", u"2", u"2", TControlId::Edit1},
        {u"abc", u"2", u"2", TControlId::Edit1},
        {u"", u"2", u"2", TControlId::Edit1},
        {u"1e-10", u"2", u"2", TControlId::None},  // the double 1e-10 lies above the tolerance
        {u"1", u"0", u"0", TControlId::None},
        {u"1", u"-0.1", u"2", TControlId::Edit5},
        {u"1", u"abc", u"2", TControlId::None},    // letters count as 0
        {u"1", u"2", u"-0.1", TControlId::Edit6},
        {u"1", u"-1", u"-1", TControlId::Edit5},   // the gap is tested first
        {u"0", u"-1", u"-1", TControlId::Edit1},
    };
    for (const Case& c : cases) {
        RecordingHost h;
        TForm1 form(&h, Exe());
        form.FormShow();
        form.Edit1.Text = c.edit1;
        form.Edit5.Text = c.edit5;
        form.Edit6.Text = c.edit6;
        form.Edit4.Text = u"-1";  // not tested
        form.ComboBox3.SetItemIndex(4);
        form.Button1Click();
        const std::string what = testing_support::Utf8(c.edit1) + " " + testing_support::Utf8(c.edit5) +
                                 " " + testing_support::Utf8(c.edit6);
        if (c.focus == TControlId::None) {
            EXPECT_EQ(h.closes, 1) << what;
            EXPECT_TRUE(form.OKflag) << what;
            EXPECT_EQ(form.cb3, 4) << what;
            EXPECT_TRUE(h.focus.empty()) << what;
        } else {
            EXPECT_EQ(h.closes, 0) << what;
            EXPECT_FALSE(form.OKflag) << what;
            EXPECT_EQ(form.cb3, 0) << what;
            EXPECT_EQ(h.focus, std::vector<TControlId>{c.focus}) << what;
            EXPECT_EQ(form.ActiveControl, c.focus) << what;
        }
    }
    EXPECT_FALSE(fs::exists(Dat()));  // the buttons alone write nothing
    EXPECT_FALSE(fs::exists(Exchange()));
}

TEST_F(Form, OkWithoutASelectionConfirmsNone) {
    TForm1 form(&host, Exe());
    form.FormShow();
    form.ComboBox3.SetItemIndex(-1);
    form.Button1Click();
    EXPECT_EQ(form.cb3, -1);
    form.FormClose();
    // the current text type was used, and -1 is kept for the next start
    EXPECT_NE(ReadBytes(Exchange()).find("cn1\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(Dat()), std::string(testing_support::kUtf8Mark) +
                                    CrLf({"50", "50", "0", "0", "-1", "1", "", "", "0.5", "2", "2"}));
}

TEST_F(Form, CancelClearsOkAndCloses) {
    TForm1 form(&host, Exe());
    form.FormShow();
    form.OKflag = true;
    form.Button2Click();
    EXPECT_FALSE(form.OKflag);
    EXPECT_EQ(host.closes, 1);
}

TEST_F(Form, OkWritesTheDimensionInTheHostsEncoding) {
    struct Case {
        const char* what;
        std::string input;
        std::string answer;
    };
    const Case cases[] = {
        {"code page 932", ExampleFile(kGothic932), ExampleAnswer(kGothic932)},
        {"UTF-8", std::string(testing_support::kUtf8Mark) + ExampleFile("ＭＳ ゴシック"),
         std::string(testing_support::kUtf8Mark) + ExampleAnswer("ＭＳ ゴシック")},
    };
    for (const Case& c : cases) {
        PutExchange(c.input);
        TForm1 form(&host, Exe());
        form.FormShow();
        form.Button1Click();
        ASSERT_TRUE(form.OKflag);
        form.FormClose();
        EXPECT_EQ(ReadBytes(Exchange()), c.answer) << c.what;
        EXPECT_EQ(form.JG, nullptr);
        EXPECT_EQ(ReadBytes(Dat()), std::string(testing_support::kUtf8Mark) +
                                        CrLf({"50", "50", "0", "0", "0", "1", "", "", "0.5", "2", "2"}));
    }
}

TEST_F(Form, OkRestoresTheHostsTextTypeAfterAnother) {
    PutExchange(ExampleFile(kGothic932));
    TForm1 form(&host, Exe());
    form.FormShow();
    form.ComboBox3.SetItemIndex(3);
    form.ComboBox1.SetItemIndex(-1);  // mark kind 0
    form.Button1Click();
    form.FormClose();
    const std::string answer = ReadBytes(Exchange());
    EXPECT_NE(answer.find("\r\ncn3\r\nmsg\r\n"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\r\npt 0 300 1 180 0\r\n"), std::string::npos) << answer;
    EXPECT_EQ(answer.substr(answer.size() - 5), "cn1\r\n") << answer;
}

TEST_F(Form, OkWithCoincidingFeetDrawsOnlyTheMarks) {
    PutExchange(CrLf({"hp1 100 0", "hp2 100 50", "hp3 400 300"}));
    TForm1 form(&host, Exe());
    form.FormShow();
    form.Button1Click();
    form.FormClose();
    EXPECT_EQ(ReadBytes(Exchange()),
              CrLf({"lg0", "ly0", "lc1", "pn1", "lt1", "cn\"$", "z3", "100 2 100 302", "z3",
                    "100 52 100 302", "cn1", "z3", "pt 100 300 1 0 1", "z3", "pt 100 300 1 0 1"}));
}

TEST_F(Form, OkRefusesWhatWouldOverflowTheDimension) {
    const std::string example = ExampleFile(kGothic932);
    const std::string farOut = CrLf({"hp1 -1.7e308 0", "hp2 1.7e308 0", "hp3 0 300"});  // longer than a double
    const struct {
        const char* what;
        const std::string& exchange;
        TEdit TForm1::*edit;  // nullptr: none set
        const char16_t* value;
        TControlId focus;
        bool drawing;  // the host's points: LabelM says why
    } cases[] = {
        {"points", farOut, nullptr, u"", TControlId::Button2, true},
        {"Edit1", example, &TForm1::Edit1, u"1e400", TControlId::Edit1, false},
        {"Edit4", example, &TForm1::Edit4, u"1e308", TControlId::Edit4, false},
        {"Edit4 negative", example, &TForm1::Edit4, u"-1e308", TControlId::Edit4, false},
        {"Edit5", example, &TForm1::Edit5, u"1e308", TControlId::Edit5, false},
        {"Edit6", example, &TForm1::Edit6, u"1e308", TControlId::Edit6, false},
    };
    for (const auto& c : cases) {
        PutExchange(c.exchange);
        fs::remove(Dat());  // the last case's values were saved on its close
        RecordingHost h;
        TForm1 form(&h, Exe());
        form.FormShow();
        if (c.edit != nullptr) (form.*c.edit).Text = c.value;
        form.Button1Click();
        EXPECT_EQ(h.closes, 0) << c.what << ": the dialog stays open";
        EXPECT_FALSE(form.OKflag) << c.what;
        EXPECT_EQ(h.focus, std::vector<TControlId>{c.focus}) << c.what;
        EXPECT_EQ(form.DrawingOutOfRange, c.drawing) << c.what;
        EXPECT_EQ(form.LabelM.Caption, c.drawing ? kDrawingOutOfRangeMessage : u"") << c.what;
        form.Button2Click();
        form.FormClose();
        EXPECT_EQ(ReadBytes(Exchange()), c.exchange) << c.what << ": Cancel leaves it as it was";
    }
}

TEST_F(Form, CancelAndOtherClosesLeaveTheExchangeFileAlone) {
    for (bool button : {true, false}) {
        PutExchange(ExampleFile(kGothic932));
        PutSettings({"10", "20", "1", "2", "3", "1", "", "", "0.5", "2", "2"});
        TForm1 form(&host, Exe());
        form.FormShow();
        form.Left = 30;
        form.Edit4.Text = u"7";
        form.Edit5.Text = u"-5";  // never validated, saved all the same
        form.ComboBox2.SetItemIndex(6);
        form.ComboBox3.SetItemIndex(8);  // not saved: only OK confirms it
        if (button) form.Button2Click();
        form.FormClose();  // also the title bar's close button
        EXPECT_EQ(ReadBytes(Exchange()), ExampleFile(kGothic932)) << button;
        EXPECT_EQ(ReadBytes(Dat()), std::string(testing_support::kUtf8Mark) +
                                        CrLf({"30", "20", "1", "6", "3", "1", "", "", "7", "-5", "2"}))
            << button;
    }
}

TEST_F(Form, OkWithoutAnExchangeFileWritesOne) {
    TForm1 form(&host, Exe());
    form.FormShow();
    form.Button1Click();
    form.FormClose();
    EXPECT_EQ(ReadBytes(Exchange()),
              CrLf({"lg0", "ly0", "lc1", "pn1", "lt1", "cn\"$", "z3", "z3", "cn1", "z3",
                    "pt 0 0 1 0 1", "z3", "pt 0 0 1 0 1"}));
}

TEST_F(Form, FindsTheFilesWhateverTheCurrentFolder) {
    TempDir elsewhere;
    const fs::path before = fs::current_path();
    fs::current_path(elsewhere.Path());
    PutExchange(ExampleFile(kGothic932));
    {
        TForm1 form(&host, Exe());
        form.FormShow();
        form.Button1Click();
        form.FormClose();
    }
    fs::current_path(before);
    EXPECT_EQ(ReadBytes(Exchange()), ExampleAnswer(kGothic932));
    EXPECT_TRUE(fs::exists(Dat()));
    EXPECT_TRUE(fs::is_empty(elsewhere.Path()));
}

// ---- files that cannot be read or written

using JwwGaibu::TReadStatus;
using JwwGaibu::TSaveStatus;

class Failures : public Form {
protected:
    // OK on a form whose exchange file could not be read: it closes as Cancel does, so the
    // host's file and the text type of the last OK stay, while the other settings are saved.
    void ExpectOkClosesAsCancel(TForm1& form, const std::string& what) {
        const int closes = host.closes;
        form.Left = 30;
        form.Edit4.Text = u"7";
        form.ComboBox3.SetItemIndex(8);
        form.Button1Click();
        EXPECT_EQ(host.closes, closes + 1) << what;
        EXPECT_FALSE(form.OKflag) << what;
        form.FormClose();
        EXPECT_EQ(form.ExchangeSave, TSaveStatus::NotSaved) << what;
        EXPECT_EQ(form.SettingsSave, TSaveStatus::Ok) << what;
        EXPECT_EQ(ReadBytes(Dat()), std::string(testing_support::kUtf8Mark) +
                                        CrLf({"30", "20", "1", "2", "3", "1", "", "", "7", "2", "2"}))
            << what;
    }
    void PutKnownSettings() const { PutSettings({"10", "20", "1", "2", "3", "1", "", "", "0.5", "2", "2"}); }
};

#if !defined(_WIN32)
TEST_F(Failures, AnExchangeFileThatIsNoRegularFileIsLeftAlone) {
    const struct {
        const char* what;
        bool fifo;  // else a link to a device
    } cases[] = {
        {"a device", false},
        {"a FIFO", true},
    };
    for (const auto& c : cases) {
        fs::remove(Exchange());
        if (c.fifo) {
            const std::string make = "mkfifo '" + Exchange().string() + "'";
            ASSERT_EQ(std::system(make.c_str()), 0) << make;
        } else {
            fs::create_symlink("/dev/null", Exchange());
        }
        PutKnownSettings();
        TForm1 form(&host, Exe());
        form.FormShow();
        EXPECT_TRUE(form.ExchangeUnreadable()) << c.what;
        ExpectOkClosesAsCancel(form, c.what);
        EXPECT_FALSE(fs::is_regular_file(Exchange())) << c.what << ": still what it was";
    }
}
#endif

TEST_F(Failures, ASettingsFileThatCannotBeReadIsShownAndKept) {
    fs::create_directory(Dat());  // there, and no file to read
    PutExchange(ExampleFile(kGothic932));
    TForm1 form(&host, Exe());
    form.FormShow();
    EXPECT_TRUE(form.SettingsUnreadable());
    EXPECT_EQ(form.LabelM.Caption, kSettingsUnreadableMessage);  // what the dialog shows
    form.Button1Click();
    form.FormClose();
    EXPECT_EQ(form.ExchangeSave, TSaveStatus::Ok);  // the dimension with the values shown
    EXPECT_EQ(ReadBytes(Exchange()), ExampleAnswer(kGothic932));
    EXPECT_EQ(form.SettingsSave, TSaveStatus::NotSaved);
    EXPECT_TRUE(fs::is_directory(Dat()));
}

TEST_F(Failures, MemoryRunningOutWhileReadingIsAReadFailure) {
    // one block of points fits, the second does not: the reader's own lists run out
    const std::size_t limit = 1000 * sizeof(JwwGaibu::TJwwEntPnt) + 1;
    std::string points;
    for (int i = 0; i < 1001; ++i) points += "pt 0 0\r\n";
    const struct {
        const char* what;
        std::string file;
        bool inReader;  // the allocation that fails is the line handler's, not the file's
    } cases[] = {
        {"a point per line", points, true},
        {"one long text", "ch 1 2 3 4 \"" + std::string(2 * limit, 'x') + "\r\n", false},
    };
    for (const auto& c : cases) {
        PutExchange(c.file);
        PutKnownSettings();
        TForm1 form(&host, Exe());
        {
            const testing_support::AllocationLimit cap(limit);
            EXPECT_NO_THROW(form.FormShow()) << c.what;
        }
        if (c.inReader) {
            EXPECT_EQ(form.ExchangeRead, TReadStatus::OutOfMemory) << c.what;
        }
        EXPECT_TRUE(form.ExchangeUnreadable()) << c.what;
        ASSERT_EQ(form.ComboBox3.Items.size(), 11u) << c.what << ": the dialog still shows";
        ExpectOkClosesAsCancel(form, c.what);
        EXPECT_EQ(ReadBytes(Exchange()), c.file) << c.what << ": no command written";
    }
}

TEST_F(Failures, AMissingExchangeFileIsNoFailure) {
    TForm1 form(&host, Exe());
    form.FormShow();
    EXPECT_EQ(form.ExchangeRead, TReadStatus::NotFound);
    EXPECT_FALSE(form.ExchangeUnreadable());
    form.Button1Click();
    form.FormClose();
    EXPECT_EQ(form.ExchangeSave, TSaveStatus::Ok);
    EXPECT_TRUE(fs::exists(Exchange()));
}

// Savers and writers that fail as the real ones do: a failed exchange save leaves no file, a
// failed settings write leaves the old file whole.
TSaveStatus SaveFindsTheDiskFull(JwwGaibu::TJGdata&, const std::u16string& path) {
    MyFunc::FileDel(path);
    return TSaveStatus::NoSpace;
}
platform::WriteStatus WriteFailsCreating(const std::u16string&, std::span<const std::u16string>,
                                         platform::TextEncoding) {
    return platform::WriteStatus::OpenFailed;
}

TEST_F(Failures, FailedSavesAreReportedAndTheOtherFileIsStillWritten) {
    const struct {
        const char* what;
        TExchangeSaver saver;
        TTextWriter writer;
        bool ok;
        TSaveStatus exchange, settings;
    } cases[] = {
        {"OK, the exchange file fails", &SaveFindsTheDiskFull, &platform::WriteTextFile, true,
         TSaveStatus::NoSpace, TSaveStatus::Ok},
        {"OK, the settings fail", &SaveExchangeFile, &WriteFailsCreating, true, TSaveStatus::Ok,
         TSaveStatus::OpenFailed},
        {"Cancel, the settings fail", &SaveExchangeFile, &WriteFailsCreating, false,
         TSaveStatus::NotSaved, TSaveStatus::OpenFailed},
    };
    for (const auto& c : cases) {
        PutExchange(ExampleFile(kGothic932));
        PutSettings({"10", "20", "0", "0", "0", "1", "", "", "0.5", "2", "2"});
        const std::string settings = ReadBytes(Dat());
        TForm1 form(&host, Exe());
        form.ExchangeSaver = c.saver;
        form.SettingsWriter = c.writer;
        form.FormShow();
        form.Left = 30;
        c.ok ? form.Button1Click() : form.Button2Click();
        form.FormClose();
        EXPECT_EQ(form.ExchangeSave, c.exchange) << c.what;
        EXPECT_EQ(form.SettingsSave, c.settings) << c.what;
        if (c.exchange == TSaveStatus::NoSpace) {
            EXPECT_FALSE(fs::exists(Exchange())) << c.what;
        } else {
            EXPECT_EQ(ReadBytes(Exchange()), c.ok ? ExampleAnswer(kGothic932) : ExampleFile(kGothic932))
                << c.what;
        }
        if (c.settings == TSaveStatus::Ok) {
            EXPECT_EQ(ReadBytes(Dat()), std::string(testing_support::kUtf8Mark) +
                                            CrLf({"30", "20", "0", "0", "0", "1", "", "", "0.5", "2", "2"}))
                << c.what;
        } else {
            EXPECT_EQ(ReadBytes(Dat()), settings) << c.what << ": kept whole";
        }
    }
}

}  // namespace
