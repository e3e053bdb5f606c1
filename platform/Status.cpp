// The words for what reading or writing a file came to.
#include "platform/Files.h"

namespace platform {

// Returns string literals only, so the pointer is never null, stays valid for the whole run and
// must not be freed.
const char* Reason(ReadStatus status) {
    switch (status) {
        case ReadStatus::Ok: return "read";
        case ReadStatus::NotFound: return "no such file";
        case ReadStatus::IoError: return "input/output error";
        // Begins with "read" because the text is still delivered: DecodeTextFile fills in the
        // lines and then sets BadBytes.
        case ReadStatus::BadBytes: return "read, with bytes that do not decode";
        case ReadStatus::NotAFile: return "not a regular file";
        case ReadStatus::NoAccess: return "permission denied";
        case ReadStatus::OutOfMemory: return "not enough memory";
        case ReadStatus::NoConverter: return "no converter for the ANSI code page";
    }
    // Reached only by a value without a case above; as there is no default label, a compiler can
    // warn of a missing enumerator.
    return "cannot be read";
}

const char* Reason(WriteStatus status) {
    switch (status) {
        case WriteStatus::Ok: return "written";
        // Speaks of the folder because ReplacingFile first creates a temporary file beside the
        // target.
        case WriteStatus::OpenFailed: return "cannot create a file in its folder";
        case WriteStatus::IoError: return "input/output error";
        case WriteStatus::NoSpace: return "no space left on the disk";
        case WriteStatus::NoAccess: return "permission denied";
        case WriteStatus::NotAFile: return "not a regular file";
        case WriteStatus::OutOfMemory: return "not enough memory";
        case WriteStatus::NoConverter: return "no converter for the ANSI code page";
    }
    return "cannot be written";
}

}  // namespace platform
