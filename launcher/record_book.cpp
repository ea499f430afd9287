/*
 * Stores finished games as pairs of files in one folder and reads them back as a ranked list.
 * Keeping a game parses the recorder's replay first, writes a copy of it, then a JSON file of
 * figures under the copy's name. Listing goes by the JSON files, so a replay without figures does
 * not show. Nothing is cached: each listing, and each best score, reads the folder again.
 */
#include "launcher/record_book.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "launcher/kept_file.h"
#include "launcher/replay_recorder.h"
#include "launcher/user_folders.h"
#include "playback/playback.h"

namespace kestrimo::launcher {

namespace {

// Far more than the longest game a replay may hold.
constexpr qint64 kMaxReplayBytes = 8 << 20;
// The opponent a game shows is a small number; a record saying otherwise is
// damaged.
constexpr long kMaxOpponent = 99;

// Failure is told by `error` alone, since an empty file also gives empty bytes. It is not cleared
// on success, so callers must pass it in empty.
QByteArray readBounded(const QString& path, qint64 limit, QString& error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return {};
    }
    // One byte past the limit is asked for: with the limit 4096, a longer file gives 4097 bytes
    // and is refused without the rest being loaded.
    QByteArray bytes = file.read(limit + 1);
    if (bytes.size() > limit) {
        error = QStringLiteral("it is larger than %1 bytes").arg(limit);
        return {};
    }
    return bytes;
}

void skipped(const QString& path, const QString& why) {
    std::fprintf(stderr, "kestrimo: the record %s is left out: %s\n", path.toLocal8Bit().constData(),
                 why.toLocal8Bit().constData());
}

// A record's figures, read strictly: each field there and of its kind.
std::optional<GameRecord> readRecord(const QFileInfo& file) {
    QString error;
    const QByteArray bytes = readBounded(file.filePath(), RecordBook::kMaxRecordBytes, error);
    if (!error.isEmpty()) {
        skipped(file.filePath(), error);
        return std::nullopt;
    }
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    // After a parse error the object is empty and the lookups below find nothing; the single check
    // further down refuses the record.
    const QJsonObject o = doc.object();
    GameRecord r;
    r.name = file.completeBaseName();
    r.started = QDateTime::fromString(o.value(QStringLiteral("started")).toString(), Qt::ISODateWithMs).toUTC();
    // JSON numbers are doubles, so a whole one is told by surviving the trip through qint64: 12.0
    // passes, 12.5 becomes 12 and is refused. A missing field is no double and fails too.
    const auto whole = [&](const char* key, long min, long max) -> std::optional<long> {
        const QJsonValue v = o.value(QLatin1String(key));
        if (!v.isDouble() || v.toDouble() != double(qint64(v.toDouble()))) return std::nullopt;
        const auto n = qint64(v.toDouble());
        return n >= min && n <= max ? std::optional<long>(n) : std::nullopt;
    };
    const auto score = whole("score", 0, 1L << 30), opponent = whole("opponent", 1, kMaxOpponent),
               ticks = whole("ticks", 0, 1L << 40);
    const QJsonValue won = o.value(QStringLiteral("won"));
    if (parse.error != QJsonParseError::NoError || !doc.isObject() || !r.started.isValid() || !score || !opponent ||
        !ticks || !won.isBool()) {
        skipped(file.filePath(), QStringLiteral("it is not a record"));
        return std::nullopt;
    }
    r.score = int(*score);
    r.opponent = int(*opponent);
    r.ticks = *ticks;
    r.won = won.toBool();
    // Only derived from the name, not looked for: a missing replay shows up when it is read.
    r.replay = file.dir().filePath(r.name + QStringLiteral(".txt"));
    return r;
}

}  // namespace

RecordBook::RecordBook(QString folder) : folder_(std::move(folder)) {}

