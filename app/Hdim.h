// hdim: the dialog's flow without a window, for scripts, batch use and tests.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace Unit1 {

inline constexpr int kHdimDone = 0;       // OK or Cancel completed
inline constexpr int kHdimRefused = 2;    // OK's validation failed; nothing written
inline constexpr int kHdimBadUsage = 64;  // a bad option or value; nothing written

// Prints the usage text.
void PrintHdimUsage(std::FILE* f);

// Runs hdim with its arguments (the program name not included): FormShow, each --set in
// order, OK or Cancel, FormClose. Usage, version and messages go to out and err.
int RunHdim(std::span<const std::u16string> args, std::FILE* out, std::FILE* err);

}  // namespace Unit1
