/*
 * Filters, fades, resamples, measures and levels signals of doubles, then converts them to 16-bit
 * samples. Most steps work in place, while decimate and toPcm16 return new vectors. The level step
 * measures the peak and the loudest window, applies one gain and hands the result to the limiter,
 * which needs the whole signal because it looks ahead. A filter object carries its past samples
 * along, so it should be fed one signal, in order.
 */
#include "assets/sound/dsp.h"

#include <algorithm>
#include <deque>

namespace kestrimo::assets::sound {

// Only the coefficients change here; the stored past samples stay, so a sweep continues without a
// restart. Until the first call the filter passes its input through unchanged.
void Biquad::set(double frequency, double q, double gainDb) {
    frequency = std::clamp(frequency, 10.0, rate_ * 0.49);
    const double w = 2 * kPi * frequency / rate_;
    const double cw = std::cos(w), alpha = std::sin(w) / (2 * q);
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (kind_) {
    case Kind::LowPass:
        b0 = (1 - cw) / 2, b1 = 1 - cw, b2 = (1 - cw) / 2;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Kind::HighPass:
        b0 = (1 + cw) / 2, b1 = -(1 + cw), b2 = (1 + cw) / 2;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Kind::BandPass:  // 0 dB at the centre
        b0 = alpha, b1 = 0, b2 = -alpha;
        a0 = 1 + alpha, a1 = -2 * cw, a2 = 1 - alpha;
        break;
    case Kind::Peak: {
        // A is the square root of the wanted gain, because it acts once above and once below the
        // fraction. For +6 dB, A is about 1.41 and the gain at the centre is A * A, about 2.
        const double A = std::pow(10.0, gainDb / 40.0);
        b0 = 1 + alpha * A, b1 = -2 * cw, b2 = 1 - alpha * A;
        a0 = 1 + alpha / A, a1 = -2 * cw, a2 = 1 - alpha / A;
        break;
    }
    }
    b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
}

double Biquad::operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    // The older sample must be shifted first, or both slots would end up holding the newest one.
    x2_ = x1_, x1_ = x, y2_ = y1_, y1_ = y;
    return y;
}

void mixInto(Signal& dst, const Signal& src, std::size_t offset, double gain) {
    for (std::size_t i = 0; i < src.size() && offset + i < dst.size(); ++i) dst[offset + i] += gain * src[i];
}

void fadeIn(Signal& s, std::size_t samples) {
    // A fade of 4 samples multiplies by 0, 0.15, 0.5 and 0.85. With 0 samples the loop never runs,
    // so nothing divides by zero.
    samples = std::min(samples, s.size());
    for (std::size_t i = 0; i < samples; ++i)
        s[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(samples));
}

void fadeOut(Signal& s, std::size_t samples) {
    samples = std::min(samples, s.size());
    for (std::size_t i = 0; i < samples; ++i)
        s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(samples));
}

Signal decimate(const Signal& s, int factor, bool circular) {
    // Blackman-windowed sinc, cut off at 0.45 of the output rate.
    const int half = 24 * factor;
    const double cutoff = 0.45 / factor;  // in cycles per input sample
    std::vector<double> taps(static_cast<std::size_t>(2 * half + 1));
    double sum = 0;
    for (int k = -half; k <= half; ++k) {
        const double x = 2 * cutoff * k;
        const double sinc = k == 0 ? 1.0 : std::sin(kPi * x) / (kPi * x);
        const double w = 0.42 + 0.5 * std::cos(kPi * k / half) + 0.08 * std::cos(2 * kPi * k / half);
        taps[static_cast<std::size_t>(k + half)] = sinc * w;
        sum += sinc * w;
    }
    // Taps that sum to 1 leave a constant level unchanged.
    for (double& t : taps) t /= sum;
    // A remainder is dropped: 101 samples at factor 2 give 50.
    Signal out(s.size() / static_cast<std::size_t>(factor));
    const auto n = static_cast<long>(s.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const long centre = static_cast<long>(i) * factor;
        double acc = 0;
        for (int k = -half; k <= half; ++k) {
            long j = centre + k;
            // The second modulo handles negative positions: with n = 100, j = -3 becomes 97.
            // Without `circular`, positions outside the signal count as silence.
            if (circular) j = (j % n + n) % n;
            if (j >= 0 && j < n) acc += taps[static_cast<std::size_t>(k + half)] * s[static_cast<std::size_t>(j)];
        }
        out[i] = acc;
    }
    return out;
}

