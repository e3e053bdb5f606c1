// The file operations of the replace protocol, over POSIX calls (and Linux's O_TMPFILE).
#include "platform/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/Utf.h"
#include "platform/posix/SystemError.h"

namespace platform {

namespace {

constexpr int kMostLinks = 40;  // links followed before a chain counts as a loop, as the kernel does

FsError Result(bool ok) { return ok ? FsError::None : ErrorOf(errno); }

// The start of a process in clock ticks since boot (Linux: the 22nd field of the stat of its
// first thread, which started with it); none where the system does not tell. The thread's path,
// not /proc/self or /proc/PID/stat: an emulator such as qemu-user answers those two with a view
// of its own, whose start differs from what the system tells another process.
std::optional<unsigned long long> StartOf(unsigned long process) {
    const std::string id = std::to_string(process);
    std::FILE* f = std::fopen(("/proc/" + id + "/task/" + id + "/stat").c_str(), "re");
    if (f == nullptr) return std::nullopt;
    char line[1024];
    const std::size_t n = std::fread(line, 1, sizeof line - 1, f);
    std::fclose(f);
    const std::string text(line, n);
    std::size_t at = text.rfind(')');  // the command's name may hold blanks and parentheses
    if (at == std::string::npos) return std::nullopt;
    for (int field = 2; field < 22; ++field) {  // from the name's field to the start's
        at = text.find(' ', at + 1);
        if (at == std::string::npos) return std::nullopt;
    }
    unsigned long long start = 0;
    if (std::sscanf(text.c_str() + at + 1, "%llu", &start) != 1) return std::nullopt;
    return start;
}

unsigned StampOf(unsigned long long start) { return static_cast<unsigned>(start % kStamps); }

// A folder as the calls take it: "" is the current folder.
std::string FolderBytes(const std::u16string& folder, bool& ok) {
    std::string native;
    ok = PathToBytes(folder, native);
    return native.empty() ? std::string(".") : native;
}

class PosixFileSystem final : public FileSystem {
public:
    std::u16string ResolveLinks(const std::u16string& path) override {
        std::string native;
        if (!PathToBytes(path, native)) return path;
        for (int hop = 0; hop < kMostLinks; ++hop) {
            struct stat info {};
            if (lstat(native.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
            std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, '\0');
            const ssize_t n = readlink(native.c_str(), target.data(), target.size());
            if (n < 0 || static_cast<std::size_t>(n) >= target.size()) break;
            target.resize(static_cast<std::size_t>(n));
            if (target.empty()) break;
            if (target[0] == '/') {
                native = target;
            } else {
                const std::size_t slash = native.rfind('/');
                native = (slash == std::string::npos ? std::string() : native.substr(0, slash + 1)) + target;
            }
        }
        return PathFromBytes(native);
    }

    FsError PermissionsOf(const std::u16string& path, FilePermissions& permissions) override {
        std::string native;
        if (!PathToBytes(path, native)) return FsError::NotFound;
        struct stat info {};
        if (stat(native.c_str(), &info) != 0) return ErrorOf(errno);
        if (!S_ISREG(info.st_mode)) return FsError::NotAFile;
        permissions.bits = info.st_mode & 0777;  // never set-id bits on a rewritten file
        permissions.group = info.st_gid;
        return FsError::None;
    }

    FsError CreateUnnamed(const std::u16string& folder, unsigned mode, FileId& file) override {
#if defined(O_TMPFILE)
        if (access("/proc/self/fd", X_OK) != 0) return FsError::NotSupported;  // LinkUnnamed needs it
        bool ok = true;
        const std::string native = FolderBytes(folder, ok);
        if (!ok) return FsError::NotFound;
        const int fd = open(native.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd < 0) return ErrorOf(errno);
        file = fd;
        return FsError::None;
#else
        (void)folder, (void)mode, (void)file;
        return FsError::NotSupported;
#endif
    }

    FsError OpenStream(const std::u16string& path, FileId& file) override {
        std::string native;
        if (!PathToBytes(path, native)) return FsError::NotFound;
        struct stat info {};
        if (stat(native.c_str(), &info) != 0) return ErrorOf(errno);
        if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) return FsError::NotAFile;
        // O_NONBLOCK: a FIFO without a reader fails at once instead of holding the open
        const int fd = open(native.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return ErrorOf(errno);
        if (fstat(fd, &info) != 0 || (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode))) {
            close(fd);
            return FsError::NotAFile;  // something else took its place: replaced as a file
        }
        const int flags = fcntl(fd, F_GETFL);
        if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);  // then writes wait for the reader
        file = fd;
        return FsError::None;
    }

