#include "runtime/random.h"

#include <cstdint>
#include <cstring>

namespace rt {

Randomizer::Randomizer(double seed) {
    uint64_t bits = 0;
    static_assert(sizeof bits == sizeof seed);
    std::memcpy(&bits, &seed, sizeof bits);
    std::seed_seq seq{static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32)};
    engine_.seed(seq);
}

// 24 random bits scaled by 2^-24: exact in single precision and always below 1.
float Randomizer::next() {
    return static_cast<float>(engine_() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace rt
