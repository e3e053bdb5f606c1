#include "platform/Files.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <new>
#include <string>

#include <windows.h>

#undef DeleteFile  // the header's function, not the Win32 macro

#include "platform/AsciiRuns.h"
#include "platform/FileSystem.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"
#include "platform/win32/PathLimits.h"

namespace platform {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows text is UTF-16");

namespace {

constexpr DWORD kIoChunk = 1u << 30;           // ReadFile and WriteFile take a DWORD
constexpr std::size_t kEncodeChunk = 1u << 20;  // WideCharToMultiByte takes an int
unsigned ansiCodePage = 0;                      // 0: the system's own

// Owns one file handle and closes it exactly once.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { Close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    FileHandle& operator=(FileHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = other.handle_;
            other.handle_ = INVALID_HANDLE_VALUE;
        }
        return *this;
    }

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    bool Close() {
        if (!Valid()) return true;
        const HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return CloseHandle(handle) != 0;
    }

private:
    HANDLE handle_;
};

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// A path the system can take: never with a NUL inside.
bool ValidPath(const std::u16string& path) { return path.find(u'\0') == std::u16string::npos; }

bool IsFolder(const std::u16string& path) {
    const DWORD attributes = GetFileAttributesW(Wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Reads the file's bytes as far as its size at opening; the buffer is not cleared first.
bool ReadAll(HANDLE file, Buffer& bytes) {
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0) return false;
    const auto total = static_cast<std::size_t>(size.QuadPart);
    bytes.data = std::make_unique_for_overwrite<char[]>(total);
    bytes.size = 0;
    while (bytes.size < total) {
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(total - bytes.size, kIoChunk));
        DWORD n = 0;
        if (!ReadFile(file, bytes.data.get() + bytes.size, want, &n, nullptr)) return false;
        if (n == 0) break;
        bytes.size += n;
    }
    return true;
}

// Appends the strict decoding of bytes; false, with out unchanged, when some byte is invalid.
bool DecodeStrict(std::string_view bytes, unsigned codePage, std::u16string& out) {
    if (bytes.empty()) return true;
    if (bytes.size() > INT_MAX) return false;  // the caller goes on run by run
    const int size = static_cast<int>(bytes.size());
    const std::size_t used = out.size();
    out.resize(used + bytes.size());  // a code page byte gives at most one unit, mostly
    int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                reinterpret_cast<wchar_t*>(out.data() + used), size);
    if (n == 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        const int needed = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
        out.resize(used + static_cast<std::size_t>(needed));
        n = needed == 0 ? 0
                        : MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                                              reinterpret_cast<wchar_t*>(out.data() + used), needed);
    }
    out.resize(used + static_cast<std::size_t>(n));
    return n > 0;
}

// Decodes a run character by character; a byte that starts no valid character becomes U+FFFD
// and decoding goes on at the next byte, as on the POSIX side.
bool DecodeEach(std::string_view run, unsigned codePage, std::u16string& out) {
    bool ok = true;
    std::size_t i = 0;
    while (i < run.size()) {
        const bool lead = i + 1 < run.size() && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(run[i]));
        const std::size_t length = lead ? 2 : 1;
        if (DecodeStrict(run.substr(i, length), codePage, out)) {
            i += length;
        } else {
            out.push_back(u'\uFFFD');
            ok = false;
            ++i;
        }
    }
    return ok;
}

// Appends the encoding of text, in pieces that WideCharToMultiByte can take.
void AppendEncoded(std::u16string_view text, unsigned codePage, std::string& bytes) {
    while (!text.empty()) {
        std::size_t length = std::min(text.size(), kEncodeChunk);
        const bool cutsPair = text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF;
        if (length < text.size() && cutsPair) --length;  // keep surrogate pairs whole
        const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
        const int size = static_cast<int>(length);
        const int n = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, size, nullptr, 0, "?", nullptr);
        const std::size_t used = bytes.size();
        bytes.resize(used + static_cast<std::size_t>(n));
        WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide, size, bytes.data() + used, n, "?", nullptr);
        text.remove_prefix(length);
    }
}

}  // namespace

struct CodePageDecoder::State {
    unsigned codePage;
    bool valid;
};

CodePageDecoder::CodePageDecoder(unsigned codePage)
    : state_(new State{codePage, codePage == kUtf8CodePage || IsValidCodePage(codePage) != 0}) {}

CodePageDecoder::~CodePageDecoder() = default;

