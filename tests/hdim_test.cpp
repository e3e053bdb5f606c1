// hdim from the outside: the built executable run on real files in temporary folders.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationLimit.h"
#include "AppTestSupport.h"
#include "RunProgram.h"
#include "TestFiles.h"
#include "app/Fields.h"
#include "app/Hdim.h"
#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Region.h"
#include "platform/Utf.h"
#include "velka/Version.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;
namespace hdim_program = ::Hdim;  // the fixtures below are called Hdim
using testing_support::CrLf;
using testing_support::ProgramRun;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

namespace {

const fs::path kHdim = testing_support::BuildPath(VELKA_HDIM_PATH);
const fs::path kExample = testing_support::BuildPath(VELKA_EXAMPLES_DIR) / "JWC_TEMP.TXT";

// Given as raw bytes because the answer is compared byte for byte with what hdim writes in code
// page 932; the UTF-8 test passes the same font name as ordinary text instead.
constexpr const char* kGothic932 = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";  // ＭＳ ゴシック

// Texts of the user's decimal and thousands separators, which hdim writes numbers with.
std::string Decimal() { return testing_support::Utf8(std::u16string(1, platform::UserSeparators().decimal)); }
// A thousands separator of 0 means the user has none, so the result is empty. Without that case
// the string would hold one NUL character and no expected text would match.
std::string Grouping() {
    const char16_t t = platform::UserSeparators().thousand;
    return t == 0 ? std::string() : testing_support::Utf8(std::u16string(1, t));
}

// The measured value 1000.
std::string Thousand() {
    // With a comma for grouping and a point for decimals this gives 1,000.000, nine characters;
    // without grouping 1000.000, eight. TextStart counts on these two lengths.
    std::string s(1, '1');
    s += Grouping();
    s += "000";
    s += Decimal();
    s += "000";
    return s;
}

// The text's start: 1.5 mm per character at scale 50, centred on x = 500.
std::string TextStart() {
    // One character takes 1.5 * 50 = 75 units, so the start is 500 - 75 * chars / 2. The sum is
    // kept doubled to stay in whole numbers: nine characters give 1000 - 675 = 325, that is 162.5,
    // and eight give 1000 - 600 = 400, that is 200.
    const int chars = Grouping().empty() ? 8 : 9;
    const int twice = 1000 - 75 * chars;
    std::string s = std::to_string(twice / 2);
    // An odd doubled value means half a unit is left over, written with the user's decimal
    // separator as hdim does. An even one gets no decimals at all, so 200 stays 200.
    if (twice % 2 != 0) {
        s += Decimal();
        s += '5';
    }
    return s;
}

// The worked example's commands as hdim answers the bundled example.
std::string ExampleAnswer(const std::string& font) {
    // Only the font name depends on the file's encoding, so the caller passes it in that encoding.
    // The numbers follow from the defaults at scale 50: an overshoot of 2 is 100 units, which
    // takes the side lines from the dimension line at 300 up to 400, and a text distance of 0.5 is
    // 25 units, which puts the text at 325.
    return CrLf({"lg0", "ly1", "lc2", "pn2", "lt1", "lw0"}) + "cn\"$" + font + "\r\n" +
           CrLf({"z3", "0 100 0 400", "z3", "1000 100 1000 400", "cn1", "msg", "0 300 1000 300"}) +
           "cs " + TextStart() + " 325 10 0 \"" + Thousand() + "\r\n" +
           CrLf({"z3", "pt 0 300 1 180 1", "z3", "pt 1000 300 1 0 1"});
}

// The expected hdim.dat: a UTF-8 mark, then one value per line. The views are used only during the
// call, so a temporary such as std::string(32, 'x') may be passed, as it lives until the whole
// expression ends.
std::string Settings(std::initializer_list<std::string_view> lines) {
    return std::string(testing_support::kUtf8Mark) + CrLf(lines);
}

// Eleven lines in a fixed order. The first two belong to no control that --set takes; then come
// start mark, end mark, text type, scale, prefix, suffix, text distance, gap and overshoot. The
// tests below change single lines of this list, so a new or moved setting touches them all.
const std::string kDefaultSettings = Settings({"50", "50", "0", "0", "0", "1", "", "", "0.5", "2", "2"});

// Each test gets a fresh object and with it a temporary folder of its own, so no settings file
// carries over between tests. The folder given as --dir and the one the program is started in are
// kept apart, so that a file written to the wrong one is noticed.
class Hdim : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(Files());
        fs::create_directory(Io());
    }
    fs::path Files() const { return tmp_.Path() / "files"; }
    fs::path Io() const { return tmp_.Path() / "io"; }
    fs::path Exchange() const { return Files() / "JWC_TEMP.TXT"; }
    fs::path Dat() const { return Files() / "hdim.dat"; }

    // hdim --dir FILES with the given arguments, started in another folder.
    ProgramRun Run(std::vector<std::string> args) const {
        // The folder goes in front, so the test's own arguments stay last on the command line. The
        // bad usage cases need that: a lone --set or --dir must be the last word to have no value
        // after it.
        args.insert(args.begin(), {"--dir", Files().string()});
        return RunRaw(args);
    }
    // Passes the arguments untouched, for tests that spell --dir themselves, name a different
    // folder or give none.
    ProgramRun RunRaw(const std::vector<std::string>& args) const {
        return testing_support::RunProgram(kHdim, args, Io(), Io());
    }
    // Overwriting is needed because an OK replaces the selection with commands; tests that run
    // hdim twice put the example back in between.
    void PutExample() const { fs::copy_file(kExample, Exchange(), fs::copy_options::overwrite_existing); }

private:
    TempDir tmp_;
};

// There is no hdim.dat before the run, so this also pins the defaults hdim starts from and the
// file it creates with them. Standard error must stay empty on success.
TEST_F(Hdim, AnswersACodePage932FileInCodePage932) {
    PutExample();
    const ProgramRun run = Run({});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(Exchange()), ExampleAnswer(kGothic932));
    EXPECT_EQ(ReadBytes(Dat()), kDefaultSettings);
    EXPECT_EQ(run.err, "");
}

TEST_F(Hdim, AnswersAUtf8FileInUtf8) {
    bool ok = false;
    // The example is turned into UTF-8 here rather than kept as a second file, so both tests use
    // the same selection. A byte sequence that does not decode sets ok to false and stops the test
    // before it compares anything.
    const std::u16string text = platform::DecodeCodePage(ReadBytes(kExample), 932, ok);
    ASSERT_TRUE(ok);
    WriteBytes(Exchange(), std::string(testing_support::kUtf8Mark) + testing_support::Utf8(text));
    const ProgramRun run = Run({});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(Exchange()), std::string(testing_support::kUtf8Mark) + ExampleAnswer("ＭＳ ゴシック"));
}

