/*
 * Sorts errno values into the FsError kinds that callers act on, working only from the number
 * passed in, so errno must be handed over before another call can change it.
 */
#include "platform/posix/SystemError.h"

#include <cerrno>

namespace platform {

FsError ErrorOf(int error) {
    switch (error) {
        case 0: return FsError::None;
        case ENOENT:
        case ENOTDIR: return FsError::NotFound;
        case EEXIST: return FsError::Exists;
        case EACCES:
        case EPERM:
        case EROFS: return FsError::NoAccess;
        case ENOSPC:
        case EDQUOT: return FsError::NoSpace;
        case EISDIR: return FsError::NotAFile;
        case ENAMETOOLONG: return FsError::NameTooLong;
        // On Linux ENOTSUP has this same value, so a second case for it would not compile.
        case EOPNOTSUPP: return FsError::NotSupported;
        case ELOOP: return FsError::LinkLoop;
        case ETXTBSY: return FsError::InUse;
        case ENXIO:  // a FIFO opened without waiting, with no reader; a socket
        case EPIPE: return FsError::NoReader;
        case ENOMEM: return FsError::OutOfMemory;
        default: return FsError::Other;
    }
}

}  // namespace platform
