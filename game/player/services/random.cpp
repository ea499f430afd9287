#include "game/player/services/random.h"

#include <cmath>
#include <limits>

namespace kestrimo::player {

namespace {

std::uint64_t splitmix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) {
    // splitmix64 spreads any seed (0 included) over the whole state, which
    // xoshiro needs to be not all zero.
    for (auto& word : s_) word = splitmix64(seed);
}

SeededRandom SeededRandom::fromState(const std::array<std::uint64_t, 4>& state) {
    SeededRandom r(0);
    for (int i = 0; i < 4; ++i) r.s_[i] = state[i];
    return r;
}

std::uint64_t SeededRandom::nextU64() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

int SeededRandom::next(int n) {
    if (n <= 0) return 0;
    // Lemire's reduction: the high half of a 32x32-bit product, rejecting the
    // few low halves that would make some results more likely than others.
    const auto range = static_cast<std::uint32_t>(n);
    auto draw = [this] { return static_cast<std::uint32_t>(nextU64() >> 32); };
    std::uint64_t m = std::uint64_t{draw()} * range;
    auto low = static_cast<std::uint32_t>(m);
    if (low < range) {
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            m = std::uint64_t{draw()} * range;
            low = static_cast<std::uint32_t>(m);
        }
    }
    return static_cast<int>(m >> 32);
}

int FixedRandom::next(int n) {
    if (n <= 0) return 0;
    return mode_ == Mode::Min ? 0 : n - 1;
}

int truncToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(value);  // the conversion truncates toward zero
}

}  // namespace kestrimo::player
