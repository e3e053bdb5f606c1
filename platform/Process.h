// Facts about the running program.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// The executable's own full path; empty when it cannot be found.
std::u16string ExecutablePath();

// Makes the stream pass its bytes on as they are: Windows adds no CR before each LF in text
// mode any more; POSIX streams do so already. For a picture written to standard output.
void UseBinaryMode(std::FILE* stream);

}  // namespace platform
