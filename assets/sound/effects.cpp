#include "assets/sound/effects.h"

#include <algorithm>
#include <array>

#include "assets/sound/sounds.h"

namespace kestrimo::assets::sound {

namespace {

// A silent signal of the sound's length, and its rate.
Signal sized(std::uint16_t id, double& rate) {
    const SoundRow* row = findSound(id);
    rate = row->rate;
    return Signal(row->samples);
}

// A sine oscillator whose frequency may change every sample.
class Sine {
public:
    explicit Sine(double rate) : rate_(rate) {}
    double operator()(double frequency) {
        const double v = std::sin(phase_);
        phase_ = std::fmod(phase_ + 2 * kPi * frequency / rate_, 2 * kPi);
        return v;
    }

private:
    double rate_, phase_ = 0;
};

// Exponential glide from `from` to `to` over `seconds`, then holding `to`.
double glide(double t, double from, double to, double seconds) {
    return from * std::pow(to / from, std::min(t / seconds, 1.0));
}

// A struck metal body: partials at `ratios` of `base`, each with its level
// and its time to fall 60 dB.
struct Partial {
    double ratio, level, decay;
};

template <std::size_t N>
void ring(Signal& s, double rate, double start, double base, const std::array<Partial, N>& partials, double gain) {
    for (const Partial& p : partials) {
        const double f = base * p.ratio;
        if (f >= rate * 0.45) continue;
        const auto first = static_cast<std::size_t>(start * rate);
        for (std::size_t n = first; n < s.size(); ++n) {
            const double t = at(n - first, rate);
            s[n] += gain * p.level * strike(t, 0.0015, p.decay) * std::sin(2 * kPi * f * t);
        }
    }
}

// Noise through a band-pass filter, shaped by `envelope(t)`.
template <class Envelope>
void noiseBand(Signal& s, double rate, std::uint32_t seed, Biquad::Kind kind, double frequency, double q, double gain,
               Envelope envelope) {
    Noise noise(seed);
    Biquad filter(kind, rate);
    filter.set(frequency, q);
    for (std::size_t n = 0; n < s.size(); ++n) s[n] += gain * envelope(at(n, rate)) * filter(noise.next());
}

// A tone whose pitch falls from `from` towards `to` (time constant `fall`
// seconds) under a struck envelope: the body of every blow here.
void drop(Signal& s, double rate, double from, double to, double fall, double decay, double gain) {
    Sine tone(rate);
    for (std::size_t n = 0; n < s.size(); ++n) {
        const double t = at(n, rate);
        s[n] += gain * strike(t, 0.002, decay) * tone(to + (from - to) * std::exp(-t / fall));
    }
}

// Soft saturation that keeps full scale at full scale: rounds off the
// loudest moments the way an overdriven microphone does.
void saturate(Signal& s, double drive) {
    const double norm = std::tanh(drive);
    for (double& v : s) v = std::tanh(drive * v) / norm;
}

}  // namespace

Signal swish(std::uint32_t seed) {
    double rate = 0;
    Signal out = sized(ch::kSwishSound, rate);
    Noise noise(seed);
    // Two one-pole filters make a band; its centre falls from about 2.4 kHz
    // to 400 Hz, which the ear hears as air rushing past.
    double low = 0, lower = 0;
    const auto count = static_cast<double>(out.size());
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = static_cast<double>(n) / count;
        const double centre = 2400.0 * std::pow(400.0 / 2400.0, t);
        const double a = 1.0 - std::exp(-2.0 * kPi * centre / rate);
        low += a * (noise.next() - low);
        lower += a * 0.5 * (low - lower);
        // Quick rise, long fall.
        const double envelope = t < 0.2 ? t / 0.2 : std::pow((1.0 - t) / 0.8, 1.6);
        out[n] = (low - lower) * envelope;
    }
    return out;
}

