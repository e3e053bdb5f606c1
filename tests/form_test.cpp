/*
 * Drives the dialog's form without a window: a recording host counts closes and notes focus moves,
 * while the form works on real files in a temporary folder. A run goes FormShow, changes to the
 * boxes, Button1Click for OK or Button2Click for Cancel, then FormClose. FormShow reads the
 * exchange file JWC_TEMP.TXT and the settings hdim.dat, both found beside the executable's path.
 * The buttons only decide and ask the host to close; FormClose does the writing, with the exchange
 * file written after an accepted OK and the settings after Cancel too. The failure tests put
 * folders or devices in place of the files, or swap the form's save functions before FormShow.
 */
#include "app/Unit1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "AllocationLimit.h"
#include "AppTestSupport.h"
#include "TestFiles.h"
#include "app/Fields.h"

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
    // The font record is added outside CrLf because its bytes depend on the encoding under test:
    // code page 932 in one case, UTF-8 in another.
    return CrLf({"hk 0", "hs 50 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "lg0", "ly1", "lc2", "lt1", "lw0",
                 "cn1"}) +
           "cn\"$" + font + "\r\n" + CrLf({"hp1 0 0", "hp2 1000 0", "hp3 500 300"});
}

// Its answer with the dialog's defaults.
std::string ExampleAnswer(const std::string& font) {
    // Lengths on paper are multiplied by the scale 50. The extension lines start 2 * 50 = 100
    // above the points at y 0 and end 2 * 50 = 100 beyond the dimension line at y 300, so they run
    // from 100 to 400. The text sits 0.5 * 50 = 25 above that line, at 325. The last number of a
    // pt is the mark kind, 1 for list index 0.
    return CrLf({"lg0", "ly1", "lc2", "pn2", "lt1", "lw0"}) + "cn\"$" + font + "\r\n" +
           CrLf({"z3", "0 100 0 400", "z3", "1000 100 1000 400", "cn1", "msg", "0 300 1000 300",
                 "cs 162.5 325 10 0 \"1,000.000", "z3", "pt 0 300 1 180 1", "z3",
                 "pt 1000 300 1 0 1"});
}

// Spelled as bytes because the files are compared byte for byte in code page 932, while the
// Japanese literals elsewhere are used as UTF-8.
constexpr const char* kGothic932 = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック

class Form : public testing_support::FixedRegion {
protected:
    // No such file is created. The form takes only the folder and the base name from this path,
    // which gives each test its own pair of files.
    std::u16string Exe() const { return dir.File(u"hdim"); }
    fs::path Exchange() const { return dir.Native(u"JWC_TEMP.TXT"); }
    fs::path Dat() const { return dir.Native(u"hdim.dat"); }
    void PutExchange(const std::string& bytes) const { WriteBytes(Exchange(), bytes); }
    // The lines go by position: the first is Left, the fourth ComboBox2's index, the fifth the
    // text type, and the sixth to the eleventh are Edit1 to Edit6. A shorter list is allowed, as
    // in the text type test, which stops after the fifth.
    void PutSettings(std::initializer_list<std::string_view> lines) const {
        WriteBytes(Dat(), std::string(testing_support::kUtf8Mark) + CrLf(lines));
    }

    TempDir dir;
    // Outlives the forms of a test, which hold its address. Its counts add up over the forms of
    // one test, so a test that needs counts from zero makes its own host.
    RecordingHost host;
};

TEST_F(Form, StartsWithTheDialogsControls) {
    // FormShow is not called here: these texts, limits and selections must be in place from the
    // construction alone.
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
    const struct {
        // A pointer to member lets the table name a label before choosing a form; .* below applies
        // it to this one.
        const TLabel TForm1::*label;
        const char16_t* caption;
    } labels[] = {
        {&TForm1::Label6, u"始点"}, {&TForm1::Label7, u"終点"}, {&TForm1::Label1, u"端点倍率"},
        {&TForm1::Label2, u"寸法値の文字種"}, {&TForm1::Label11, u"接頭文字"}, {&TForm1::Label12, u"接尾文字"},
        {&TForm1::Label3, u"寸法値と水平線との距離"}, {&TForm1::Label4, u"図寸mm"},
        {&TForm1::Label5, u"計測点と寸法補助線の距離"}, {&TForm1::Label8, u"図寸mm"},
        {&TForm1::Label9, u"寸法補助線のはみ出し距離"}, {&TForm1::Label10, u"図寸mm"},
    };
    for (const auto& l : labels) EXPECT_EQ((form.*l.label).Caption, l.caption) << testing_support::Utf8(l.caption);
    EXPECT_EQ(form.ActiveControl, TControlId::Edit1);
    EXPECT_EQ(form.Button1.Caption, u"ＯＫ (&Y)");
    EXPECT_EQ(form.Button2.Caption, u"キャンセル (&N)");
}

