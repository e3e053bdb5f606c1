#include "app/Hdim.h"

#include <filesystem>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Utf.h"
#include "preview/Preview.h"
#include "velka/Version.h"

namespace Unit1 {

namespace {

constexpr const char* kUsage =
    "usage: hdim [--dir DIR] [--set NAME=VALUE]... [--cancel] [--svg OUT.svg]\n"
    "       hdim --help | --version\n"
    "Draws one horizontal dimension into the host's exchange file JWC_TEMP.TXT, the way the\n"
    "dialog does on OK, and keeps the dialog's settings in hdim.dat.\n"
    "  --dir DIR         use DIR/JWC_TEMP.TXT and DIR/hdim.dat instead of the files\n"
    "                    beside the executable\n"
    "  --set NAME=VALUE  before OK, set Edit1 to Edit6 to the text VALUE as typed, or\n"
    "                    ComboBox1 to ComboBox3 to the list index VALUE (-1 for none)\n"
    "  --cancel          close with Cancel: the exchange file stays as it is\n"
    "  --svg OUT.svg     after the run, a picture of the host's selection in grey, the\n"
    "                    indicated points and the commands written, in their colours\n"
    "  --help            show this help\n"
    "  --version         show the version\n"
    "Exit status: 0 done, 1 a file could not be read or written (the line names it), 2 OK refused\n"
    "(the line names the control, or says the points lie too far out), 64 bad usage (also a\n"
    "picture that would overwrite the exchange file or the settings file).\n";

constexpr const char* kVersion = VELKA_VERSION;  // the project's version

// The flow's view: records the close, takes the focus as the failing control.
class ConsoleHost final : public TFormHost {
public:
    void CloseForm() override { closed = true; }
    void FocusControl(TControlId id) override { focused = id; }

    bool closed = false;
    TControlId focused = TControlId::None;
};

struct Assignment {
    std::u16string name;
    std::u16string value;
};

struct Options {
    std::optional<std::u16string> dir;
    std::vector<Assignment> sets;
    bool cancel = false;
    std::optional<std::u16string> svg;  // the picture of the run
};

// The number of the control NAME: Edit1 to Edit6 give 1 to 6 for prefix "Edit"; 0 for none.
int ControlNumber(std::u16string_view name, std::u16string_view prefix, char16_t last) {
    if (name.size() != prefix.size() + 1 || name.substr(0, prefix.size()) != prefix) return 0;
    const char16_t digit = name.back();
    return (digit >= u'1' && digit <= last) ? digit - u'0' : 0;
}

int EditNumber(std::u16string_view name) { return ControlNumber(name, u"Edit", u'6'); }
int ListNumber(std::u16string_view name) { return ControlNumber(name, u"ComboBox", u'3'); }

TEdit& EditOf(TForm1& form, int n) {
    TEdit* const edits[] = {&form.Edit1, &form.Edit2, &form.Edit3,
                            &form.Edit4, &form.Edit5, &form.Edit6};
    return *edits[n - 1];
}

TComboBox& ListOf(TForm1& form, int n) {
    TComboBox* const lists[] = {&form.ComboBox1, &form.ComboBox2, &form.ComboBox3};
    return *lists[n - 1];
}

// A list index: a plain decimal integer from -1 to 10.
bool ParseIndex(std::u16string_view text, int& index) {
    if (text == u"-1") {
        index = -1;
        return true;
    }
    if (text.empty() || text.size() > 2) return false;
    int v = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    if (v > 10) return false;
    index = v;
    return true;
}

bool ValidAssignment(const Assignment& a) {
    int index = 0;
    return EditNumber(a.name) != 0 || (ListNumber(a.name) != 0 && ParseIndex(a.value, index));
}

void Print(std::FILE* f, const char* text) {
    std::fputs(text, f);
    std::fflush(f);
}

// Left to right; --help and --version answer at once. False on any bad option or value.
bool Parse(std::span<const std::u16string> args, Options& opt, std::FILE* out, bool& answered) {
    answered = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        if (arg == u"--help") {
            Print(out, kUsage);
            answered = true;
            return true;
        }
        if (arg == u"--version") {
            Print(out, kVersion);
            Print(out, "\n");
            answered = true;
            return true;
        }
        if (arg == u"--cancel") {
            opt.cancel = true;
        } else if (arg == u"--dir") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            opt.dir = args[++i];
        } else if (arg == u"--svg") {
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            opt.svg = args[++i];
        } else if (arg == u"--set") {
            if (i + 1 >= args.size()) return false;
            const std::u16string& nv = args[++i];
            if (!platform::IsWellFormed(nv)) return false;  // bytes that are not UTF-8: no text to type
            const std::size_t eq = nv.find(u'=');
            if (eq == std::u16string::npos) return false;
            Assignment a{nv.substr(0, eq), nv.substr(eq + 1)};
            if (!ValidAssignment(a)) return false;
            opt.sets.push_back(std::move(a));
        } else {
            return false;
        }
    }
    return true;
}

