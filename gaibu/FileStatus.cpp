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

}  // namespace JwwGaibu
