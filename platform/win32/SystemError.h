// The Windows side's one reading of GetLastError's codes.
#pragma once

#include <string_view>

#include <windows.h>

#include "platform/Failures.h"

namespace platform {

// The kind of the error code error; None for ERROR_SUCCESS. path: the path the failed call was
// given, if any; one not found because it is longer than Windows takes is NameTooLong (Wine
// says "not found" for such a name).
FsError ErrorOf(DWORD error, std::u16string_view path = {});

}  // namespace platform