TEST_F(Hdim, ReadsAndWritesJapaneseTextsInCodePage932) {
    // hdim, started from here, reads and writes files without a mark in this code page
    ASSERT_EQ(platform::AnsiCodePage(), 932u)
        << "a Japanese system's ANSI code page is needed: ctest runs this test in a Japanese locale";
    PutExample();
    // a settings file without a mark, as an older tool may have left it: prefix 寸法
    WriteBytes(Dat(), CrLf({"50", "50", "0", "0", "0", "1", "\x90\xA1\x96\x40", "", "0.5", "2", "2"}));
    // The prefix goes in as code page 932 bytes and is checked twice: unchanged in front of the
    // number in the exchange file, and as UTF-8 in hdim.dat, which is saved with a mark although
    // it was read without one.
    const ProgramRun run = Run({});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string answer = ReadBytes(Exchange());
    EXPECT_NE(answer.find(" 10 0 \"\x90\xA1\x96\x40" + Thousand() + "\r\n"), std::string::npos)
        << answer;
    EXPECT_EQ(ReadBytes(Dat()), Settings({"50", "50", "0", "0", "0", "1", "寸法", "", "0.5", "2", "2"}));
}

TEST_F(Hdim, CancelLeavesTheExchangeFileAsItWas) {
    PutExample();
    const std::string before = ReadBytes(Exchange());
    // Three controls are changed, but only two changes reach the file: the fourth line becomes -1
    // and the ninth 1.5, while the fifth stays 0 although ComboBox3 was set to 4.
    const ProgramRun run = Run({"--set", "Edit4=1.5", "--set", "ComboBox3=4", "--set",
                                "ComboBox2=-1", "--cancel"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(Exchange()), before);
    // the edited values are kept, the text type stays the one of the last OK
    EXPECT_EQ(ReadBytes(Dat()), Settings({"50", "50", "0", "-1", "0", "1", "", "", "1.5", "2", "2"}));
}

TEST_F(Hdim, EveryRunRemovesTheTemporariesOfKilledRuns) {
    // left by a run killed during its save, whose id a later process (this test) now has
    const platform::ProcessMark self = platform::SystemFileSystem().ThisProcess();
    // The id is that of a running process, this test, so the id alone would make the leftover look
    // as if it were still in use. Only the stamp tells them apart; the remainder keeps the changed
    // stamp below kStamps, wrapping the last one to 0.
    const platform::ProcessMark killed{self.id, (self.stamp + 1) % platform::kStamps};
    const std::vector<std::string> runs[] = {{"--cancel"}, {}};  // Cancel saves no exchange file
    for (const std::vector<std::string>& args : runs) {
        const std::string mode = args.empty() ? "OK" : "Cancel";
        PutExample();
        std::vector<fs::path> leftovers;
        for (const std::u16string name : {u"JWC_TEMP.TXT", u"hdim.dat"}) {
            // The name comes from the program's own function, so the test follows any change to
            // how temporaries are named instead of repeating the pattern.
            leftovers.push_back(Files() / fs::path(platform::TemporaryName(name, killed, 0)));
            WriteBytes(leftovers.back(), "half");
        }
        const ProgramRun run = Run(args);
        EXPECT_EQ(run.exitCode, 0) << mode << ": " << run.err;
        for (const fs::path& leftover : leftovers) EXPECT_FALSE(fs::exists(leftover)) << mode << " " << leftover;
    }
}

TEST_F(Hdim, SettingsSurviveFromOneRunToTheNext) {
    PutExample();
    // The value W= holds an equals sign itself, so the argument must be split at the first one:
    // name Edit2, value W=.
    const ProgramRun first = Run({"--set", "ComboBox3=3", "--set", "Edit2=W=", "--set", "Edit1=2"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    // Each of the three options shows in a different command: the text type as cn3, the prefix
    // inside the quoted text, and the scale as the third number of the point command, 2 instead of
    // 1.
    const std::string answer = ReadBytes(Exchange());
    EXPECT_NE(answer.find("cn3\r\n"), std::string::npos);
    EXPECT_NE(answer.find("\"W=" + Thousand() + "\r\n"), std::string::npos);
    EXPECT_NE(answer.find("pt 0 300 2 180 1\r\n"), std::string::npos);
    EXPECT_EQ(ReadBytes(Dat()), Settings({"50", "50", "0", "0", "3", "2", "W=", "", "0.5", "2", "2"}));

    // The first run left its commands in the exchange file, so the selection has to be restored.
    // The second run gets no --set, so the same answer can only come from hdim.dat.
    PutExample();
    const ProgramRun second = Run({});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(ReadBytes(Exchange()), answer);  // the same dimension from the kept settings
}

TEST_F(Hdim, RefusedOkNamesTheRuleAndWritesNeitherFile) {
    // 1e308 is itself a valid double and passes the test for 0 or more. At scale 50 it would
    // become 5e309, past the largest double of about 1.8e308, so it is refused under this separate
    // rule.
    const std::string tooLarge = " is so large that the dimension would leave the range of numbers";
    const struct {
        std::vector<std::string> sets;
        std::string line;  // after "hdim: OK refused: "
    } cases[] = {
        {{"--set", "Edit1=0"}, "Edit1 (scale) must be a number of at least 1e-10"},
        {{"--set", "scale=abc"}, "Edit1 (scale) must be a number of at least 1e-10"},
        {{"--set", "Edit5=-1", "--set", "Edit6=-1"}, "Edit5 (gap) must be a number of 0 or more"},  // the first failing test wins
        {{"--set", "Edit6=-0.1"}, "Edit6 (overshoot) must be a number of 0 or more"},
        {{"--set", "Edit1=1e400"}, "Edit1 (scale) must be a number of at least 1e-10"},  // beyond doubles: 0
        // values that would overflow the dimension
        {{"--set", "Edit4=1e308"}, "Edit4 (text-distance)" + tooLarge},
        {{"--set", "Edit5=1e308"}, "Edit5 (gap)" + tooLarge},
        {{"--set", "Edit6=1e308"}, "Edit6 (overshoot)" + tooLarge},
    };
    // Placed once for all cases: a refused run must leave the file alone, so the same bytes are
    // expected after each. Likewise hdim.dat must not appear, or the next case would start from
    // other settings.
    PutExample();
    const std::string before = ReadBytes(Exchange());
    for (const auto& c : cases) {
        ProgramRun run = Run(c.sets);
        std::erase(run.err, '\r');  // Windows' text mode
        // The exit codes these tests tell apart are 0 for success, 1 for a file that could not be
        // read or written, 2 for a refused OK and 64 for bad usage.
        EXPECT_EQ(run.exitCode, 2) << c.line;
        EXPECT_EQ(run.err, "hdim: OK refused: " + c.line + "\n");
        EXPECT_EQ(ReadBytes(Exchange()), before) << c.line;
        EXPECT_FALSE(fs::exists(Dat())) << c.line;
    }
}

TEST_F(Hdim, ARefusedOkWhosePictureCannotBeWrittenIsAFailure) {
    // a file that could not be written outweighs the refusal: 1, not 2
    PutExample();
    const std::string before = ReadBytes(Exchange());
    // The folder named missing is never created, so the picture fails for a reason that has
    // nothing to do with the refused scale.
    const fs::path svg = Io() / "missing" / "run.svg";
    const ProgramRun run = Run({"--set", "Edit1=0", "--svg", svg.string()});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("hdim: cannot write " + svg.string() + ": no such folder"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(Exchange()), before);
    EXPECT_FALSE(fs::exists(Dat()));
}

TEST_F(Hdim, RefusesPointsTooFarOutToDrawADimension) {
    // Both coordinates are valid doubles, but they lie 2e308 apart, more than a double can hold.
    // No control is at fault here, so the message names the points rather than a box.
    const std::string farOut = CrLf({"hp1 -1e308 0", "hp2 1e308 0", "hp3 0 0"});
    WriteBytes(Exchange(), farOut);
    ProgramRun run = Run({});
    std::erase(run.err, '\r');  // Windows' text mode
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(run.err, "hdim: OK refused: the indicated points lie too far out to draw a dimension\n");
    EXPECT_EQ(ReadBytes(Exchange()), farOut);
    EXPECT_FALSE(fs::exists(Dat()));
}

TEST_F(Hdim, APictureThatWouldOverwriteAnInputIsBadUsage) {
    const struct {
        const char* what;
        bool exchange, settings;  // which files are there before the run
        fs::path svg;             // relative to the folder the run starts in
        const char* named;        // the input the message names
    } cases[] = {
        {"the exchange file", true, false, Exchange(), "JWC_TEMP.TXT"},
        {"the settings file", true, true, Dat(), "hdim.dat"},
        {"the exchange file before the run writes it", false, false, Exchange(), "JWC_TEMP.TXT"},
        {"the exchange file, spelled through its folder", true, false, Files() / ".." / "files" / "JWC_TEMP.TXT",
         "JWC_TEMP.TXT"},
#if defined(_WIN32)
        {"the exchange file in other letters", true, false, Files() / "jwc_temp.txt", "JWC_TEMP.TXT"},
#else
        {"a link to the exchange file", true, false, "link.svg", "JWC_TEMP.TXT"},
#endif
    };
#if !defined(_WIN32)
    // Made once before the loop: a symbolic link stores the path, so it keeps pointing at the
    // exchange file while the loop removes and recreates that file.
    fs::create_symlink(Exchange(), Io() / "link.svg");
#endif
    for (const auto& c : cases) {
        // Each case starts with neither file and then adds the ones it asks for, so that
        // afterwards the presence of each can be compared with its flag.
        fs::remove(Exchange());
        fs::remove(Dat());
        if (c.exchange) PutExample();
        if (c.settings) WriteBytes(Dat(), kDefaultSettings);
        const std::string example = c.exchange ? ReadBytes(Exchange()) : "";
        ProgramRun run = Run({"--svg", c.svg.string()});
        std::erase(run.err, '\r');  // Windows' text mode
        EXPECT_EQ(run.exitCode, 64) << c.what;
        // rfind with position 0 can match only at the very start, so this tests that the message
        // begins with these words. The path that follows is left open, as it may be spelled in
        // several ways, and just its last part is checked next.
        EXPECT_EQ(run.err.rfind("hdim: --svg names ", 0), 0u) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(std::string(c.named) + ", which the picture would overwrite\n"), std::string::npos)
            << c.what << ": " << run.err;
        // A file that was absent must still be absent: the usage error has to come before anything
        // is saved, even in the case where an OK would have created the exchange file.
        EXPECT_EQ(fs::exists(Exchange()), c.exchange) << c.what;
        if (c.exchange) {
            EXPECT_EQ(ReadBytes(Exchange()), example) << c.what;
        }
        EXPECT_EQ(fs::exists(Dat()), c.settings) << c.what << ": nothing written";
        if (c.settings) {
            EXPECT_EQ(ReadBytes(Dat()), kDefaultSettings) << c.what;
        }
    }
    // The rule is about the same file, not the same folder or name stem: a picture that differs
    // from the exchange file only in its extension is accepted.
    PutExample();
    const ProgramRun other = Run({"--svg", (Files() / "JWC_TEMP.svg").string()});  // beside them is fine
    EXPECT_EQ(other.exitCode, 0) << other.err;
    EXPECT_TRUE(fs::exists(Files() / "JWC_TEMP.svg"));
}

TEST_F(Hdim, WritesAnExchangeFileWhenThereWasNone) {
    // A missing exchange file is treated as an empty selection and not as an error, in contrast to
    // something at that path which is there but cannot be read; that case is tested further down
    // and ends with 1.
    const ProgramRun run = Run({});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // the model's initial values: every point at the origin, so only the two marks remain
    EXPECT_EQ(ReadBytes(Exchange()),
              CrLf({"lg0", "ly0", "lc1", "pn1", "lt1", "cn\"$", "z3", "z3", "cn1", "z3",
                    "pt 0 0 1 0 1", "z3", "pt 0 0 1 0 1"}));
    EXPECT_EQ(ReadBytes(Dat()), kDefaultSettings);
}

TEST_F(Hdim, BadUsageNamesTheFaultAndWritesNothing) {
    // The whole list is compared, so adding, renaming or reordering a control must change this
    // text too. Names that are lines of the settings without a control, such as Left, do not
    // appear in it.
    const std::string controls = "(the controls are ComboBox1 (start-mark), ComboBox2 (end-mark), ComboBox3 (text-type), "
                                 "Edit1 (scale), Edit2 (prefix), Edit3 (suffix), Edit4 (text-distance), Edit5 (gap), "
                                 "Edit6 (overshoot))";
    const struct {
        std::vector<std::string> args;
        std::string fault;  // the first line, after "hdim: "
    } cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--bogus=1"}, "unknown option '--bogus'"},
        {{"-x"}, "unknown option '-x'"},
        {{"extra"}, "unexpected argument 'extra'"},
        {{"-"}, "unexpected argument '-'"},
        {{"--", "--cancel"}, "unexpected argument '--cancel'"},  // after "--" no option
        {{"--set"}, "--set needs NAME=VALUE"},
        {{"--set="}, "--set needs NAME=VALUE"},
        {{"--set", "Edit1"}, "--set needs NAME=VALUE, not 'Edit1'"},  // no value
        {{"--set", "Edit7=1"}, "no control Edit7 " + controls},
        {{"--set=Edit9=1"}, "no control Edit9 " + controls},
        {{"--set", "Label1=x"}, "no control Label1 " + controls},
        {{"--set", "Left=10"}, "no control Left " + controls},  // a line of the settings, no control
        {{"--set", "Scale=2"}, "no control Scale " + controls},  // names are spelled as listed
        {{"--set", "ComboBox1=11"}, "ComboBox1 takes a list index from -1 to 10, not '11'"},  // outside the list
        {{"--set", "end-mark=-2"}, "ComboBox2 takes a list index from -1 to 10, not '-2'"},
        {{"--set", "ComboBox3=x"}, "ComboBox3 takes a list index from -1 to 10, not 'x'"},
        {{"--set", "ComboBox3="}, "ComboBox3 takes a list index from -1 to 10, not ''"},
        {{"--dir"}, "--dir needs a folder"},  // the last word: no folder follows
        {{"--dir="}, "--dir needs a folder"},
        {{"--svg"}, "--svg needs a file name (- for standard output)"},
        {{"--cancel=yes"}, "--cancel takes no value"},
        {{"--version=2"}, "--version takes no value"},
#if !defined(_WIN32)
        {{"--set", "Edit2=\xFF"}, "--set takes UTF-8 text"},  // bytes that are not UTF-8: no text to type
#endif
    };
    PutExample();
    const std::string before = ReadBytes(Exchange());
    for (const auto& c : cases) {
        ProgramRun run = Run(c.args);
        std::erase(run.err, '\r');  // Windows' text mode
        EXPECT_EQ(run.exitCode, 64) << c.fault;
        // The whole text is compared, so only one fault is reported per run, followed by the hint.
        // Standard output stays empty so that a caller reading it gets no stray text.
        EXPECT_EQ(run.err, "hdim: " + c.fault + "\nTry 'hdim --help'.\n");
        EXPECT_EQ(run.out, "") << c.fault;
        EXPECT_EQ(ReadBytes(Exchange()), before);
        EXPECT_FALSE(fs::exists(Dat()));
    }
}

TEST_F(Hdim, PrintsHelpAndVersion) {
    const std::string version = "hdim (Velka) " + std::to_string(VELKA_VERSION_MAJOR) + "." +
                                std::to_string(VELKA_VERSION_MINOR) + "." + std::to_string(VELKA_VERSION_PATCH) + "\n";
    // The number is written out on purpose: a change of the version macros makes this test fail
    // until the line is changed with them.
    EXPECT_EQ(version, "hdim (Velka) 1.1.0\n");
    for (const char* v : {"--version", "-V"}) {
        ProgramRun run = RunRaw({v});
        EXPECT_EQ(run.exitCode, 0) << v;
        std::erase(run.out, '\r');
        EXPECT_EQ(run.out, version) << v;
    }
    for (const char* h : {"--help", "-h"}) {
        // The arguments around the help option show two things: an earlier --cancel does not keep
        // the help from being printed, and the unknown option behind it, which would otherwise end
        // with 64, is never reached.
        ProgramRun run = RunRaw({"--cancel", h, "--bogus"});  // answered at once: what follows is not read
        EXPECT_EQ(run.exitCode, 0) << h;
        // Checked before the carriage returns are removed, which is fine because the compared text
        // lies within the first line. The later checks look for a line break followed by a name
        // and need them gone.
        EXPECT_EQ(run.out.rfind("usage: hdim [--dir DIR] [--set NAME=VALUE]... [--cancel]", 0), 0u) << h;
        EXPECT_EQ(run.err, "") << h;
        std::erase(run.out, '\r');
        // every name --set takes, with its readable one, on a line of its own
        for (const Unit1::TField& f : Unit1::kFields) {
            // The table also holds settings that belong to no control. They cannot be set, so the
            // help is not expected to list them.
            if (f.control == Unit1::TControlId::None) continue;
            std::string line = std::string("\n  ") + f.name;
            // The line break and two spaces take 3 of the 14 characters, leaving 11 for the name:
            // ComboBox1 is followed by two spaces, Edit1 by six. A name longer than 11 would be
            // cut here and the column would have to be widened.
            line.resize(14, ' ');
            line += f.readable;
            // The space after the readable name makes sure the name ends there, so that a longer
            // one beginning the same way does not count as a match.
            line += ' ';
            EXPECT_NE(run.out.find(line), std::string::npos) << h << ": " << f.name << "\n" << run.out;
        }
    }
}

TEST_F(Hdim, TakesAnOptionsValueAfterAnEqualsSign) {
    PutExample();
    const ProgramRun spaced = Run({"--set", "Edit1=2", "--set", "ComboBox3=3"});
    ASSERT_EQ(spaced.exitCode, 0) << spaced.err;
    const std::string answer = ReadBytes(Exchange());
    const std::string settings = ReadBytes(Dat());
    // Without this the second run would read the values kept by the first, and the files would
    // agree even if the joined spelling were ignored.
    fs::remove(Dat());
    PutExample();
    // The closing -- has nothing behind it, which is allowed; the bad usage cases show that a word
    // after it is taken as an unexpected argument even if it looks like an option.
    const ProgramRun joined = RunRaw({"--dir=" + Files().string(), "--set=Edit1=2", "--set=ComboBox3=3", "--"});
    EXPECT_EQ(joined.exitCode, 0) << joined.err;
    EXPECT_EQ(ReadBytes(Exchange()), answer);
    EXPECT_EQ(ReadBytes(Dat()), settings);
    // A relative picture name counts from the folder the program was started in, not from --dir,
    // which is why it is looked for under Io.
    const ProgramRun picture = Run({"--svg=run.svg", "--cancel"});
    EXPECT_EQ(picture.exitCode, 0) << picture.err;
    EXPECT_TRUE(fs::exists(Io() / "run.svg"));
}

TEST_F(Hdim, SetTakesTheReadableNames) {
    // each readable name sets what its control's name does
    const std::vector<std::string> named = {
        "start-mark=2", "end-mark=-1", "text-type=3", "scale=2", "prefix=W=", "suffix=mm",
        "text-distance=1.5", "gap=1", "overshoot=0"};
    const std::vector<std::string> numbered = {
        "ComboBox1=2", "ComboBox2=-1", "ComboBox3=3", "Edit1=2", "Edit2=W=", "Edit3=mm",
        "Edit4=1.5", "Edit5=1", "Edit6=0"};
    std::string answers[2], settings[2];
    for (int i = 0; i < 2; ++i) {
        PutExample();
        // Both rounds must start from the defaults. If the settings of the first were kept, a
        // numbered name that did nothing in the second would go unnoticed.
        fs::remove(Dat());
        std::vector<std::string> args;
        for (const std::string& a : i == 0 ? named : numbered) args.insert(args.end(), {"--set", a});
        const ProgramRun run = Run(args);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        answers[i] = ReadBytes(Exchange());
        settings[i] = ReadBytes(Dat());
    }
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(settings[0], settings[1]);
    // Each of the nine values differs from its default, so a name that set nothing, or set its
    // neighbour, would show up here. The two lines in front keep their 50.
    EXPECT_EQ(settings[1], Settings({"50", "50", "2", "-1", "3", "2", "W=", "mm", "1.5", "1", "0"}));
    EXPECT_NE(answers[1].find("\"W=" + Thousand() + "mm\r\n"), std::string::npos) << answers[1];
}

TEST_F(Hdim, APictureOnStandardOutputIsTheFilesBytes) {
    // OK is only a label for the messages; the loop adds an argument for --cancel alone, since an
    // OK is what a run without it does.
    for (const char* mode : {"--cancel", "OK"}) {
        PutExample();
        std::vector<std::string> args = {"--svg", (Io() / "run.svg").string()};
        if (std::string(mode) == "--cancel") args.push_back(mode);
        const ProgramRun file = Run(args);
        ASSERT_EQ(file.exitCode, 0) << mode << ": " << file.err;
        PutExample();
        // Only the target changes between the two runs; the remaining arguments and the restored
        // selection are the same, so any difference in the bytes comes from writing to standard
        // output.
        args[1] = "-";
        const ProgramRun piped = Run(args);
        EXPECT_EQ(piped.exitCode, 0) << mode << ": " << piped.err;
        EXPECT_EQ(piped.out, ReadBytes(Io() / "run.svg")) << mode << ": byte for byte, no CR added";
        EXPECT_FALSE(fs::exists(Io() / "-")) << mode;
    }
    // a picture that cannot be drawn whole is named as standard output, and nothing is written there
    fs::remove(Exchange());
    // A folder at the exchange file's path makes reading fail. The picture is then refused as
    // well, and its message is joined to the first one with a semicolon on the same line.
    fs::create_directory(Exchange());
    ProgramRun failed = Run({"--svg", "-"});
    std::erase(failed.err, '\r');  // Windows' text mode
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.err.find("; cannot write standard output: the exchange file could not be read\n"),
              std::string::npos)
        << failed.err;
    EXPECT_EQ(failed.out, "");
}

