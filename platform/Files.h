// Text files, file existence and deletion. Paths are full paths in UTF-16; the POSIX side turns
// them into bytes (PathToBytes: UTF-8, with U+DC80 to U+DCFF as the bytes that are no UTF-8).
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

// What reading a file came to. NotFound is the only status for "nothing there"; every other
// one but Ok and BadBytes means something is at the path that could not be read, which a
// caller should refuse rather than take for a missing file.
enum class ReadStatus {
    Ok,           // every byte decoded
    NotFound,     // nothing at the path (also: a folder on the way is missing or is a file)
    IoError,      // the file could not be read whole, or opened for a reason not listed here
    BadBytes,     // read whole, but some bytes did not decode; they became U+FFFD
    NotAFile,     // a folder, a FIFO, a device or a socket, links followed: never read
    NoAccess,     // no right to read it
    OutOfMemory,  // too large to hold, or memory ran out while decoding or in the line sink
    NoConverter,  // the ANSI code page's converter cannot be loaded
    NameTooLong,  // the path or a name in it is longer than the system takes
    LinkLoop,     // symbolic links that lead back to themselves
    InUse,        // another program holds the file open and shares it with none, or locked it
};

// True for the statuses whose lines are there to use: Ok and BadBytes.
inline bool Readable(ReadStatus status) { return status == ReadStatus::Ok || status == ReadStatus::BadBytes; }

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
// break counts; a final break adds no empty line. Only a regular file is read (links
// followed); anything else is NotAFile. Throws nothing: memory running out is OutOfMemory.
TextFile ReadTextFile(const std::u16string& path);

// A line of bytes below 0x80 only, which are its text unit for unit in every encoding read.
struct AsciiLine {
    std::string_view bytes;
};

// A reference to something callable with one line; it owns nothing, so it lives no longer
// than the call it is passed to, and it allocates nothing. Something also callable with an
// AsciiLine is handed the lines of ASCII bytes as they lie in the file, not decoded first.
class LineSink {
public:
    template <class F>
        requires(!std::is_same_v<std::remove_cvref_t<F>, LineSink> &&
                 std::is_invocable_v<F&, std::u16string_view>)
    LineSink(F&& f) noexcept  // implicit: a lambda is passed as it is
        : object_(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
          call_([](void* object, std::u16string_view line) {
              (*static_cast<std::remove_reference_t<F>*>(object))(line);
          }) {
        if constexpr (std::is_invocable_v<F&, AsciiLine>) {
            ascii_ = [](void* object, AsciiLine line) { (*static_cast<std::remove_reference_t<F>*>(object))(line); };
        }
    }

    void operator()(std::u16string_view line) const { call_(object_, line); }
    bool TakesAscii() const { return ascii_ != nullptr; }
    void operator()(AsciiLine line) const { ascii_(object_, line); }  // only when TakesAscii

private:
    void* object_;
    void (*call_)(void*, std::u16string_view);
    void (*ascii_)(void*, AsciiLine) = nullptr;
};

// Reads a text file as ReadTextFile does, with the same lines and the same status, but hands
// the lines to sink one by one instead of keeping the decoded text (a line of ASCII bytes as an
// AsciiLine where sink takes one): a line's view is valid only during its call. encoding is set before the first line. Failures other than OutOfMemory and
// NoConverter come before any line; those two may come after some lines were handed over, and
// then the lines read so far are to be dropped. std::bad_alloc thrown by sink is OutOfMemory
// too; nothing else it throws is caught.
ReadStatus ReadTextLines(const std::u16string& path, TextEncoding& encoding, LineSink sink);

// One line of a LineBatch, without its break: its bytes in the batch's bytes when they are all
// ASCII, otherwise its decoded text in the batch's text.
struct BatchLine {
    std::size_t start = 0;
    std::size_t length = 0;
    bool ascii = true;
};

// Complete lines of a file, as ReadTextLines would hand them over, one piece of the file at a time.
struct LineBatch {
    std::string_view bytes;        // the piece as it lies in the file
    std::u16string text;           // the lines that are not all ASCII, decoded, one after another
    std::vector<BatchLine> lines;  // in file order

    std::string_view Bytes(const BatchLine& line) const { return bytes.substr(line.start, line.length); }
    std::u16string_view Text(const BatchLine& line) const {
        return std::u16string_view(text).substr(line.start, line.length);
    }
};

// What ReadTextBatches hands the batches to. Prepare works out what the lines alone tell, on one
// of the reading threads, several batches at once, each in a slot of its own below the plan's
// Slots(); Take then has the batch on the calling thread, in file order, its slot's Prepare done.
// A slot is used again only after its Take.
class BatchSink {
public:
    virtual void Prepare(std::size_t slot, const LineBatch& batch) noexcept = 0;
    virtual void Take(std::size_t slot, const LineBatch& batch) = 0;

protected:
    ~BatchSink() = default;
};

// How ReadTextBatches reads: how many threads take the pieces apart beside the calling thread
// (none: all on the calling thread), and how many bytes make a piece (a longer line makes its
// piece larger).
struct BatchPlan {
    unsigned threads = 0;
    std::size_t pieceBytes = std::size_t{1} << 20;

