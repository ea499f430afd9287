// The event-sound rules and the mixing to 44.1 kHz stereo.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/player/services/sound.h"

namespace kestrimo::player {

namespace {

// Mixes playing sounds into one stream and keeps a log of what happened to them. Starting a sound
// checks the start rules, takes the decoded sound from the library and turns its in point, out
// point, loops and envelope into a voice. Each run then adds the voices one after another into a
// shared 32-bit sum, or with no output buffer only moves them on, and clamps the sum to 16 bits at
// the end. Voice positions are fixed-point source frames with 32 fraction bits, while the mixer's
// own position counts output frames and stamps the log.
constexpr int kFracBits = 32;
constexpr std::uint64_t kOne = std::uint64_t{1} << kFracBits;
constexpr double kFullLevel = 32768.0;  // envelope level of unchanged volume

std::uint64_t toFixed(double frames) { return static_cast<std::uint64_t>(std::llround(frames * double(kOne))); }

}  // namespace

// The envelope is timed in 44.1 kHz samples, so the source position is scaled first: frame 100 of
// a 22050 Hz sound is point 200. Outside the points the nearest end's levels hold. The time comes
// from pos, so a loop that jumps back replays the envelope.
void SoundVoice::levels(double& left, double& right) const {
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

// Linear interpolation between a source frame and the next, in one channel.
int SoundVoice::sample(const std::int16_t* frame, const std::int16_t* next, int channel) const {
    // A mono sound gives its one channel to both sides.
    const int ch = std::min(channel, sound->channels - 1);
    const int a = frame[ch];
    const int b = next[ch];
    const double frac = double(pos & (kOne - 1)) / double(kOne);
    return int(std::lround(a + (b - a) * frac));
}

// Moves `frames` output frames on without mixing, a loop's end at a time
// rather than a frame at a time: the same positions as stepping each frame
// (a tick of a long music loop would otherwise cost 1470 steps).
bool SoundVoice::skip(std::size_t frames, std::size_t& played) {
    played = 0;
    // A step of zero never reaches the end, and would divide by zero below.
    if (step == 0) {
        played = frames;
        return true;
    }
    while (played < frames) {
        const std::uint64_t left = frames - played;
        // Rounded up: with 10 left and a step of 4, three steps are needed and pos lands 2 past
        // the end. Relies on pos being below end, or the unsigned subtraction would wrap.
        const std::uint64_t toEnd = (end - pos + step - 1) / step;  // steps until pos reaches end
        if (toEnd > left) {
            pos += left * step;
            played = frames;
            return true;
        }
        played += toEnd;
        pos += toEnd * step;
        // The count is not touched for an endless voice; otherwise it starts at 1 or more, so it
        // reaches zero without wrapping.
        if (!loopsForever && --loopsLeft == 0) return false;
        // The overshoot carries into the next loop, which keeps its timing exact. The remainder
        // covers a step longer than the loop: 5 past the end of a loop of 2 lands 1 after begin.
        pos = begin + (pos - end) % (end - begin);
    }
    return true;
}

// Moves one output frame on; false once the last loop has ended.
bool SoundVoice::stepOn() {
    pos += step;
    if (pos < end) return true;
    if (!loopsForever && --loopsLeft == 0) return false;
    pos = begin + (pos - end) % (end - begin);
    return true;
}

// Adds to `sum` rather than overwriting it, so voices can share it. On false the voice is over and
// `played` includes its last frame.
bool SoundVoice::mixInto(std::int32_t* sum, std::size_t frames, std::size_t& played) {
    if (!sum) return skip(frames, played);
    const std::size_t length = sound->frames();
    const std::size_t channels = std::size_t(sound->channels);
    const bool streamed = sound->streamed();
    for (played = 0; played < frames;) {
        // The frame at pos and the next, the next held at the loop's last
        // frame so that a loop's end does not blend into what follows it.
        const std::size_t index = pos >> kFracBits;
        // The end is rounded up to whole frames: an end at 10.5 makes frame 10 the last.
        const std::size_t lastInRange = std::min<std::size_t>(length, (end + kOne - 1) >> kFracBits) - 1;
        const std::size_t nextIndex = std::min(index + 1, lastInRange);
        const std::int16_t* frame;
        const std::int16_t* next;
        if (streamed) {
            frame = cursor_.framesAt(*sound, index);
            // At most one frame on, and the cursor's window holds at least two frames from index.
            next = frame + (nextIndex - index) * channels;
        } else {
            frame = sound->samples.data() + index * channels;
            next = sound->samples.data() + nextIndex * channels;
        }
        double left, right;
        levels(left, right);
        sum[2 * played] += int(std::lround(sample(frame, next, 0) * left));
        sum[2 * played + 1] += int(std::lround(sample(frame, next, 1) * right));
        ++played;
        if (!stepOn()) return false;
    }
    return true;
}

// Sums past the 16-bit range are held at its limit, so 40000 becomes 32767 instead of wrapping
// negative.
void clampSamples(const std::int32_t* sum, std::int16_t* out, std::size_t count, double gain) {
    constexpr std::int32_t lo = std::numeric_limits<std::int16_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int16_t>::max();
    if (gain == 1.0) {
        for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<std::int16_t>(std::clamp(sum[i], lo, hi));
        return;
    }
    for (std::size_t i = 0; i < count; ++i)
        out[i] = static_cast<std::int16_t>(std::clamp<std::int64_t>(std::llround(sum[i] * gain), lo, hi));
}

StartResult SoundMixer::start(std::uint16_t soundId, const swf::SoundInfo& info) {
    if (info.syncStop) {
        stop(soundId);
        return StartResult::Stopped;
    }
    if (!library_.contains(soundId)) return StartResult::UnknownSound;
    // Checked before the library is asked for the sound, since that may decode it or wait for a
    // decode.
    if (info.syncNoMultiple && playingCount(soundId) > 0) {
        record(SoundLogEntry::Kind::Skipped, soundId);
        return StartResult::AlreadyPlaying;
    }
    auto sound = library_.get(soundId);
    if (!sound || sound->status != SoundStatus::Ok || sound->frames() == 0) return StartResult::Silent;

    SoundVoice voice;
    voice.id = soundId;
    voice.sound = sound;
    // A 22050 Hz sound gives 0.5, so each source frame spans two output frames.
    const double perOutput = sound->sampleRate / kMixRate;  // source frames per output frame
    voice.step = toFixed(perOutput);
    const std::uint64_t length = std::uint64_t{sound->frames()} << kFracBits;
    // In and out points count 44.1 kHz samples whatever the sound's rate.
    voice.begin = std::min(length, info.inPoint ? toFixed(*info.inPoint * perOutput) : 0);
    voice.end = std::min(length, info.outPoint ? toFixed(*info.outPoint * perOutput) : length);
    // An empty range would also make the loop's remainder divide by zero.
    if (voice.end <= voice.begin) return StartResult::Silent;
    voice.pos = voice.begin;
    const std::uint16_t loops = info.loopCount.value_or(1);
    voice.loopsForever = loops >= kLoopForever;
    // A loop count of 0 still plays once.
    voice.loopsLeft = std::max<std::uint32_t>(loops, 1);
    if (info.envelope) voice.envelope = *info.envelope;
    voice.serial = nextSerial_++;

    // New voices go to the back, so index 0 is the one started longest ago.
    if (voices_.size() >= kMaxVoices) dropVoice(0, SoundLogEntry::Kind::Stopped);
    voices_.push_back(std::move(voice));
    record(SoundLogEntry::Kind::Started, soundId);
    if (out_) out_->voiceStarted(voices_.back());
    return StartResult::Started;
}

// Logs and notifies before erasing, because `v` refers into the vector. The output hears of
// stopped voices only, not of finished ones.
void SoundMixer::dropVoice(std::size_t index, SoundLogEntry::Kind kind) {
    const SoundVoice& v = voices_[index];
    record(kind, v.id);
    if (out_ && kind == SoundLogEntry::Kind::Stopped) out_->voiceStopped(v.serial);
    voices_.erase(voices_.begin() + std::ptrdiff_t(index));
}

void SoundMixer::stop(std::uint16_t soundId) {
    // Runs backwards, so an erase shifts only voices already checked.
    for (std::size_t i = voices_.size(); i-- > 0;)
        if (voices_[i].id == soundId) dropVoice(i, SoundLogEntry::Kind::Stopped);
}

void SoundMixer::stopAll() {
    while (!voices_.empty()) dropVoice(0, SoundLogEntry::Kind::Stopped);
}

int SoundMixer::playingCount(std::uint16_t soundId) const {
    return int(std::count_if(voices_.begin(), voices_.end(), [&](const SoundVoice& v) { return v.id == soundId; }));
}

void SoundMixer::mix(std::int16_t* out, std::size_t frames) { run(out, frames); }

void SoundMixer::advance(std::size_t frames) { run(nullptr, frames); }

void SoundMixer::run(std::int16_t* out, std::size_t frames) {
    std::int32_t* sum = nullptr;
    if (out) {
        sum_.assign(frames * kMixChannels, 0);
        sum = sum_.data();
    }
    const std::uint64_t start = position_;
    // The index stays put after a drop, as the next voice has moved into that slot.
    for (std::size_t i = 0; i < voices_.size();) {
        std::size_t played = 0;
        if (voices_[i].mixInto(sum, frames, played)) {
            ++i;
            continue;
        }
        // Counted from `start` for each voice: with start 1000 and 300 frames played the log says
        // 1300, whatever ended before it.
        position_ = start + played;  // logged at the frame the sound ended
        dropVoice(i, SoundLogEntry::Kind::Finished);
    }
    position_ = start + frames;
    if (out) clampSamples(sum, out, frames * kMixChannels);
}

void SoundMixer::record(SoundLogEntry::Kind kind, std::uint16_t soundId) {
    log_.push_back({kind, soundId, position_});
    if (log_.size() > kMaxLogEntries) log_.pop_front();
}

}  // namespace kestrimo::player