TEST_F(Form, FieldsAreFoundByTheirNames) {
    const struct {
        const char16_t* name;
        TControlId control;  // None: no field of that name
    } cases[] = {
        {u"Edit1", TControlId::Edit1},         {u"scale", TControlId::Edit1},
        {u"prefix", TControlId::Edit2},        {u"suffix", TControlId::Edit3},
        {u"text-distance", TControlId::Edit4}, {u"gap", TControlId::Edit5},
        {u"overshoot", TControlId::Edit6},     {u"Edit6", TControlId::Edit6},
        {u"start-mark", TControlId::ComboBox1}, {u"end-mark", TControlId::ComboBox2},
        {u"text-type", TControlId::ComboBox3}, {u"ComboBox3", TControlId::ComboBox3},
        {u"Left", TControlId::None},           // a line of the settings, no control
        {u"Button1", TControlId::None},        {u"Edit7", TControlId::None},
        {u"edit1", TControlId::None},          {u"", TControlId::None},
    };
    for (const auto& c : cases) {
        // The lookup is exact and tells case apart: "Edit1" is found, "edit1" is not. Controls
        // without a field, such as Button1, give a null pointer.
        const TField* f = FindField(c.name);
        EXPECT_EQ(f == nullptr ? TControlId::None : f->control, c.control) << testing_support::Utf8(c.name);
        if (f != nullptr) {
            // Compares addresses: the search by name and the one by control must lead to the same
            // entry, not to two equal ones.
            EXPECT_EQ(&FieldOf(c.control), f);
        }
    }
    // For a control without a field FieldOf still returns an entry, one whose control is None, so
    // callers test that value instead of a pointer.
    EXPECT_EQ(FieldOf(TControlId::Button2).control, TControlId::None);
    const std::pair<TControlId, const char*> names[] = {
        {TControlId::None, ""},           {TControlId::Edit1, "Edit1"},       {TControlId::Edit6, "Edit6"},
        {TControlId::ComboBox3, "ComboBox3"}, {TControlId::Button1, "Button1"}, {TControlId::Button2, "Button2"},
    };
    for (const auto& [id, name] : names) EXPECT_STREQ(ControlName(id), name);
}

TEST_F(Form, TypingIsCutToTheBoxLimit) {
    TEdit edit;
    // The limit counts UTF-16 units, not characters.
    edit.MaxLength = 4;
    edit.Type(u"abcdef");
    EXPECT_EQ(edit.Text, u"abcd");
    // The text has 5 units: three letters and a surrogate pair. Cutting at 4 would leave half of
    // the pair, so the result stops at 3, below the limit.
    edit.Type(u"abc\U0001F600");  // the pair would be split: it is left out whole
    EXPECT_EQ(edit.Text, u"abc");
    // Type replaces the whole text and does not add to it; a text under the limit stays as it is.
    edit.Type(u"ab");
    EXPECT_EQ(edit.Text, u"ab");
}

TEST_F(Form, DerivesItsFilesFromTheExecutablesPath) {
    // The last row uses the platform's own separator, so on Windows it also checks backslashes,
    // while the rows before it use '/'.
    const std::u16string sep(1, static_cast<char16_t>(fs::path::preferred_separator));
    struct Case {
        std::u16string exe, folder, dat;
    };
    // Only the part after the last dot of the file name is replaced: x.tar.gz becomes x.tar.dat.
    // The dot in the folder b.c is no extension, so .dat is appended to hdim there.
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
    // AppPath keeps its final separator, so a file name can be appended to it directly.
    EXPECT_EQ(form.AppPath, dir.Path().u16string() + sep);
    EXPECT_EQ(form.DatFile, dir.File(u"hdim.dat"));
}

