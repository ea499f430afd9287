// audio_latency_bench [SECONDS] [--ask MS,MS,...]: plays the movie's music
// on the audio device (when the movie is built) and, after a 3 s warm-up, a
// click every third of a second, from a game-like thread (ticks on a 30 Hz
// timer), and reports how long each click waited to be heard: from the tick
// that started it to its first frame reaching the device, plus the audio
// the device still held before that frame. Every two seconds the game thread
// stalls for 250 ms, as a slow paint would; the device must not run dry
// (counted after the warm-up, by the feeder and by the sound server).
// With --ask, one run for each buffer length asked of the device (the
// program's own by default), to see what each grants and costs.
//
// It needs an audio device. Without a desktop sound server one can be had
// for the measurement with a PulseAudio daemon and its null sink:
//   pulseaudio -D --exit-idle-time=-1 && pactl load-module module-null-sink
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMediaDevices>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "bench/process_figures.h"
#include "game/player/audio/device_output.h"
#include "game/player/services/sound.h"
#include "game/player/swf/swf.h"

using namespace kestrimo;
using namespace kestrimo::player;

namespace {

constexpr std::uint16_t kClickId = 0xFFFF;  // clear of the movie's own ids

// A 30 ms click at 44.1 kHz, loud from its first frame.
swf::DefineSound click() {
    swf::DefineSound s;
    s.id = kClickId;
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

// The movie's longest sound (its music), added to `library`; 0 without one.
std::uint16_t addMusic(SoundLibrary& library) {
#ifdef KESTRIMO_MOVIE_FILE
    static const swf::Result<swf::Movie> movie = swf::readFile(KESTRIMO_MOVIE_FILE);
    if (!movie) return 0;
    const swf::DefineSound* longest = nullptr;
    for (const swf::Tag& tag : movie->tags)
        if (auto* s = std::get_if<swf::DefineSound>(&tag); s && (!longest || s->sampleCount > longest->sampleCount))
            longest = s;
    if (!longest) return 0;
    library.add(*longest);
    return longest->id;
#else
    (void)library;
    return 0;
#endif
}

// Clicks start after this: a sound server may take a moment to adopt the
// stream's short latency (a null sink takes up to two seconds).
constexpr long kWarmUpTicks = 90;

using ms = std::chrono::duration<double, std::milli>;

// The sound server's own word that the stream ran dry, which Qt's
// PulseAudio output only writes to its log.
std::atomic<std::uint64_t> serverUnderflows{0};
QtMessageHandler qtHandler = nullptr;
void countUnderflows(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (context.category && std::strcmp(context.category, "qt.multimedia.pulseaudio.output") == 0) {
        if (text.contains(QLatin1String("underflow"))) ++serverUnderflows;
        return;
    }
    qtHandler(type, context, text);
}

void run(int seconds, std::chrono::milliseconds ask) {
    audio::DeviceOutput out(QMediaDevices::defaultAudioOutput(), {}, ask);
    if (!out.playing()) {
        std::printf("no audio device: nothing measured\n");
        return;
    }
    SoundLibrary library;
    library.add(click());
    const std::uint16_t music = addMusic(library);
    library.decodeAll();
    SoundMixer mixer(library);
    mixer.setOutput(&out.mix());
    swf::SoundInfo loop;
    loop.loopCount = 32767;

    long ticks = 0;
    std::uint64_t dryBefore = 0;  // what the warm-up saw
    QElapsedTimer sinceStall;
    sinceStall.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1000 / kTicksPerSecond);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        ++ticks;
        // The music starts with the clicks, its delay one like theirs.
        if (ticks == kWarmUpTicks) {
            if (music) mixer.start(music, loop);
            dryBefore = out.underruns();
            serverUnderflows = 0;
        }
        if (ticks > kWarmUpTicks && ticks % 10 == 0) mixer.start(kClickId, {});
        mixer.advance(kFramesPerTick);
        if (sinceStall.elapsed() >= 2000) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));  // a stalled paint
            sinceStall.restart();
        }
    });
    tick.start();
    const double cpu0 = kestrimo::bench::cpuSeconds();
    QEventLoop events;
    QTimer::singleShot(seconds * 1000, &events, &QEventLoop::quit);
    events.exec();
    tick.stop();
    const double cpu = kestrimo::bench::cpuSeconds() - cpu0;

    const audio::StartDelays d = out.mix().startDelays();
    const std::uint64_t clicks = d.starts - (music ? 1 : 0);
    std::printf("asked %lld ms, granted %.1f ms, feed period %lld ms, %s: clicks %llu, from tick to device median "
                "%.1f ms, mean %.1f ms, longest %.1f ms; ran dry %llu times (%llu as the sound server said; a 250 ms "
                "stall of the game thread "
                "every 2 s); cpu %.2f%% of one core\n",
                static_cast<long long>(ask.count()), ms(out.bufferLength()).count(),
                static_cast<long long>(audio::kFeedPeriod.count()), music ? "over the music" : "clicks alone",
                static_cast<unsigned long long>(clicks), ms(d.median()).count(),
                d.starts ? ms(d.total).count() / double(d.starts) : 0.0, ms(d.longest).count(),
                static_cast<unsigned long long>(out.underruns() - dryBefore),
                static_cast<unsigned long long>(serverUnderflows.exchange(0)), 100 * cpu / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    qtHandler = qInstallMessageHandler(countUnderflows);
    QLoggingCategory::setFilterRules(QStringLiteral("qt.multimedia.pulseaudio.output.debug=true"));
    QCoreApplication app(argc, argv);
    int seconds = 13;
    std::vector<std::chrono::milliseconds> asks{audio::kDeviceBuffer};
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ask") && i + 1 < args.size()) {
            asks.clear();
            for (const QString& a : args[++i].split(QLatin1Char(','))) asks.emplace_back(std::max(1, a.toInt()));
        } else {
            seconds = std::max(4, args[i].toInt());
        }
    }
    for (auto ask : asks) run(seconds, ask);
    return 0;
}
