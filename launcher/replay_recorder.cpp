#include "launcher/replay_recorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

#include "launcher/kept_file.h"
#include "launcher/user_folders.h"

namespace kestrimo::launcher {

namespace {

const char kFirstLine[] = "# kestrimo replay: kestrimo --replay FILE, or kestrimo-movie play MOVIE --replay FILE\n";
const QString kRecordedMark = QStringLiteral("# recorded ");

// The names the recorder gives, and only those: replay-20260104-095600-123.txt.
bool isOwnName(const QString& name) {
    static constexpr char kShape[] = "replay-########-######-###.txt";  // '#': a digit
    if (name.size() != qsizetype(sizeof kShape - 1)) return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const bool digit = name[i] >= QLatin1Char('0') && name[i] <= QLatin1Char('9');
        if (kShape[i] == '#' ? !digit : name[i] != QLatin1Char(kShape[i])) return false;
    }
    return true;
}

QString nameFor(const QDateTime& at) {
    return QStringLiteral("replay-") + at.toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) + QStringLiteral(".txt");
}

struct Kept {
    QString path;
    QDateTime recorded;
};

}  // namespace

QDateTime recordedTime(const QFileInfo& file) {
    QFile in(file.filePath());
    if (in.open(QIODevice::ReadOnly)) {
        const QString head = QString::fromUtf8(in.read(512));
        const auto at = head.indexOf(kRecordedMark);
        if (at >= 0) {
            const QString stamp = head.mid(at + kRecordedMark.size()).section(QLatin1Char('\n'), 0, 0).trimmed();
            const QDateTime recorded = QDateTime::fromString(stamp, Qt::ISODateWithMs);
            if (recorded.isValid()) return recorded.toUTC();
        }
    }
    return file.lastModified().toUTC();
}

namespace {

// The replays the recorder named in `folder`, oldest first. A link is no
// file of ours, whatever its name.
std::vector<Kept> keptReplays(const QString& folder) {
    std::vector<Kept> kept;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::System, QDir::Name)) {
        if (file.isSymLink() || !file.isFile() || !isOwnName(file.fileName())) continue;
        kept.push_back({file.filePath(), recordedTime(file)});
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) { return a.recorded < b.recorded; });
    return kept;
}

}  // namespace

ReplayRecorder::ReplayRecorder(QString folder) : folder_(std::move(folder)) {}

QString ReplayRecorder::defaultFolder() {
    const QString data = dataFolder();
    return data.isEmpty() ? QString() : data + QStringLiteral("/kestrimo/replays");
}

ReplayRecorder::~ReplayRecorder() { finish(); }

void ReplayRecorder::startRun(std::uint64_t seed, bool holdToRise, std::string_view movie) {
    finish();
    recording_ = true;
    header_.clear();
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

std::string ReplayRecorder::body(long end) const {
    std::string text = header_;
    bool marked = false;
    for (std::size_t i = 0; i < events_.size() && events_[i].first <= end; ++i) {
        if (i == gameFirstEvent_) {
            text += std::to_string(gameStart_) + " game\n";
            marked = true;
        }
        text += events_[i].second;
        text += '\n';
    }
    // A game with no event of its own yet begins all the same.
    if (!marked && gameStart_ > 1) text += std::to_string(gameStart_) + " game\n";
    text += std::to_string(end) + " end\n";
    return text;
}

std::string ReplayRecorder::gameSoFar(long end) const {
    if (!recording_ || end < gameStart_) return {};
    return body(end);
}

void ReplayRecorder::write(long end) {
    // A game nobody touched holds nothing worth replaying.
    const auto gameEvents = std::count_if(events_.begin() + std::ptrdiff_t(gameFirstEvent_), events_.end(),
                                          [end](const auto& e) { return e.first <= end; });
    if (gameEvents == 0 || end < gameStart_) return;

    const auto fail = [this](const QString& why) {
        lastError_ = why;
        std::fprintf(stderr, "kestrimo: the replay of this game is not kept: %s\n", why.toLocal8Bit().constData());
    };
    if (folder_.isEmpty()) return fail(QStringLiteral("the user has no data folder"));
    if (!QDir().mkpath(folder_)) return fail(QStringLiteral("cannot make the folder %1").arg(folder_));
    std::vector<Kept> kept = keptReplays(folder_);

    // Named and stamped by the time the game began, to the millisecond. A
    // clock that went back would put the new file before the replays kept,
    // and it would be the first to go: it comes just after the newest then,
    // so that the order of the files stays the order of their games.
    QDateTime at = gameStartedAt_;
    if (!kept.empty() && kept.back().recorded >= at) at = kept.back().recorded.addMSecs(1);

    // The games before this one in the run come first (the file replays
    // from the movie's start), then the line where this one begins.
    std::string text = kFirstLine;
    text += (kRecordedMark + at.toString(Qt::ISODateWithMs)).toStdString() + "\n";
    text += body(end);

    // A name taken already (by another program saving at the same moment)
    // moves on by a millisecond, so names still sort by age.
    QString error;
    const QString path = keepNewFile(
        folder_, QByteArray::fromStdString(text), [&](int attempt) { return nameFor(at.addMSecs(attempt)); }, error);
    if (path.isEmpty()) return fail(QStringLiteral("%1: %2").arg(folder_, error));
    lastWritten_ = path;
    lastError_.clear();

    // The oldest go, never the one just written; and what a write killed
    // half-way left behind.
    const std::size_t keep = kKept - 1;
    for (std::size_t i = 0; kept.size() > keep && i < kept.size() - keep; ++i) QFile::remove(kept[i].path);
    removeStaleTemporaries(folder_, kKeptTemporaryPrefix, std::chrono::minutes(1));
}

}  // namespace kestrimo::launcher