TEST_F(Form, ShowBuildsTheTextTypeListAndResetsTheRun) {
    TForm1 form(&host, Exe());
    // Both are set to leftovers of an earlier run first; otherwise the checks below would pass on
    // a new form even if FormShow reset nothing.
    form.OKflag = true;
    form.LabelM.Caption = u"left over";
    form.FormShow();
    // Entry 0 stands for the current text type and entries 1 to 10 for the numbered ones, so an
    // index from 1 on is the type's number. With no exchange file each type has the default size.
    ASSERT_EQ(form.ComboBox3.Items.size(), 11u);
    EXPECT_EQ(form.ComboBox3.Items[0], u"現在の文字種(No1: W3 H3 D0)");
    EXPECT_EQ(form.ComboBox3.Items[1], u"No1: W3 H3 D0");
    EXPECT_EQ(form.ComboBox3.Items[10], u"No10: W3 H3 D0");
    EXPECT_EQ(form.ComboBox3.Hint, form.ComboBox3.Items[0]);
    EXPECT_EQ(form.ComboBox3.ItemIndex, 0);
    EXPECT_FALSE(form.OKflag);
    EXPECT_EQ(form.LabelM.Caption, u"");
    ASSERT_NE(form.JG, nullptr);
    // The data object exists after FormShow even when there was no exchange file to read; it is
    // just empty. FormClose releases it.
    EXPECT_EQ(form.JG->t_MemN, 0);
}

TEST_F(Form, TextTypeListShowsTheHostsTypes) {
    struct Case {
        const char* records;
        const char16_t* current;
        const char16_t* fourth;
    };
    // The fourth values of the three lists are 4.5, 4 and 0.25, which gives "No4: W4.5 H4 D0.25"
    // with trailing zeros dropped.
    const char* sizes = "hcw 1 2 3 4.5 5 6 7 8 9 10\r\nhch 1 2 3 4 5 6 7 8 9 10\r\n"
                        "hcd 0 0 0 0.25 0 0 0 0 0 0\r\n";
    // cn4 takes its sizes from the lists, and cn0 brings its own and is shown as Free. cn12 lies
    // past the ten types and falls back to No1.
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
        // Valid entries are 0 to 10. A number outside them, 11 or -1, selects nothing and gives
        // -1, while a text that is no number counts as 0 and selects the current type.
        int index;
    } cases[] = {{"5", 5}, {"10", 10}, {"11", -1}, {"-1", -1}, {"x", 0}};
    for (const auto& c : cases) {
        PutSettings({"50", "50", "0", "0", c.line});
        TForm1 form(&host, Exe());
        // Taking the index from the settings does not go through ComboBox3Select, which is why the
        // hint is still entry 0's afterwards.
        form.FormShow();
        EXPECT_EQ(form.ComboBox3.ItemIndex, c.index) << c.line;
        EXPECT_EQ(form.ComboBox3.Hint, form.ComboBox3.Items[0]) << "the hint stays entry 0's";
    }
}

TEST_F(Form, PickingATextTypeSetsTheHint) {
    TForm1 form(&host, Exe());
    form.FormShow();
    form.ComboBox3.SetItemIndex(3);
    // Changing the index does not set the hint by itself; the handler copies the selected entry's
    // text into it.
    form.ComboBox3Select();
    EXPECT_EQ(form.ComboBox3.Hint, u"No3: W3 H3 D0");
    form.ComboBox3.SetItemIndex(-1);
    // With index -1 there is no entry to copy, so the handler must empty the hint instead of
    // indexing the list.
    form.ComboBox3Select();
    EXPECT_EQ(form.ComboBox3.Hint, u"");
}

// What LabelM says when OK refuses a box for its rule.
const std::u16string kScaleRule = u"端点倍率には 0 より大きい数を入力してください";
const std::u16string kGapRule = u"計測点と寸法補助線の距離には 0 以上の数を入力してください";
const std::u16string kOvershootRule = u"寸法補助線のはみ出し距離には 0 以上の数を入力してください";

