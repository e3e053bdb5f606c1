// What an error of the system means for a read and for a save: the one mapping of FsError to each.
#include "platform/Failures.h"

namespace platform {

ReadStatus ReadFailure(FsError error, ReadStep step) {
    // once the file is open, only a part that another program locked has words of its own
    if (step == ReadStep::Read) return error == FsError::InUse ? ReadStatus::InUse : ReadStatus::IoError;
    switch (error) {
        case FsError::NotFound: return ReadStatus::NotFound;
        case FsError::NoAccess: return ReadStatus::NoAccess;
        case FsError::NameTooLong: return ReadStatus::NameTooLong;  // something may be there: no path reaches it
        case FsError::LinkLoop: return ReadStatus::LinkLoop;
        case FsError::InUse: return ReadStatus::InUse;
        case FsError::NotAFile:
        case FsError::NotSupported:
        case FsError::NoReader: return ReadStatus::NotAFile;  // a folder, a socket, a device without its driver
        case FsError::OutOfMemory: return ReadStatus::OutOfMemory;
        default: return ReadStatus::IoError;
    }
}

WriteStatus SaveFailure(FsError error, SaveStep step) {
    switch (error) {
        case FsError::NoAccess: return WriteStatus::NoAccess;
        case FsError::NoSpace: return WriteStatus::NoSpace;
        case FsError::NameTooLong: return WriteStatus::NameTooLong;
        case FsError::LinkLoop: return WriteStatus::LinkLoop;
        case FsError::InUse: return WriteStatus::InUse;
        case FsError::NoReader: return WriteStatus::NoReader;
        case FsError::OutOfMemory: return WriteStatus::OutOfMemory;  // the system's memory, at any step
        case FsError::NotFound:  // the folder is missing, or a file stands where a folder was meant
            if (step == SaveStep::Create) return WriteStatus::NoFolder;
            break;
        case FsError::NotAFile:  // a folder or another kind of file where the target is
            if (step == SaveStep::Replace) return WriteStatus::NotAFile;
            break;
        default: break;
    }
    return step == SaveStep::Create ? WriteStatus::OpenFailed : WriteStatus::IoError;
}

}  // namespace platform
