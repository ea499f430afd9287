// A 64-bit running digest for cache keys and frame comparison: not for
// security, only spread enough that distinct states rarely meet.
#pragma once

#include <bit>
#include <cstdint>

namespace kestrimo::player::render {

inline std::uint64_t mix(std::uint64_t h, std::uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

// By its bits; +0.0 folds -0 into 0.
inline std::uint64_t mixReal(std::uint64_t h, double v) { return mix(h, std::bit_cast<std::uint64_t>(v + 0.0)); }

}  // namespace kestrimo::player::render
