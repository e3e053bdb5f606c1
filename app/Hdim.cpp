#include "app/Hdim.h"

#include <filesystem>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/Fields.h"
#include "app/Unit1.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Utf.h"
#include "preview/Preview.h"
#include "velka/Version.h"

namespace Hdim {

using Unit1::ControlName;
using Unit1::FindField;
using Unit1::kExchangeFileName;
using Unit1::kFields;
using Unit1::RuleWords;
using Unit1::TControlId;
using Unit1::TField;
using Unit1::TFieldKind;
using Unit1::TFieldRule;
using Unit1::TForm1;
using Unit1::TFormHost;
using Unit1::TRefusal;

namespace {

constexpr const char* kUsage =
    "usage: hdim [--dir DIR] [--set NAME=VALUE]... [--cancel] [--svg OUT.svg]\n"
    "       hdim --help | --version\n"
    "Draws one horizontal dimension into the host's exchange file JWC_TEMP.TXT, the way the\n"
    "dialog does on OK, and keeps the dialog's settings in hdim.dat.\n"
    "  --dir DIR         use DIR/JWC_TEMP.TXT and DIR/hdim.dat instead of the files\n"
    "                    beside the executable\n"
    "  --set NAME=VALUE  before OK, set a box to the text VALUE as typed, or a list to the\n"
    "                    index VALUE (-1 for none); NAME is the control's name or the\n"
    "                    readable one, as listed below\n"
    "  --cancel          close with Cancel: the exchange file stays as it is\n"
    "  --svg OUT.svg     after the run, a picture of the host's selection in grey, the\n"
    "                    indicated points and the commands written, in their colours;\n"
    "                    - for standard output\n"
    "  -h, --help        show this help\n"
    "  -V, --version     show the version\n"
    "An option's value may also follow it after '=' (--dir=DIR).\n";

constexpr const char* kExitStatus =
    "Exit status: 0 done, 1 a file could not be read or written (the line names it and why),\n"
    "2 OK refused (the line names the control and its rule, or says the points lie too far\n"
    "out), 64 bad usage (also a picture that would overwrite the exchange file or the\n"
    "settings file).\n";

#define HDIM_TEXT(x) #x
#define HDIM_NUMBER(x) HDIM_TEXT(x)
// The project's version in three parts.
constexpr const char* kVersion = "hdim (Velka) " HDIM_NUMBER(VELKA_VERSION_MAJOR) "." HDIM_NUMBER(
    VELKA_VERSION_MINOR) "." HDIM_NUMBER(VELKA_VERSION_PATCH) "\n";
#undef HDIM_NUMBER
#undef HDIM_TEXT

constexpr std::u16string_view kStandardOutput = u"-";  // --svg -: the picture on standard output

// The flow's view: records the close, takes the focus as the failing control.
class ConsoleHost final : public TFormHost {
public:
    void CloseForm() override { closed = true; }
    void FocusControl(TControlId id) override { focused = id; }