Signal rollOver() {
    double rate = 0;
    Signal out = sized(ch::kRollOverSound, rate);
    Sine a(rate), b(rate), c(rate);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = at(n, rate);
        const double lift = 1.0 + 0.12 * t / 0.034;  // a slight upward tilt reads as "over"
        out[n] = strike(t, 0.002, 0.06) * (0.6 * a(1500 * lift) + 0.35 * b(2250 * lift) + 0.12 * c(3000 * lift));
    }
    fadeOut(out, 40);
    return out;
}

Signal panel() {
    double rate = 0;
    Signal out = sized(ch::kPanelSound, rate);
    const double length = at(out.size(), rate);
    // The panel grows for five ticks (0.17 s): noise and a tone rise with it,
    // then a soft pop as it settles.
    auto swell = [&](double t) {
        return t < 0.15 ? std::pow(t / 0.15, 1.5) : 0.5 + 0.5 * std::cos(kPi * (t - 0.15) / (length - 0.15));
    };
    Noise noise(0x9a1e1);
    Biquad band(Biquad::Kind::BandPass, rate);
    Sine tone(rate), pop(rate);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = at(n, rate);
        band.set(glide(t, 400, 3200, 0.2), 2.0);
        out[n] = swell(t) * (0.9 * band(noise.next()) + 0.3 * tone(glide(t, 260, 780, 0.2)));
        if (t >= 0.165) out[n] += 0.25 * strike(t - 0.165, 0.002, 0.08) * pop(1250);
    }
    fadeOut(out, 60);
    return out;
}

Signal hit() {
    double rate = 0;
    Signal out = sized(ch::kHitSound, rate);
    // The body: a low tone that drops from 165 Hz to 55 Hz in a few
    // hundredths of a second, as a chest or a glove gives way.
    drop(out, rate, 165, 55, 0.03, 0.22, 1.0);
    // The smack of leather (mid band) and the slap of its edge (high band).
    noiseBand(out, rate, 0x417, Biquad::Kind::BandPass, 900, 1.2, 1.6, [](double t) { return strike(t, 0.001, 0.06); });
    noiseBand(out, rate, 0x418, Biquad::Kind::HighPass, 2000, 0.7, 0.7,
              [](double t) { return strike(t, 0.0005, 0.025); });
    saturate(out, 1.8);
    fadeOut(out, 100);
    return out;
}

Signal bell() {
    double rate = 0;
    Signal out = sized(ch::kBellSound, rate);
    // The partials of a struck bowl bell; the doubled first one beats
    // slowly against itself, as a real bell's slightly uneven rim does.
    constexpr std::array<Partial, 6> kPartials = {{
        {1.0, 0.8, 1.3},
        {1.004, 0.5, 1.3},
        {2.74, 0.55, 0.7},
        {5.18, 0.35, 0.4},
        {8.35, 0.22, 0.25},
        {11.8, 0.12, 0.15},
    }};
    int stroke = 0;
    for (double start : {0.0, 0.22, 0.44}) {
        ring(out, rate, start, 740, kPartials, 1.0 - 0.08 * stroke);
        // The hammer's tick.
        Signal tick(out.size());
        noiseBand(tick, rate, 0xbe11 + static_cast<std::uint32_t>(stroke), Biquad::Kind::HighPass, 3000, 0.7, 0.5,
                  [&](double t) { return strike(t - start, 0.0003, 0.01); });
        mixInto(out, tick);
        ++stroke;
    }
    fadeOut(out, static_cast<std::size_t>(0.12 * rate));
    return out;
}

Signal count() {
    double rate = 0;
    Signal out = sized(ch::kCountSound, rate);
    // A hard wooden knock: a few inharmonic modes that die within half a
    // second, so each count stands apart from the next one a second later.
    constexpr std::array<Partial, 3> kKnock = {{{1.0, 1.0, 0.45}, {2.67, 0.5, 0.2}, {4.71, 0.25, 0.1}}};
    ring(out, rate, 0.0, 700, kKnock, 1.0);
    drop(out, rate, 120, 60, 0.04, 0.28, 0.35);  // the canvas under it
    noiseBand(out, rate, 0xc0, Biquad::Kind::BandPass, 3000, 1.0, 0.3,
              [](double t) { return strike(t, 0.0003, 0.004); });
    // The hall answering.
    noiseBand(out, rate, 0xc1, Biquad::Kind::LowPass, 1200, 0.7, 0.05, [](double t) { return strike(t, 0.005, 0.35); });
    fadeOut(out, static_cast<std::size_t>(0.05 * rate));
    return out;
}

