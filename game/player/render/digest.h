// A 64-bit running digest for cache keys and frame comparison: not for
// security, only spread enough that distinct states rarely meet.
#pragma once

#include <cstdint>
#include <cstring>

namespace kestrimo::player::render {

inline std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

// By its bits; +0.0 folds -0 into 0. (memcpy rather than std::bit_cast,
// which the web build's C++ library lacks.)
inline std::uint64_t mixReal(std::uint64_t h, double v) {
    const double folded = v + 0.0;
    std::uint64_t bits;
    std::memcpy(&bits, &folded, sizeof bits);
    return mix(h, bits);
}

}  // namespace kestrimo::player::render
