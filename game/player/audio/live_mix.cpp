#include "game/player/audio/live_mix.h"

#include <algorithm>
#include <utility>

namespace kestrimo::player::audio {

// Stamped before the lock is taken, so a wait for it counts towards the voice's start delay.
void LiveMix::post(Command command) {
    if (!open_.load()) return;
    command.posted = Clock::now();
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(command));
}

void LiveMix::voiceStarted(const SoundVoice& voice) {
    Command c;
    c.kind = Command::Kind::Start;
    c.voice = voice;
    post(std::move(c));
}

void LiveMix::voiceStopped(std::uint64_t serial) {
    Command c;
    c.kind = Command::Kind::Stop;
    c.serial = serial;
    post(std::move(c));
}

void LiveMix::stopAll() {
    Command c;
    c.kind = Command::Kind::StopAll;
    post(std::move(c));
}

void LiveMix::preview(std::shared_ptr<const DecodedSound> sound) {
    if (!sound || sound->status != SoundStatus::Ok || sound->streamed() || sound->frames() == 0) return;
    Command c;
    c.kind = Command::Kind::Preview;
    constexpr double kOne = double(std::uint64_t{1} << 32);  // the voice's fixed point
    c.voice.step = std::uint64_t(sound->sampleRate / kMixRate * kOne);
    c.voice.end = std::uint64_t{sound->frames()} << 32;
    c.voice.sound = std::move(sound);
    post(std::move(c));
}

void LiveMix::setDeviceOpen(bool open) {
    open_.store(open);
    if (open) return;
    std::lock_guard lock(mutex_);
    pending_.clear();
}

std::chrono::nanoseconds StartDelays::median() const {
    if (recent.empty()) return std::chrono::nanoseconds{0};
    std::vector<std::chrono::nanoseconds> sorted = recent;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    return sorted[sorted.size() / 2];
}

StartDelays LiveMix::startDelays() const {
    std::lock_guard lock(mutex_);
    StartDelays d = delays_;
    const std::size_t kept = std::min<std::uint64_t>(d.starts, kKeptDelays);
    d.recent.assign(recent_.begin(), recent_.begin() + kept);
    return d;
}

std::size_t LiveMix::playingCount() const {
    std::lock_guard lock(mutex_);
    return playing_;
}

void LiveMix::render(std::int16_t* out, std::size_t frames, std::chrono::nanoseconds ahead) {
    // Take what the game thread posted; hold the lock only for the swap.
    applying_.clear();
    {
        std::lock_guard lock(mutex_);
        applying_.swap(pending_);
    }
    const Clock::time_point now = Clock::now();
    StartDelays delays;
    std::array<std::chrono::nanoseconds, kKeptDelays> fresh;
    for (Command& c : applying_) {
        switch (c.kind) {
        case Command::Kind::Start:
            // The same bound as the game's mixer: the oldest voice goes.
            if (voices_.size() >= SoundMixer::kMaxVoices) voices_.erase(voices_.begin());
            voices_.push_back(std::move(c.voice));
            ++delays.starts;
            {
                const auto delay = std::chrono::duration_cast<std::chrono::nanoseconds>(now - c.posted) + ahead;
                fresh[(delays.starts - 1) % kKeptDelays] = delay;
                delays.longest = std::max(delays.longest, delay);
                delays.total += delay;
            }
            break;
        case Command::Kind::Stop:
            std::erase_if(voices_, [&](const SoundVoice& v) { return v.serial == c.serial; });
            break;
        case Command::Kind::StopAll: voices_.clear(); break;
        case Command::Kind::Preview: preview_ = std::move(c.voice); break;
        }
    }

    // Voices are mixed whether or not they are heard: a streamed voice (the
    // music) decodes as it goes, so one only moved on while muted would have
    // to decode its way back up on the render that unmutes it, seconds of
    // sound inside one device period.
    // Held, they are not mixed at all: each stays where it was.
    const bool silent = muted_.load() || gain_.load() <= 0.0;
    sum_.assign(frames * kMixChannels, 0);
    if (!held_.load()) {
        std::erase_if(voices_, [&](SoundVoice& v) {
            std::size_t played = 0;
            return !v.mixInto(sum_.data(), frames, played);
        });
    }
    if (preview_) {
        std::size_t played = 0;
        if (!preview_->mixInto(sum_.data(), frames, played)) preview_.reset();
    }
    clampSamples(sum_.data(), out, frames * kMixChannels, silent ? 0.0 : gain_.load());

    std::lock_guard lock(mutex_);
    playing_ = voices_.size();
    for (std::uint64_t i = 0; i < std::min<std::uint64_t>(delays.starts, kKeptDelays); ++i)
        recent_[(delays_.starts + i) % kKeptDelays] = fresh[i];
    delays_.starts += delays.starts;
    delays_.total += delays.total;
    delays_.longest = std::max(delays_.longest, delays.longest);
}

}  // namespace kestrimo::player::audio
