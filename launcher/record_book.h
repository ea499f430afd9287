// The records of finished games, each kept with its replay in a folder of
// their own (the user's data folder's kestrimo/records/), apart from the
// recorder's replays, which are pruned: a record's replay stays as long as
// the record. A record is two files named alike: NAME.json with its
// figures, NAME.txt the replay, a copy of the one the recorder wrote.
//
// The figures are what the game showed when its result panel came up (the
// score, the last opponent boxed, won or lost) and the game's length, read
// from its replay. Each file is written whole or not at all; a record that
// cannot be read (damaged, cut, too large) is left out of the list with one
// line on stderr, and the rest are read as ever.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

#include "playback/playback.h"

namespace kestrimo::launcher {

struct GameRecord {
    QString name;       // the files' shared name, from the replay's
    QDateTime started;  // when the game began (UTC)
    int score = 0;
    int opponent = 1;  // the last opponent boxed, 1 to 4
    bool won = false;
    long ticks = 0;  // the game's length, at 30 a second
    QString replay;  // the replay's path
};

// What a finished game showed, for a record.
struct GameFigures {
    int score = 0;
    int opponent = 1;
    bool won = false;
};

// A replay file read whole (up to a bound far past the longest game) and
// checked; nullopt and `error` (the line at fault) when it cannot be played.
// `bytes`, when given, gets the file's bytes.
std::optional<playback::Replay> readRecordedReplay(const QString& path, QString& error, QByteArray* bytes = nullptr);

class RecordBook {
public:
    // A record's figures file is small; a larger one is no record.
    static constexpr qint64 kMaxRecordBytes = 4096;

    // Records live in `folder` (made when the first is kept; empty: none
    // are kept).
    explicit RecordBook(QString folder);
    // The data folder's kestrimo/records, or empty when the user has none.
    static QString defaultFolder();

    // Keeps the game the replay file `replay` recorded, with `figures`.
    // Nullopt, and `error` says why, when the replay cannot be read or the
    // files cannot be written (nothing is left half-written).
    std::optional<GameRecord> keep(const QString& replay, const GameFigures& figures, QString& error);
    // Every record that reads, best first: the higher score, then the
    // earlier game.
    std::vector<GameRecord> records() const;
    // The best score kept; none before the first record.
    std::optional<int> bestScore() const;

    const QString& folder() const { return folder_; }

private:
    QString folder_;
};

}  // namespace kestrimo::launcher
