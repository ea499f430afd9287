// audio_latency_bench [SECONDS]: plays a click on the audio device every
// third of a second, after a 3 s warm-up, from a game-like thread (ticks on a 30 Hz timer) and
// reports how long each click waited to be heard: from the tick that
// started it to its first frame reaching the device, plus the audio the
// device still held before that frame. Every two seconds the game thread
// stalls for 250 ms, as a slow paint would; the device must not run dry.
//
// It needs an audio device. Without a desktop sound server one can be had
// for the measurement with a PulseAudio daemon and its null sink:
//   pulseaudio -D --exit-idle-time=-1 && pactl load-module module-null-sink
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "game/player/audio/device_output.h"
#include "game/player/services/sound.h"

using namespace kestrimo;
using namespace kestrimo::player;

namespace {

// A 30 ms click at 44.1 kHz, loud from its first frame.
swf::DefineSound click() {
    swf::DefineSound s;
    s.id = 1;
    s.format = swf::SoundFormat::UncompressedLittleEndian;
    s.rate = 3;
    s.is16Bit = true;
    s.sampleCount = 1323;
    for (std::uint32_t i = 0; i < s.sampleCount; ++i) {
        const auto v = static_cast<std::int16_t>(i % 40 < 20 ? 12000 : -12000);
        s.data.push_back(static_cast<std::uint8_t>(v & 0xFF));
        s.data.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
    }
    return s;
}

// Clicks start after this: a sound server may take a moment to adopt the
// stream's short latency (a null sink takes up to two seconds).
constexpr long kWarmUpTicks = 90;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(4, std::atoi(argv[1])) : 13;
    audio::DeviceOutput out;
    if (!out.playing()) {
        std::printf("no audio device: nothing measured\n");
        return 0;
    }
    SoundLibrary library;
    library.add(click());
    library.decodeAll();
    SoundMixer mixer(library);
    mixer.setOutput(&out.mix());

    long ticks = 0;
    QElapsedTimer sinceStall;
    sinceStall.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1000 / 30);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        if (ticks > kWarmUpTicks && ticks % 10 == 0) mixer.start(1, {});
        mixer.advance(kFramesPerTick);
        if (sinceStall.elapsed() >= 2000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));  // a stalled paint
            sinceStall.restart();
        }
    });
    tick.start();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();

    using ms = std::chrono::duration<double, std::milli>;
    const audio::StartDelays d = out.mix().startDelays();
    std::printf("device buffer granted: %.1f ms, feed period %lld ms\n", ms(out.bufferLength()).count(),
                static_cast<long long>(audio::kFeedPeriod.count()));
    std::printf("clicks: %llu, from tick to device: mean %.1f ms, longest %.1f ms\n",
                static_cast<unsigned long long>(d.starts), d.starts ? ms(d.total).count() / double(d.starts) : 0.0,
                ms(d.longest).count());
    std::printf("device ran dry: %llu times (with a 250 ms stall of the game thread every 2 s)\n",
                static_cast<unsigned long long>(out.underruns()));
    return 0;
}
