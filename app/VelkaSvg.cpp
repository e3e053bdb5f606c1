// velka-svg: the picture of what the host will draw from an exchange file, or from a tool's
// commands over the host's file.
#include "app/VelkaSvg.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gaibu/JwwGaibu.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"
#include "preview/Preview.h"
#include "velka/Version.h"

namespace VelkaSvg {
namespace {

// Plain text that nothing checks against Parse or the exit constants, so a changed option or
// status has to be changed here too.
constexpr const char* kUsage =
    "usage: velka-svg [-o OUT.svg] FILE\n"
    "       velka-svg [-o OUT.svg] HOST TOOL\n"
    "       velka-svg -h | --help | -V | --version\n"
    "Draws what the host will draw from an exchange file, into an SVG picture.\n"
    "\n"
    "  FILE       any exchange file, as the host wrote it or as a tool wrote it, in its own\n"
    "             colours and scales. A tool's file carries no layer-group scales, so its texts\n"
    "             and marks come out at scale 1: for a tool's output, give HOST TOOL.\n"
    "  HOST TOOL  a tool's run: HOST, the exchange file the host wrote for the tool, in grey\n"
    "             with its indicated points, and TOOL, the file the tool wrote back, on top in\n"
    "             its colours, drawn with HOST's scales as the host will draw it.\n"
    "  -          as FILE, HOST or TOOL: the standard input.\n"
    "\n"
    "  -o, --output=OUT.svg  the picture's file; '-' is the standard output. Without it, the\n"
    "                        last file named with the extension .svg (the standard output\n"
    "                        when that is '-'). A terminal, /dev/null or a pipe is written\n"
    "                        straight; a file is replaced whole or keeps its old content.\n"
    "  -h, --help            show this help\n"
    "  -V, --version         show the version\n"
    "\n"
    "Exit status: 0 done, 1 a file could not be read or written (one line names it and says\n"
    "why), 64 bad usage (also a picture that would overwrite one of the files it draws).\n";

// Compared with the whole argument, so a real file of that name can still be given as "./-".
constexpr std::u16string_view kDash = u"-";

void Print(std::FILE* f, const char* text) {
    std::fputs(text, f);
    std::fflush(f);
}

// One line naming the fault, and where to look.
int Usage(std::FILE* err, const std::string& fault) {
    // Hands back the exit status, so a caller can report the fault and return in one statement.
    std::fprintf(err, "velka-svg: %s\nTry 'velka-svg --help'.\n", fault.c_str());
    std::fflush(err);
    return kBadUsage;
}

std::string Utf8(const std::u16string& s) { return platform::Utf16ToUtf8(s); }

// A file as messages name it.
std::string Shown(const std::u16string& path, bool input) {
    // The dash alone does not tell which stream is meant, so the caller says whether the file is
    // being read.
    if (path == kDash) return input ? "standard input" : "standard output";
    return Utf8(path);
}

// What failed, on which file, and why.
void PrintFailure(std::FILE* f, const char* what, const std::string& file, const char* reason) {
    std::fprintf(f, "velka-svg: cannot %s %s: %s\n", what, file.c_str(), reason);
    std::fflush(f);
}

// The path with the extension of its last component replaced by .svg, or .svg appended.
std::u16string SvgPathFor(const std::u16string& path) {
    // True only where the backslash is the preferred separator. Elsewhere a backslash or colon is
    // an ordinary character of a file name and must not end a folder.
    constexpr bool kBackslash = std::filesystem::path::preferred_separator == L'\\';
    std::size_t name = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == u'/' || (kBackslash && (path[i] == u'\\' || path[i] == u':'))) name = i + 1;
    }
    const std::size_t dot = path.rfind(u'.');
    // The dot counts only behind the first character of the last component. "dir.v1/TEMP" has its
    // name at 7 and its dot at 3, so it becomes "dir.v1/TEMP.svg"; "/a/.conf" has both at 3 and
    // becomes "/a/.conf.svg"; "/a/T.TXT" becomes "/a/T.svg".
    const std::size_t stem = (dot != std::u16string::npos && dot > name) ? dot : path.size();
    return path.substr(0, stem) + u".svg";
}

struct Options {
    std::vector<std::u16string> files;  // FILE, or HOST and TOOL
    // Empty until an option sets it, which is how a second -o or --output is noticed and how the
    // default name is chosen.
    std::optional<std::u16string> svg;
    bool help = false, version = false;
};

// The long options, which may be shortened to any start that names one alone.
constexpr std::array<std::u16string_view, 3> kLong = {u"help", u"version", u"output"};