    bool closed = false;
    TControlId focused = TControlId::None;
};

struct Assignment {
    const TField* field = nullptr;
    std::u16string value;  // a box's text
    int index = -1;        // a list's index
};

struct Options {
    std::optional<std::u16string> dir;
    std::vector<Assignment> sets;
    bool cancel = false;
    std::optional<std::u16string> svg;  // the picture of the run
};

enum class Answer { None, Help, Version };

// What the command line came to: a run, an answer (help or version), or the fault in bad usage.
struct Parsed {
    Options opt;
    Answer answer = Answer::None;  // printed, nothing run
    std::string fault;             // one line without "hdim: "; empty when the line is good
};

std::string Utf8(std::u16string_view s) { return platform::Utf16ToUtf8(s); }

// A list index: a plain decimal integer from -1 to entries - 1.
bool ParseIndex(std::u16string_view text, int entries, int& index) {
    if (text == u"-1") {
        index = -1;
        return true;
    }
    if (text.empty() || text.size() > 4) return false;
    int v = 0;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9') return false;
        v = v * 10 + (c - u'0');
    }
    if (v >= entries) return false;
    index = v;
    return true;
}

// "Edit1 (scale), Edit2 (prefix), ...": every control --set takes.
std::string ControlList() {
    std::string list;
    for (const TField& f : kFields) {
        if (f.control == TControlId::None) continue;
        if (!list.empty()) list += ", ";
        list += f.name;
        if (f.readable != nullptr) list += std::string(" (") + f.readable + ")";
    }
    return list;
}

// NAME=VALUE of --set as an assignment; the fault when it is none.
std::string ParseAssignment(const std::u16string& nv, Assignment& a) {
    if (!platform::IsWellFormed(nv)) return "--set takes UTF-8 text";  // bytes that are no text to type
    const std::size_t eq = nv.find(u'=');
    if (eq == std::u16string::npos) return "--set needs NAME=VALUE, not '" + Utf8(nv) + "'";
    const std::u16string_view name = std::u16string_view(nv).substr(0, eq);
    a.field = FindField(name);
    if (a.field == nullptr) return "no control " + Utf8(name) + " (the controls are " + ControlList() + ")";
    a.value = nv.substr(eq + 1);
    if (a.field->kind == TFieldKind::List && !ParseIndex(a.value, a.field->limit, a.index)) {
        return std::string(a.field->name) + " takes a list index from -1 to " + std::to_string(a.field->limit - 1) +
               ", not '" + Utf8(a.value) + "'";
    }
    return {};
}

// The options that take a value, and what their fault says when it is missing.
const char* NeedsValue(std::u16string_view name) {
    if (name == u"--dir") return "--dir needs a folder";
    if (name == u"--set") return "--set needs NAME=VALUE";
    if (name == u"--svg") return "--svg needs a file name (- for standard output)";
    return nullptr;
}

// Left to right, as GNU tools read them; --help and --version answer at once. An option's value
// is the next argument or follows '=' in the same one.
Parsed Parse(std::span<const std::u16string> args) {
    Parsed p;
    bool optionsEnd = false;  // after "--" every argument is an operand
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& arg = args[i];
        if (optionsEnd || arg.size() < 2 || arg[0] != u'-') {
            p.fault = "unexpected argument '" + Utf8(arg) + "'";  // hdim takes no operand
            return p;
        }
        if (arg == u"--") {
            optionsEnd = true;
            continue;
        }
        const std::size_t eq = arg.rfind(u"--", 0) == 0 ? arg.find(u'=') : std::u16string::npos;
        const std::u16string name = arg.substr(0, eq);
        const bool help = name == u"-h" || name == u"--help";
        const bool version = name == u"-V" || name == u"--version";
        if (help || version || name == u"--cancel") {
            if (eq != std::u16string::npos) {
                p.fault = Utf8(name) + " takes no value";
                return p;
            }
            if (help || version) {
                p.answer = help ? Answer::Help : Answer::Version;
                return p;
            }
            p.opt.cancel = true;
            continue;
        }
        const char* const missing = NeedsValue(name);
        if (missing == nullptr) {
            p.fault = "unknown option '" + Utf8(name) + "'";
            return p;
        }
        std::u16string value;
        if (eq != std::u16string::npos) {
            value = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        }
        if (value.empty()) {
            p.fault = missing;  // also the last word, where no value follows
            return p;
        }
        if (name == u"--dir") {
            p.opt.dir = std::move(value);
        } else if (name == u"--svg") {
            p.opt.svg = std::move(value);
        } else {
            Assignment a;
            p.fault = ParseAssignment(value, a);
            if (!p.fault.empty()) return p;
            p.opt.sets.push_back(std::move(a));
        }
    }
    return p;
}

void Print(std::FILE* f, const char* text) {
    std::fputs(text, f);
    std::fflush(f);
}

// Bad usage: one line naming the fault, and where to look.
int BadUsage(std::FILE* err, const std::string& fault) {
    std::fprintf(err, "hdim: %s\nTry 'hdim --help'.\n", fault.c_str());
    std::fflush(err);
    return kBadUsage;
}

// The help: the usage, then every name --set takes, then the exit status.
void PrintHelp(std::FILE* out) {
    std::string text = kUsage;
    text += "NAME for --set, the control's name or its readable one:\n";
    for (const TField& f : kFields) {
        if (f.control == TControlId::None) continue;
        std::string line = "  ";
        line += f.name;
        line.resize(13, ' ');
        line += f.readable != nullptr ? f.readable : "";
        line.resize(28, ' ');
        line += f.help;
        if (f.kind == TFieldKind::List) {
            line += ", index -1 to " + std::to_string(f.limit - 1);
        } else if (f.rule != TFieldRule::None) {
            line += std::string(", ") + RuleWords(f.rule);
        }
        text += line + "\n";
    }
    text += kExitStatus;
    Print(out, text.c_str());
}

// The executable's path as if it lay in dir: dir/hdim, so the settings file is dir/hdim.dat.
std::u16string PathInFolder(std::u16string dir) {
    if (MyFunc::ExtractFilePath(dir).size() != dir.size()) {
        dir += static_cast<char16_t>(std::filesystem::path::preferred_separator);
    }
    return dir + u"hdim";
}

