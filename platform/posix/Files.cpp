#include "platform/Files.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/AsciiRuns.h"
#include "platform/Cp932Windows.h"
#include "platform/TextFile.h"
#include "platform/Utf.h"
#include "platform/posix/Iconv.h"

namespace platform {

namespace {

constexpr unsigned kDefaultAnsiCodePage = 932;  // what the host writes on a Japanese system
unsigned ansiCodePage = 0;  // 0: the default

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

// The path as the system takes it: its bytes, never with a NUL inside.
bool NativePath(const std::u16string& path, std::string& native) { return PathToBytes(path, native); }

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

// What a failed open of a file to read means.
ReadStatus OpenFailure(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR: return ReadStatus::NotFound;
        case ENAMETOOLONG: return ReadStatus::NameTooLong;  // something may be there: no path reaches it
        case ELOOP: return ReadStatus::LinkLoop;
        case ETXTBSY: return ReadStatus::InUse;
        case EACCES:
        case EPERM: return ReadStatus::NoAccess;
        case ENXIO:
        case EOPNOTSUPP: return ReadStatus::NotAFile;  // a socket, a device without its driver
        case ENOMEM: return ReadStatus::OutOfMemory;
        default: return ReadStatus::IoError;
    }
}

std::string IconvName(unsigned codePage) { return "CP" + std::to_string(codePage); }

// iconv may take time in proportion to the input it is given even when it refuses the first
// character (glibc converts through a buffer of its own), so it is given a window of the input:
// the whole rest at first, a few characters after a refused one, twice as much after each window
// that converted cleanly. Bad input then costs as little per byte as good input.
constexpr std::size_t kWindowAfterError = 8;  // bytes

// Runs cd over input, appending to out (units of Char). At each input unit of `step` bytes that
// cd refuses (or that is cut off at the end), refused(unit) gives what stands for it.
template <class Char, class Refused>
void ConvertWindowed(Iconv& cd, std::string_view input, std::size_t step, std::basic_string<Char>& out,
                     Refused refused) {
    const char* in = input.data();
    std::size_t inLeft = input.size();
    std::size_t used = out.size();
    out.resize(used + input.size() / step * (sizeof(char16_t) / sizeof(Char)) + 8);
    std::size_t window = inLeft;
    while (inLeft > 0) {
        const std::size_t give = std::min(window, inLeft);
        std::size_t notTaken = give;
        char* o = reinterpret_cast<char*>(out.data() + used);
        std::size_t outLeft = (out.size() - used) * sizeof(Char);
        const std::size_t room = outLeft;
        const int error = cd.Convert(in, notTaken, o, outLeft);
        used += (room - outLeft) / sizeof(Char);
        inLeft -= give - notTaken;
        if (error == 0) {
            window = window > inLeft / 2 ? inLeft : 2 * window;
            continue;
        }
        if (error == E2BIG || used == out.size()) {
            out.resize(out.size() + out.size() / 2 + inLeft + 8);
            if (error == E2BIG) continue;
        }
        if (error == EINVAL && notTaken < inLeft) {  // the window cut a character: take more
            window = 2 * window + kWindowAfterError;
            continue;
        }
        out[used++] = refused(in);
        in += step, inLeft -= step;
        window = kWindowAfterError;
    }
    out.resize(used);
}

// Decodes one run with iconv. A byte it refuses becomes U+FFFD and decoding goes on at the
// next byte; code page 932's byte 0x80 becomes U+0080, as Windows reads it.
bool DecodeRun(Iconv& cd, bool cp932, std::string_view run, std::u16string& out) {
    bool ok = true;
    ConvertWindowed(cd, run, 1, out, [&](const char* bad) {
        const bool windowsByte = cp932 && static_cast<unsigned char>(*bad) == 0x80;
        ok = ok && windowsByte;
        return windowsByte ? u'\u0080' : u'\uFFFD';
    });
    return ok;
}

// Encodes one run with iconv; a unit it refuses becomes '?', as Windows writes it.
void EncodeRun(Iconv& cd, std::u16string_view run, std::string& out) {
    const std::string_view bytes(reinterpret_cast<const char*>(run.data()), run.size() * sizeof(char16_t));
    ConvertWindowed(cd, bytes, sizeof(char16_t), out, [](const char*) { return '?'; });
}

// Opens the converter a decoder or an encoder needs at its first run (the callers name the code
// page only then: a run is often a word or two).
Iconv& Converter(std::optional<Iconv>& cd, const char* to, const char* from) {
    if (!cd) {
        cd.emplace(to, from);
        if (!cd->Ok()) {
            cd.reset();  // tried again at the next run
            throw ConverterUnavailable{};
        }
    }
    return *cd;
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
        Iconv& cd = state_->cd ? *state_->cd : Converter(state_->cd, kUtf16Native, IconvName(codePage).c_str());
        return DecodeRun(cd, codePage == 932, run, text);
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
        Iconv& cd = state_->cd ? *state_->cd : Converter(state_->cd, IconvName(codePage).c_str(), kUtf16Native);
        codePage == 932 ? EncodeCp932Run(cd, run, bytes) : EncodeRun(cd, run, bytes);
    });
}

