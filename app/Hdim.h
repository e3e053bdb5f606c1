// hdim: the dialog's flow without a window, for scripts, batch use and tests.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "app/Unit1.h"

namespace Unit1 {

inline constexpr int kHdimDone = 0;       // OK or Cancel completed: every file meant to be written was
inline constexpr int kHdimFailed = 1;     // a file could not be read or written; one line names it
inline constexpr int kHdimRefused = 2;    // OK's validation failed; nothing written
inline constexpr int kHdimBadUsage = 64;  // a bad option or value; nothing written

// Prints the usage text.
void PrintHdimUsage(std::FILE* f);

// How the form writes its files; tests replace them to inject write faults.
struct THdimWriters {
    TTextWriter settings = &platform::WriteTextFile;
    TExchangeSaver exchange = &SaveExchangeFile;
};

// Runs hdim with its arguments (the program name not included): FormShow, each --set in
// order, OK or Cancel, FormClose. Usage, version and messages go to out and err.
int RunHdim(std::span<const std::u16string> args, std::FILE* out, std::FILE* err,
            const THdimWriters& writers = {});

}  // namespace Unit1
