// The file operations of the replace protocol, over Win32 calls. Windows has no unnamed files,
// so the protocol uses named temporaries there. The temporary takes the old file's ACL and
// attributes before one rename puts it in the old file's place (as the POSIX side keeps the
// permission bits): ReplaceFileW would keep them too, but it is no single step, and a kill
// inside it can leave neither file.
#include "platform/FileSystem.h"

#include <algorithm>
#include <memory>
#include <string>

#include <windows.h>

#include "platform/win32/SystemError.h"

namespace platform {

namespace {

constexpr DWORD kIoChunk = 1u << 30;         // WriteFile takes a DWORD
constexpr DWORD kLongestPath = 32768;        // in units, with the NUL
// what the new file takes of the old one's attributes; read-only makes the rename fail instead
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                                  FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

FsError Result(BOOL ok) { return ok ? FsError::None : ErrorOf(GetLastError()); }

// The stamp of a process's creation time, in steps of 10 ms; false when it cannot be asked.
bool StampOf(HANDLE process, unsigned& stamp) {
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return false;
    const unsigned long long time = (static_cast<unsigned long long>(created.dwHighDateTime) << 32) |
                                    created.dwLowDateTime;  // in 100 ns
    stamp = static_cast<unsigned>(time / 100000 % kStamps);
    return true;
}

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

HANDLE Handle(FileId file) { return reinterpret_cast<HANDLE>(file); }

class Win32FileSystem final : public FileSystem {
public:
    // The name the file is known by at the end of its links; the path itself when nothing is
    // there yet or the system cannot tell.
    std::u16string ResolveLinks(const std::u16string& path) override {
        std::u16string final(kLongestPath, u'\0');  // before the handle is open, which a throw would leak
        const HANDLE handle = CreateFileW(Wide(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return path;
        const DWORD n = GetFinalPathNameByHandleW(handle, reinterpret_cast<wchar_t*>(final.data()), kLongestPath,
                                                  VOLUME_NAME_DOS);
        CloseHandle(handle);
        if (n == 0 || n >= kLongestPath) return path;
        final.resize(n);
        // "\\?\C:\..." and "\\?\UNC\server\..." as ordinary paths where they are short enough
        if (final.size() - 4 < MAX_PATH && final.starts_with(u"\\\\?\\UNC\\")) return u"\\\\" + final.substr(8);
        if (final.size() - 4 < MAX_PATH && final.starts_with(u"\\\\?\\")) return final.substr(4);
        return final;
    }

    // The attributes and the ACL (the DACL) of the file; an ACL that cannot be read is left out,
    // and the new file then has what its folder gives it.
    FsError PermissionsOf(const std::u16string& path, FilePermissions& permissions) override {
        const DWORD attributes = GetFileAttributesW(Wide(path));
        if (attributes == INVALID_FILE_ATTRIBUTES) return ErrorOf(GetLastError(), path);
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FsError::NotAFile;
        permissions.attributes = attributes & kKeptAttributes;
        permissions.security.clear();
        DWORD needed = 0;
        GetFileSecurityW(Wide(path), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
        if (needed > 0) {
            permissions.security.resize(needed);
            if (!GetFileSecurityW(Wide(path), DACL_SECURITY_INFORMATION, permissions.security.data(), needed,
                                  &needed)) {
                permissions.security.clear();
            }
        }
        return FsError::None;
    }

    FsError CreateUnnamed(const std::u16string&, unsigned, FileId&) override { return FsError::NotSupported; }

    FsError OpenStream(const std::u16string& path, FileId& file) override {
        const HANDLE handle = CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_PIPE_BUSY || error == ERROR_NO_DATA) return ErrorOf(error);  // a pipe, not ready
            return FsError::NotFound;  // no device or pipe: the replace finds out what is there
        }
        const DWORD type = GetFileType(handle);
        if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) {
            CloseHandle(handle);
            return FsError::NotAFile;
        }
        file = reinterpret_cast<FileId>(handle);
        return FsError::None;
    }

    FsError LinkUnnamed(FileId, const std::u16string&) override { return FsError::NotSupported; }

    FsError CreateExclusive(const std::u16string& path, unsigned, FileId& file) override {
        const HANDLE handle =
            CreateFileW(Wide(path), GENERIC_WRITE | WRITE_DAC, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return ErrorOf(GetLastError(), path);
        file = reinterpret_cast<FileId>(handle);
        return FsError::None;
    }

    // The old file's ACL and attributes onto the open temporary, before its rename.
    FsError SetPermissions(FileId file, const FilePermissions& permissions) override {
        BOOL ok = TRUE;
        if (!permissions.security.empty()) {
            ok = SetKernelObjectSecurity(Handle(file), DACL_SECURITY_INFORMATION,
                                         const_cast<unsigned char*>(permissions.security.data()));
        }
        FILE_BASIC_INFO basic{};  // times of 0 stay as they are
        basic.FileAttributes = permissions.attributes != 0 ? permissions.attributes : FILE_ATTRIBUTE_NORMAL;
        const BOOL attributed = SetFileInformationByHandle(Handle(file), FileBasicInfo, &basic, sizeof basic);
        return Result(ok && attributed);
    }

    FsError Write(FileId file, std::string_view bytes) override {
        while (!bytes.empty()) {
            const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), kIoChunk));
            DWORD n = 0;
            if (!WriteFile(Handle(file), bytes.data(), want, &n, nullptr)) return ErrorOf(GetLastError());
            if (n == 0) return FsError::Other;
            bytes.remove_prefix(n);
        }
        return FsError::None;
    }

