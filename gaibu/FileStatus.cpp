#include "gaibu/FileStatus.h"

namespace JwwGaibu {

TReadStatus ReadStatusOf(platform::ReadStatus status) {
    switch (status) {
        case platform::ReadStatus::Ok:
        case platform::ReadStatus::BadBytes: return TReadStatus::Ok;
        case platform::ReadStatus::NotFound: return TReadStatus::NotFound;
        case platform::ReadStatus::IoError: return TReadStatus::IoError;
    }
    return TReadStatus::IoError;
}

TSaveStatus SaveStatusOf(platform::WriteStatus status) {
    switch (status) {
        case platform::WriteStatus::Ok: return TSaveStatus::Ok;
        case platform::WriteStatus::OpenFailed: return TSaveStatus::OpenFailed;
        case platform::WriteStatus::IoError: return TSaveStatus::IoError;
    }
    return TSaveStatus::IoError;
}

}  // namespace JwwGaibu
