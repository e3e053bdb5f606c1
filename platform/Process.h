// Facts about the running program.
#pragma once

#include <string>

namespace platform {

// The executable's own full path; empty when it cannot be found.
std::u16string ExecutablePath();

}  // namespace platform