// Writes the run's picture when --svg asked for one, into its file or onto out: nullptr when it
// was written or not asked for; otherwise why not, and the picture's file is as it was.
const char* DrawPicture(const Options& opt, const std::optional<Preview::RunPicture>& picture,
                        bool commandsWritten, std::FILE* out) {
    if (!opt.svg) return nullptr;
    if (!picture) return platform::Reason(platform::WriteStatus::OutOfMemory);  // the host's file could not even be taken up
    if (*opt.svg != kStandardOutput) return picture->Save(*opt.svg, commandsWritten);
    std::string svg;
    if (const char* why = picture->Render(commandsWritten, svg)) return why;
    platform::UseBinaryMode(out);  // the picture's bytes as they are, also on Windows
    const bool written = std::fwrite(svg.data(), 1, svg.size(), out) == svg.size() && std::fflush(out) == 0;
    return written ? nullptr : platform::Reason(platform::WriteStatus::IoError);
}

// The picture's file as a message names it.
std::u16string PictureName(const Options& opt) {
    return *opt.svg == kStandardOutput ? std::u16string(u"standard output") : *opt.svg;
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
    if (!opt.svg || *opt.svg == kStandardOutput) return nullptr;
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

// Why OK was refused, as one line: the control and its rule, or the points.
void PrintRefusal(std::FILE* err, TRefusal why, TControlId focused) {
    const TField& f = Unit1::FieldOf(focused);
    std::string line = "hdim: OK refused: ";
    if (why == TRefusal::Drawing) {
        line += "the indicated points lie too far out to draw a dimension";
    } else {
        line += std::string(ControlName(focused)) + (f.readable != nullptr ? std::string(" (") + f.readable + ")" : "");
        line += why == TRefusal::Rule ? std::string(" must be ") + RuleWords(f.rule)
                                      : " is so large that the dimension would leave the range of numbers";
    }
    line += '\n';
    Print(err, line.c_str());
}

// The form's run from FormShow to FormClose, and what it reports.
int RunForm(const Options& opt, std::FILE* out, std::FILE* err, const Writers& writers) {
    const std::u16string exe = opt.dir ? PathInFolder(*opt.dir) : platform::ExecutablePath();
    const std::u16string exchange = MyFunc::ExtractFilePath(exe) + std::u16string(kExchangeFileName);
    const std::u16string settings = MyFunc::ChangeFileExt(exe, u".dat");
    if (const std::u16string* input = OverwrittenByPicture(opt, exchange, settings)) {
        // nothing read, nothing written
        return BadUsage(err, "--svg names " + Utf8(*input) + ", which the picture would overwrite");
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
        const TField& f = *a.field;
        if (f.kind == TFieldKind::Text) {
            (form.*f.edit).Type(a.value);
        } else {
            (form.*f.list).SetItemIndex(a.index);
            if (f.picked != nullptr) (form.*f.picked)();  // as picking the entry would
        }
    }
    if (opt.cancel) {
        form.Button2Click();
    } else {
        form.Button1Click();
        if (!host.closed) {
            PrintRefusal(err, form.Refusal, host.focused);
            if (const char* why = DrawPicture(opt, picture, false, out)) {
                FailureLine failure;
                failure.Add("write", PictureName(opt), why);
                failure.Print(err);
                return kFailed;
            }
            return kRefused;  // the dialog would stay open: neither file is written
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
    if (const char* why = DrawPicture(opt, picture, commandsWritten, out)) {
        failures.Add("write", PictureName(opt), why);
    }
    if (failures.Empty()) return kDone;
    failures.Print(err);
    return kFailed;
}

}  // namespace

void PrintUsage(std::FILE* f) {
    PrintHelp(f);
}

int Run(std::span<const std::u16string> args, std::FILE* out, std::FILE* err, const Writers& writers) {
    try {
        const Parsed parsed = Parse(args);
        if (!parsed.fault.empty()) return BadUsage(err, parsed.fault);
        if (parsed.answer == Answer::Help) PrintHelp(out);
        if (parsed.answer == Answer::Version) Print(out, kVersion);
        if (parsed.answer != Answer::None) return kDone;
        const Options& opt = parsed.opt;
        if (opt.dir) {
            if (const char* problem = FolderProblem(*opt.dir)) {
                std::fprintf(err, "hdim: cannot use %s: %s\n", platform::Utf16ToUtf8(*opt.dir).c_str(), problem);
                std::fflush(err);
                return kFailed;  // neither file could be read or written there
            }
        }
        return RunForm(opt, out, err, writers);
    } catch (const std::bad_alloc&) {
        Print(err, "hdim: out of memory\n");
        return kFailed;
    }
}

}  // namespace Hdim