// The executable's path as if it lay in dir: dir/hdim, so the settings file is dir/hdim.dat.
std::u16string PathInFolder(std::u16string dir) {
    if (MyFunc::ExtractFilePath(dir).size() != dir.size()) {
        dir += static_cast<char16_t>(std::filesystem::path::preferred_separator);
    }
    return dir + u"hdim";
}

// Writes the run's picture when --svg asked for one: nullptr when it was written or not asked
// for; otherwise why not, and the picture's file is as it was.
const char* DrawPicture(const Options& opt, const std::optional<Preview::RunPicture>& picture,
                        bool commandsWritten) {
    if (!opt.svg) return nullptr;
    if (!picture) return platform::Reason(platform::WriteStatus::OutOfMemory);  // the host's file could not even be taken up
    return picture->Save(*opt.svg, commandsWritten);
}

// Why DIR cannot hold the files, or nullptr when it is a folder or the run should find out.
const char* FolderProblem(const std::u16string& dir) {
    switch (platform::KindOf(dir)) {  // any name, also one that is not UTF-8
        case platform::PathKind::Missing: return "no such folder";
        case platform::PathKind::NotAFolder: return "not a folder";
        case platform::PathKind::Folder:
        case platform::PathKind::Unknown: return nullptr;
    }
    return nullptr;
}

// The file the picture would overwrite: the exchange file or the settings file, when --svg names
// either (links followed); nullptr for none.
const std::u16string* OverwrittenByPicture(const Options& opt, const std::u16string& exchange,
                                           const std::u16string& settings) {
    if (!opt.svg) return nullptr;
    for (const std::u16string* input : {&exchange, &settings}) {
        if (platform::SameFile(*opt.svg, *input)) return input;
    }
    return nullptr;
}

// What failed in the run, as one line: each file with its reason; empty when nothing failed.
class FailureLine {
public:
    void Add(const char* verb, const std::u16string& path, const char* reason) {
        line_ += line_.empty() ? "hdim: cannot " : "; cannot ";
        line_ += verb;
        line_ += ' ';
        line_ += platform::Utf16ToUtf8(path);
        line_ += ": ";
        line_ += reason;
    }
    bool Empty() const { return line_.empty(); }
    void Print(std::FILE* err) const {
        std::fprintf(err, "%s\n", line_.c_str());
        std::fflush(err);
    }

private:
    std::string line_;
};

