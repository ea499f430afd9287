// The replay recorder on its own: what one file holds, the games of one run
// each in a file of their own that replays from the movie's start, the last
// twenty kept, and a disk that cannot take the file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

#include "launcher/replay_recorder.h"
#include "tests/launcher/support.h"

namespace kestrimo::launcher {
namespace {

using playback::InputEvent;
using K = InputEvent::Kind;

std::optional<playback::Replay> readBack(const QString& path) {
    std::string error;
    auto r = playback::readReplayFile(path.toStdString(), error);
    EXPECT_TRUE(r) << error;
    return r;
}

QStringList replayFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("replay-*.txt")}, QDir::Files, QDir::Name);
}

TEST(ReplayRecorder, EachGameOfARunHasAFileThatReplaysFromTheMoviesStart) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("replays"));
    ReplayRecorder recorder(folder);
    const std::string movie = "sha256:" + std::string(64, 'e');
    recorder.startRun(42, true, movie);
    recorder.event(3, {K::Click, 0, 556.95, 314.3});
    recorder.ticked(3);
    recorder.event(17, {K::Down, 32});
    recorder.ticked(200);
    recorder.event(201, {K::Release, 0, 10, 20});  // the restart button, on the tick the title comes back
    recorder.ticked(201);
    recorder.nextGame();
    const QString first = recorder.lastWritten();
    ASSERT_FALSE(first.isEmpty()) << recorder.lastError().toStdString();
    recorder.event(250, {K::Down, 90});
    recorder.ticked(300);
    recorder.finish();
    const QString second = recorder.lastWritten();
    ASSERT_NE(second, first);
    EXPECT_EQ(replayFiles(folder).size(), 2);

    // The first game ends on the tick before the title came back.
    const auto a = readBack(first);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->input.random, "seed:42");
    EXPECT_TRUE(a->input.holdToRise);
    EXPECT_EQ(a->movie, movie);
    EXPECT_EQ(a->gameStart, 1);
    EXPECT_EQ(a->end, 200);
    EXPECT_EQ(a->input.events.size(), 2u);
    // The second carries the first before the line where it begins.
    const auto b = readBack(second);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->gameStart, 201);
    EXPECT_EQ(b->end, 300);
    EXPECT_EQ(b->input.events.size(), 4u);

    // Finished: nothing more is recorded or written.
    recorder.event(301, {K::Down, 88});
    recorder.finish();
    EXPECT_EQ(replayFiles(folder).size(), 2);
}

TEST(ReplayRecorder, AGameWithNoInputLeavesNoFileAndTheLastTwentyAreKept) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("replays"));
    {
        ReplayRecorder recorder(folder);
        recorder.startRun(1, false);
        recorder.ticked(500);
        recorder.finish();
        EXPECT_TRUE(replayFiles(folder).isEmpty());
    }
    // A file of the user's own in the folder is not ours to remove.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(test::writeBytes(QDir(folder).filePath(QStringLiteral("notes.txt")), "mine"));
    QStringList written;
    {
        ReplayRecorder recorder(folder);
        for (int game = 0; game < ReplayRecorder::kKept + 5; ++game) {
            recorder.startRun(std::uint64_t(game), false);
            recorder.event(2, {K::Down, 90});
            recorder.ticked(2);
            recorder.finish();
            ASSERT_FALSE(recorder.lastWritten().isEmpty()) << recorder.lastError().toStdString();
            written << QFileInfo(recorder.lastWritten()).fileName();
        }
        // The last game of the recorder is written when it goes.
        recorder.startRun(99, false);
        recorder.event(5, {K::Down, 88});
        recorder.ticked(5);
    }
    const QStringList kept = replayFiles(folder);
    ASSERT_EQ(kept.size(), ReplayRecorder::kKept);
    EXPECT_FALSE(kept.contains(written.first()));
    EXPECT_TRUE(kept.contains(written.last()));
    const auto last = readBack(QDir(folder).filePath(kept.last()));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->input.random, "seed:99");
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("notes.txt"))));
}

TEST(ReplayRecorder, ADiskThatCannotTakeTheFileLosesTheReplayAndNothingElse) {
    QTemporaryDir dir;
    // The folder's place is taken by a file: it cannot be made.
    const QString blocked = dir.filePath(QStringLiteral("replays"));
    ASSERT_TRUE(test::writeBytes(blocked, "not a folder"));
    ReplayRecorder recorder(blocked);
    recorder.startRun(7, false);
    recorder.event(2, {K::Down, 90});
    recorder.ticked(2);
    recorder.finish();
    EXPECT_TRUE(recorder.lastWritten().isEmpty());
    EXPECT_TRUE(recorder.lastError().contains(blocked)) << recorder.lastError().toStdString();
    // The next run records as before.
    recorder.startRun(8, false);
    EXPECT_TRUE(recorder.recording());
    EXPECT_EQ(test::readBytes(blocked), QByteArray("not a folder"));
}

}  // namespace
}  // namespace kestrimo::launcher