// The prefix is cut from 40 to 32 characters and the scale from 20 digits to 16. The scale is kept
// as the text that was typed, not as a number written out again, and Cancel keeps both.
TEST_F(Hdim, CutsTypedTextsToTheBoxLimit) {
    const std::string forty(40, 'x');
    const ProgramRun run = Run({"--set", "Edit2=" + forty, "--set", "Edit1=12345678901234567890",
                                "--cancel"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(Dat()), Settings({"50", "50", "0", "0", "0", "1234567890123456",
                                          std::string(32, 'x'), "", "0.5", "2", "2"}));
}

TEST_F(Hdim, FindsItsFilesBesideItselfWhateverTheCurrentFolder) {
    const fs::path app = Files() / "tool";
    fs::create_directory(app);
    // The copy keeps the program's file name because the settings file takes its name from it:
    // hdim becomes hdim.dat.
    const fs::path exe = app / kHdim.filename();
    fs::copy_file(kHdim, exe);
    fs::copy_file(kExample, app / "JWC_TEMP.TXT");
    // No --dir is given, and the start folder is a different one, so the two files can only be
    // found through the location of the program itself.
    const ProgramRun run = testing_support::RunProgram(exe, {}, Io(), Io());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(app / "JWC_TEMP.TXT"), ExampleAnswer(kGothic932));
    EXPECT_EQ(ReadBytes(app / "hdim.dat"), kDefaultSettings);  // the executable's path with .dat
    EXPECT_TRUE(fs::is_empty(Io()));  // nothing in the current folder
}

