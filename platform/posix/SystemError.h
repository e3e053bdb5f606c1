// The POSIX side's one reading of errno.
#pragma once

#include "platform/Failures.h"

namespace platform {

// The kind of the errno value error; None for 0.
FsError ErrorOf(int error);

}  // namespace platform
