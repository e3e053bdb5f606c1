// One owner for an iconv conversion descriptor.
#pragma once

#include <bit>
#include <cerrno>
#include <cstddef>

#include <iconv.h>

namespace platform {

// UTF-16 in the byte order of char16_t in memory.
inline constexpr const char* kUtf16Native =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

class Iconv {
public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Iconv() {
        if (Ok()) iconv_close(cd_);
    }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts until the input is used up or an error; advances both buffers. Returns 0 when
    // all input was converted, otherwise the error (EILSEQ, EINVAL or E2BIG).
    int Convert(const char*& in, std::size_t& inLeft, char*& out, std::size_t& outLeft) {
        char* input = const_cast<char*>(in);  // iconv does not write the input
        const std::size_t result = iconv(cd_, &input, &inLeft, &out, &outLeft);
        in = input;
        if (result != static_cast<std::size_t>(-1)) return 0;
        const int error = errno;
        if (error != E2BIG) iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // start afresh
        return error;
    }

private:
    iconv_t cd_;
};

}  // namespace platform