QString RecordBook::defaultFolder() {
    const QString data = dataFolder();
    return data.isEmpty() ? QString() : data + QStringLiteral("/kestrimo/records");
}

std::optional<playback::Replay> readRecordedReplay(const QString& path, QString& error, QByteArray* bytes) {
    const QByteArray read = readBounded(path, kMaxReplayBytes, error);
    if (!error.isEmpty()) return std::nullopt;
    std::istringstream text(read.toStdString());
    std::string why;
    auto replay = playback::readReplay(text, QFileInfo(path).fileName().toStdString(), why);
    if (!replay) error = QString::fromStdString(why);
    if (bytes) *bytes = read;
    return replay;
}

std::optional<GameRecord> RecordBook::keep(const QString& replay, const GameFigures& figures, QString& error) {
    if (folder_.isEmpty()) {
        error = QStringLiteral("the user has no data folder");
        return std::nullopt;
    }
    // The replay as the recorder wrote it, read back whole and checked.
    QByteArray bytes;
    const auto game = readRecordedReplay(replay, error, &bytes);
    if (!game) return std::nullopt;
    if (!QDir().mkpath(folder_)) {
        error = QStringLiteral("cannot make the folder %1").arg(folder_);
        return std::nullopt;
    }
    GameRecord r;
    // Taken from the recorder's file, not the copy: with no stamp inside, the time is the file's
    // last change, which for the copy would be the moment of keeping.
    r.started = recordedTime(QFileInfo(replay));
    r.score = figures.score;
    r.opponent = figures.opponent;
    r.won = figures.won;
    // Both end ticks belong to the game: from 1201 to 3000 is 1800 ticks, a minute.
    r.ticks = game->end - game->gameStart + 1;

    const QString stem = QFileInfo(replay).completeBaseName();
    // Attempt 0 takes the replay's own name, attempt 1 adds -1, and so on, so a name already taken
    // does not stop the game being kept.
    const QString copy = keepNewFile(
        folder_, bytes,
        [&](int n) { return stem + (n == 0 ? QString() : QStringLiteral("-%1").arg(n)) + QStringLiteral(".txt"); },
        error);
    if (copy.isEmpty()) return std::nullopt;
    r.replay = copy;
    r.name = QFileInfo(copy).completeBaseName();
    // Fields and kinds must match what readRecord asks for, or the record is written and then left
    // out of the list.
    const QJsonObject o{{QStringLiteral("started"), r.started.toString(Qt::ISODateWithMs)},
                        {QStringLiteral("score"), r.score},
                        {QStringLiteral("opponent"), r.opponent},
                        {QStringLiteral("won"), r.won},
                        {QStringLiteral("ticks"), qint64(r.ticks)}};
    // The name is the copy's at any attempt, suffix included: figures under another name would not
    // find their replay. If this write fails, the copy goes too, so no replay stays without its
    // record.
    const QString figuresFile = keepNewFile(
        folder_, QJsonDocument(o).toJson(), [&](int) { return r.name + QStringLiteral(".json"); }, error, 1);
    if (figuresFile.isEmpty()) {
        QFile::remove(copy);
        return std::nullopt;
    }
    return r;
}

std::vector<GameRecord> RecordBook::records() const {
    std::vector<GameRecord> out;
    if (folder_.isEmpty()) return out;
    for (const QFileInfo& file : QDir(folder_).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        if (file.isSymLink()) continue;
        if (auto r = readRecord(file)) out.push_back(std::move(*r));
    }
    // Files come in name order and the sort is stable, so games equal in score and start keep that
    // order.
    std::stable_sort(out.begin(), out.end(), [](const GameRecord& a, const GameRecord& b) {
        return a.score != b.score ? a.score > b.score : a.started < b.started;
    });
    return out;
}

std::optional<int> RecordBook::bestScore() const {
    const auto all = records();
    if (all.empty()) return std::nullopt;
    return all.front().score;
}

}  // namespace kestrimo::launcher