// An empty signal gives 0, which level treats as silence.
double peak(const Signal& s) {
    double p = 0;
    for (double v : s) p = std::max(p, std::abs(v));
    return p;
}

double rmsDb(const Signal& s) {
    double sum = 0;
    for (double v : s) sum += v * v;
    return toDb(s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size())));
}

double loudnessDb(const Signal& s, double rate, double seconds) {
    if (s.empty()) return toDb(0);
    const std::size_t window = std::clamp<std::size_t>(static_cast<std::size_t>(seconds * rate), 1, s.size());
    double sum = 0;
    for (std::size_t i = 0; i < window; ++i) sum += s[i] * s[i];
    double best = sum;
    for (std::size_t i = window; i < s.size(); ++i) {
        // Sliding the sum by one sample in and one out avoids adding up the whole window at each
        // position.
        sum += s[i] * s[i] - s[i - window] * s[i - window];
        best = std::max(best, sum);
    }
    return toDb(std::sqrt(std::max(best, 0.0) / static_cast<double>(window)));
}

void level(Signal& s, double rate, double loudness, double ceilingDb) {
    const double p = peak(s);
    if (p <= 0) return;
    // With a peak of 0.5 and a ceiling of -1 dB, the second term caps the gain at about 3.56, even
    // if the result stays below the wanted loudness.
    const double gain = std::min(fromDb(loudness - loudnessDb(s, rate)), fromDb(ceilingDb + 6.0) / p);
    for (double& v : s) v *= gain;
    limit(s, rate, ceilingDb);
}

void limit(Signal& s, double rate, double ceilingDb, double release, bool circular) {
    const long n = static_cast<long>(s.size());
    if (n == 0) return;
    const double ceiling = fromDb(ceilingDb);
    // At 44100 Hz this is 66 samples, so the window spans 133.
    const long reach = std::max(1L, std::lround(0.003 * rate / 2));
    auto index = [&](long i) {
        return static_cast<std::size_t>(circular ? (i % n + n) % n : std::clamp(i, 0L, n - 1));
    };
    // The gain each sample needs on its own.
    std::vector<double> need(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) need[i] = std::min(1.0, ceiling / std::max(std::abs(s[i]), 1e-12));
    // Held: the least gain needed within `reach` either side (a sliding
    // minimum), so the averaging below can never lift a peak past the ceiling.
    std::vector<double> held(s.size());
    std::deque<long> window;
    // Positions wait in rising order with rising needs, so the front is the minimum. The loop
    // overruns both ends to give the first and last samples a full window too.
    for (long i = -reach; i < n + reach; ++i) {
        while (!window.empty() && need[index(window.back())] >= need[index(i)]) window.pop_back();
        window.push_back(i);
        while (window.front() < i - 2 * reach) window.pop_front();
        if (i - reach >= 0 && i - reach < n) held[static_cast<std::size_t>(i - reach)] = need[index(window.front())];
    }
    // Release: the gain climbs back towards 1 no faster than exponentially.
    // A looping signal runs through twice so that its start knows its end.
    const double climb = 1.0 - std::exp(-1.0 / (release * rate));
    double g = 1.0;
    // A lower gain takes hold at once and only the climb is slowed. Values in `held` can only fall
    // here, so the peak guarantee survives.
    for (int pass = 0; pass < (circular ? 2 : 1); ++pass)
        for (std::size_t i = 0; i < held.size(); ++i) held[i] = g = std::min(held[i], g + (1.0 - g) * climb);
    // Attack: a moving average over the held window.
    double sum = 0;
    for (long k = -reach; k <= reach; ++k) sum += held[index(k)];
    const double width = static_cast<double>(2 * reach + 1);
    for (long i = 0; i < n; ++i) {
        s[static_cast<std::size_t>(i)] *= sum / width;
        // Moves the window on to sample i + 1. It reads `held`, not `s`, so scaling in place does
        // not disturb it.
        sum += held[index(i + reach + 1)] - held[index(i - reach)];
    }
}

void removeDc(Signal& s, double rate) {
    Biquad highPass(Biquad::Kind::HighPass, rate);
    highPass.set(20.0, 0.707);
    for (double& v : s) v = highPass(v);
}

std::vector<std::int16_t> toPcm16(const Signal& s) {
    std::vector<std::int16_t> out(s.size());
    for (std::size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(std::clamp(s[i], -1.0, 1.0) * 32767.0));
    return out;
}

}  // namespace kestrimo::assets::sound
