#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AsciiRuns.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"
#include "platform/posix/Iconv.h"

namespace platform {

namespace {

constexpr unsigned kDefaultAnsiCodePage = 932;  // what the host writes on a Japanese system
constexpr int kTemporaryAttempts = 100;
unsigned ansiCodePage = 0;  // 0: the default

// Where glibc's CP932 and Windows part ways when encoding: Windows writes '?' where iconv
// falls back on a look-alike, and writes single bytes for characters iconv refuses.
struct Cp932Exception {
    char16_t unit;
    char byte;
};
constexpr Cp932Exception kCp932Exceptions[] = {
    {u'\u0080', '\x80'}, {u'\u00A2', '?'},    {u'\u00A3', '?'},    {u'\u00A5', '?'},
    {u'\u00AC', '?'},    {u'\u2014', '?'},    {u'\u2016', '?'},    {u'\u203E', '?'},
    {u'\u2212', '?'},    {u'\u301C', '?'},    {u'\uF8F0', '\xA0'}, {u'\uF8F1', '\xFD'},
    {u'\uF8F2', '\xFE'}, {u'\uF8F3', '\xFF'},
};

// Owns one file descriptor.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { Close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept {
        if (this != &other) {
            Close();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }

    bool Valid() const { return fd_ >= 0; }
    int Get() const { return fd_; }
    bool Close() {
        if (fd_ < 0) return true;
        const int fd = fd_;
        fd_ = -1;
        return close(fd) == 0;
    }

private:
    int fd_;
};

// The path as the system takes it: UTF-8, and never with a NUL inside.
bool NativePath(const std::u16string& path, std::string& native) {
    if (path.find(u'\0') != std::u16string::npos) return false;
    native = Utf16ToUtf8(path);
    return true;
}

// Reads the file's bytes as far as its size at opening; the buffer is not cleared first.
bool ReadAll(int fd, std::size_t size, Buffer& bytes) {
    bytes.data = std::make_unique_for_overwrite<char[]>(size);
    bytes.size = 0;
    while (bytes.size < size) {
        const ssize_t n = read(fd, bytes.data.get() + bytes.size, size - bytes.size);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.size += static_cast<std::size_t>(n);
    }
    return true;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string IconvName(unsigned codePage) { return "CP" + std::to_string(codePage); }

// Decodes one run with iconv. A byte it refuses becomes U+FFFD and decoding goes on at the
// next byte; code page 932's byte 0x80 becomes U+0080, as Windows reads it.
bool DecodeRun(Iconv& cd, bool cp932, std::string_view run, std::u16string& out) {
    bool ok = true;
    const char* in = run.data();
    std::size_t inLeft = run.size();
    std::size_t room = run.size() + 8;  // in units; a code page byte gives at most one, mostly
    while (inLeft > 0) {
        const std::size_t used = out.size();
        out.resize(used + room);
        char* o = reinterpret_cast<char*>(out.data() + used);
        std::size_t outLeft = room * sizeof(char16_t);
        const int error = cd.Ok() ? cd.Convert(in, inLeft, o, outLeft) : EILSEQ;
        out.resize(out.size() - outLeft / sizeof(char16_t));
        if (error == 0) continue;
        if (error == E2BIG) {
            room *= 2;
            continue;
        }
        const bool windowsByte = cp932 && static_cast<unsigned char>(*in) == 0x80;
        out.push_back(windowsByte ? u'\u0080' : u'\uFFFD');
        ok = ok && windowsByte;
        ++in, --inLeft;
    }
    return ok;
}

// Encodes one run with iconv; a unit it refuses becomes '?', as Windows writes it.
void EncodeRun(Iconv& cd, std::u16string_view run, std::string& out) {
    const char* in = reinterpret_cast<const char*>(run.data());
    std::size_t inLeft = run.size() * sizeof(char16_t);
    std::size_t room = 2 * run.size() + 8;  // in bytes
    while (inLeft > 0) {
        const std::size_t used = out.size();
        out.resize(used + room);
        char* o = out.data() + used;
        std::size_t outLeft = room;
        const int error = cd.Ok() ? cd.Convert(in, inLeft, o, outLeft) : EILSEQ;
        out.resize(out.size() - outLeft);
        if (error == 0) continue;
        if (error == E2BIG) {
            room *= 2;
            continue;
        }
        out.push_back('?');
        in += sizeof(char16_t), inLeft -= sizeof(char16_t);
    }
}

// Code page 932 with Windows' own bytes for the units where iconv differs.
void EncodeCp932Run(Iconv& cd, std::u16string_view run, std::string& out) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < run.size(); ++i) {
        const auto* exception = std::find_if(std::begin(kCp932Exceptions), std::end(kCp932Exceptions),
                                             [&](const Cp932Exception& e) { return e.unit == run[i]; });
        if (exception == std::end(kCp932Exceptions)) continue;
        EncodeRun(cd, run.substr(start, i - start), out);
        out.push_back(exception->byte);
        start = i + 1;
    }
    EncodeRun(cd, run.substr(start), out);
}

}  // namespace

struct CodePageDecoder::State {
    unsigned codePage;
    std::optional<Iconv> cd;  // opened at the first run that needs it
};

CodePageDecoder::CodePageDecoder(unsigned codePage) : state_(new State{codePage, std::nullopt}) {}

CodePageDecoder::~CodePageDecoder() = default;

