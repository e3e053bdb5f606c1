// The portable half of reading and writing text files: byte-order marks, decoding, line
// splitting and encoding. The platform sides only move bytes to and from the disk.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Files.h"

namespace platform {

inline constexpr unsigned kUtf8CodePage = 65001;

// A file's bytes as read, in a buffer that was not cleared first.
struct Buffer {
    std::unique_ptr<char[]> data;
    std::size_t size = 0;

    std::string_view View() const { return std::string_view(data.get(), size); }
};

// Decodes a whole file's bytes as ReadTextFile describes; the status is Ok or BadBytes.
TextFile DecodeTextFile(std::string_view bytes);
// The bytes WriteTextFile writes: each line and CR LF, UTF-8 with its mark or the ANSI code page.
std::string EncodeTextFile(std::span<const std::u16string> lines, TextEncoding encoding);
// Splits at CR LF, lone CR and lone LF; a final break adds no empty line.
std::vector<LineSpan> SplitLines(std::u16string_view text);
// A fresh name for a temporary file beside path, different at every call.
std::u16string TemporaryPathFor(const std::u16string& path, unsigned long processId);

}  // namespace platform