TEST_F(Form, OkValidatesThreeBoxesInOrderAndSaysTheRule) {
    struct Case {
        const char16_t* edit1;
        const char16_t* edit5;
        const char16_t* edit6;
        TControlId focus;  // None: accepted
        // A reference, so the strings must outlive the table; none is declared ahead of it for
        // that reason.
        const std::u16string& message;
    };
    const std::u16string none;
    // The scale must be above a small tolerance, so 0, letters and 1e-11 are refused and 1e-10
    // just passes. The gap and the overshoot may be 0, which is why letters, read as 0, are
    // refused in Edit1 but pass in Edit5.
    const Case cases[] = {
        {u"1", u"2", u"2", TControlId::None, none},
        {u"0", u"2", u"2", TControlId::Edit1, kScaleRule},
        {u"-1", u"2", u"2", TControlId::Edit1, kScaleRule},
        {u"1e-11", u"2", u"2", TControlId::Edit1, kScaleRule},
        {u"abc", u"2", u"2", TControlId::Edit1, kScaleRule},
        {u"", u"2", u"2", TControlId::Edit1, kScaleRule},
        {u"1e-10", u"2", u"2", TControlId::None, none},  // the double 1e-10 lies above the tolerance
        {u"1", u"0", u"0", TControlId::None, none},
        {u"1", u"-0.1", u"2", TControlId::Edit5, kGapRule},
        {u"1", u"abc", u"2", TControlId::None, none},    // letters count as 0
        {u"1", u"2", u"-0.1", TControlId::Edit6, kOvershootRule},
        {u"1", u"-1", u"-1", TControlId::Edit5, kGapRule},   // the gap is tested first
        {u"0", u"-1", u"-1", TControlId::Edit1, kScaleRule},
    };
    for (const Case& c : cases) {
        // A host for each case, so that the closes and the focus moves start empty.
        RecordingHost h;
        TForm1 form(&h, Exe());
        form.FormShow();
        form.Edit1.Text = c.edit1;
        form.Edit5.Text = c.edit5;
        form.Edit6.Text = c.edit6;
        // A negative distance between text and line is accepted by OK; this box has no rule of its
        // own.
        form.Edit4.Text = u"-1";  // not tested
        form.ComboBox3.SetItemIndex(4);
        form.Button1Click();
        const std::string what = testing_support::Utf8(c.edit1) + " " + testing_support::Utf8(c.edit5) +
                                 " " + testing_support::Utf8(c.edit6);
        EXPECT_EQ(form.LabelM.Caption, c.message) << what;
        if (c.focus == TControlId::None) {
            EXPECT_EQ(h.closes, 1) << what;
            EXPECT_TRUE(form.OKflag) << what;
            // cb3 takes over the list's index only when OK is accepted. After a refusal it keeps
            // its 0, so a selection that was never confirmed does not count.
            EXPECT_EQ(form.cb3, 4) << what;
            EXPECT_TRUE(h.focus.empty()) << what;
            EXPECT_EQ(form.Refusal, TRefusal::None) << what;
        } else {
            EXPECT_EQ(h.closes, 0) << what;
            EXPECT_FALSE(form.OKflag) << what;
            EXPECT_EQ(form.cb3, 0) << what;
            EXPECT_EQ(h.focus, std::vector<TControlId>{c.focus}) << what;
            EXPECT_EQ(form.ActiveControl, c.focus) << what;
            EXPECT_EQ(form.Refusal, TRefusal::Rule) << what;
        }
    }
    // No form above reached FormClose, which is what writes. An accepted OK alone must leave the
    // folder as it was.
    EXPECT_FALSE(fs::exists(Dat()));  // the buttons alone write nothing
    EXPECT_FALSE(fs::exists(Exchange()));
}

TEST_F(Form, OkWithoutASelectionConfirmsNone) {
    TForm1 form(&host, Exe());
    form.FormShow();
    // -1 is a list without a selection, a state that OK must accept without indexing the list.
    form.ComboBox3.SetItemIndex(-1);
    form.Button1Click();
    EXPECT_EQ(form.cb3, -1);
    form.FormClose();
    // the current text type was used, and -1 is kept for the next start
    EXPECT_NE(ReadBytes(Exchange()).find("cn1\r\n"), std::string::npos);
    // There was no settings file, so the other lines are the form's defaults. Only the fifth, the
    // text type, shows the -1.
    EXPECT_EQ(ReadBytes(Dat()), std::string(testing_support::kUtf8Mark) +
                                    CrLf({"50", "50", "0", "0", "-1", "1", "", "", "0.5", "2", "2"}));
}

TEST_F(Form, ARefusalsMessageFollowsTheLastOk) {
    TForm1 form(&host, Exe());
    form.FormShow();
    form.Edit1.Text = u"0";
    form.Button1Click();
    EXPECT_EQ(form.LabelM.Caption, kScaleRule);
    form.Edit1.Text = u"1";
    // The first box is put right and another made wrong, so the second refusal has to replace the
    // message and not keep or extend the first.
    form.Edit6.Text = u"-2";
    form.Button1Click();
    EXPECT_EQ(form.LabelM.Caption, kOvershootRule) << "the box now refused";
    EXPECT_EQ(host.closes, 0);
    form.Edit6.Text = u"2";
    form.Button1Click();
    EXPECT_EQ(host.closes, 1);
    EXPECT_EQ(form.Refusal, TRefusal::None);
}