    std::size_t Slots() const { return threads == 0 ? 1 : static_cast<std::size_t>(threads) + 2; }
};

// Reads a text file as ReadTextLines does, with the same lines and the same status, but in
// batches of complete lines, which the threads of the plan split and decode while the calling
// thread takes the batches before them. Threads that cannot be started leave fewer. What Take
// throws is handled as ReadTextLines handles what its sink throws.
ReadStatus ReadTextBatches(const std::u16string& path, TextEncoding& encoding, BatchSink& sink, const BatchPlan& plan);

// What writing a file came to; on every status but Ok the target is as it was before.
enum class WriteStatus {
    Ok,           // the target now holds exactly the lines
    OpenFailed,   // the temporary file could not be created: every temporary name was taken, or
                  // another reason not listed here
    IoError,      // writing, flushing or renaming failed
    NoSpace,      // the disk or the quota is full
    NoAccess,     // no right to create the temporary or to replace the target; read-only media
    NotAFile,     // the target is a folder or another kind of file, which is never replaced
    OutOfMemory,  // memory ran out while encoding
    NoConverter,  // the ANSI code page's converter cannot be loaded
    NoFolder,     // the target's folder is missing, or a name on the way is a file
    NameTooLong,  // the path or a name in it is longer than the system takes
    LinkLoop,     // the target is a symbolic link that leads back to itself: never replaced
    InUse,        // another program holds the file open and shares it with none, or locked it
    NoReader,     // a pipe that no program reads from (WriteOutputBytes)
};

// A few words for a status, for a message that names the file ("not a regular file"); the one
// place that words them.
const char* Reason(ReadStatus status);
const char* Reason(WriteStatus status);

// Writes each line followed by CR LF, in UTF-8 with the mark (Utf8) or in the ANSI code page
// (Ansi; a character it cannot hold becomes '?'). The target is replaced atomically and
// durably: a temporary file in the same folder, whose name is never longer than the target's,
// flushed and renamed over it, then (POSIX) the folder flushed. A symbolic link is kept and its
// target replaced. The new file keeps the old one's permissions: POSIX permission bits (and its
// group where the user can keep it; otherwise the group's bits are cleared); on Windows the
// old file's ACL and attributes, given to the temporary before one rename puts it in the old
// file's place. A new file gets what the system gives a fresh one. Where Linux offers unnamed
// files (O_TMPFILE) a killed save leaves nothing behind but at the rename; elsewhere, and then,
// the next save of the same target removes temporaries of processes that are gone (a temporary's
// name tells its process's id and start, so a later process of the same id is not taken for it).
WriteStatus WriteTextFile(const std::u16string& path, std::span<const std::u16string> lines,
                          TextEncoding encoding);

// What is at a path, links followed.
enum class PathKind {
    Missing,     // nothing, or a folder on the way is missing or is a file
    Folder,
    NotAFolder,  // a file of any kind
    Unknown,     // the system cannot tell (no right to look, a name too long, a loop of links)
};
PathKind KindOf(const std::u16string& path);

// True when a file (not a folder) exists at the path; symbolic links are followed. POSIX asks
// for a regular file, so a FIFO or a device is no file here either. Not true is not the same as
// missing: ReadTextFile's NotFound is the test for nothing at the path.
bool FileExists(const std::u16string& path);

// Deletes the file; false when it could not be deleted.
bool DeleteFile(const std::u16string& path);

// True when both paths name one file, links followed: the same device and inode (POSIX), the
// same volume serial number and file index (Windows). Where nothing is at either path yet, true
// when both name one entry of one folder (the name's letter case aside on Windows), so that a
// file one of them creates is the other's too; false when only one of them is there.
bool SameFile(const std::u16string& a, const std::u16string& b);

// For a file that must not be read again (the exchange file after a failed save): deletes it,
// or where it cannot be deleted empties it in place (on Windows also a read-only one, which
// stays read-only). True when nothing is at the path or the file is now empty; false when the
// file keeps its bytes, and for a folder or any other kind of file, which is left alone.
bool DiscardFile(const std::u16string& path);

// Removes the temporaries that saves of path left beside it in processes now gone (killed during
// the save), as every save of path does first: for a run that does not save path this time.
// Throws nothing.
void RemoveLeftoverTemporaries(const std::u16string& path);

// The code page for files without a byte-order mark. Windows: the system's ANSI
// code page; POSIX: 932, the code page the host writes on a Japanese system.
unsigned AnsiCodePage();
// For tests: replace the ANSI code page; 0 restores the platform's own.
void SetAnsiCodePage(unsigned codePage);

// Decodes bytes in a code page (no mark handling, no line split); bad bytes become
// U+FFFD and make ok false. Without a converter for the code page every byte of 0x80 and
// above is bad.
std::u16string DecodeCodePage(std::string_view bytes, unsigned codePage, bool& ok);
// Encodes in a code page; a character it cannot hold becomes '?', and so does every
// character beyond ASCII when there is no converter for the code page.
std::string EncodeCodePage(std::u16string_view text, unsigned codePage);

}  // namespace platform
