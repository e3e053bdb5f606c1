// The portable half of reading and writing text files: byte-order marks, decoding, line
// splitting and encoding. The platform sides only move bytes to and from the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace platform {

inline constexpr unsigned kUtf8CodePage = 65001;

// Thrown by CodePageDecoder::Append and CodePageEncoder::Append when the code page's converter
// cannot be loaded; ReadTextFile, ReadTextLines and WriteTextFile report it as NoConverter.
struct ConverterUnavailable {};

// A file's bytes as read, in a buffer that was not cleared first.
struct Buffer {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;

    std::string_view View() const { return std::string_view(data.get(), size); }
};

// Decodes pieces of text in one code page, set up once for all of them (each platform has its own).
class CodePageDecoder {
public:
    explicit CodePageDecoder(unsigned codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder&) = delete;
    CodePageDecoder& operator=(const CodePageDecoder&) = delete;

    // Appends what DecodeCodePage gives for bytes; false when some bytes became U+FFFD.
    bool Append(std::string_view bytes, std::u16string& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Encodes pieces of text in one code page, set up once for all of them (each platform has its own).
class CodePageEncoder {
public:
    explicit CodePageEncoder(unsigned codePage);
    ~CodePageEncoder();
    CodePageEncoder(const CodePageEncoder&) = delete;
    CodePageEncoder& operator=(const CodePageEncoder&) = delete;

    // Appends what EncodeCodePage gives for text.
    void Append(std::u16string_view text, std::string& out);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Reads a regular file's bytes whole (each platform has its own): Ok, NotFound, NotAFile,
// NoAccess, OutOfMemory or IoError.
ReadStatus ReadFileBytes(const std::u16string& path, Buffer& bytes);
// The name FileReader, and so every reader of a file, takes for the standard input; no file can
// have it (it holds a NUL).
inline const std::u16string& StandardInputName() {
    static const std::u16string kName(u"\0standard input", 15);
    return kName;
}
// A file opened for reading its bytes a piece at a time, as ReadFileBytes would read them whole
// (each platform has its own); StandardInputName() reads the standard input.
class FileReader {
public:
    explicit FileReader(const std::u16string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    // Ok once the file is open; NotFound or IoError as ReadFileBytes gives them; after a failed
    // Read, why it failed (IoError, or InUse for a part that another program locked).
    ReadStatus Status() const;
    // Reads up to size bytes into out and sets got to their count, 0 at the end; false on a failure.
    bool Read(char* out, std::size_t size, std::size_t& got);

private:
    struct State;
    std::unique_ptr<State> state_;
};
// A fresh temporary file beside a target, which Commit renames over the target; until then the
// target is untouched, and a temporary file not committed is removed. Written once, in
// AtomicReplace.cpp, over the operations of FileSystem.h, which each platform implements.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::u16string& path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Ok while the temporary file is there and nothing failed; otherwise what failed first.
    WriteStatus Status() const;
    // Appends bytes to the temporary file; false when that failed (Status says why).
    bool Write(std::string_view bytes);
    // Flushes the temporary file to the disk and renames it over the target: Ok or what failed.
    WriteStatus Commit();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Writes bytes into a fresh temporary file beside the target and renames it over the target, as
// WriteTextFile does: Ok or what failed; on any failure the target is as it was and nothing is
// left behind.
WriteStatus ReplaceFileBytes(const std::u16string& path, std::string_view bytes);

// Writes bytes as a program's output: straight into a character device or a pipe (a terminal,
// /dev/null, NUL, /dev/stdout that is a pipe), and into any other path as ReplaceFileBytes does.
WriteStatus WriteOutputBytes(const std::u16string& path, std::string_view bytes);

// The size of the file at path in bytes, 0 when it cannot be told: a hint for the room a reader
// reserves before it reads.
std::uint64_t FileSizeHint(const std::u16string& path);
// Tells the system that a large block of memory about to be filled may take large pages, so that
// filling it costs fewer page faults (Linux's transparent huge pages); elsewhere it does nothing
// (each platform has its own).
void AdviseLargeBlock(void* data, std::size_t bytes);

// Decodes a whole file's bytes as ReadTextFile describes; the status is Ok or BadBytes.
// Throws ConverterUnavailable and std::bad_alloc, which ReadTextFile turns into statuses.
TextFile DecodeTextFile(std::string_view bytes);
// Decodes a whole file's bytes as ReadTextLines describes; Ok, BadBytes or OutOfMemory.
// Throws ConverterUnavailable, and what sink throws.
ReadStatus DecodeTextLines(std::string_view bytes, TextEncoding& encoding, LineSink sink);
// The bytes WriteTextFile writes: each line and CR LF, UTF-8 with its mark or the ANSI code page.
// Throws ConverterUnavailable and std::bad_alloc.
std::string EncodeTextFile(std::span<const std::u16string> lines, TextEncoding encoding);
// Splits at CR LF, lone CR and lone LF; a final break adds no empty line.
std::vector<LineSpan> SplitLines(std::u16string_view text);

}  // namespace platform
