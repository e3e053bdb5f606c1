// Text files, file existence and deletion. Paths are full paths in UTF-16;
// the POSIX side turns them into UTF-8.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

enum class TextEncoding {
    Ansi,     // no byte-order mark: the ANSI code page (see AnsiCodePage)
    Utf8,     // EF BB BF
    Utf16LE,  // FF FE
    Utf16BE,  // FE FF
};

enum class ReadStatus {
    Ok,        // every byte decoded
    NotFound,  // nothing at the path, or a folder
    IoError,   // the file could not be opened or read whole
    BadBytes,  // read whole, but some bytes did not decode; they became U+FFFD
};

// Where one line lies in TextFile::text, without its line break.
struct LineSpan {
    std::size_t start = 0;
    std::size_t length = 0;
};

struct TextFile {
    ReadStatus status = ReadStatus::IoError;
    TextEncoding encoding = TextEncoding::Ansi;
    std::u16string text;          // the decoded text without the mark
    std::vector<LineSpan> lines;  // split at CR LF, lone CR and lone LF

    std::size_t LineCount() const { return lines.size(); }
    std::u16string_view Line(std::size_t i) const {
        return std::u16string_view(text).substr(lines[i].start, lines[i].length);
    }
};

// Reads a text file whole, decided by its byte-order mark. A last line without a
// break counts; a final break adds no empty line.
TextFile ReadTextFile(const std::u16string& path);

// A reference to something callable with one line; it owns nothing, so it lives no longer
// than the call it is passed to, and it allocates nothing.
class LineSink {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, LineSink> &&
                 std::is_invocable_v<F&, std::u16string_view>)
    LineSink(F&& f) noexcept  // implicit: a lambda is passed as it is
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* object, std::u16string_view line) {
              (*static_cast<std::remove_reference_t<F>*>(object))(line);
          }) {}

    void operator()(std::u16string_view line) const { call_(object_, line); }

private:
    void* object_;
    void (*call_)(void*, std::u16string_view);
};

// Reads a text file as ReadTextFile does, with the same lines and the same status, but hands
// the lines to sink one by one instead of keeping the decoded text: a line's view is valid only
// during its call. encoding is set before the first line. NotFound and IoError come before any
// line, except an IoError for memory running out while a line is decoded.
ReadStatus ReadTextLines(const std::u16string& path, TextEncoding& encoding, LineSink sink);

enum class WriteStatus {
    Ok,          // the target now holds exactly the lines
    OpenFailed,  // the temporary file could not be created (no folder, no right)
    IoError,     // writing or renaming failed; nothing was left behind
};

// Writes each line followed by CR LF, in UTF-8 with the mark (Utf8) or in the
// ANSI code page (Ansi; a character it cannot hold becomes '?'). The target is
// replaced atomically: a temporary file in the same folder renamed over it.
WriteStatus WriteTextFile(const std::u16string& path, std::span<const std::u16string> lines,
                          TextEncoding encoding);

// True when a file (not a folder) exists at the path; symbolic links are followed.
bool FileExists(const std::u16string& path);

// Deletes the file; false when it could not be deleted.
bool DeleteFile(const std::u16string& path);

// The code page for files without a byte-order mark. Windows: the system's ANSI
// code page; POSIX: 932, the code page the host writes on a Japanese system.
unsigned AnsiCodePage();
// For tests: replace the ANSI code page; 0 restores the platform's own.
void SetAnsiCodePage(unsigned codePage);

// Decodes bytes in a code page (no mark handling, no line split); bad bytes become
// U+FFFD and make ok false.
std::u16string DecodeCodePage(std::string_view bytes, unsigned codePage, bool& ok);
// Encodes in a code page; a character it cannot hold becomes '?'.
std::string EncodeCodePage(std::u16string_view text, unsigned codePage);

}  // namespace platform
