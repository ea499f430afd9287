/*
 * Plays the mix on an audio device by pushing samples from a thread of its own. The constructor
 * starts that thread, opens the sink on it and waits for the result; from then on a timer calls
 * feed(), which renders as many frames as the device has room for and writes them. A missing
 * device, a failed open or a later sink error costs only the sound: one line is logged and the
 * game goes on. The destructor closes the sink on the same thread before ending it.
 */
#include "game/player/audio/device_output.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>
#include <QTimer>

#include <cstdio>
#include <vector>

namespace kestrimo::player::audio {

namespace {

constexpr int kBytesPerFrame = kMixChannels * int(sizeof(std::int16_t));

// Drops a partial frame, then multiplies before dividing: half a second of frames gives
// 500'000'000, where dividing by the rate first would give 0.
std::int64_t bytesToNs(std::int64_t bytes) { return bytes / kBytesPerFrame * 1'000'000'000 / kMixRate; }

QAudioFormat mixFormat() {
    QAudioFormat f;
    f.setSampleRate(kMixRate);
    f.setChannelCount(kMixChannels);
    f.setSampleFormat(QAudioFormat::Int16);
    return f;
}

}  // namespace

// Lives on the output's thread: owns the sink and feeds it on a timer.
class DeviceOutput::Feeder : public QObject {
public:
    explicit Feeder(DeviceOutput& owner) : owner_(owner) {}

    // Returns why the device did not open, or an empty string.
    std::string open(const QAudioDevice& device, std::chrono::milliseconds buffer) {
        sink_ = new QAudioSink(device, mixFormat(), this);
        const qint64 bufferBytes = qint64(kMixRate) * kBytesPerFrame * buffer.count() / 1000;
        // Only a request, made before start(); the backend may pick another size, so later code
        // reads bufferSize() back.
        sink_->setBufferSize(bufferBytes);
        io_ = sink_->start();
        if (!io_ || sink_->error() != QAudio::NoError) {
            const std::string why = "the device " + device.description().toStdString() + " did not open";
            close();
            return why;
        }
        owner_.bufferUs_.store(bytesToNs(sink_->bufferSize()) / 1000);
        QObject::connect(sink_, &QAudioSink::stateChanged, this, [this](QAudio::State state) {
            if (sink_ && state == QAudio::StoppedState && sink_->error() != QAudio::NoError) lost();
        });
        timer_ = new QTimer(this);
        timer_->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer_, &QTimer::timeout, this, [this] { feed(); });
        timer_->start(kFeedPeriod);
        feed();
        return {};
    }

    void close() {
        if (timer_) timer_->stop();
        if (sink_) {
            // Disconnected first, so that stopping the sink cannot call back into lost().
            sink_->disconnect(this);
            sink_->stop();
        }
        delete sink_;
        sink_ = nullptr;
        io_ = nullptr;
    }

private:
    // Tops the device's buffer up with freshly rendered voices.
    void feed() {
        if (!sink_ || !io_) return;
        const qsizetype free = sink_->bytesFree();
        const std::size_t frames = std::size_t(free / kBytesPerFrame);
        if (frames == 0) return;
        // A buffer found wholly free was played to its end before this feed:
        // the device ran dry, however the backend reports it.
        if (fed_ && free >= sink_->bufferSize()) ++owner_.underruns_;
        fed_ = true;
        buffer_.resize(frames * kMixChannels);
        // The sound queued but not yet played: with a 4000-byte buffer and 1000 bytes free, the
        // time of 3000 bytes. render() gets 0 if more is reported free than the buffer holds.
        const auto ahead = std::chrono::nanoseconds(bytesToNs(sink_->bufferSize() - free));
        owner_.mix_.render(buffer_.data(), frames, std::max(ahead, std::chrono::nanoseconds(0)));
        io_->write(reinterpret_cast<const char*>(buffer_.data()), qint64(frames) * kBytesPerFrame);
    }

    void lost() {
        close();
        owner_.mix_.setDeviceOpen(false);
        // Runs on the feeder's thread, unlike the messages logged while constructing, so log_ has
        // to work from both.
        owner_.log_("the audio device stopped; the game goes on silent");
    }

    DeviceOutput& owner_;
    QAudioSink* sink_ = nullptr;
    QIODevice* io_ = nullptr;
    QTimer* timer_ = nullptr;
    bool fed_ = false;  // the first feed fills an empty buffer
    std::vector<std::int16_t> buffer_;
};

DeviceOutput::DeviceOutput(Log log) : DeviceOutput(QMediaDevices::defaultAudioOutput(), std::move(log)) {}

DeviceOutput::DeviceOutput(const QAudioDevice& device, Log log, std::chrono::milliseconds buffer)
    : log_(std::move(log)) {
    if (!log_) log_ = [](const std::string& line) { std::fprintf(stderr, "kestrimo: sound: %s\n", line.c_str()); };
    open(device, buffer);
}

void DeviceOutput::open(const QAudioDevice& device, std::chrono::milliseconds buffer) {
    if (device.isNull()) {
        log_("no audio output device; the game plays silent");
        return;
    }
    feeder_ = new Feeder(*this);
    feeder_->moveToThread(&thread_);
    thread_.setObjectName(QStringLiteral("kestrimo audio"));
    thread_.start(QThread::TimeCriticalPriority);
    std::string problem;
    // Open on the feeder's thread so the sink and its timers live there.
    mix_.setDeviceOpen(true);
    // Blocks until open() has run, so the captured locals stay alive and `problem` is ready to
    // read. The mix is marked open beforehand because open() already renders the first buffer.
    QMetaObject::invokeMethod(
        feeder_, [&] { problem = feeder_->open(device, buffer); }, Qt::BlockingQueuedConnection);
    if (problem.empty()) return;
    mix_.setDeviceOpen(false);
    log_(problem + "; the game plays silent");
}

DeviceOutput::~DeviceOutput() {
    mix_.setDeviceOpen(false);
    if (!feeder_) return;
    // Also reached after a failed open or a lost device, when close() finds no sink and has little
    // left to do.
    QMetaObject::invokeMethod(
        feeder_, [this] { feeder_->close(); }, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
    // Deleted only once the thread has ended, so no timer or queued call can still run on it.
    delete feeder_;
}

}  // namespace kestrimo::player::audio