bool CodePageDecoder::Append(std::string_view bytes, std::u16string& out) {
    const unsigned codePage = state_->codePage;
    if (codePage == kUtf8CodePage) return AppendUtf8ToUtf16(bytes, out);
    return DecodeAsciiRuns(bytes, out, [this, codePage](std::string_view run, std::u16string& text) {
        std::optional<Iconv>& cd = state_->cd;
        if (!cd) cd.emplace(kUtf16Native, IconvName(codePage).c_str());
        return DecodeRun(*cd, codePage == 932, run, text);
    });
}

struct CodePageEncoder::State {
    unsigned codePage;
    std::optional<Iconv> cd;  // opened at the first run that needs it
};

CodePageEncoder::CodePageEncoder(unsigned codePage) : state_(new State{codePage, std::nullopt}) {}

CodePageEncoder::~CodePageEncoder() = default;

void CodePageEncoder::Append(std::u16string_view text, std::string& out) {
    const unsigned codePage = state_->codePage;
    if (codePage == kUtf8CodePage) {
        AppendUtf16ToUtf8(text, out);
        return;
    }
    EncodeAsciiRuns(text, out, [this, codePage](std::u16string_view run, std::string& bytes) {
        std::optional<Iconv>& cd = state_->cd;
        if (!cd) cd.emplace(IconvName(codePage).c_str(), kUtf16Native);
        codePage == 932 ? EncodeCp932Run(*cd, run, bytes) : EncodeRun(*cd, run, bytes);
    });
}

ReadStatus ReadFileBytes(const std::u16string& path, Buffer& bytes) {
    std::string native;
    if (!NativePath(path, native)) return ReadStatus::NotFound;
    // O_NONBLOCK: a FIFO must not hold the open; it is refused below
    FileDescriptor fd(open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::NotFound : ReadStatus::IoError;
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return S_ISDIR(info.st_mode) ? ReadStatus::NotFound : ReadStatus::IoError;
    }
    try {
        return ReadAll(fd.Get(), static_cast<std::size_t>(info.st_size), bytes) ? ReadStatus::Ok
                                                                                : ReadStatus::IoError;
    } catch (const std::bad_alloc&) {
        return ReadStatus::IoError;  // too large to hold
    }
}

struct FileReader::State {
    FileDescriptor fd{-1};
    ReadStatus status = ReadStatus::NotFound;
};

FileReader::FileReader(const std::u16string& path) : state_(new State) {
    std::string native;
    if (!NativePath(path, native)) return;
    // O_NONBLOCK: a FIFO must not hold the open; it is refused below
    FileDescriptor fd(open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.Valid()) {
        state_->status = errno == ENOENT || errno == ENOTDIR ? ReadStatus::NotFound : ReadStatus::IoError;
        return;
    }
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        state_->status = S_ISDIR(info.st_mode) ? ReadStatus::NotFound : ReadStatus::IoError;
        return;
    }
    state_->fd = std::move(fd);
    state_->status = ReadStatus::Ok;
}

FileReader::~FileReader() = default;

ReadStatus FileReader::Status() const { return state_->status; }

bool FileReader::Read(char* out, std::size_t size, std::size_t& got) {
    got = 0;
    if (state_->status != ReadStatus::Ok) return false;
    for (;;) {
        const ssize_t n = read(state_->fd.Get(), out, size);
        if (n >= 0) {
            got = static_cast<std::size_t>(n);
            return true;
        }
        if (errno != EINTR) return false;
    }
}

struct ReplacingFile::State {
    std::string target;
    std::string temporary;
    FileDescriptor file{-1};
};

ReplacingFile::ReplacingFile(const std::u16string& path) : state_(new State) {
    if (!NativePath(path, state_->target)) return;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryAttempts && fd < 0; ++attempt) {
        state_->temporary = Utf16ToUtf8(TemporaryPathFor(path, static_cast<unsigned long>(getpid())));
        fd = open(state_->temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    state_->file = FileDescriptor(fd);
}

ReplacingFile::~ReplacingFile() {
    if (!state_->file.Valid()) return;  // never created, or committed
    state_->file.Close();
    unlink(state_->temporary.c_str());
}

WriteStatus ReplacingFile::Status() const { return state_->file.Valid() ? WriteStatus::Ok : WriteStatus::OpenFailed; }

bool ReplacingFile::Write(std::string_view bytes) { return state_->file.Valid() && WriteAll(state_->file.Get(), bytes); }

WriteStatus ReplacingFile::Commit() {
    if (!state_->file.Valid()) return WriteStatus::OpenFailed;
    const bool flushed = fsync(state_->file.Get()) == 0;
    const bool closed = state_->file.Close();
    if (flushed && closed && rename(state_->temporary.c_str(), state_->target.c_str()) == 0) {
        return WriteStatus::Ok;
    }
    unlink(state_->temporary.c_str());
    return WriteStatus::IoError;
}

bool FileExists(const std::u16string& path) {
    std::string native;
    struct stat info {};
    return NativePath(path, native) && stat(native.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DeleteFile(const std::u16string& path) {
    std::string native;
    return NativePath(path, native) && unlink(native.c_str()) == 0;
}

unsigned AnsiCodePage() { return ansiCodePage != 0 ? ansiCodePage : kDefaultAnsiCodePage; }

void SetAnsiCodePage(unsigned codePage) { ansiCodePage = codePage; }

std::u16string DecodeCodePage(std::string_view bytes, unsigned codePage, bool& ok) {
    std::u16string text;
    text.reserve(bytes.size());
    ok = CodePageDecoder(codePage).Append(bytes, text);
    return text;
}

std::string EncodeCodePage(std::u16string_view text, unsigned codePage) {
    std::string bytes;
    bytes.reserve(text.size());
    CodePageEncoder(codePage).Append(text, bytes);
    return bytes;
}

}  // namespace platform