// Reads the arguments as GNU tools do; the fault in one line, or nothing.
std::optional<std::string> Parse(std::span<const std::u16string> args, Options& opt) {
    bool options = true;
    // Both spellings go through here, so "-o a.svg --output=b.svg" is refused as given twice, and
    // an empty value is refused in either form.
    const auto setSvg = [&](const std::u16string& value, const char* name) -> std::optional<std::string> {
        if (opt.svg) return std::string(name) + " given twice";
        if (value.empty()) return std::string(name) + " needs a file name";
        opt.svg = value;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        // After "--" everything is a file name, even "-h". A lone dash is a file as well, and an
        // empty argument lands here to be refused.
        if (!options || a == kDash || a.empty() || a[0] != u'-') {
            if (a.empty()) return "an empty file name";
            opt.files.push_back(a);
            continue;
        }
        if (a == u"--") {
            options = false;
            continue;
        }
        if (a.size() > 2 && a[1] == u'-') {  // --name or --name=value
            const std::size_t eq = a.find(u'=');
            // The two leading dashes put any equals sign at index 2 or later, so eq - 2 cannot
            // wrap. For "--output=a.svg" eq is 8 and the name is the 6 characters "output".
            const std::u16string_view given = std::u16string_view(a).substr(2, eq == std::u16string::npos ? std::u16string::npos : eq - 2);
            std::u16string_view name;
            int matches = 0;
            for (std::u16string_view l : kLong) {
                // A full name wins at once, even if it were also the start of a longer one.
                if (l == given) {
                    name = l;
                    matches = 1;
                    break;
                }
                // "--=x" leaves an empty name, which would be a start of every option; the test
                // makes it unknown rather than ambiguous. The present names differ in their first
                // letter, so "--o" already means output and two matches can arise only once names
                // are added.
                if (!given.empty() && l.substr(0, given.size()) == given) {
                    name = l;
                    ++matches;
                }
            }
            const std::string shown = "--" + Utf8(std::u16string(given));
            if (matches == 0) return "unknown option '" + shown + "'";
            if (matches > 1) return "option '" + shown + "' is ambiguous";
            if (name == u"output") {
                if (eq != std::u16string::npos) {
                    // "--output=" passes an empty value, which setSvg refuses.
                    if (auto fault = setSvg(a.substr(eq + 1), "--output")) return fault;
                } else if (i + 1 >= args.size()) {
                    return "--output needs a file name";
                } else if (auto fault = setSvg(args[++i], "--output")) {
                    return fault;
                }
                continue;
            }
            // Only help and version get this far, and neither has a use for a value.
            if (eq != std::u16string::npos) return "--" + Utf8(std::u16string(name)) + " takes no value";
            (name == u"help" ? opt.help : opt.version) = true;
            continue;
        }
        // short options, which may be bundled: -hV, -oOUT.svg
        for (std::size_t k = 1; k < a.size(); ++k) {
            const char16_t c = a[k];
            if (c == u'h') {
                opt.help = true;
            } else if (c == u'V') {
                opt.version = true;
            } else if (c == u'o') {
                // The rest of the bundle is the file name, so -o ends it: "-hoa.svg" asks for help
                // and names "a.svg". An equals sign is not skipped, and "-o=a.svg" names "=a.svg".
                if (k + 1 < a.size()) {
                    if (auto fault = setSvg(a.substr(k + 1), "-o")) return fault;
                } else if (i + 1 >= args.size()) {
                    return "-o needs a file name";
                } else if (auto fault = setSvg(args[++i], "-o")) {
                    return fault;
                }
                break;
            } else {
                return "unknown option '-" + Utf8(std::u16string(1, c)) + "'";
            }
        }
    }
    return std::nullopt;
}

// Reads an exchange file into the model: nothing when it was read; otherwise the failure is
// printed and the model is of no use.
bool Read(std::FILE* err, const std::u16string& file, JwwGaibu::TJGdata& jg) {
    jg.OpenTempFile(file == kDash ? platform::StandardInputName() : file);
    // Anything but Ok is a failure: unlike the dialog, which starts from defaults when the file is
    // missing, a picture needs something to draw.
    if (jg.LastReadStatus() == JwwGaibu::TReadStatus::Ok) return true;
    PrintFailure(err, "read", Shown(file, true), JwwGaibu::StatusText(jg.LastReadStatus()));  // missing too
    return false;
}

