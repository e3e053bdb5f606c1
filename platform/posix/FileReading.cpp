// Reading a file's bytes: whole, or in pieces as they come, from a regular file only.
#include "platform/TextFile.h"

#include <cerrno>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Files.h"
#include "platform/Utf.h"
#include "platform/posix/SystemError.h"

namespace platform {

namespace {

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

// Opens a regular file to read: Ok with the descriptor, or why not. A device is never opened,
// since opening some of them does something; what takes the path's place before the open is
// caught by fstat. O_NONBLOCK: a FIFO must not hold the open; O_NOCTTY: a terminal must not
// become ours.
ReadStatus OpenForReading(const std::u16string& path, FileDescriptor& fd) {
    std::string native;
    if (!PathToBytes(path, native)) return ReadStatus::NotFound;  // no file can have such a name
    struct stat before {};
    if (stat(native.c_str(), &before) != 0) return ReadFailure(ErrorOf(errno), ReadStep::Open);
    if (!S_ISREG(before.st_mode)) return ReadStatus::NotAFile;
    fd = FileDescriptor(open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.Valid()) return ReadFailure(ErrorOf(errno), ReadStep::Open);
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

}  // namespace platform