TEST_F(Form, CancelClearsOkAndCloses) {
    TForm1 form(&host, Exe());
    form.FormShow();
    // Set by hand, as if an OK had been accepted before; without it the check below could not tell
    // clearing from never having been set.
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
    // The answer must come back in the encoding of the input, including the UTF-8 mark where the
    // input had one, since the host reads it from the same file.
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
        // Asserted, because after a refused OK the close writes no answer and the comparison below
        // would fail for an unrelated reason.
        ASSERT_TRUE(form.OKflag);
        form.FormClose();
        EXPECT_EQ(ReadBytes(Exchange()), c.answer) << c.what;
        EXPECT_EQ(form.JG, nullptr);
        // The settings are UTF-8 with a mark in both cases, whatever the exchange file's encoding.
        EXPECT_EQ(ReadBytes(Dat()), std::string(testing_support::kUtf8Mark) +
                                        CrLf({"50", "50", "0", "0", "0", "1", "", "", "0.5", "2", "2"}));
    }
}

TEST_F(Form, OkRestoresTheHostsTextTypeAfterAnother) {
    PutExchange(ExampleFile(kGothic932));
    TForm1 form(&host, Exe());
    form.FormShow();
    // Index 3 writes cn3 ahead of the text. Because this differs from the host's cn1, the answer
    // must end by setting cn1 again; the plain example, which stays with cn1, has no such last
    // line.
    form.ComboBox3.SetItemIndex(3);
    form.ComboBox1.SetItemIndex(-1);  // mark kind 0
    form.Button1Click();
    form.FormClose();
    const std::string answer = ReadBytes(Exchange());
    EXPECT_NE(answer.find("\r\ncn3\r\nmsg\r\n"), std::string::npos) << answer;
    // The final 0 is the mark kind for no selection: the kind written is the index plus 1, so -1
    // gives 0.
    EXPECT_NE(answer.find("\r\npt 0 300 1 180 0\r\n"), std::string::npos) << answer;
    // The last 5 bytes are "cn1" with its CR LF, so nothing may follow the restored text type.
    EXPECT_EQ(answer.substr(answer.size() - 5), "cn1\r\n") << answer;
}

TEST_F(Form, OkWithCoincidingFeetDrawsOnlyTheMarks) {
    // P1 and P2 share x 100, so both feet fall on (100, 300) and the length is 0: no line, no
    // text, just the marks. No scale is given and the result shows 1: the extension lines start at
    // 0 + 2 and 50 + 2 and end at 300 + 2.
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
    // Each coordinate fits in a double, but their distance of 3.4e308 is beyond its largest value,
    // about 1.8e308.
    const std::string farOut = CrLf({"hp1 -1.7e308 0", "hp2 1.7e308 0", "hp3 0 300"});  // longer than a double
    const struct {
        const char* what;
        const std::string& exchange;
        TEdit TForm1::*edit;  // nullptr: none set
        const char16_t* value;
        TControlId focus;
        bool drawing;  // the host's points
        TRefusal why;
        // A value of 1e308 is a valid double and passes the box's rule, but overflows once
        // multiplied by the scale 50. That gives Overflow and the box's own message, apart from
        // Rule for a value refused as such.
        std::u16string_view message;  // what LabelM says
    } cases[] = {
        {"points", farOut, nullptr, u"", TControlId::Button2, true, TRefusal::Drawing, kDrawingOutOfRangeMessage},
        {"Edit1", example, &TForm1::Edit1, u"1e400", TControlId::Edit1, false, TRefusal::Rule,
         u"端点倍率には 0 より大きい数を入力してください"},  // beyond doubles: StrToD gives 0
        {"Edit4", example, &TForm1::Edit4, u"1e308", TControlId::Edit4, false, TRefusal::Overflow,
         u"寸法値と水平線との距離が大きすぎて寸法を作図できません"},
        {"Edit4 negative", example, &TForm1::Edit4, u"-1e308", TControlId::Edit4, false, TRefusal::Overflow,
         u"寸法値と水平線との距離が大きすぎて寸法を作図できません"},
        {"Edit5", example, &TForm1::Edit5, u"1e308", TControlId::Edit5, false, TRefusal::Overflow,
         u"計測点と寸法補助線の距離が大きすぎて寸法を作図できません"},
        {"Edit6", example, &TForm1::Edit6, u"1e308", TControlId::Edit6, false, TRefusal::Overflow,
         u"寸法補助線のはみ出し距離が大きすぎて寸法を作図できません"},
    };
    for (const auto& c : cases) {
        PutExchange(c.exchange);
        fs::remove(Dat());  // the last case's values were saved on its close
        RecordingHost h;
        TForm1 form(&h, Exe());
        form.FormShow();
        // The points case sets no box. Its cause lies in the host's drawing, so no entry can cure
        // it, and the focus is expected on Cancel.
        if (c.edit != nullptr) (form.*c.edit).Text = c.value;
        form.Button1Click();
        EXPECT_EQ(h.closes, 0) << c.what << ": the dialog stays open";
        EXPECT_FALSE(form.OKflag) << c.what;
        EXPECT_EQ(h.focus, std::vector<TControlId>{c.focus}) << c.what;
        EXPECT_EQ(form.DrawingOutOfRange, c.drawing) << c.what;
        EXPECT_EQ(form.Refusal, c.why) << c.what;
        EXPECT_EQ(form.LabelM.Caption, c.message) << c.what;
        // A refused OK must not block the way out: Cancel and the close still work and leave the
        // host's file as it was.
        form.Button2Click();
        form.FormClose();
        EXPECT_EQ(ReadBytes(Exchange()), c.exchange) << c.what << ": Cancel leaves it as it was";
    }
}