    FsError LinkUnnamed(FileId file, const std::u16string& path) override {
        std::string native;
        if (!PathToBytes(path, native)) return FsError::NotFound;
        const std::string self = "/proc/self/fd/" + std::to_string(file);
        return Result(linkat(AT_FDCWD, self.c_str(), AT_FDCWD, native.c_str(), AT_SYMLINK_FOLLOW) == 0);
    }

    FsError CreateExclusive(const std::u16string& path, unsigned mode, FileId& file) override {
        std::string native;
        if (!PathToBytes(path, native)) return FsError::NotFound;
        const int fd = open(native.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
        if (fd < 0) return ErrorOf(errno);
        file = fd;
        return FsError::None;
    }

    FsError SetPermissions(FileId file, const FilePermissions& permissions) override {
        const int fd = static_cast<int>(file);
        mode_t bits = static_cast<mode_t>(permissions.bits & 0777);
        struct stat info {};
        if (permissions.group >= 0 && fstat(fd, &info) == 0 &&
            info.st_gid != static_cast<gid_t>(permissions.group) &&
            fchown(fd, static_cast<uid_t>(-1), static_cast<gid_t>(permissions.group)) != 0) {
            bits &= ~static_cast<mode_t>(070);  // the old group cannot be kept: its rights go, not to another
        }
        return Result(fchmod(fd, bits) == 0);
    }

    FsError Write(FileId file, std::string_view bytes) override {
        while (!bytes.empty()) {
            const ssize_t n = write(static_cast<int>(file), bytes.data(), bytes.size());
            if (n < 0) {
                if (errno == EINTR) continue;
                return ErrorOf(errno);
            }
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return FsError::None;
    }

    FsError Flush(FileId file) override { return Result(fsync(static_cast<int>(file)) == 0); }

    FsError Close(FileId file) override {
        // after EINTR the descriptor is gone all the same
        return Result(close(static_cast<int>(file)) == 0 || errno == EINTR);
    }

    FsError RenameOver(const std::u16string& from, const std::u16string& to) override {
        std::string a, b;
        if (!PathToBytes(from, a) || !PathToBytes(to, b)) return FsError::NotFound;
        return Result(rename(a.c_str(), b.c_str()) == 0);
    }

    FsError Remove(const std::u16string& path) override {
        std::string native;
        if (!PathToBytes(path, native)) return FsError::NotFound;
        return Result(unlink(native.c_str()) == 0);
    }

    FsError Empty(const std::u16string& path) override {
        std::string native;
        if (!PathToBytes(path, native)) return FsError::NotFound;
        // O_NONBLOCK and O_NOCTTY: a FIFO or a terminal put in the file's place holds nothing up
        const int fd = open(native.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return ErrorOf(errno);
        struct stat info {};
        FsError result = fstat(fd, &info) != 0 ? ErrorOf(errno) : FsError::None;
        if (result == FsError::None && !S_ISREG(info.st_mode)) result = FsError::NotAFile;
        if (result == FsError::None) result = Result(ftruncate(fd, 0) == 0 && fsync(fd) == 0);
        close(fd);
        return result;
    }

    FsError FlushFolder(const std::u16string& folder) override {
        bool ok = true;
        const std::string native = FolderBytes(folder, ok);
        if (!ok) return FsError::NotFound;
        const int fd = open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return ErrorOf(errno);
        const FsError result = Result(fsync(fd) == 0);
        close(fd);
        return result;
    }

    void ListFolder(const std::u16string& folder, const std::function<void(std::u16string_view)>& found) override {
        bool ok = true;
        const std::string native = FolderBytes(folder, ok);
        if (!ok) return;
        const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(native.c_str()), &closedir);  // closed if found throws
        if (dir == nullptr) return;
        while (const dirent* entry = readdir(dir.get())) found(PathFromBytes(entry->d_name));
    }

    ProcessMark ThisProcess() override {
        const std::optional<unsigned long long> start = StartOf(static_cast<unsigned long>(getpid()));
        return {static_cast<unsigned long>(getpid()), start ? StampOf(*start) : 0};
    }

    bool ProcessGone(const ProcessMark& process) override {
        if (process.id == 0 || process.id > static_cast<unsigned long>(INT_MAX)) return false;  // never one of ours
        if (kill(static_cast<pid_t>(process.id), 0) != 0) return errno == ESRCH;
        // a process of that id runs: gone only when it is known to have started at another time
        const std::optional<unsigned long long> start = StartOf(process.id);
        return start && StampOf(*start) != process.stamp;
    }
};

}  // namespace

FileSystem& SystemFileSystem() {
    static PosixFileSystem system;
    return system;
}

bool IsPathSeparator(char16_t c) { return c == u'/'; }

}  // namespace platform
