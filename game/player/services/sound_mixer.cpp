// The event-sound rules and the mixing to 44.1 kHz stereo.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/player/services/sound.h"

namespace kestrimo::player {

namespace {

constexpr int kFracBits = 32;
constexpr std::uint64_t kOne = std::uint64_t{1} << kFracBits;
constexpr double kFullLevel = 32768.0;  // envelope level of unchanged volume

std::uint64_t toFixed(double frames) {
    return static_cast<std::uint64_t>(std::llround(frames * double(kOne)));
}

}  // namespace

// One playing instance. Positions are in source frames, 32.32 fixed point,
// so the rates the format allows (5512.5, 11025, 22050 Hz) step exactly.
struct SoundMixer::Voice {
    std::uint16_t id = 0;
    std::shared_ptr<const DecodedSound> sound;
    std::uint64_t step = kOne;     // source frames per output frame
    std::uint64_t begin = 0, end = 0;  // the range each loop plays
    std::uint64_t pos = 0;
    std::uint32_t loopsLeft = 1;   // including the current one
    bool forever = false;
    std::vector<swf::SoundEnvelopePoint> envelope;

    // Level (0..1) of each channel at the current position.
    void levels(double& left, double& right) const {
        left = right = 1.0;
        if (envelope.empty()) return;
        const double pos44 = double(pos) / double(kOne) * kMixRate / sound->sampleRate;
        const auto& first = envelope.front();
        const auto& last = envelope.back();
        if (pos44 <= first.pos44) {
            left = first.leftLevel / kFullLevel;
            right = first.rightLevel / kFullLevel;
            return;
        }
        if (pos44 >= last.pos44) {
            left = last.leftLevel / kFullLevel;
            right = last.rightLevel / kFullLevel;
            return;
        }
        for (std::size_t i = 1; i < envelope.size(); ++i) {
            const auto& a = envelope[i - 1];
            const auto& b = envelope[i];
            if (pos44 < b.pos44) {
                const double span = double(b.pos44) - double(a.pos44);
                const double t = span > 0 ? (pos44 - a.pos44) / span : 1.0;
                left = (a.leftLevel + t * (double(b.leftLevel) - a.leftLevel)) / kFullLevel;
                right = (a.rightLevel + t * (double(b.rightLevel) - a.rightLevel)) / kFullLevel;
                return;
            }
        }
    }

    // Linear interpolation between neighbouring source frames of one channel.
    int sample(int channel) const {
        const std::size_t frames = sound->frames();
        const std::size_t index = pos >> kFracBits;
        const std::size_t lastInRange = std::min<std::size_t>(frames, (end + kOne - 1) >> kFracBits) - 1;
        const std::size_t nextIndex = std::min(index + 1, lastInRange);
        const int ch = std::min(channel, sound->channels - 1);
        const int a = sound->samples[index * sound->channels + ch];
        const int b = sound->samples[nextIndex * sound->channels + ch];
        const double frac = double(pos & (kOne - 1)) / double(kOne);
        return int(std::lround(a + (b - a) * frac));
    }

    // Moves one output frame on; false once the last loop has ended.
    bool stepOn() {
        pos += step;
        if (pos < end) return true;
        if (!forever && --loopsLeft == 0) return false;
        pos = begin + (pos - end) % (end - begin);
        return true;
    }
};

StartResult SoundMixer::start(std::uint16_t soundId, const swf::SoundInfo& info) {
    if (info.syncStop) {
        stop(soundId);
        return StartResult::Stopped;
    }
    if (!library_.contains(soundId)) return StartResult::UnknownSound;
    if (info.syncNoMultiple && playingCount(soundId) > 0) {
        record(SoundLogEntry::Kind::Skipped, soundId);
        return StartResult::AlreadyPlaying;
    }
    auto sound = library_.get(soundId);
    if (!sound || sound->status != SoundStatus::Ok || sound->frames() == 0)
        return StartResult::Silent;

    auto voice = std::make_shared<Voice>();
    voice->id = soundId;
    voice->sound = sound;
    const double perOutput = sound->sampleRate / kMixRate;  // source frames per output frame
    voice->step = toFixed(perOutput);
    const std::uint64_t length = std::uint64_t{sound->frames()} << kFracBits;
    // In and out points count 44.1 kHz samples whatever the sound's rate.
    voice->begin = std::min(length, info.inPoint ? toFixed(*info.inPoint * perOutput) : 0);
    voice->end = std::min(length, info.outPoint ? toFixed(*info.outPoint * perOutput) : length);
    if (voice->end <= voice->begin) return StartResult::Silent;
    voice->pos = voice->begin;
    const std::uint16_t loops = info.loopCount.value_or(1);
    voice->forever = loops >= kLoopForever;
    voice->loopsLeft = std::max<std::uint32_t>(loops, 1);
    if (info.envelope) voice->envelope = *info.envelope;

    if (voices_.size() >= kMaxVoices) {
        record(SoundLogEntry::Kind::Stopped, voices_.front()->id);
        voices_.erase(voices_.begin());
    }
    voices_.push_back(std::move(voice));
    record(SoundLogEntry::Kind::Started, soundId);
    return StartResult::Started;
}

void SoundMixer::stop(std::uint16_t soundId) {
    std::erase_if(voices_, [&](const std::shared_ptr<Voice>& v) {
        if (v->id != soundId) return false;
        record(SoundLogEntry::Kind::Stopped, soundId);
        return true;
    });
}

void SoundMixer::stopAll() {
    for (const auto& v : voices_) record(SoundLogEntry::Kind::Stopped, v->id);
    voices_.clear();
}

int SoundMixer::playingCount(std::uint16_t soundId) const {
    return int(std::count_if(voices_.begin(), voices_.end(),
                             [&](const auto& v) { return v->id == soundId; }));
}

void SoundMixer::mix(std::int16_t* out, std::size_t frames) { run(out, frames); }

void SoundMixer::advance(std::size_t frames) { run(nullptr, frames); }

void SoundMixer::run(std::int16_t* out, std::size_t frames) {
    std::vector<std::int32_t>& sum = sum_;
    if (out) sum.assign(frames * kMixChannels, 0);
    const std::uint64_t start = position_;
    for (auto it = voices_.begin(); it != voices_.end();) {
        Voice& v = **it;
        bool playing = true;
        std::size_t i = 0;
        for (; i < frames && playing; ++i) {
            if (out) {
                double left, right;
                v.levels(left, right);
                sum[2 * i] += int(std::lround(v.sample(0) * left));
                sum[2 * i + 1] += int(std::lround(v.sample(1) * right));
            }
            playing = v.stepOn();
        }
        if (playing) {
            ++it;
        } else {
            position_ = start + i;  // logged at the frame the sound ended
            record(SoundLogEntry::Kind::Finished, v.id);
            it = voices_.erase(it);
        }
    }
    position_ = start + frames;
    if (out) {
        for (std::size_t i = 0; i < sum.size(); ++i)
            out[i] = static_cast<std::int16_t>(std::clamp<std::int32_t>(
                sum[i], std::numeric_limits<std::int16_t>::min(),
                std::numeric_limits<std::int16_t>::max()));
    }
}

void SoundMixer::record(SoundLogEntry::Kind kind, std::uint16_t soundId) {
    log_.push_back({kind, soundId, position_});
    if (log_.size() > kMaxLogEntries) log_.pop_front();
}

}  // namespace kestrimo::player
