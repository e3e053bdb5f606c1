// hdim: the dialog's flow without a window, for scripts, batch use and tests.
#pragma once

#include <cstdio>
#include <span>
#include <string>

#include "app/Unit1.h"

namespace Hdim {

inline constexpr int kDone = 0;       // OK or Cancel completed: every file meant to be written was
inline constexpr int kFailed = 1;     // a file could not be read or written; one line names it
inline constexpr int kRefused = 2;    // OK's validation failed; nothing written
inline constexpr int kBadUsage = 64;  // a bad option or value: one line names it; nothing written

// Prints the help: the usage, every name --set takes, the exit status.
void PrintUsage(std::FILE* f);

// How the form writes its files; tests replace them to inject write faults.
struct Writers {
    Unit1::TTextWriter settings = &platform::WriteTextFile;
    Unit1::TExchangeSaver exchange = &Unit1::SaveExchangeFile;
};

// Runs hdim with its arguments (the program name not included): FormShow, each --set in
// order, OK or Cancel, FormClose. The help, the version and a picture for --svg - go to out,
// messages to err.
int Run(std::span<const std::u16string> args, std::FILE* out, std::FILE* err, const Writers& writers = {});

}  // namespace Hdim
