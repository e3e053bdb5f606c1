// velka-svg: the picture of what the host will draw from an exchange file.
#include "preview/VelkaSvg.h"

#include <cstdio>
#include <filesystem>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "gaibu/JwwGaibu.h"
#include "platform/Files.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"
#include "preview/Preview.h"
#include "velka/Version.h"

namespace {

constexpr int kDone = Preview::kSvgDone;
constexpr int kFileError = Preview::kSvgFailed;
constexpr int kBadUsage = Preview::kSvgBadUsage;

constexpr const char* kUsage =
    "usage: velka-svg FILE [-o OUT.svg]\n"
    "       velka-svg --help | --version\n"
    "Draws what the host will draw from the exchange file FILE, as the host wrote it or as a\n"
    "tool wrote it, into an SVG picture.\n"
    "  -o OUT.svg  the picture's file; without it, FILE with the extension .svg; a terminal,\n"
    "              /dev/null or a pipe (such as /dev/stdout) is written straight\n"
    "  --help      show this help\n"
    "  --version   show the version\n"
    "Exit status: 0 done, 1 a file could not be read or written (the line says why), 64 bad\n"
    "usage (also a picture that would overwrite FILE).\n";

void Print(std::FILE* f, const char* text) {
    std::fputs(text, f);
    std::fflush(f);
}

// What failed, on which path, and why.
void PrintFailure(std::FILE* f, const char* what, const std::u16string& path, const char* reason) {
    std::fprintf(f, "velka-svg: cannot %s %s: %s\n", what, platform::Utf16ToUtf8(path).c_str(), reason);
    std::fflush(f);
}

// The path with the extension of its last component replaced by .svg, or .svg appended.
std::u16string SvgPathFor(const std::u16string& path) {
    constexpr bool kBackslash = std::filesystem::path::preferred_separator == L'\\';
    std::size_t name = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == u'/' || (kBackslash && (path[i] == u'\\' || path[i] == u':'))) name = i + 1;
    }
    const std::size_t dot = path.rfind(u'.');
    const std::size_t stem = (dot != std::u16string::npos && dot > name) ? dot : path.size();
    return path.substr(0, stem) + u".svg";
}

int Run(std::span<const std::u16string> args, std::FILE* out, std::FILE* err) {
    std::u16string file, svg;
    bool haveFile = false, haveSvg = false, options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::u16string& a = args[i];
        if (options && a == u"--help") {
            Print(out, kUsage);
            return kDone;
        }
        if (options && a == u"--version") {
            Print(out, VELKA_VERSION "\n");
            return kDone;
        }
        if (options && a == u"--") {
            options = false;
        } else if (options && a == u"-o") {
            if (haveSvg || i + 1 >= args.size() || args[i + 1].empty()) {
                Print(err, kUsage);
                return kBadUsage;
            }
            svg = args[++i];
            haveSvg = true;
        } else if ((options && !a.empty() && a[0] == u'-') || haveFile || a.empty()) {
            Print(err, kUsage);
            return kBadUsage;
        } else {
            file = a;
            haveFile = true;
        }
    }
    if (!haveFile) {
        Print(err, kUsage);
        return kBadUsage;
    }
    if (!haveSvg) svg = SvgPathFor(file);
    if (platform::SameFile(svg, file)) {  // also through a link, or a file named as the picture
        std::fprintf(err, "velka-svg: the picture %s would overwrite its input\n", platform::Utf16ToUtf8(svg).c_str());
        std::fflush(err);
        return kBadUsage;
    }
    JwwGaibu::TJGdata jg;
    jg.OpenTempFile(file);
    if (jg.LastReadStatus() != JwwGaibu::TReadStatus::Ok) {  // missing too: there is nothing to draw
        PrintFailure(err, "read", file, JwwGaibu::StatusText(jg.LastReadStatus()));
        return kFileError;
    }
    try {
        // a terminal, /dev/null or a pipe is written straight; a file is replaced whole
        if (const platform::WriteStatus written = platform::WriteOutputBytes(svg, Preview::RenderSvg(jg));
            written != platform::WriteStatus::Ok) {
            PrintFailure(err, "write", svg, platform::Reason(written));
            return kFileError;
        }
    } catch (const std::bad_alloc&) {  // the picture is larger than memory allows: the old file stays
        PrintFailure(err, "write", svg, platform::Reason(platform::WriteStatus::OutOfMemory));
        return kFileError;
    }
    return kDone;
}

}  // namespace

namespace Preview {

int RunVelkaSvg(std::span<const std::u16string> args, std::FILE* out, std::FILE* err) {
    try {
        return Run(args, out, err);
    } catch (const std::bad_alloc&) {  // before a file is named: the arguments themselves
        Print(err, "velka-svg: out of memory\n");
        return kFileError;
    }
}

}  // namespace Preview
