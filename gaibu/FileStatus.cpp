#include "gaibu/FileStatus.h"

namespace JwwGaibu {

TReadStatus ReadStatusOf(platform::ReadStatus status) {
    switch (status) {
        case platform::ReadStatus::Ok:
        case platform::ReadStatus::BadBytes: return TReadStatus::Ok;
        case platform::ReadStatus::NotFound: return TReadStatus::NotFound;
        case platform::ReadStatus::IoError: return TReadStatus::IoError;
        case platform::ReadStatus::NotAFile: return TReadStatus::NotAFile;
        case platform::ReadStatus::NoAccess: return TReadStatus::NoAccess;
        case platform::ReadStatus::OutOfMemory: return TReadStatus::OutOfMemory;
        case platform::ReadStatus::NoConverter: return TReadStatus::NoConverter;
    }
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
    }
    return TSaveStatus::IoError;
}

const char* Reason(TReadStatus status) {
    using platform::ReadStatus;
    switch (status) {
        case TReadStatus::Ok: return platform::Reason(ReadStatus::Ok);
        case TReadStatus::NotFound: return platform::Reason(ReadStatus::NotFound);
        case TReadStatus::IoError: return platform::Reason(ReadStatus::IoError);
        case TReadStatus::NotAFile: return platform::Reason(ReadStatus::NotAFile);
        case TReadStatus::NoAccess: return platform::Reason(ReadStatus::NoAccess);
        case TReadStatus::OutOfMemory: return platform::Reason(ReadStatus::OutOfMemory);
        case TReadStatus::NoConverter: return platform::Reason(ReadStatus::NoConverter);
    }
    return "cannot be read";
}

const char* Reason(TSaveStatus status) {
    using platform::WriteStatus;
    switch (status) {
        case TSaveStatus::NotSaved: return "not saved";  // the library's own: no save was tried
        case TSaveStatus::Ok: return platform::Reason(WriteStatus::Ok);
        case TSaveStatus::OpenFailed: return platform::Reason(WriteStatus::OpenFailed);
        case TSaveStatus::IoError: return platform::Reason(WriteStatus::IoError);
        case TSaveStatus::NoSpace: return platform::Reason(WriteStatus::NoSpace);
        case TSaveStatus::NoAccess: return platform::Reason(WriteStatus::NoAccess);
        case TSaveStatus::NotAFile: return platform::Reason(WriteStatus::NotAFile);
        case TSaveStatus::OutOfMemory: return platform::Reason(WriteStatus::OutOfMemory);
        case TSaveStatus::NoConverter: return platform::Reason(WriteStatus::NoConverter);
    }
    return "cannot be written";
}

}  // namespace JwwGaibu