TEST_F(Form, CancelAndOtherClosesLeaveTheExchangeFileAlone) {
    // The second round clicks no button and goes straight to FormClose, as the title bar's close
    // button does.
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
        // Left, ComboBox2, Edit4 and Edit5 carry the new values. The fifth line is still 3,
        // although the list stood at 8, because only OK confirms a text type.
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
    // The current folder belongs to the whole process, so it is set back before the checks and
    // before elsewhere is removed.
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
    // A file opened by a relative name would have landed here.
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
        // The host is shared by the forms of a test, so the close is counted as a difference and
        // not as 1.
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
    // Differs from the form's defaults in the position, the marks and the text type, so a test can
    // tell kept values from values that were reset.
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
        // Removes the item itself, not what it leads to: the link to /dev/null goes and the device
        // stays.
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
        // A save that replaced the path with a new file would leave a regular file here, even
        // though writing to the device itself would show no trace.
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
    // Unreadable settings do not stop OK, unlike an unreadable exchange file: the dimension is
    // drawn from the values the dialog shows.
    form.Button1Click();
    form.FormClose();
    EXPECT_EQ(form.ExchangeSave, TSaveStatus::Ok);  // the dimension with the values shown
    EXPECT_EQ(ReadBytes(Exchange()), ExampleAnswer(kGothic932));
    // NotSaved and not a failure: writing would replace something whose contents the form never
    // saw.
    EXPECT_EQ(form.SettingsSave, TSaveStatus::NotSaved);
    EXPECT_TRUE(form.SaveFailures().empty()) << "kept on purpose: nothing for the dialog to report";
    EXPECT_TRUE(fs::is_directory(Dat()));
}

TEST_F(Failures, LabelMSaysWhatTheUserMustKnowAtStart) {
    const std::u16string exchangeUnreadable = u"JWC_TEMP.TXT を読めないため、OK を押しても作図しません";
    const struct {
        const char* what;
        bool exchangeFolder, settingsFolder;  // a folder where the file belongs: there, but unreadable
        bool exchangeMissing;
        std::u16string_view message;
    } cases[] = {
        {"both files read", false, false, false, u""},
        {"no exchange file", false, false, true, u""},  // a missing file is no failure
        {"the settings unreadable", false, true, false, kSettingsUnreadableMessage},
        {"the exchange file unreadable", true, false, false, exchangeUnreadable},
        {"both unreadable", true, true, false, exchangeUnreadable},  // the one that makes OK draw nothing
    };
    for (const auto& c : cases) {
        // remove_all, because the last case may have left a folder and not a file here.
        fs::remove_all(Exchange());
        fs::remove_all(Dat());
        if (c.exchangeFolder) {
            fs::create_directory(Exchange());
        } else if (!c.exchangeMissing) {
            PutExchange(ExampleFile(kGothic932));
        }
        if (c.settingsFolder) {
            fs::create_directory(Dat());
        } else {
            PutKnownSettings();
        }
        TForm1 form(&host, Exe());
        // Lets the rows with an empty message prove that FormShow clears the label, not just that
        // it sets none.
        form.LabelM.Caption = u"left over";
        form.FormShow();
        EXPECT_EQ(form.LabelM.Caption, c.message) << c.what;
        EXPECT_EQ(form.ExchangeUnreadable(), c.exchangeFolder) << c.what;
    }
}

TEST_F(Failures, ASaveFailureTellsTheFileAndWhy) {
    // every status a save can end in has words of its own
    std::vector<std::u16string_view> seen;
    // Walks the enumerators from NotSaved to InUse and needs them in one run without gaps; a
    // status added past InUse must move this bound.
    for (int s = static_cast<int>(TSaveStatus::NotSaved); s <= static_cast<int>(TSaveStatus::InUse); ++s) {
        const std::u16string_view words = SaveReasonText(static_cast<TSaveStatus>(s));
        EXPECT_FALSE(words.empty()) << s;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), words), 0) << s << ": " << testing_support::Utf8(words);
        seen.push_back(words);
    }
    EXPECT_EQ(SaveReasonText(TSaveStatus::NoSpace), u"ディスクの空きがありません");
}