// Writes the picture: into the standard output for '-', else as a program's output.
bool Write(std::FILE* out, std::FILE* err, const std::u16string& svgPath, const std::string& svg) {
    if (svgPath == kDash) {
        // The flush belongs to the test, because buffered bytes may fail only when they are passed
        // on, for instance on a full disk.
        const bool written = std::fwrite(svg.data(), 1, svg.size(), out) == svg.size() && std::fflush(out) == 0;
        if (!written) PrintFailure(err, "write", Shown(svgPath, false), platform::Reason(platform::WriteStatus::IoError));
        return written;
    }
    // a terminal, /dev/null or a pipe is written straight; a file is replaced whole
    const platform::WriteStatus written = platform::WriteOutputBytes(svgPath, svg);
    if (written != platform::WriteStatus::Ok) PrintFailure(err, "write", Shown(svgPath, false), platform::Reason(written));
    return written == platform::WriteStatus::Ok;
}

int RunArguments(std::span<const std::u16string> args, std::FILE* out, std::FILE* err) {
    Options opt;
    // All arguments are parsed before any is acted on, so a bad option is reported even beside
    // --help. Help and version are answered before the files are counted and therefore need none.
    if (const std::optional<std::string> fault = Parse(args, opt)) return Usage(err, *fault);
    if (opt.help) {
        Print(out, kUsage);
        return kDone;
    }
    if (opt.version) {
        Print(out, "velka-svg (Velka) " VELKA_VERSION "\n");
        return kDone;
    }
    if (opt.files.empty()) return Usage(err, "no exchange file given");
    if (opt.files.size() > 2) return Usage(err, "one FILE or HOST and TOOL, not " + std::to_string(opt.files.size()) + " files");
    // The stream can be read through only once, so it cannot supply both files.
    if (opt.files.size() == 2 && opt.files[0] == kDash && opt.files[1] == kDash) {
        return Usage(err, "the standard input cannot be both HOST and TOOL");
    }
    // An explicit name comes first, then standard output if the last file is a dash, then a name
    // made from that file: "sel.txt tool.txt" gives "tool.svg".
    const std::u16string svgPath = opt.svg ? *opt.svg : opt.files.back() == kDash ? std::u16string(kDash) : SvgPathFor(opt.files.back());
    if (svgPath != kDash) {
        for (const std::u16string& file : opt.files) {
            // Tested before anything is read or written. A dash has no path to compare and is
            // passed over.
            if (file != kDash && platform::SameFile(svgPath, file)) {  // also through a link, or a file named as the picture
                return Usage(err, "the picture " + Utf8(svgPath) + " would overwrite " + Utf8(file));
            }
        }
    }
    // Begins only now that svgPath is settled, so the handler can name the picture; earlier
    // shortages go to the handler in Run.
    try {
        std::string svg;
        if (opt.files.size() == 1) {
            JwwGaibu::TJGdata jg;
            if (!Read(err, opt.files[0], jg)) return kFailed;
            svg = Preview::RenderSvg(jg);
        } else {
            const std::u16string& host = opt.files[0];
            // The host file is read while the picture is constructed, so its status has to be
            // asked before the picture is used.
            const Preview::RunPicture picture(host == kDash ? platform::StandardInputName() : host);
            if (const JwwGaibu::TReadStatus read = picture.SelectionStatus(); read != JwwGaibu::TReadStatus::Ok) {
                PrintFailure(err, "read", Shown(host, true), JwwGaibu::StatusText(read));
                return kFailed;
            }
            JwwGaibu::TJGdata tool;
            // Read after HOST has succeeded, so when both files are bad the one line printed names
            // HOST.
            if (!Read(err, opt.files[1], tool)) return kFailed;
            svg = picture.Svg(&tool);
        }
        // The picture is complete in memory before any output is opened, so a file that cannot be
        // read leaves an existing picture untouched.
        return Write(out, err, svgPath, svg) ? kDone : kFailed;
    } catch (const std::bad_alloc&) {  // the picture is larger than memory allows: the old file stays
        PrintFailure(err, "write", Shown(svgPath, false), platform::Reason(platform::WriteStatus::OutOfMemory));
        return kFailed;
    }
}

}  // namespace

// Turns a memory shortage that RunArguments does not handle itself into a message and an exit
// status. Other exceptions pass through to the caller.
int Run(std::span<const std::u16string> args, std::FILE* out, std::FILE* err) {
    try {
        return RunArguments(args, out, err);
    } catch (const std::bad_alloc&) {  // before a file is named: the arguments themselves
        // A fixed text, since building a message could need the very memory that has run out.
        Print(err, "velka-svg: out of memory\n");
        return kFailed;
    }
}

}  // namespace VelkaSvg