    FsError Flush(FileId file) override { return Result(FlushFileBuffers(Handle(file))); }

    FsError Close(FileId file) override { return Result(CloseHandle(Handle(file))); }

    // One rename that replaces the target: the old file or the new one is there at every moment.
    // A read-only target is refused, as Windows refuses it (Wine would replace it).
    FsError RenameOver(const std::u16string& from, const std::u16string& to) override {
        const DWORD attributes = GetFileAttributesW(Wide(to));
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            return FsError::NoAccess;
        }
        if (MoveFileExW(Wide(from), Wide(to), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return FsError::None;
        const DWORD error = GetLastError();
        if (error != ERROR_ACCESS_DENIED) return ErrorOf(error);
        // refused: a target that another program holds open sharing it with none, or has locked,
        // is "in use"
        const HANDLE probe = CreateFileW(Wide(to), GENERIC_READ | DELETE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE) {
            return ErrorOf(GetLastError()) == FsError::InUse ? FsError::InUse : FsError::NoAccess;
        }
        OVERLAPPED whole{};
        const bool locked = !LockFileEx(probe, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                                        MAXDWORD, &whole);
        if (!locked) UnlockFileEx(probe, 0, MAXDWORD, MAXDWORD, &whole);
        CloseHandle(probe);
        return locked ? FsError::InUse : FsError::NoAccess;
    }

    FsError Remove(const std::u16string& path) override { return Result(DeleteFileW(Wide(path))); }

    FsError Empty(const std::u16string& path) override {
        const DWORD attributes = GetFileAttributesW(Wide(path));
        if (attributes == INVALID_FILE_ATTRIBUTES) return ErrorOf(GetLastError());
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FsError::NotAFile;
        const bool readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0;
        if (readOnly && !SetFileAttributesW(Wide(path), attributes & ~FILE_ATTRIBUTE_READONLY)) {
            return ErrorOf(GetLastError());
        }
        FsError result = FsError::None;
        const HANDLE handle = CreateFileW(Wide(path), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            result = ErrorOf(GetLastError());
        } else {
            if (GetFileType(handle) != FILE_TYPE_DISK) {
                result = FsError::NotAFile;  // a device: nothing to cut
            } else {
                LARGE_INTEGER start{};
                result = Result(SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) && SetEndOfFile(handle) &&
                                FlushFileBuffers(handle));
            }
            CloseHandle(handle);
        }
        if (readOnly) SetFileAttributesW(Wide(path), attributes);  // as the user had it
        return result;
    }

    // The rename above is written through; Windows flushes no folder of its own.
    FsError FlushFolder(const std::u16string&) override { return FsError::None; }

    void ListFolder(const std::u16string& folder, const std::function<void(std::u16string_view)>& found) override {
        const std::u16string pattern = folder + u"*";
        WIN32_FIND_DATAW entry{};
        const HANDLE find = FindFirstFileExW(Wide(pattern), FindExInfoBasic, &entry, FindExSearchNameMatch,
                                             nullptr, 0);
        if (find == INVALID_HANDLE_VALUE) return;
        const std::unique_ptr<void, BOOL (*)(HANDLE)> closer(find, &FindClose);  // closed if found throws
        do {
            found(std::u16string_view(reinterpret_cast<const char16_t*>(entry.cFileName)));
        } while (FindNextFileW(find, &entry));
    }

    ProcessMark ThisProcess() override {
        unsigned stamp = 0;
        StampOf(GetCurrentProcess(), stamp);
        return {GetCurrentProcessId(), stamp};
    }

    bool ProcessGone(const ProcessMark& mark) override {
        const HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE,
                                           static_cast<DWORD>(mark.id));
        if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
        unsigned stamp = 0;
        // exited, or a later process that was given the same id
        const bool gone = WaitForSingleObject(process, 0) == WAIT_OBJECT_0 ||
                          (StampOf(process, stamp) && stamp != mark.stamp);
        CloseHandle(process);
        return gone;
    }
};

}  // namespace

FileSystem& SystemFileSystem() {
    static Win32FileSystem system;
    return system;
}

bool IsPathSeparator(char16_t c) { return c == u'\\' || c == u'/' || c == u':'; }  // "C:name" too

}  // namespace platform