TEST_F(Failures, MemoryRunningOutWhileReadingIsAReadFailure) {
    // one block of points fits, the second does not: the reader's own lists run out
    const std::size_t limit = 1000 * sizeof(JwwGaibu::TJwwEntPnt) + 1;
    std::string points;
    // 1001 points, one more than the 1000 that the limit is sized for, so the failure comes while
    // the list grows.
    for (int i = 0; i < 1001; ++i) points += "pt 0 0\r\n";
    const struct {
        const char* what;
        std::string file;
        // When the line handler runs out, the status must be exactly OutOfMemory. For the long
        // text the test asks only that the file counts as unreadable.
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
            // The limit lasts just for this block. Left on longer, it would also hit the form's
            // close and the test's own reads.
            const testing_support::AllocationLimit cap(limit);
            EXPECT_NO_THROW(form.FormShow()) << c.what;
        }
        if (c.inReader) {
            EXPECT_EQ(form.ExchangeRead, TReadStatus::OutOfMemory) << c.what;
        }
        EXPECT_TRUE(form.ExchangeUnreadable()) << c.what;
        ASSERT_EQ(form.ComboBox3.Items.size(), 11u) << c.what << ": the dialog still shows";
        ExpectOkClosesAsCancel(form, c.what);
        // A file read in part must not be answered: commands based on half the points would
        // replace the host's selection.
        EXPECT_EQ(ReadBytes(Exchange()), c.file) << c.what << ": no command written";
    }
}

