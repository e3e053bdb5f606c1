// velka-svg: the picture of what the host will draw from an exchange file, as a program.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace VelkaSvg {

inline constexpr int kDone = 0;       // the picture was written
inline constexpr int kFailed = 1;     // a file could not be read or written; one line names it
inline constexpr int kBadUsage = 64;  // a bad option, or the picture would replace its input

// Runs velka-svg with its arguments (the program name not included); usage, version and
// messages go to out and err. Memory running out is a failure naming the file, never an abort.
int Run(std::span<const std::u16string> args, std::FILE* out, std::FILE* err);

}  // namespace VelkaSvg
