// What a failed system call means: the platform's one kind of error, which each side's SystemError.h
// makes of the system's own codes (errno; GetLastError), and the status it gives a read and a save.
#pragma once

#include "platform/Files.h"

namespace platform {

// A system error in the few kinds the platform tells apart.
enum class FsError {
    None,
    NotFound,      // nothing at the path, or its folder is missing or no folder
    Exists,        // the exclusive create found something at the path
    NoAccess,      // no right to do it, or a read-only file system
    NoSpace,       // the disk or the user's quota is full
    NotAFile,      // a folder or another kind of file stands where a file was meant
    NameTooLong,   // the path or one of its names is longer than the system takes
    NotSupported,  // the system offers no such operation here (an unnamed file; opening a socket)
    LinkLoop,      // symbolic links that lead back to themselves
    InUse,         // another program holds the file and shares it with none, or locked it
    NoReader,      // a pipe that no program reads from; for an open, a socket or a device without its driver
    OutOfMemory,   // the system ran out of memory for the call
    Other,         // any other failure
};

// Where in a read an error came: the same error means other things at other steps.
enum class ReadStep {
    Open,  // looking at the path and opening the file
    Read,  // reading the open file's bytes
};

// Where in a save an error came.
enum class SaveStep {
    Create,   // creating the temporary beside the target
    Write,    // writing, flushing, naming or closing the temporary, or writing a stream
    Replace,  // the target's place: looking at it, and renaming the temporary over it
};

// The status a read gets for error at step; never Ok for an error.
ReadStatus ReadFailure(FsError error, ReadStep step);
// The status a save gets for error at step; never Ok for an error.
WriteStatus SaveFailure(FsError error, SaveStep step);

}  // namespace platform
