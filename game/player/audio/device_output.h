// Plays a LiveMix on an audio device through Qt Multimedia.
//
// The device is fed from a thread of its own, never from the game's: every
// few milliseconds the feeder tops the device's buffer up to a short length,
// rendering the live voices on the spot. A new voice is thus heard after at
// most one feed period plus that buffer (the two constants below), and a
// game thread that stalls cannot leave the device without samples.
//
// Without a device, or when it cannot be opened or is lost, the game runs
// silent and says so once through the log.
#pragma once

#include <QAudioDevice>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "game/player/audio/live_mix.h"

namespace kestrimo::player::audio {

// The audio the device is asked to hold ahead of what it plays: as little
// as holds without running dry. PulseAudio grants three quarters of what is
// asked, here 22.5 ms; a new sound then reaches the device 19 ms after its
// tick (median; bench/audio_latency.cpp), where 40 asked gave 26. With 20
// asked (15 granted) the program in a match ran dry six or seven times a
// minute on a busy machine, with 25 now and then; with 30, never.
constexpr std::chrono::milliseconds kDeviceBuffer{30};
// How often the feeder tops the device up.
constexpr std::chrono::milliseconds kFeedPeriod{5};

class DeviceOutput {
public:
    using Log = std::function<void(const std::string&)>;

    // Opens the system's default output device; `log` (stderr by default)
    // hears once why the game is silent, if it is.
    explicit DeviceOutput(Log log = {});
    // Opens `device`, asking it to hold `buffer` ahead; a null device means
    // there is none.
    DeviceOutput(const QAudioDevice& device, Log log = {}, std::chrono::milliseconds buffer = kDeviceBuffer);
    ~DeviceOutput();
    DeviceOutput(const DeviceOutput&) = delete;
    DeviceOutput& operator=(const DeviceOutput&) = delete;

    // What the player's mixer reports to, and where volume and mute are set.
    LiveMix& mix() { return mix_; }
    // Whether a device is open and being fed.
    bool playing() const { return mix_.deviceOpen(); }
    // The buffer length the device granted (zero while silent).
    std::chrono::microseconds bufferLength() const { return std::chrono::microseconds(bufferUs_.load()); }
    // Times the device ran dry since it opened.
    std::uint64_t underruns() const { return underruns_.load(); }

private:
    class Feeder;
    void open(const QAudioDevice& device, std::chrono::milliseconds buffer);

    LiveMix mix_;
    Log log_;
    QThread thread_;
    Feeder* feeder_ = nullptr;
    std::atomic<std::int64_t> bufferUs_{0};
    std::atomic<std::uint64_t> underruns_{0};
};

}  // namespace kestrimo::player::audio