TEST_F(Failures, AMissingExchangeFileIsNoFailure) {
    TForm1 form(&host, Exe());
    form.FormShow();
    // NotFound is recorded as such but does not count as unreadable, so OK draws and creates the
    // file. A file that is there and cannot be read makes OK behave like Cancel instead.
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
// Memory runs out before anything is saved (while the dimension is planned or queued).
TSaveStatus RunsOutOfMemory(JwwGaibu::TJGdata&, const std::u16string&) { throw std::bad_alloc(); }
platform::WriteStatus WriteFailsCreating(const std::u16string&, std::span<const std::u16string>,
                                         platform::TextEncoding) {
    return platform::WriteStatus::OpenFailed;
}

TEST_F(Failures, FailedSavesAreReportedAndTheOtherFileIsStillWritten) {
    const struct {
        const char* what;
        // The form calls its savers through these pointers, so a case can fail one file and let
        // the other be really written.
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
        {"OK, both fail", &SaveFindsTheDiskFull, &WriteFailsCreating, true, TSaveStatus::NoSpace,
         TSaveStatus::OpenFailed},
        {"OK, both written", &SaveExchangeFile, &platform::WriteTextFile, true, TSaveStatus::Ok, TSaveStatus::Ok},
        // the host must not take its own selection back as commands
        {"OK, memory runs out before the save", &RunsOutOfMemory, &platform::WriteTextFile, true,
         TSaveStatus::OutOfMemory, TSaveStatus::Ok},
    };
    for (const auto& c : cases) {
        PutExchange(ExampleFile(kGothic932));
        PutSettings({"10", "20", "0", "0", "0", "1", "", "", "0.5", "2", "2"});
        // Taken before the form runs, to show that a failed settings write leaves the old file
        // byte for byte.
        const std::string settings = ReadBytes(Dat());
        TForm1 form(&host, Exe());
        // Set before FormShow and used by FormClose; the clicks in between save nothing.
        form.ExchangeSaver = c.saver;
        form.SettingsWriter = c.writer;
        form.FormShow();
        form.Left = 30;
        c.ok ? form.Button1Click() : form.Button2Click();
        form.FormClose();
        EXPECT_EQ(form.ExchangeSave, c.exchange) << c.what;
        EXPECT_EQ(form.SettingsSave, c.settings) << c.what;
        // what the dialog's message names: each failed file with its status, the exchange file first
        std::vector<std::pair<std::u16string, TSaveStatus>> expected;
        // NotSaved means that no save was tried, so it is no more a failure to report than Ok is.
        if (c.exchange != TSaveStatus::Ok && c.exchange != TSaveStatus::NotSaved) {
            expected.emplace_back(form.ExchangeFile(), c.exchange);
        }
        if (c.settings != TSaveStatus::Ok) expected.emplace_back(form.DatFile, c.settings);
        std::vector<std::pair<std::u16string, TSaveStatus>> failures;
        for (const TSaveFailure& f : form.SaveFailures()) failures.emplace_back(f.file, f.status);
        EXPECT_EQ(failures, expected) << c.what;
        if (c.exchange == TSaveStatus::NoSpace || c.exchange == TSaveStatus::OutOfMemory) {
            // RunsOutOfMemory throws without touching the file, so here the form itself must catch
            // the exception and remove the exchange file. Otherwise the host would find its own
            // selection there and take it as the answer.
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

// What the window names in its message box after the close: each file that could not be
// written, the exchange file first; nothing for a file that was never meant to be written.
TEST_F(Failures, TheFailureMessageNamesEachFileThatCouldNotBeWritten) {
    // Keys for the table: the real paths are known only once a form exists, so the loop below
    // turns each key into ExchangeFile() or DatFile.
    const std::u16string exchange = u"exchange", settings = u"settings";
    const struct {
        const char* what;
        TExchangeSaver saver;
        TTextWriter writer;
        bool ok;
        bool exchangeUnreadable, settingsUnreadable;  // a folder where the file should be
        std::vector<std::pair<std::u16string, TSaveStatus>> failed;
    } cases[] = {
        {"OK, both written", &SaveExchangeFile, &platform::WriteTextFile, true, false, false, {}},
        {"Cancel, the settings written", &SaveExchangeFile, &platform::WriteTextFile, false, false, false, {}},
        {"OK, the exchange file fails", &SaveFindsTheDiskFull, &platform::WriteTextFile, true, false, false,
         {{exchange, TSaveStatus::NoSpace}}},
        {"OK, the settings fail", &SaveExchangeFile, &WriteFailsCreating, true, false, false,
         {{settings, TSaveStatus::OpenFailed}}},
        {"OK, both fail", &SaveFindsTheDiskFull, &WriteFailsCreating, true, false, false,
         {{exchange, TSaveStatus::NoSpace}, {settings, TSaveStatus::OpenFailed}}},
        {"Cancel, the exchange saver would fail", &SaveFindsTheDiskFull, &platform::WriteTextFile, false, false,
         false, {}},
        {"Cancel, the settings fail", &SaveFindsTheDiskFull, &WriteFailsCreating, false, false, false,
         {{settings, TSaveStatus::OpenFailed}}},
        {"OK on an unreadable exchange file", &SaveFindsTheDiskFull, &platform::WriteTextFile, true, true, false,
         {}},
        {"an unreadable settings file is kept", &SaveExchangeFile, &WriteFailsCreating, true, false, true, {}},
    };
    for (const auto& c : cases) {
        fs::remove_all(Exchange());
        fs::remove_all(Dat());
        if (c.exchangeUnreadable) {
            fs::create_directory(Exchange());
        } else {
            PutExchange(ExampleFile(kGothic932));
        }
        if (c.settingsUnreadable) {
            fs::create_directory(Dat());
        } else {
            PutKnownSettings();
        }
        TForm1 form(&host, Exe());
        form.ExchangeSaver = c.saver;
        form.SettingsWriter = c.writer;
        form.FormShow();
        c.ok ? form.Button1Click() : form.Button2Click();
        form.FormClose();
        const std::vector<TSaveFailure> failed = form.SaveFailures();
        const std::u16string message = form.SaveFailureMessage();
        // Asserted before the loop, which uses the same index in both lists.
        ASSERT_EQ(failed.size(), c.failed.size()) << c.what;
        EXPECT_EQ(message.empty(), failed.empty()) << c.what;
        for (std::size_t i = 0; i < failed.size(); ++i) {
            const std::u16string& file = c.failed[i].first == exchange ? form.ExchangeFile() : form.DatFile;
            EXPECT_EQ(failed[i].file, file) << c.what;
            EXPECT_EQ(failed[i].status, c.failed[i].second) << c.what;
            // Each failure is its own block in the message: an empty line, the path, then the
            // reason on the next line.
            const std::u16string named = u"\n\n" + file + u"\n" + std::u16string(SaveReasonText(c.failed[i].second));
            EXPECT_NE(message.find(named), std::u16string::npos) << c.what << ": the file and its reason";
        }
        // The exchange file comes first in the list, so looking at the first entry is enough.
        const bool exchangeFailed = !failed.empty() && failed[0].file == form.ExchangeFile();
        // The words that nothing will be drawn belong to a failed exchange file. When the settings
        // alone fail, the dimension was still written, and the message must not say otherwise.
        EXPECT_EQ(message.find(u"作図は行われません") != std::u16string::npos, exchangeFailed) << c.what;
    }
}

}  // namespace
