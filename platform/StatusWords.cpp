// The words for what reading or writing a file came to.
#include "platform/Files.h"

namespace platform {

namespace {

// These three are named because both overloads return them: a change of wording here reaches
// reading and writing alike.
constexpr const char* kNameTooLong = "name too long";
constexpr const char* kLinkLoop = "a loop of symbolic links";
constexpr const char* kInUse = "in use by another program";

}  // namespace

// The argument's enum type picks the overload, so Ok gives "read" here and "written" for a
// WriteStatus.
const char* Reason(ReadStatus status) {
    switch (status) {
        case ReadStatus::Ok: return "read";
        case ReadStatus::NotFound: return "no such file";
        case ReadStatus::IoError: return "input/output error";
        // ReadTextBatches returns this only after the sink has taken every batch, so the caller
        // does have the lines.
        case ReadStatus::BadBytes: return "read, with bytes that do not decode";
        case ReadStatus::NotAFile: return "not a regular file";
        case ReadStatus::NoAccess: return "permission denied";
        case ReadStatus::OutOfMemory: return "not enough memory";
        case ReadStatus::NoConverter: return "no converter for the ANSI code page";
        case ReadStatus::NameTooLong: return kNameTooLong;
        case ReadStatus::LinkLoop: return kLinkLoop;
        case ReadStatus::InUse: return kInUse;
    }
    // Keeps the result non-null for a value that matches no case, such as an integer cast to the
    // enum.
    return "cannot be read";
}

const char* Reason(WriteStatus status) {
    switch (status) {
        case WriteStatus::Ok: return "written";
        case WriteStatus::OpenFailed: return "cannot create a file in its folder";
        case WriteStatus::IoError: return "input/output error";
        case WriteStatus::NoSpace: return "no space left on the disk";
        case WriteStatus::NoAccess: return "permission denied";
        case WriteStatus::NotAFile: return "not a regular file";
        case WriteStatus::OutOfMemory: return "not enough memory";
        case WriteStatus::NoConverter: return "no converter for the ANSI code page";
        // Writing creates the file itself, so what can be missing is its folder; reading has
        // NotFound for the file.
        case WriteStatus::NoFolder: return "no such folder";
        case WriteStatus::NameTooLong: return kNameTooLong;
        case WriteStatus::LinkLoop: return kLinkLoop;
        case WriteStatus::InUse: return kInUse;
        // Only writing has this case: WriteOutputBytes sends bytes straight into a pipe, which
        // needs a program at its other end.
        case WriteStatus::NoReader: return "no program reads from the pipe";
    }
    return "cannot be written";
}

}  // namespace platform