Signal superCharge() {
    double rate = 0;
    Signal out = sized(ch::kSuperSound, rate);
    constexpr double kRise = 0.65;
    double phase = 0;
    Sine wobble(rate), low(rate);
    Noise noise(0x5afe);
    Biquad band(Biquad::Kind::BandPass, rate);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = at(n, rate);
        if (t < kRise) {
            // A sawtooth climbing three octaves with a widening vibrato, made
            // of the harmonics below the band's top so nothing folds back.
            const double x = t / kRise;
            const double f = glide(t, 110, 880, kRise) * (1 + 0.03 * x * wobble(12));
            phase = std::fmod(phase + 2 * kPi * f / rate, 2 * kPi);
            double saw = 0;
            for (int k = 1; k * f < 0.42 * rate; ++k) saw += std::sin(k * phase) / k;
            band.set(300 * std::pow(4000.0 / 300.0, x), 1.5);
            out[n] = 0.35 * std::pow(x, 1.2) * saw + 0.6 * x * x * band(noise.next());
            if (t > kRise - 0.02) out[n] *= (kRise - t) / 0.02;  // the charge lets go
        } else {
            out[n] = 0.9 * strike(t - kRise, 0.002, 0.35) * low(40 + 50 * std::exp(-(t - kRise) / 0.05));
        }
    }
    // The flash: a bright ring once the charge is full.
    constexpr std::array<Partial, 4> kShine = {
        {{1.0, 0.6, 0.5}, {1.49, 0.45, 0.45}, {2.12, 0.35, 0.35}, {2.51, 0.3, 0.3}}};
    ring(out, rate, kRise, 1870, kShine, 0.6);
    fadeOut(out, static_cast<std::size_t>(0.06 * rate));
    return out;
}

Signal powerDown() {
    double rate = 0;
    Signal out = sized(ch::kUnheardSound, rate);
    double phase = 0;
    const double length = at(out.size(), rate);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = at(n, rate);
        const double f = glide(t, 880, 110, length);
        phase = std::fmod(phase + 2 * kPi * f / rate, 2 * kPi);
        double square = 0;  // odd harmonics only: hollow, like a machine winding down
        for (int k = 1; k <= 7 && k * f < 0.42 * rate; k += 2) square += std::sin(k * phase) / k;
        out[n] = strike(t, 0.005, 0.5) * square;
    }
    fadeOut(out, static_cast<std::size_t>(0.05 * rate));
    return out;
}

Signal gameOverBoom() {
    double rate = 0;
    Signal out = sized(ch::kGameOverSound, rate);
    drop(out, rate, 118, 38, 0.08, 0.9, 1.0);
    noiseBand(out, rate, 0x60, Biquad::Kind::LowPass, 2500, 0.7, 2.0, [](double t) { return strike(t, 0.001, 0.25); });
    // A dark, low gong under it: the end, not a round's end.
    constexpr std::array<Partial, 5> kGong = {
        {{1.0, 0.4, 1.2}, {1.47, 0.3, 1.0}, {2.09, 0.25, 0.8}, {2.56, 0.18, 0.6}, {3.37, 0.1, 0.5}}};
    ring(out, rate, 0.0, 98, kGong, 1.0);
    ring(out, rate, 0.0, 196, kGong, 0.6);  // an octave up, so small speakers carry it too
    saturate(out, 1.5);
    fadeOut(out, static_cast<std::size_t>(0.1 * rate));
    return out;
}

