// A small kit for making sounds in code: a seeded noise source, filters,
// envelopes and the steps that turn a signal into 16-bit samples. Plain
// arithmetic in a fixed order, so the same call gives the same samples on
// every run.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kestrimo::assets::sound {

// Mono samples, full scale at +-1.
using Signal = std::vector<double>;

constexpr double kPi = 3.14159265358979323846;

// xorshift32: noise that is the same on every run for the same seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    double next() {  // uniform in [-1, 1]
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 4294967295.0 * 2.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// A second-order section after the usual audio cookbook formulas. Its
// frequency may be changed between samples for sweeps.
class Biquad {
public:
    enum class Kind { LowPass, HighPass, BandPass, Peak };
    Biquad(Kind kind, double rate) : kind_(kind), rate_(rate) {}
    void set(double frequency, double q, double gainDb = 0);
    double operator()(double x);

private:
    Kind kind_;
    double rate_;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A linear rise over `attack` seconds, then an exponential fall that loses
// 60 dB every `decay` seconds.
inline double strike(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::pow(10.0, -3.0 * (t - attack) / decay);
}

// Time in seconds of sample n.
inline double at(std::size_t n, double rate) { return static_cast<double>(n) / rate; }

// Adds `src` times `gain` into `dst` from sample `offset` on; what would
// fall past the end of `dst` is dropped.
void mixInto(Signal& dst, const Signal& src, std::size_t offset = 0, double gain = 1.0);

// Smooth (raised-cosine) fades at the start and the end.
void fadeIn(Signal& s, std::size_t samples);
void fadeOut(Signal& s, std::size_t samples);

// Keeps one sample in `factor` after a windowed-sinc low-pass at 0.45 of the
// new rate, so nothing above the new half rate folds back. A `circular`
// signal is one that repeats: its end runs on into its start.
Signal decimate(const Signal& s, int factor, bool circular = false);

double peak(const Signal& s);
// RMS over the whole signal, in dB below full scale.
double rmsDb(const Signal& s);
// RMS of the loudest window of `seconds` (the whole signal if shorter), in
// dB below full scale: how loud the sound is at its loudest moment.
double loudnessDb(const Signal& s, double rate, double seconds = 0.3);
inline double toDb(double level) { return 20.0 * std::log10(std::max(level, 1e-12)); }
inline double fromDb(double db) { return std::pow(10.0, db / 20.0); }

// Scales `s` so that its loudness is `loudness` dB, then limits it to
// `ceilingDb`. The gain stops where the limiter would have to take off more
// than 6 dB, so a sharp transient stays sharp.
void level(Signal& s, double rate, double loudness, double ceilingDb);

// A look-ahead peak limiter: turns the gain down smoothly (over about 3 ms,
// before the peak arrives) wherever a sample would pass `ceilingDb`, and
// lets it back up over `release` seconds. Below the ceiling nothing changes.
void limit(Signal& s, double rate, double ceilingDb, double release = 0.12, bool circular = false);

// Removes any constant offset and the inaudible rumble below 20 Hz.
void removeDc(Signal& s, double rate);

// Rounds to 16 bits, saturating.
std::vector<std::int16_t> toPcm16(const Signal& s);

}  // namespace kestrimo::assets::sound
