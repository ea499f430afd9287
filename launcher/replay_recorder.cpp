#include "launcher/replay_recorder.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>

namespace kestrimo::launcher {

namespace {

const QString kPrefix = QStringLiteral("replay-");
const QString kSuffix = QStringLiteral(".txt");

}  // namespace

ReplayRecorder::ReplayRecorder(QString folder) : folder_(std::move(folder)) {}

QString ReplayRecorder::defaultFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/replays");
}

ReplayRecorder::~ReplayRecorder() { finish(); }

void ReplayRecorder::startRun(std::uint64_t seed, bool holdToRise, std::string_view movie) {
    finish();
    recording_ = true;
    header_ = "# kestrimo replay: kestrimo --replay FILE, or kestrimo-movie play MOVIE --replay FILE\n";
    if (!movie.empty()) header_ += "movie " + std::string(movie) + "\n";
    header_ += "random seed:" + std::to_string(seed) + "\n";
    if (holdToRise) header_ += "hold-to-rise on\n";
    events_.clear();
    gameFirstEvent_ = 0;
    gameStart_ = 1;
    gameStartedAt_ = QDateTime::currentDateTimeUtc();
    lastTick_ = 0;
}

void ReplayRecorder::event(long tick, const playback::InputEvent& event) {
    if (!recording_) return;
    std::string line = playback::formatEvent(tick, event);
    if (!line.empty()) events_.emplace_back(tick, std::move(line));
}

void ReplayRecorder::nextGame() {
    if (!recording_) return;
    write(lastTick_ - 1);
    gameStart_ = lastTick_;
    gameFirstEvent_ = events_.size();
    gameStartedAt_ = QDateTime::currentDateTimeUtc();
}

void ReplayRecorder::finish() {
    if (!recording_) return;
    write(lastTick_);
    recording_ = false;
    events_.clear();
}

void ReplayRecorder::write(long end) {
    // A game nobody touched holds nothing worth replaying.
    const auto gameEvents = std::count_if(events_.begin() + std::ptrdiff_t(gameFirstEvent_), events_.end(),
                                          [end](const auto& e) { return e.first <= end; });
    if (gameEvents == 0 || end < gameStart_) return;

    // The games before this one in the run come first (the file replays
    // from the movie's start), then the line where this one begins.
    std::string text = header_;
    for (std::size_t i = 0; i < events_.size() && events_[i].first <= end; ++i) {
        if (i == gameFirstEvent_) text += std::to_string(gameStart_) + " game\n";
        text += events_[i].second;
        text += '\n';
    }
    text += std::to_string(end) + " end\n";

    const auto fail = [this](const QString& why) {
        lastError_ = why;
        std::fprintf(stderr, "kestrimo: the replay of this game is not kept: %s\n", why.toLocal8Bit().constData());
    };
    if (!QDir().mkpath(folder_)) return fail(QStringLiteral("cannot make the folder %1").arg(folder_));
    // Named by the time the game began, to the millisecond; a name taken
    // already moves on by a millisecond, so names still sort by age.
    QString path;
    for (QDateTime at = gameStartedAt_;; at = at.addMSecs(1)) {
        path = QDir(folder_).filePath(kPrefix + at.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + kSuffix);
        if (!QFileInfo::exists(path)) break;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    if (file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.commit())
        return fail(QStringLiteral("%1: %2").arg(path, file.errorString()));
    lastWritten_ = path;
    lastError_.clear();
    prune();
}

void ReplayRecorder::prune() {
    // Names sort by the time their game began; the oldest go.
    QStringList names = QDir(folder_).entryList({kPrefix + QStringLiteral("*") + kSuffix}, QDir::Files, QDir::Name);
    while (names.size() > kKept) QFile::remove(QDir(folder_).filePath(names.takeFirst()));
}

}  // namespace kestrimo::launcher
