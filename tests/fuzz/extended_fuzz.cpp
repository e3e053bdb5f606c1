// libFuzzer target: SoftExtended against the x87 hardware. Every 28 bytes are two 80-bit values
// (significand, then sign and exponent, as x87 stores them) and a word for an integer, a double or
// an exponent; each operation of extended_compare runs on them in both forms, and any difference
// in the bits aborts with the operands. A shorter input is padded with zeros.
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/ExtendedCheck.h"

namespace {

constexpr std::size_t kChunk = 28;

extcheck::Raw80 ReadValue(const std::uint8_t* p) {
    extcheck::Raw80 r;
    std::memcpy(&r.mant, p, 8);
    std::memcpy(&r.signExp, p + 8, 2);
    return r;
}

const std::vector<extcheck::Op>& Ops() {
    static const std::vector<extcheck::Op> ops = extcheck::Operations();
    return ops;
}

void CheckAll(const extcheck::Input& in) {
    for (const extcheck::Op& op : Ops()) {
        if (op.applies != nullptr && !op.applies(in)) continue;
        const extcheck::Result soft = op.soft(in);
        const extcheck::Result hard = op.hard(in);
        if (soft == hard) continue;
        std::fprintf(stderr,
                     "%s differs: a %04X:%016" PRIX64 " b %04X:%016" PRIX64 " word %016" PRIX64
                     ": portable %016" PRIX64 " %016" PRIX64 ", hardware %016" PRIX64 " %016" PRIX64 "\n",
                     op.name, in.a.signExp, in.a.mant, in.b.signExp, in.b.mant, in.bits, soft.w0, soft.w1, hard.w0,
                     hard.w1);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (std::size_t at = 0; at == 0 || at < size; at += kChunk) {
        std::uint8_t chunk[kChunk] = {};
        if (at < size) std::memcpy(chunk, data + at, size - at < kChunk ? size - at : kChunk);
        extcheck::Input in;
        in.a = ReadValue(chunk);
        in.b = ReadValue(chunk + 10);
        std::memcpy(&in.bits, chunk + 20, 8);
        CheckAll(in);
    }
    return 0;
}