#if !defined(_WIN32)
// A folder's name may hold any bytes: --dir takes it as it is, and so do the files in it.
TEST_F(Hdim, WorksInAFolderWhoseNameIsNotUtf8) {
    const fs::path folder = Files() / "\xFF\xFE-\x82\xA0";  // bytes of no UTF-8 text
    fs::create_directory(folder);
    fs::copy_file(kExample, folder / "JWC_TEMP.TXT");
    // The bytes must reach the program unchanged: if the name went through a conversion to text
    // and back, it would point to a folder that does not exist.
    const ProgramRun run = RunRaw({"--dir", folder.string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadBytes(folder / "JWC_TEMP.TXT"), ExampleAnswer(kGothic932));
    EXPECT_EQ(ReadBytes(folder / "hdim.dat"), kDefaultSettings);
}
#endif

// The one line a failed run prints: it names every file given and says why.
void ExpectOneLineNaming(const ProgramRun& run, std::initializer_list<std::string_view> parts,
                         const std::string& what) {
    EXPECT_EQ(run.exitCode, 1) << what;
    // On empty text find returns npos, and size() - 1 wraps around to the same value, so the
    // one-line check below would pass. This assertion leaves the helper first; the calling test
    // itself goes on.
    ASSERT_FALSE(run.err.empty()) << what;
    // The first line break has to be the last character, which allows exactly one line. A carriage
    // return in front of it, as Windows writes, does no harm.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << what << ": one line: " << run.err;
    EXPECT_EQ(run.err.rfind("hdim: cannot ", 0), 0u) << what << ": " << run.err;
    // The parts are looked for one by one, so their order in the line does not matter.
    for (std::string_view p : parts) {
        EXPECT_NE(run.err.find(p), std::string::npos) << what << ": " << run.err;
    }
}

TEST_F(Hdim, ALineBreakTypedIntoABoxStaysInItsLine) {
    PutExample();
    // The breaks are dropped without a replacement: 0, line break, -1 becomes 0-1, and a, CR LF, b
    // becomes ab. Had they been kept, one value would fill two lines of hdim.dat and push all the
    // following settings down.
    const ProgramRun first = Run({"--set", "Edit4=0\n-1", "--set", "Edit2=a\r\nb", "--cancel"});
    EXPECT_EQ(first.exitCode, 0) << first.err;
    EXPECT_EQ(ReadBytes(Dat()), Settings({"50", "50", "0", "0", "0", "1", "ab", "", "0-1", "2", "2"}));
    const ProgramRun second = Run({});
    EXPECT_EQ(second.exitCode, 0) << second.err << ": the next run reads eleven sound lines";
}

TEST_F(Hdim, APictureThatCannotBeWrittenIsNamedWithItsReasonOnce) {
    fs::create_directory(Io() / "folder");
    const struct {
        const char* what;
        fs::path svg;
        const char* reason;
    } cases[] = {
        {"a missing folder", Io() / "no" / "run.svg", "no such folder"},
        {"a folder", Io() / "folder", "not a regular file"},
    };
    for (const auto& c : cases) {
        PutExample();
        // Cancel writes no commands, so the picture is the only thing that can fail, and the whole
        // message can be compared. That also rules out the reason being given twice.
        ProgramRun run = Run({"--svg", c.svg.string(), "--cancel"});
        std::erase(run.err, '\r');  // Windows' text mode
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_EQ(run.err, "hdim: cannot write " + c.svg.string() + ": " + c.reason + "\n") << c.what;
    }
}

TEST_F(Hdim, ADirThatIsNoFolderFailsAtOnce) {
    const fs::path file = Io() / "file";
    WriteBytes(file, "x");
    const struct {
        const char* what;
        fs::path dir;
        const char* reason;
    } cases[] = {
        {"a file", file, "not a folder"},
        {"a missing folder", Io() / "missing", "no such folder"},
#if !defined(_WIN32)
        {"a missing folder whose name is no UTF-8", Io() / "miss\xFF", "no such folder"},
#endif
    };
    for (const auto& c : cases) {
        // Four bytes are enough to recognise each name and stop just before the byte that is not
        // UTF-8: miss\xFF is looked for as miss. How the rest is shown is left open.
        const ProgramRun run = RunRaw({"--dir", c.dir.string()});
        // the name as far as it is UTF-8, and why
        ExpectOneLineNaming(run, {c.dir.filename().string().substr(0, 4), ": " + std::string(c.reason)}, c.what);
        EXPECT_EQ(ReadBytes(file), "x") << c.what;
        EXPECT_FALSE(fs::exists(Io() / "missing")) << c.what;
    }
}

#if defined(_WIN32)
// A name Windows refuses ("|") names no folder: refused at once as missing, as a read finds no file there.
TEST_F(Hdim, ADirWindowsTakesForNoNameIsMissing) {
    const fs::path dir = Io() / "a|b";
    ExpectOneLineNaming(RunRaw({"--dir", dir.string()}), {"hdim: cannot use " + dir.string() + ": no such folder"},
                        "a name with |");
}
#endif

#if !defined(_WIN32)
TEST_F(Hdim, SaysWhyAPathCannotBeUsed) {
    // a folder at the system's limit: DIR is there, its files' paths are too long to reach
    fs::path deep = Files();
    // Builds a path of exactly 4090 bytes from parts of at most 200, as a single name may have
    // only 255 on common file systems. The extra 1 is the separator: at 3990 bytes the last part
    // gets 99 and lands on 4090. Linux allows 4095, so the folder can be used, but /hdim.dat makes
    // it 4099 and /JWC_TEMP.TXT 4103.
    while (deep.string().size() < 4090) {
        deep /= std::string(std::min<std::size_t>(200, 4090 - deep.string().size() - 1), 'd');
        fs::create_directory(deep);
    }
    const ProgramRun tooLong = RunRaw({"--dir", deep.string()});
    ExpectOneLineNaming(tooLong, {"cannot read " + (deep / "JWC_TEMP.TXT").string() + ": name too long",
                                  "cannot read " + (deep / "hdim.dat").string() + ": name too long"},
                        "a path too long");
    // hdim.dat a loop of links: named as unreadable, never replaced by a file
    fs::create_symlink("a", Dat());
    // The two links point at each other, hdim.dat to a and a back to hdim.dat, so following either
    // never ends at a file.
    fs::create_symlink("hdim.dat", Files() / "a");
    PutExample();
    const ProgramRun loop = Run({"--cancel"});
    ExpectOneLineNaming(loop, {"cannot read " + Dat().string() + ": a loop of symbolic links"}, "a loop");
    // Cancel normally saves the settings. After a failed read it must not, since replacing the
    // link would hide the problem and lose what the user had set up; is_symlink looks at the link
    // itself and does not follow it.
    EXPECT_TRUE(fs::is_symlink(Dat()));
    EXPECT_TRUE(fs::is_symlink(Files() / "a"));
}
#endif

// Things at the exchange file's path that are no file to read.
void MakeFolder(const fs::path& p) { fs::create_directory(p); }
#if !defined(_WIN32)
// A device like this opens and ends at once, just as an empty file would, so it can only be told
// apart by its kind and not by what is read from it.
void MakeDevice(const fs::path& p) { fs::create_symlink("/dev/null", p); }
// Opening a FIFO to read waits until someone opens it to write, and nobody does here. A program
// that opened it like a normal file would hang the test instead of failing it. The helper returns
// void because ASSERT_EQ requires that.
void MakeFifo(const fs::path& p) {
    const std::string make = "mkfifo '" + p.string() + "'";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
}
#endif

TEST_F(Hdim, AnExchangeFileThatCannotBeReadIsNamedAndLeftAlone) {
    const struct {
        const char* what;
        void (*make)(const fs::path&);
        std::vector<std::string> args;
    } cases[] = {
        {"a folder, OK", &MakeFolder, {}},
#if !defined(_WIN32)
        {"a device, OK", &MakeDevice, {}},
        {"a FIFO, OK", &MakeFifo, {}},
        {"a FIFO, Cancel", &MakeFifo, {"--cancel"}},
#endif
    };
    for (const auto& c : cases) {
        // Clears what the previous case made. For a link remove takes the link and not its target,
        // so /dev/null is untouched; the folder goes because it is still empty.
        fs::remove(Exchange());
        fs::remove(Dat());
        c.make(Exchange());
        const ProgramRun run = Run(c.args);
        // Only the path and the colon are required, since the reason differs with the kind of
        // thing found there.
        ExpectOneLineNaming(run, {Exchange().string() + ": "}, c.what);
        EXPECT_FALSE(fs::is_regular_file(Exchange())) << c.what << ": still what it was";
        // The two files are handled independently: failing to read the selection gives exit code 1
        // but does not stop the settings from being saved.
        EXPECT_EQ(ReadBytes(Dat()), kDefaultSettings) << c.what << ": the settings are still saved";
    }
}

#if defined(_WIN32)
TEST_F(Hdim, AReadOnlyExchangeFileThatCannotBeReplacedIsEmptied) {
    // the host must not read its own selection back: the file keeps no commands, and no selection
    PutExample();
    // With no write permission left, Windows marks the file read-only, which keeps it from being
    // replaced by a new one.
    fs::permissions(Exchange(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ProgramRun run = Run({});
    ExpectOneLineNaming(run, {"cannot write " + Exchange().string() + ": permission denied"}, "read-only");
    EXPECT_EQ(ReadBytes(Exchange()), "");
    EXPECT_EQ(fs::status(Exchange()).permissions() & fs::perms::owner_write, fs::perms::none) << "still read-only";
    EXPECT_EQ(ReadBytes(Dat()), kDefaultSettings);
    // Windows does not delete a read-only file, so the right to write is given back to let the
    // temporary folder be removed.
    fs::permissions(Exchange(), fs::perms::owner_all);
}
#endif

// ---- hdim in this process, with write faults injected

// What the real savers leave after a full disk or a write error: no exchange file, the old
// settings file whole.
JwwGaibu::TSaveStatus ExchangeDiskFull(JwwGaibu::TJGdata&, const std::u16string& path) {
    MyFunc::FileDel(path);
    return JwwGaibu::TSaveStatus::NoSpace;
}
platform::WriteStatus SettingsWriteError(const std::u16string&, std::span<const std::u16string>,
                                       platform::TextEncoding) {
    // Reports the error without touching the path, so whatever the file held before is still
    // there.
    return platform::WriteStatus::IoError;
}

// Calls hdim's Run inside the test process, because replaced writers and a limit on memory could
// not be handed to a separate executable. The folders are the same as in the base fixture.
class HdimHere : public Hdim {
protected:
    ProgramRun RunHere(std::vector<std::string> args, const hdim_program::Writers& writers) const {
        // Puts the folder first as Run does, then turns the arguments into UTF-16, the form hdim's
        // Run takes. The result of the conversion is not checked, so tests must pass valid UTF-8.
        args.insert(args.begin(), {"--dir", Files().string()});
        std::vector<std::u16string> wide;
        for (const std::string& a : args) {
            bool ok = false;
            wide.push_back(platform::Utf8ToUtf16(a, ok));
        }
        return testing_support::RunInProcess(Io(), [&](std::FILE* out, std::FILE* err) {
            return hdim_program::Run(wide, out, err, writers);
        });
    }
};

TEST_F(HdimHere, FailedWritesAreNamedAndWhatCouldBeWrittenIs) {
    const std::string oldSettings = Settings({"60", "70", "0", "0", "0", "1", "", "", "0.5", "2", "2"});
    // A default Writers holds the real savers, settings first and exchange second. Each case swaps
    // in a failing one for the file it is about and keeps the real one for the other.
    const hdim_program::Writers real;
    const struct {
        const char* what;
        std::vector<std::string> args;
        hdim_program::Writers writers;
        bool exchangeFails, settingsFail;
    } cases[] = {
        {"OK", {}, real, false, false},
        {"OK, the exchange file on a full disk", {}, {real.settings, &ExchangeDiskFull}, true, false},
        {"OK, a write error for the settings", {}, {&SettingsWriteError, real.exchange}, false, true},
        {"OK, both fail", {}, {&SettingsWriteError, &ExchangeDiskFull}, true, true},
        {"Cancel, a write error for the settings", {"--cancel"}, {&SettingsWriteError, real.exchange}, false, true},
    };
    for (const auto& c : cases) {
        PutExample();
        const std::string example = ReadBytes(Exchange());
        WriteBytes(Dat(), oldSettings);
        const ProgramRun run = RunHere(c.args, c.writers);
        // --cancel is the only argument used in this table, so having one means Cancel. A case
        // with another argument would need this changed.
        const bool cancel = !c.args.empty();
        if (!c.exchangeFails && !c.settingsFail) {
            EXPECT_EQ(run.exitCode, 0) << c.what;
            EXPECT_EQ(run.err, "") << c.what;
        } else {
            std::vector<std::string> parts;
            if (c.exchangeFails) parts.push_back("cannot write " + Exchange().string() + ": no space left on the disk");
            if (c.settingsFail) parts.push_back("cannot write " + Dat().string() + ": input/output error");
            // The parts are gathered in a vector at run time, which cannot be passed as an
            // initializer list, so the helper checks the form of the line and the loop below
            // checks the contents. If both files fail, both messages share that one line.
            ExpectOneLineNaming(run, {}, c.what);
            for (const std::string& p : parts) {
                EXPECT_NE(run.err.find(p), std::string::npos) << c.what << ": " << run.err;
            }
            // A file that was written must not be mentioned, or the user would look for the fault
            // in the wrong place.
            if (!c.exchangeFails) {
                EXPECT_EQ(run.err.find("JWC_TEMP.TXT"), std::string::npos) << c.what << ": " << run.err;
            }
            if (!c.settingsFail) {
                EXPECT_EQ(run.err.find("hdim.dat"), std::string::npos) << c.what << ": " << run.err;
            }
        }
        if (c.exchangeFails) {
            EXPECT_FALSE(fs::exists(Exchange())) << c.what << ": the host must not read its selection back";
        } else if (cancel) {
            EXPECT_EQ(ReadBytes(Exchange()), example) << c.what;
        } else {
            EXPECT_EQ(ReadBytes(Exchange()).substr(0, 5), "lg0\r\n") << c.what << ": the commands";
        }
        if (c.settingsFail) {
            EXPECT_EQ(ReadBytes(Dat()), oldSettings) << c.what << ": the old settings stay whole";
        } else {
            EXPECT_EQ(ReadBytes(Dat()), Settings({"60", "70", "0", "0", "0", "1", "", "", "0.5", "2", "2"}))
                << c.what;
        }
    }
}

// The settings are written once memory is there again.
platform::WriteStatus WriteWithoutLimit(const std::u16string& path, std::span<const std::u16string> lines,
                                        platform::TextEncoding encoding) {
    // A limit of 0 means none. The settings are written after the failed read, so without this the
    // same shortage would hit them too and the test could not tell the two apart.
    testing_support::SetAllocationLimit(0);
    return platform::WriteTextFile(path, lines, encoding);
}

TEST_F(HdimHere, MemoryRunningOutWhileReadingIsNamed) {
    // one block of points fits, the second does not: the reader's own lists run out
    std::string points;
    // A block holds 1000 points, so the last of these 1001 lines is the one that asks for a second
    // block.
    for (int i = 0; i < 1001; ++i) points += "pt 0 0\r\n";
    WriteBytes(Exchange(), points);
    ProgramRun run;
    {
        // The inner scope ends the limit before the checks, which need memory for their own
        // strings. The result is declared outside so that it outlives the limit.
        const testing_support::AllocationLimit cap(1000 * sizeof(JwwGaibu::TJwwEntPnt) + 1);
        run = RunHere({}, {&WriteWithoutLimit, &Unit1::SaveExchangeFile});
    }
    ExpectOneLineNaming(run, {"cannot read " + Exchange().string() + ": not enough memory"}, "points");
    // This was an OK, yet no commands are written: after a selection that was read only in part,
    // the answer would be wrong, so the user's file stays as it was.
    EXPECT_EQ(ReadBytes(Exchange()), points);
    EXPECT_EQ(ReadBytes(Dat()), kDefaultSettings);
}

// The limit SaveThenLimit sets once the commands are saved; WriteOutsideTheLimit lifts it while
// it writes the settings and sets it again, so that only the picture meets it.
std::size_t limitAfterSave = 0;

// The commands are saved before the limit is set, so that the saving itself never runs into it.
// The signature is fixed by Writers, which leaves no room for the limit as a parameter; it comes
// from the global instead.
JwwGaibu::TSaveStatus SaveThenLimit(JwwGaibu::TJGdata& jg, const std::u16string& path) {
    const JwwGaibu::TSaveStatus saved = Unit1::SaveExchangeFile(jg, path);
    testing_support::SetAllocationLimit(limitAfterSave);
    return saved;
}

platform::WriteStatus WriteOutsideTheLimit(const std::u16string& path, std::span<const std::u16string> lines,
                                           platform::TextEncoding encoding) {
    testing_support::SetAllocationLimit(0);
    const platform::WriteStatus written = platform::WriteTextFile(path, lines, encoding);
    // The limit is put back after the settings are written; without this the picture would be
    // drawn with all the memory it wants and the test would show nothing.
    testing_support::SetAllocationLimit(limitAfterSave);
    return written;
}

TEST_F(HdimHere, APictureThatMemoryCannotHoldIsNamedAndNotWritten) {
    const struct {
        const char* what;
        std::string extra;  // appended to the example's selection
        // The first limit, 65536 bytes, is below the megabyte needed just to read the commands
        // back. The second, two million, lies between that megabyte and the almost three needed to
        // draw the text of 100000 characters, so the failure comes later, during drawing.
        std::size_t limit;
    } cases[] = {
        // reading a file takes a megabyte's buffer: the commands are not read back
        {"the commands cannot be read back", "", 64 * 1024},
        // read back in a megabyte, the selection's long text is drawn in almost three
        {"the picture is larger than memory", "ch 0 0 1 0 \"" + std::string(100000, 'a') + "\r\n", 2000000},
    };
    const fs::path svg = Io() / "run.svg";
    for (const auto& c : cases) {
        WriteBytes(Exchange(), ReadBytes(kExample) + c.extra);
        // An older picture is put there first to show that a failed drawing neither empties nor
        // removes it.
        WriteBytes(svg, "the old picture");
        fs::remove(Dat());
        // Has to be set before the run, as the replaced writers read it while hdim is saving.
        limitAfterSave = c.limit;
        const ProgramRun run = RunHere({"--svg", svg.string()}, {&WriteOutsideTheLimit, &SaveThenLimit});
        // The count is taken right after the run, and the limit is lifted before the checks, which
        // allocate memory themselves.
        const std::size_t refused = testing_support::RefusedAllocations();
        testing_support::SetAllocationLimit(0);
        EXPECT_GT(refused, 0u) << c.what << ": the fixture must run out";
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_EQ(run.err, "hdim: cannot write " + svg.string() + ": not enough memory\n") << c.what;
        EXPECT_EQ(ReadBytes(svg), "the old picture") << c.what;
        EXPECT_EQ(ReadBytes(Exchange()).substr(0, 5), "lg0\r\n") << c.what << ": the commands are written";
        EXPECT_EQ(ReadBytes(Dat()), kDefaultSettings) << c.what;
    }
}

// Holds a file open, sharing it with nobody, as another program may (Windows); an empty path, or
// POSIX, holds nothing.
class FileLock {
public:
    explicit FileLock(const fs::path& path) {
#if defined(_WIN32)
        // _SH_DENYRW refuses other handles both reading and writing as long as this one is open.
        // If opening fails, the descriptor stays negative and nothing is held.
        if (!path.empty()) _wsopen_s(&fd_, path.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYRW, _S_IREAD);
#else
        (void)path;
#endif
    }
    ~FileLock() {
#if defined(_WIN32)
        if (fd_ >= 0) _close(fd_);
#endif
    }
    // The object owns its descriptor; a copy would close the same one a second time.
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int fd_ = -1;
};

TEST_F(HdimHere, ASettingsFileThatCannotBeReadIsNamedAndKept) {
    // a settings file of four megabytes, read whole: more than a limit of two allows, while the
    // exchange file is read in one megabyte
    const std::string big = Settings({"60", "70", "0", "0", "0", "1", std::string(4 << 20, 'x'), "", "0.5", "2", "2"});
    // The prefix alone is 4194304 characters against a limit of 2097152 bytes, so hdim.dat cannot
    // be read whole. In the locked case the limit is 0, that is none, and the open handle alone
    // causes the failure.
    const struct {
        const char* what;
        std::vector<std::string> args;
        std::size_t limit;
        bool locked;  // held open by another handle that shares nothing (Windows)
        const char* reason;
    } cases[] = {
        {"OK, too large for memory", {}, 2 << 20, false, ": not enough memory\n"},
        {"Cancel, too large for memory", {"--cancel"}, 2 << 20, false, ": not enough memory\n"},
#if defined(_WIN32)
        {"OK, locked", {}, 0, true, ": "},
#endif
    };
    for (const auto& c : cases) {
        PutExample();
        const std::string example = ReadBytes(Exchange());
        WriteBytes(Dat(), big);
        ProgramRun run;
        {
            // The lock must be gone before the checks, since they read hdim.dat themselves and
            // would be refused as well.
            const FileLock lock(c.locked ? Dat() : fs::path());
            const testing_support::AllocationLimit limit(c.limit);
            run = RunHere(c.args, {});
        }
        ExpectOneLineNaming(run, {"cannot read " + Dat().string() + c.reason}, c.what);
        EXPECT_EQ(run.err.find("JWC_TEMP.TXT"), std::string::npos) << c.what << ": " << run.err;
        EXPECT_EQ(ReadBytes(Dat()), big) << c.what << ": the user's file stays";
        // Unreadable settings do not stop an OK: the dimension is drawn from the defaults, and
        // exit code 1 tells that something failed. With Cancel the exchange file must keep its
        // selection.
        if (c.args.empty()) {
            const std::string answer = ReadBytes(Exchange());
            EXPECT_EQ(answer.substr(0, 5), "lg0\r\n") << c.what << ": drawn with the values shown";
            EXPECT_NE(answer.find("\r\n0 100 0 400\r\n"), std::string::npos) << c.what << ": the default gaps";
        } else {
            EXPECT_EQ(ReadBytes(Exchange()), example) << c.what;
        }
        std::size_t entries = 0;
        // Counts what is left in the folder. The exchange file and hdim.dat make two, so a third
        // entry would be a temporary that was not cleaned up.
        for (const fs::directory_entry& e : fs::directory_iterator(Files())) entries += e.exists() ? 1 : 0;
        EXPECT_EQ(entries, 2u) << c.what << ": no temporary is left";
    }
}

#if !defined(_WIN32)
TEST_F(Hdim, ASettingsFileWithoutTheRightToReadItIsNamedAndKept) {
    PutExample();
    const std::string mine = Settings({"60", "70", "0", "0", "3", "2", "W=", "", "0.5", "2", "2"});
    WriteBytes(Dat(), mine);
    // Mode 200 allows writing but not reading, so hdim would be able to overwrite settings it
    // never saw. The test shows that it leaves them alone.
    fs::permissions(Dat(), fs::perms::owner_write);  // mode 200
    // Some users, such as root, may read a file whatever its mode. The run would then succeed, so
    // the test is skipped, after the rights are restored because GTEST_SKIP returns at once.
    if (access(Dat().c_str(), R_OK) == 0) {
        fs::permissions(Dat(), fs::perms::owner_all);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    const ProgramRun run = Run({"--cancel"});
    // Given back before the checks, because ReadBytes needs the right to read that was taken away
    // above.
    fs::permissions(Dat(), fs::perms::owner_all);
    ExpectOneLineNaming(run, {"cannot read " + Dat().string() + ": permission denied"}, "mode 200");
    EXPECT_EQ(ReadBytes(Dat()), mine);
}
#endif

}  // namespace
