// Prints what ExecutablePath() gives, as the bytes the system takes, and whether the file
// calls find the program there; platform_test runs it from folders of any bytes.
#include <cstdio>
#include <string>

#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/Utf.h"

int main() {
    const std::u16string path = platform::ExecutablePath();
    std::string bytes;
    if (path.empty() || !platform::PathToBytes(path, bytes)) return 1;
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputs(platform::FileExists(path) ? "\nexists\n" : "\nmissing\n", stdout);
    return 0;
}
