// Records the games the window plays so that any of them can be played
// again tick for tick: one small text file per game, in the replay format
// of playback/ (the seed, every input event by tick, where the game
// begins and its last tick), kept in the user's data folder, the last 20.
//
// A run is one start of the movie (the first load, a reload); a game begins
// at the title, so a run holds one game, then another each time the finished
// game comes back to the title. A file replays from the movie's first tick:
// the file of a later game also carries the games before it in its run.
//
// Nothing is written while a game is played: events go to memory, and the
// file is written when the game ends (back at the title), when a new run
// starts and when the recorder goes (the program's end). A file is written
// whole or not at all, under a name no other program took (kept_file.h). A
// failed write loses that replay and says so once on stderr; the game never
// notices, and no replay kept is removed for it.
//
// The folder keeps the newest kKept of the files the recorder named, by the
// time recorded inside each (or, lacking one, when it was last changed);
// anything else in the folder, a replay the player renamed too, is never
// removed.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "playback/playback.h"

class QFileInfo;

namespace kestrimo::launcher {

// The time a replay file says it was recorded (when its game began), from
// its first lines; else when the file was last changed. UTC.
QDateTime recordedTime(const QFileInfo& file);

class ReplayRecorder {
public:
    static constexpr int kKept = 20;

    // Files go to `folder` (created when first needed).
    explicit ReplayRecorder(QString folder);
    // replays/ in the user's data folder for the program (user_folders.h);
    // empty when the user has none (nothing is kept).
    static QString defaultFolder();
    // Writes the game in progress.
    ~ReplayRecorder();

    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // A new run of the movie, seeded with `seed`, on the movie named
    // `movie` (playback.h; empty: not named); the game in progress, if any,
    // is written first.
    void startRun(std::uint64_t seed, bool holdToRise, std::string_view movie = {});
    // An event the player takes before tick `tick` (ticks never go back).
    void event(long tick, const playback::InputEvent& event);
    // Tick `tick` has run.
    void ticked(long tick) { lastTick_ = tick; }
    // The tick that just ran brought the title back: the game before it is
    // over (its last tick the one before) and written; the next begins here.
    void nextGame();
    // Writes the game in progress and records nothing more until the next
    // run.
    void finish();

    // The game in progress as a replay ending at tick `end` (its events up
    // to that tick; the games before it in the run first), as a file of it
    // would hold but for the comment lines; empty when nothing is recorded.
    std::string gameSoFar(long end) const;

    bool recording() const { return recording_; }
    const QString& folder() const { return folder_; }
    // The file written last (empty: none yet), and why the last write
    // failed (empty: it did not).
    const QString& lastWritten() const { return lastWritten_; }
    const QString& lastError() const { return lastError_; }

private:
    void write(long end);
    // header_, the events up to `end` with the game line, the end line.
    std::string body(long end) const;

    QString folder_;
    bool recording_ = false;
    std::string header_;                                // seed and settings
    std::vector<std::pair<long, std::string>> events_;  // every event of the run so far: tick, line
    std::size_t gameFirstEvent_ = 0;                    // the current game's first event in events_
    long gameStart_ = 1;
    QDateTime gameStartedAt_;  // names the file (UTC)
    long lastTick_ = 0;
    QString lastWritten_;
    QString lastError_;
};

}  // namespace kestrimo::launcher