namespace {

// Opens a regular file to read: Ok with the descriptor, or why not. A device is never opened,
// since opening some of them does something; what takes the path's place before the open is
// caught by fstat. O_NONBLOCK: a FIFO must not hold the open; O_NOCTTY: a terminal must not
// become ours.
ReadStatus OpenForReading(const std::u16string& path, FileDescriptor& fd) {
    std::string native;
    if (!NativePath(path, native)) return ReadStatus::NotFound;  // no file can have such a name
    struct stat before {};
    if (stat(native.c_str(), &before) != 0) return OpenFailure(errno);
    if (!S_ISREG(before.st_mode)) return ReadStatus::NotAFile;
    fd = FileDescriptor(open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.Valid()) return OpenFailure(errno);
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0) return ReadStatus::IoError;
    if (!S_ISREG(info.st_mode)) return ReadStatus::NotAFile;
    return ReadStatus::Ok;
}

}  // namespace

ReadStatus ReadFileBytes(const std::u16string& path, Buffer& bytes) {
    FileDescriptor fd(-1);
    if (const ReadStatus opened = OpenForReading(path, fd); opened != ReadStatus::Ok) return opened;
    struct stat info {};
    if (fstat(fd.Get(), &info) != 0) return ReadStatus::IoError;
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > PTRDIFF_MAX) return ReadStatus::OutOfMemory;
    try {
        return ReadAll(fd.Get(), static_cast<std::size_t>(info.st_size), bytes) ? ReadStatus::Ok
                                                                                : ReadStatus::IoError;
    } catch (const std::bad_alloc&) {
        return ReadStatus::OutOfMemory;  // too large to hold
    }
}

struct FileReader::State {
    FileDescriptor fd{-1};
    ReadStatus status = ReadStatus::NotFound;
};

FileReader::FileReader(const std::u16string& path) : state_(new State) {
    if (path == StandardInputName()) {  // a copy of the descriptor, which closing leaves open
        state_->fd = FileDescriptor(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
        state_->status = state_->fd.Valid() ? ReadStatus::Ok : ReadStatus::IoError;
        return;
    }
    state_->status = OpenForReading(path, state_->fd);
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
        if (errno != EINTR) {
            state_->status = ReadStatus::IoError;
            return false;
        }
    }
}


void AdviseLargeBlock(void* data, std::size_t bytes) {
#if defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kLargePage = std::uintptr_t{1} << 21;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);  // the whole large pages inside
    const std::uintptr_t last = (start + bytes) & ~(kLargePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);  // only a hint
#else
    (void)data;
    (void)bytes;
#endif
}

PathKind KindOf(const std::u16string& path) {
    std::string native;
    if (!NativePath(path, native)) return PathKind::Missing;  // no file can have such a name
    struct stat info {};
    if (stat(native.c_str(), &info) != 0) return errno == ENOENT || errno == ENOTDIR ? PathKind::Missing : PathKind::Unknown;
    return S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::NotAFolder;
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

namespace {

// The folder part of a path, "." for a bare name, and the name after it.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameIdentity(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool SameFile(const std::u16string& a, const std::u16string& b) {
    std::string na, nb;
    if (!NativePath(a, na) || !NativePath(b, nb)) return false;
    struct stat sa {}, sb {};
    const bool hasA = stat(na.c_str(), &sa) == 0;
    const bool hasB = stat(nb.c_str(), &sb) == 0;
    if (hasA || hasB) return hasA && hasB && SameIdentity(sa, sb);
    std::string folderA, nameA, folderB, nameB;
    SplitPath(na, folderA, nameA);
    SplitPath(nb, folderB, nameB);
    return nameA == nameB && !nameA.empty() && stat(folderA.c_str(), &sa) == 0 && stat(folderB.c_str(), &sb) == 0 &&
           SameIdentity(sa, sb);
}

unsigned AnsiCodePage() { return ansiCodePage != 0 ? ansiCodePage : kDefaultAnsiCodePage; }

void SetAnsiCodePage(unsigned codePage) { ansiCodePage = codePage; }

std::u16string DecodeCodePage(std::string_view bytes, unsigned codePage, bool& ok) {
    std::u16string text;
    text.reserve(bytes.size());
    try {
        ok = CodePageDecoder(codePage).Append(bytes, text);
    } catch (const ConverterUnavailable&) {
        text.clear();
        ok = DecodeAsciiRuns(bytes, text, [](std::string_view run, std::u16string& out) {
            out.append(run.size(), u'\uFFFD');
            return false;
        });
    }
    return text;
}

std::string EncodeCodePage(std::u16string_view text, unsigned codePage) {
    std::string bytes;
    bytes.reserve(text.size());
    try {
        CodePageEncoder(codePage).Append(text, bytes);
    } catch (const ConverterUnavailable&) {
        bytes.clear();
        EncodeAsciiRuns(text, bytes, [](std::u16string_view run, std::string& out) { out.append(run.size(), '?'); });
    }
    return bytes;
}

}  // namespace platform