bool CodePageDecoder::Append(std::string_view bytes, std::u16string& out) {
    const unsigned codePage = state_->codePage;
    if (codePage == kUtf8CodePage) return AppendUtf8ToUtf16(bytes, out);
    // as DecodeCodePage after its first try: the code page's characters never span ASCII runs
    return DecodeAsciiRuns(bytes, out, [this, codePage](std::string_view run, std::u16string& text) {
        if (!state_->valid) throw ConverterUnavailable{};
        return DecodeStrict(run, codePage, text) || DecodeEach(run, codePage, text);
    });
}

struct CodePageEncoder::State {
    unsigned codePage;
    bool valid;
};

CodePageEncoder::CodePageEncoder(unsigned codePage)
    : state_(new State{codePage, codePage == kUtf8CodePage || IsValidCodePage(codePage) != 0}) {}

CodePageEncoder::~CodePageEncoder() = default;

void CodePageEncoder::Append(std::u16string_view text, std::string& out) {
    const unsigned codePage = state_->codePage;
    if (codePage == kUtf8CodePage) {
        AppendUtf16ToUtf8(text, out);
        return;
    }
    // ASCII is the same in every ANSI code page: only the other runs need the system
    EncodeAsciiRuns(text, out, [this, codePage](std::u16string_view run, std::string& bytes) {
        if (!state_->valid) throw ConverterUnavailable{};
        AppendEncoded(run, codePage, bytes);
    });
}

namespace {

// Opens a regular file to read: Ok with the handle, or why not.
ReadStatus OpenForReading(const std::u16string& path, FileHandle& handle) {
    if (!ValidPath(path)) return ReadStatus::NotFound;  // no file can have such a name
    handle = FileHandle(CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle.Valid()) {
        const DWORD error = GetLastError();
        if (IsFolder(path)) return ReadStatus::NotAFile;
        switch (error) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME:
            case ERROR_BAD_NETPATH: return PathTooLong(path) ? ReadStatus::NameTooLong : ReadStatus::NotFound;
            case ERROR_FILENAME_EXCED_RANGE: return ReadStatus::NameTooLong;
            case ERROR_CANT_RESOLVE_FILENAME: return ReadStatus::LinkLoop;
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION: return ReadStatus::InUse;
            case ERROR_ACCESS_DENIED: return ReadStatus::NoAccess;
            case ERROR_NOT_ENOUGH_MEMORY:
            case ERROR_OUTOFMEMORY: return ReadStatus::OutOfMemory;
            default: return ReadStatus::IoError;
        }
    }
    if (GetFileType(handle.Get()) != FILE_TYPE_DISK) return ReadStatus::NotAFile;  // a device or a pipe
    return ReadStatus::Ok;
}

}  // namespace

ReadStatus ReadFileBytes(const std::u16string& path, Buffer& bytes) {
    FileHandle handle(INVALID_HANDLE_VALUE);
    if (const ReadStatus opened = OpenForReading(path, handle); opened != ReadStatus::Ok) return opened;
    try {
        if (ReadAll(handle.Get(), bytes)) return ReadStatus::Ok;
        return GetLastError() == ERROR_LOCK_VIOLATION ? ReadStatus::InUse : ReadStatus::IoError;
    } catch (const std::bad_alloc&) {
        return ReadStatus::OutOfMemory;  // too large to hold
    }
}

struct FileReader::State {
    FileHandle file{INVALID_HANDLE_VALUE};
    ReadStatus status = ReadStatus::NotFound;
};

FileReader::FileReader(const std::u16string& path) : state_(new State) {
    if (path == StandardInputName()) {  // a copy of the handle, which closing leaves open
        HANDLE copy = INVALID_HANDLE_VALUE;
        const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
        const bool ok = in != nullptr && in != INVALID_HANDLE_VALUE &&
                        DuplicateHandle(GetCurrentProcess(), in, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
        state_->file = FileHandle(ok ? copy : INVALID_HANDLE_VALUE);
        state_->status = ok ? ReadStatus::Ok : ReadStatus::IoError;
        return;
    }
    state_->status = OpenForReading(path, state_->file);
}

FileReader::~FileReader() = default;

ReadStatus FileReader::Status() const { return state_->status; }

bool FileReader::Read(char* out, std::size_t size, std::size_t& got) {
    got = 0;
    if (state_->status != ReadStatus::Ok) return false;
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size, kIoChunk));
    DWORD n = 0;
    if (!ReadFile(state_->file.Get(), out, want, &n, nullptr)) {
        state_->status = GetLastError() == ERROR_LOCK_VIOLATION ? ReadStatus::InUse : ReadStatus::IoError;
        return false;
    }
    got = n;
    return true;
}