// The form's run from FormShow to FormClose, and what it reports.
int RunForm(const Options& opt, std::FILE* err, const THdimWriters& writers) {
    const std::u16string exe = opt.dir ? PathInFolder(*opt.dir) : platform::ExecutablePath();
    const std::u16string exchange = MyFunc::ExtractFilePath(exe) + std::u16string(kExchangeFileName);
    const std::u16string settings = MyFunc::ChangeFileExt(exe, u".dat");
    if (const std::u16string* input = OverwrittenByPicture(opt, exchange, settings)) {
        std::fprintf(err, "hdim: --svg names %s, which the picture would overwrite\n",
                     platform::Utf16ToUtf8(*input).c_str());
        std::fflush(err);
        return kHdimBadUsage;  // nothing read, nothing written
    }
    ConsoleHost host;
    TForm1 form(&host, exe);
    form.SettingsWriter = writers.settings;
    form.ExchangeSaver = writers.exchange;
    form.FormShow();
    std::optional<Preview::RunPicture> picture;  // the host's file, read before anything is written
    if (opt.svg) {
        try {
            picture.emplace(form.ExchangeFile());
        } catch (const std::bad_alloc&) {
            // no picture: DrawPicture reports it
        }
    }
    for (const Assignment& a : opt.sets) {
        if (const int e = EditNumber(a.name); e != 0) {
            EditOf(form, e).Type(a.value);
        } else if (const int l = ListNumber(a.name); l != 0) {
            int index = -1;
            ParseIndex(a.value, index);
            ListOf(form, l).SetItemIndex(index);
            if (l == 3) form.ComboBox3Select();  // as picking the entry would
        }
    }
    if (opt.cancel) {
        form.Button2Click();
    } else {
        form.Button1Click();
        if (!host.closed) {
            if (form.DrawingOutOfRange) {
                Print(err, "hdim: OK refused: the indicated points lie too far out to draw a dimension\n");
            } else {
                std::fprintf(err, "hdim: OK refused: the value in %s is not valid\n", ControlName(host.focused));
                std::fflush(err);
            }
            if (const char* why = DrawPicture(opt, picture, false)) {
                FailureLine failure;
                failure.Add("write", *opt.svg, why);
                failure.Print(err);
                return kHdimFailed;
            }
            return kHdimRefused;  // the dialog would stay open: neither file is written
        }
    }
    const bool ok = form.OKflag;
    form.FormClose();

    FailureLine failures;
    if (form.ExchangeUnreadable()) {
        failures.Add("read", form.ExchangeFile(), JwwGaibu::StatusText(form.ExchangeRead));  // OK wrote nothing
    } else if (ok && form.ExchangeSave != JwwGaibu::TSaveStatus::Ok) {
        failures.Add("write", form.ExchangeFile(), JwwGaibu::StatusText(form.ExchangeSave));
    }
    if (form.SettingsUnreadable()) {
        failures.Add("read", form.DatFile, JwwGaibu::StatusText(form.SettingsRead));  // kept as it is
    } else if (form.SettingsSave != JwwGaibu::TSaveStatus::Ok) {
        failures.Add("write", form.DatFile, JwwGaibu::StatusText(form.SettingsSave));
    }
    const bool commandsWritten = ok && form.ExchangeSave == JwwGaibu::TSaveStatus::Ok;
    if (const char* why = DrawPicture(opt, picture, commandsWritten)) failures.Add("write", *opt.svg, why);
    if (failures.Empty()) return kHdimDone;
    failures.Print(err);
    return kHdimFailed;
}

}  // namespace

void PrintHdimUsage(std::FILE* f) {
    Print(f, kUsage);
}

int RunHdim(std::span<const std::u16string> args, std::FILE* out, std::FILE* err,
            const THdimWriters& writers) {
    try {
        Options opt;
        bool answered = false;
        if (!Parse(args, opt, out, answered)) {
            PrintHdimUsage(err);
            return kHdimBadUsage;
        }
        if (answered) return kHdimDone;
        if (opt.dir) {
            if (const char* problem = FolderProblem(*opt.dir)) {
                std::fprintf(err, "hdim: cannot use %s: %s\n", platform::Utf16ToUtf8(*opt.dir).c_str(), problem);
                std::fflush(err);
                return kHdimFailed;  // neither file could be read or written there
            }
        }
        return RunForm(opt, err, writers);
    } catch (const std::bad_alloc&) {
        Print(err, "hdim: out of memory\n");
        return kHdimFailed;
    }
}

}  // namespace Unit1
