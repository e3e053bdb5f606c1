// Where glibc's CP932 and Windows part ways when encoding code page 932: Windows writes '?'
// where iconv falls back on a look-alike, and writes single bytes for characters iconv refuses.
// The POSIX encoder writes these bytes so that both platforms write the same file.
#pragma once

namespace platform {

struct Cp932Exception {
    char16_t unit;
    char byte;
};

inline constexpr Cp932Exception kCp932Exceptions[] = {
    {u'\u0080', '\x80'}, {u'\u00A2', '?'},    {u'\u00A3', '?'},    {u'\u00A5', '?'},
    {u'\u00AC', '?'},    {u'\u2014', '?'},    {u'\u2016', '?'},    {u'\u203E', '?'},
    {u'\u2212', '?'},    {u'\u301C', '?'},    {u'\uF8F0', '\xA0'}, {u'\uF8F1', '\xFD'},
    {u'\uF8F2', '\xFE'}, {u'\uF8F3', '\xFF'},
};

}  // namespace platform
