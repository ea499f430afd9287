// Random numbers for the movie's scripts. Every draw in a game comes from one
// injectable source, so that the same seed and the same key states replay a
// game tick for tick on any machine.
#pragma once

#include <array>
#include <cstdint>

namespace kestrimo::player {

// A source of integers in 0 .. n - 1. For n <= 0 every source returns 0 and,
// for the seeded generator, still consumes no state (a script asking for
// random(0) gets 0, as the movie's own scripts expect of an empty range).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int next(int n) = 0;
};

// xoshiro256** seeded through splitmix64, with Lemire's multiply-and-reject
// reduction to a range: the algorithm is fixed here, not taken from the
// standard library, whose distributions differ between implementations.
// Every value in 0 .. n - 1 is equally likely.
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed);
    // Starts from a raw xoshiro state (not all zero), to check the generator
    // against the algorithm's published outputs.
    static SeededRandom fromState(const std::array<std::uint64_t, 4>& state);
    int next(int n) override;
    // The raw 64-bit stream (exposed for tests of the reduction).
    std::uint64_t nextU64();

private:
    std::uint64_t s_[4];
};

// Fixed draws for tests and tools: Min gives 0 every time, Max gives n - 1.
class FixedRandom final : public RandomSource {
public:
    enum class Mode { Min, Max };
    explicit FixedRandom(Mode mode) : mode_(mode) {}
    static FixedRandom min() { return FixedRandom(Mode::Min); }
    static FixedRandom max() { return FixedRandom(Mode::Max); }
    int next(int n) override;
    Mode mode() const { return mode_; }

private:
    Mode mode_;
};

// The scripts' int(): truncation toward zero. NaN gives 0; values past the
// int range saturate at its ends.
int truncToInt(double value);

}  // namespace kestrimo::player
