// A process that runs until it is told to end, for replace_test: prints the mark that its
// temporaries' names would carry, then waits until the file named on its command line exists
// (a minute at most).
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/FileSystem.h"
#include "platform/Files.h"
#include "platform/Utf.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: running_probe RELEASE_FILE\n", stderr);
        return 64;
    }
    const platform::ProcessMark mark = platform::SystemFileSystem().ThisProcess();
    std::printf("%lu %u\n", mark.id, mark.stamp);
    std::fflush(stdout);
    const std::u16string release = platform::PathFromBytes(argv[1]);  // an ASCII path on every system
    for (int i = 0; i < 6000 && !platform::FileExists(release); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}
