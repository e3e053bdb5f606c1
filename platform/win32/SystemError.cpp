/*
 * Sorts Windows error codes into the FsError kinds with one switch that keeps no state; the path
 * is looked at only for the codes that can mean "not found".
 */
#include "platform/win32/SystemError.h"

#include "platform/win32/PathLimits.h"

namespace platform {

namespace {

constexpr DWORD kDiskQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack

}  // namespace

FsError ErrorOf(DWORD error, std::u16string_view path) {
    switch (error) {
        case ERROR_SUCCESS: return FsError::None;
        // These four share one test of the path: a name of 256 units gives NameTooLong, one of 255
        // gives NotFound, and so does the default empty path.
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH: return PathTooLong(path) ? FsError::NameTooLong : FsError::NotFound;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return FsError::Exists;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return FsError::NoAccess;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
        case kDiskQuotaExceeded: return FsError::NoSpace;
        case ERROR_DIRECTORY: return FsError::NotAFile;
        // Here the code itself says the name is too long, so the path is not measured.
        case ERROR_FILENAME_EXCED_RANGE:
        case ERROR_BUFFER_OVERFLOW: return FsError::NameTooLong;
        case ERROR_NOT_SUPPORTED: return FsError::NotSupported;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return FsError::InUse;
        case ERROR_CANT_RESOLVE_FILENAME: return FsError::LinkLoop;
        case ERROR_NO_DATA:
        case ERROR_BROKEN_PIPE:
        case ERROR_PIPE_NOT_CONNECTED: return FsError::NoReader;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return FsError::OutOfMemory;
        // An unlisted code stays a failure: only ERROR_SUCCESS gives None.
        default: return FsError::Other;
    }
}

}  // namespace platform
