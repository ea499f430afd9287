// The game's sound as a device hears it. The player's mixer decides in game
// time which sounds play (the event-sound rules); this output is told of
// each voice as the mixer starts or stops it, keeps its own copy, and renders
// the copies whenever the device asks for samples, on the device's thread.
//
// So a game thread that stalls (a slow paint, a dialog) never starves the
// device: the voices play on in device time. And a new voice is heard at the
// device's next request instead of behind a queue of ticks already mixed.
//
// Thread use: voiceStarted, voiceStopped and stopAll on the game thread;
// render on the device thread; the volume, mute and open calls on any.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "game/player/services/sound.h"

namespace kestrimo::player::audio {

// How long starts waited to be heard, for measuring; see render().
struct StartDelays {
    std::uint64_t starts = 0;
    std::chrono::nanoseconds longest{0};
    std::chrono::nanoseconds total{0};
    // The delays of the last starts (up to LiveMix::kKeptDelays), in no order.
    std::vector<std::chrono::nanoseconds> recent;
    // The median of `recent` (zero when there is none).
    std::chrono::nanoseconds median() const;
};

class LiveMix final : public AudioOut {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kKeptDelays = 256;

    // ---- game thread ----
    bool wantsMix() const override { return false; }
    void voiceStarted(const SoundVoice& voice) override;
    void voiceStopped(std::uint64_t serial) override;
    // Silences every voice: the movie was opened again or closed.
    void stopAll();
    // Plays `sound` once, as it is, apart from the game's voices: it is
    // heard while they are held (a volume being set while the game is
    // paused). Another preview cuts the one before short.
    void preview(std::shared_ptr<const DecodedSound> sound);

    // ---- any thread ----
    // Whether a device takes the samples. While closed, what the mixer
    // reports is dropped, so nothing piles up for a device that never asks.
    void setDeviceOpen(bool open);
    bool deviceOpen() const { return open_.load(); }
    // Linear gain, 0 to 1. Muted renders silence while the voices play on
    // unheard, so unmuting picks each sound up where it has got to.
    void setGain(double gain) { gain_.store(gain); }
    double gain() const { return gain_.load(); }
    void setMuted(bool muted) { muted_.store(muted); }
    bool muted() const { return muted_.load(); }
    // Held, the game's voices stand where they are, unheard, until let go
    // (the game is paused); previews play on.
    void setHeld(bool held) { held_.store(held); }
    bool held() const { return held_.load(); }
    StartDelays startDelays() const;

    // ---- device thread ----
    // The next `frames` frames of interleaved 44.1 kHz stereo. `ahead` is
    // how much audio the device already holds before these frames: a
    // voice's delay from its start to its first frame being heard is the
    // wait until this call plus `ahead`.
    void render(std::int16_t* out, std::size_t frames, std::chrono::nanoseconds ahead = {});
    // Voices the device side is playing (after the last render).
    std::size_t playingCount() const;

private:
    struct Command {
        enum class Kind { Start, Stop, StopAll, Preview };
        Kind kind = Kind::Start;
        SoundVoice voice;          // Start and Preview
        std::uint64_t serial = 0;  // Stop only
        Clock::time_point posted;
    };
    void post(Command command);

    mutable std::mutex mutex_;  // guards pending_, delays_ and playing_
    std::vector<Command> pending_;
    StartDelays delays_;  // but its recent delays, which are kept here
    std::array<std::chrono::nanoseconds, kKeptDelays> recent_{};
    std::size_t playing_ = 0;

    // Device thread only.
    std::vector<Command> applying_;
    std::vector<SoundVoice> voices_;
    std::optional<SoundVoice> preview_;
    std::vector<std::int32_t> sum_;

    std::atomic<bool> open_{false};
    std::atomic<bool> muted_{false};
    std::atomic<bool> held_{false};
    std::atomic<double> gain_{1.0};
};

}  // namespace kestrimo::player::audio