Signal whoosh(double rate, double seconds, double from, double to, std::uint32_t seed) {
    Signal out(static_cast<std::size_t>(seconds * rate));
    Noise noise(seed);
    Biquad band(Biquad::Kind::BandPass, rate);
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double x = at(n, rate) / seconds;
        band.set(from * std::pow(to / from, x), 1.4);
        const double envelope = x < 0.9 ? x * x : 0.81 * (1 - x) / 0.1;  // swells in, cut by the blow
        out[n] = envelope * band(noise.next());
    }
    return out;
}

Signal impact(double rate, double seconds, double weight, std::uint32_t seed) {
    Signal out(static_cast<std::size_t>(seconds * rate));
    drop(out, rate, 125, 35, 0.05, 0.35 * weight, 1.0);
    noiseBand(out, rate, seed, Biquad::Kind::LowPass, 4000, 0.7, 0.9, [](double t) { return strike(t, 0.0005, 0.08); });
    noiseBand(out, rate, seed + 1, Biquad::Kind::BandPass, 300, 1.0, 1.2,
              [&](double t) { return strike(t, 0.001, 0.2 * weight); });
    saturate(out, 1.6);
    return out;
}

Signal shout(double rate, double seconds) {
    // Formant synthesis of a shouted "fight": the "f" as hiss, the vowel
    // gliding from "ah" to "ee" over a falling, strained pitch, and the "t"
    // as a short burst. Each harmonic of the voice is weighted by the
    // resonances of the vowel at that moment.
    Signal out(static_cast<std::size_t>(seconds * rate));
    struct Formant {
        double from, to, width, level;
    };
    constexpr std::array<Formant, 4> kFormants = {{
        {850, 360, 110, 1.0},
        {1250, 2200, 130, 0.6},
        {2600, 2900, 180, 0.35},
        {3500, 3600, 250, 0.2},
    }};
    constexpr double kVoiceOn = 0.06, kGlideFrom = 0.16, kGlideTo = 0.34, kVoiceOff = 0.40;
    Noise jitter(0xf16);
    double phase = 0, wander = 0;
    for (std::size_t n = 0; n < out.size(); ++n) {
        const double t = at(n, rate);
        if (t < kVoiceOn || t > kVoiceOff + 0.03) continue;
        const double g = std::clamp((t - kGlideFrom) / (kGlideTo - kGlideFrom), 0.0, 1.0);
        wander += 0.002 * (jitter.next() - wander);  // a slow, rough waver in the pitch
        const double f0 =
            (215 - 50 * std::clamp((t - kVoiceOn) / (kVoiceOff - kVoiceOn), 0.0, 1.0)) * (1 + 0.6 * wander);
        phase = std::fmod(phase + 2 * kPi * f0 / rate, 2 * kPi);
        double v = 0;
        for (int k = 1; k * f0 < 0.45 * rate && k <= 40; ++k) {
            const double f = k * f0;
            double gain = 0;
            for (const Formant& fm : kFormants) {
                const double centre = fm.from + (fm.to - fm.from) * g;
                const double d = (f - centre) / fm.width;
                gain += fm.level / (1 + d * d);
            }
            v += gain * std::sin(k * phase) / std::pow(k, 0.3);
        }
        const double onset = std::min(1.0, (t - kVoiceOn) / 0.025);
        const double release = t > kVoiceOff ? std::max(0.0, 1 - (t - kVoiceOff) / 0.03) : 1.0;
        out[n] = 0.12 * onset * release * v;
    }
    noiseBand(out, rate, 0xf, Biquad::Kind::HighPass, 1800, 0.7, 0.1, [&](double t) {
        return t < kVoiceOn + 0.01 ? std::min(1.0, t / 0.02) : std::max(0.0, 1 - (t - kVoiceOn - 0.01) / 0.02);
    });
    noiseBand(out, rate, 0x7, Biquad::Kind::HighPass, 3000, 0.7, 0.25,
              [&](double t) { return strike(t - kVoiceOff - 0.05, 0.001, 0.03); });
    saturate(out, 2.0);  // the strain of a shout
    return out;
}

}  // namespace kestrimo::assets::sound
