/*
 * Translates the platform layer's file statuses into the library's own enums, and those back into
 * words for messages. A platform result passes through ReadStatusOf or SaveStatusOf once, and
 * StatusText later takes the library's value and asks platform::Reason for the text of the
 * matching platform status. The mapping is not fully reversible: where two platform statuses share
 * one library status, the words are those of the one StatusText names. A new status therefore
 * needs a case in both directions. The functions hold no state.
 */
#include "gaibu/FileStatus.h"

namespace JwwGaibu {

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// out a status added later.
TReadStatus ReadStatusOf(platform::ReadStatus status) {
    switch (status) {
        case platform::ReadStatus::Ok:
        // After this merge a caller cannot tell undecodable bytes from a clean read, and
        // StatusText gives the words for Ok in both cases.
        case platform::ReadStatus::BadBytes: return TReadStatus::Ok;
        case platform::ReadStatus::NotFound: return TReadStatus::NotFound;
        case platform::ReadStatus::IoError: return TReadStatus::IoError;
        case platform::ReadStatus::NotAFile: return TReadStatus::NotAFile;
        case platform::ReadStatus::NoAccess: return TReadStatus::NoAccess;
        case platform::ReadStatus::OutOfMemory: return TReadStatus::OutOfMemory;
        case platform::ReadStatus::NoConverter: return TReadStatus::NoConverter;
        case platform::ReadStatus::NameTooLong: return TReadStatus::NameTooLong;
        case platform::ReadStatus::LinkLoop: return TReadStatus::LinkLoop;
        case platform::ReadStatus::InUse: return TReadStatus::InUse;
    }
    // Reached only by a value that matches no case; it counts as a failure, so an unknown status
    // is never taken for a successful read.
    return TReadStatus::IoError;
}

TSaveStatus SaveStatusOf(platform::WriteStatus status) {
    switch (status) {
        case platform::WriteStatus::Ok: return TSaveStatus::Ok;
        case platform::WriteStatus::OpenFailed: return TSaveStatus::OpenFailed;
        case platform::WriteStatus::IoError: return TSaveStatus::IoError;
        case platform::WriteStatus::NoSpace: return TSaveStatus::NoSpace;
        case platform::WriteStatus::NoAccess: return TSaveStatus::NoAccess;
        case platform::WriteStatus::NotAFile: return TSaveStatus::NotAFile;
        case platform::WriteStatus::OutOfMemory: return TSaveStatus::OutOfMemory;
        case platform::WriteStatus::NoConverter: return TSaveStatus::NoConverter;
        case platform::WriteStatus::NoFolder: return TSaveStatus::NoFolder;
        case platform::WriteStatus::NameTooLong: return TSaveStatus::NameTooLong;
        case platform::WriteStatus::LinkLoop: return TSaveStatus::LinkLoop;
        case platform::WriteStatus::InUse: return TSaveStatus::InUse;
        // Listed so that the switch covers this enumerator as well; its message would be the one
        // for IoError.
        case platform::WriteStatus::NoReader: return TSaveStatus::IoError;  // never a file's save
    }
    // As for reading, an unmatched value becomes a failure and never Ok.
    return TSaveStatus::IoError;
}

// The platform's words for each status.
const char* StatusText(TReadStatus status) {
    using platform::ReadStatus;
    switch (status) {
        case TReadStatus::Ok: return platform::Reason(ReadStatus::Ok);
        case TReadStatus::NotFound: return platform::Reason(ReadStatus::NotFound);
        case TReadStatus::IoError: return platform::Reason(ReadStatus::IoError);
        case TReadStatus::NotAFile: return platform::Reason(ReadStatus::NotAFile);
        case TReadStatus::NoAccess: return platform::Reason(ReadStatus::NoAccess);
        case TReadStatus::OutOfMemory: return platform::Reason(ReadStatus::OutOfMemory);
        case TReadStatus::NoConverter: return platform::Reason(ReadStatus::NoConverter);
        case TReadStatus::NameTooLong: return platform::Reason(ReadStatus::NameTooLong);
        case TReadStatus::LinkLoop: return platform::Reason(ReadStatus::LinkLoop);
        case TReadStatus::InUse: return platform::Reason(ReadStatus::InUse);
    }
    // Keeps the result a usable string even for a number cast to the enum that matches no case.
    return "cannot be read";
}

const char* StatusText(TSaveStatus status) {
    using platform::WriteStatus;
    switch (status) {
        // This status has no platform counterpart and SaveStatusOf never returns it; it is what a
        // TJGdata starts with, so its words are given here.
        case TSaveStatus::NotSaved: return "not saved";  // the library's own: no save was tried
        case TSaveStatus::Ok: return platform::Reason(WriteStatus::Ok);
        case TSaveStatus::OpenFailed: return platform::Reason(WriteStatus::OpenFailed);
        case TSaveStatus::IoError: return platform::Reason(WriteStatus::IoError);
        case TSaveStatus::NoSpace: return platform::Reason(WriteStatus::NoSpace);
        case TSaveStatus::NoAccess: return platform::Reason(WriteStatus::NoAccess);
        case TSaveStatus::NotAFile: return platform::Reason(WriteStatus::NotAFile);
        case TSaveStatus::OutOfMemory: return platform::Reason(WriteStatus::OutOfMemory);
        case TSaveStatus::NoConverter: return platform::Reason(WriteStatus::NoConverter);
        case TSaveStatus::NoFolder: return platform::Reason(WriteStatus::NoFolder);
        case TSaveStatus::NameTooLong: return platform::Reason(WriteStatus::NameTooLong);
        case TSaveStatus::LinkLoop: return platform::Reason(WriteStatus::LinkLoop);
        case TSaveStatus::InUse: return platform::Reason(WriteStatus::InUse);
    }
    // Fallback for a value outside the enum, worded for saving.
    return "cannot be written";
}

}  // namespace JwwGaibu
