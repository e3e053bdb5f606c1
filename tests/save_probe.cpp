// A tool's save through the library, for scripts/flush-test.sh, which watches its system calls:
// reads the exchange file named on the command line, queues one line and saves it over the file.
// Exit status 0 when the save is done, 1 when it failed.
#include <cstdio>
#include <string>

#include "gaibu/JwwGaibu.h"
#include "platform/Utf.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: save_probe FILE\n", stderr);
        return 64;
    }
    const std::u16string file = platform::PathFromBytes(argv[1]);
    JwwGaibu::TJGdata jg;
    jg.OpenTempFile(file);
    jg.S_Init();
    jg.S_Line(0, 0, 100, 0);
    jg.SaveTempFile(file);
    if (jg.LastSaveStatus() == JwwGaibu::TSaveStatus::Ok) return 0;
    std::fprintf(stderr, "save_probe: cannot write %s: %s\n", argv[1], JwwGaibu::StatusText(jg.LastSaveStatus()));
    return 1;
}