void AdviseLargeBlock(void*, std::size_t) {}  // Windows gives large pages only to privileged programs

PathKind KindOf(const std::u16string& path) {
    if (!ValidPath(path)) return PathKind::Missing;
    const DWORD attributes = GetFileAttributesW(Wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        const bool missing = (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) && !PathTooLong(path);
        return missing ? PathKind::Missing : PathKind::Unknown;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? PathKind::Folder : PathKind::NotAFolder;
}

bool FileExists(const std::u16string& path) {
    if (!ValidPath(path)) return false;
    DWORD attributes = GetFileAttributesW(Wide(path));
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
        // a symbolic link: ask what it leads to
        FileHandle target(CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!target.Valid() || !GetFileInformationByHandle(target.Get(), &info)) return false;
        attributes = info.dwFileAttributes;
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool DeleteFile(const std::u16string& path) { return ValidPath(path) && DeleteFileW(Wide(path)) != 0; }

namespace {

// Where a file lies: its volume's serial number and its index on the volume; false when
// nothing can be opened at the path.
bool FileIdentity(const std::u16string& path, BY_HANDLE_FILE_INFORMATION& info) {
    if (!ValidPath(path)) return false;
    FileHandle file(CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));  // links followed; folders too
    return file.Valid() && GetFileInformationByHandle(file.Get(), &info) != 0;
}

bool SameIdentity(const BY_HANDLE_FILE_INFORMATION& a, const BY_HANDLE_FILE_INFORMATION& b) {
    return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
           a.nFileIndexLow == b.nFileIndexLow;
}

// The folder part of a path, "." for a bare name, and the name after it.
void SplitPath(const std::u16string& path, std::u16string& folder, std::u16string& name) {
    std::size_t start = path.size();
    while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
    folder = start == 0 ? std::u16string(u".") : path.substr(0, start);
    name = path.substr(start);
}

}  // namespace

bool SameFile(const std::u16string& a, const std::u16string& b) {
    BY_HANDLE_FILE_INFORMATION ia{}, ib{};
    const bool hasA = FileIdentity(a, ia);
    const bool hasB = FileIdentity(b, ib);
    if (hasA || hasB) return hasA && hasB && SameIdentity(ia, ib);
    std::u16string folderA, nameA, folderB, nameB;
    SplitPath(a, folderA, nameA);
    SplitPath(b, folderB, nameB);
    if (nameA.empty() || nameA.size() > INT_MAX || nameB.size() > INT_MAX) return false;
    const bool sameName = CompareStringOrdinal(Wide(nameA), static_cast<int>(nameA.size()), Wide(nameB),
                                               static_cast<int>(nameB.size()), TRUE) == CSTR_EQUAL;
    return sameName && FileIdentity(folderA, ia) && FileIdentity(folderB, ib) && SameIdentity(ia, ib);
}

unsigned AnsiCodePage() { return ansiCodePage != 0 ? ansiCodePage : GetACP(); }

void SetAnsiCodePage(unsigned codePage) { ansiCodePage = codePage; }

std::u16string DecodeCodePage(std::string_view bytes, unsigned codePage, bool& ok) {
    ok = true;
    if (codePage == kUtf8CodePage) return Utf8ToUtf16(bytes, ok);
    std::u16string text;
    if (DecodeStrict(bytes, codePage, text)) return text;  // one call for the whole text
    // some bytes are invalid: find them run by run, then character by character
    text.clear();
    text.reserve(bytes.size());
    ok = DecodeAsciiRuns(bytes, text, [codePage](std::string_view run, std::u16string& out) {
        return DecodeStrict(run, codePage, out) || DecodeEach(run, codePage, out);
    });
    return text;
}

std::string EncodeCodePage(std::u16string_view text, unsigned codePage) {
    if (codePage == kUtf8CodePage) return Utf16ToUtf8(text);
    std::string bytes;
    if (IsValidCodePage(codePage) == 0) {  // no converter: what is not ASCII becomes '?'
        EncodeAsciiRuns(text, bytes, [](std::u16string_view run, std::string& out) { out.append(run.size(), '?'); });
        return bytes;
    }
    AppendEncoded(text, codePage, bytes);
    return bytes;
}

}  // namespace platform
