// The random generator of the benchmarks: xoshiro256**, seeded through splitmix64, so that a seed
// gives the same operands on every machine.
#pragma once

#include <cstdint>

namespace bench {

class Xoshiro256 {
public:
    explicit Xoshiro256(std::uint64_t seed) {
        for (auto& w : s_) {  // splitmix64
            seed += 0x9E3779B97F4A7C15;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EB;
            w = z ^ (z >> 31);
        }
    }
    std::uint64_t Next() {
        const std::uint64_t r = ((s_[1] * 5) << 7 | (s_[1] * 5) >> 57) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = (s_[3] << 45) | (s_[3] >> 19);
        return r;
    }

private:
    std::uint64_t s_[4];
};

}  // namespace bench
