// The replay recorder on its own: what one file holds, the games of one run
// each in a file of their own that replays from the movie's start, the last
// twenty kept (and nothing else removed), names that never collide, and a
// disk that cannot take the file.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/time.h>

#include <fstream>
#include <set>
#include <thread>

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

// Everything in a folder, hidden files and links too.
QStringList everything(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// One game of `events` key presses, written when the run finishes.
void recordGame(ReplayRecorder& recorder, std::uint64_t seed, int events = 1) {
    recorder.startRun(seed, false);
    for (int i = 0; i < events; ++i) recorder.event(2 + i, {i % 2 ? K::Up : K::Down, 90});
    recorder.ticked(2 + events);
    recorder.finish();
}

// A replay file as the recorder writes them, recorded at `stamp` (none:
// an older file without the line), last changed at `changed`.
void plantReplay(const QString& folder, const QString& name, const char* stamp, std::time_t changed = 0) {
    QByteArray text = "# kestrimo replay\n";
    if (stamp) text += QByteArray("# recorded ") + stamp + "\n";
    text += "random seed:1\n2 down z\n3 end\n";
    const QString path = QDir(folder).filePath(name);
    ASSERT_TRUE(test::writeBytes(path, text));
    if (changed) {
        const timeval times[2] = {{changed, 0}, {changed, 0}};
        ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0);
    }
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

// With the replays' folder full, or with room for only part of a file, the
// new replay is lost whole and said so; every replay kept stays as it was.
TEST(ReplayRecorder, AFullDiskKeepsEveryOldReplayAndSaysWhy) {
    for (const qint64 room : {qint64(0), qint64(4096)}) {
        SCOPED_TRACE(room);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("replays"));
        test::SmallFileSystem disk(folder);
        if (!disk.mounted()) GTEST_SKIP() << disk.why().toStdString();
        ReplayRecorder recorder(folder);
        std::map<QString, QByteArray> before;
        for (int game = 0; game < 3; ++game) {
            recordGame(recorder, std::uint64_t(game));
            before[recorder.lastWritten()] = test::readBytes(recorder.lastWritten());
        }
        ASSERT_EQ(before.size(), 3u);
        ASSERT_TRUE(disk.fill(room));
        const QStringList entries = everything(folder);

        testing::internal::CaptureStderr();
        recordGame(recorder, 9, 800);  // about 8 KB
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(recorder.lastError().contains(QStringLiteral("No space left on device")))
            << recorder.lastError().toStdString();
        EXPECT_EQ(said, "kestrimo: the replay of this game is not kept: " + recorder.lastError().toStdString() + "\n");
        EXPECT_EQ(everything(folder), entries);
        for (const auto& [path, bytes] : before) EXPECT_EQ(test::readBytes(path), bytes) << path.toStdString();
    }
}

// Only the files it named itself are the recorder's to remove, and it
// keeps the newest by the time inside them, whatever their names say: a
// clock that went back does not make the new replay go first.
TEST(ReplayRecorder, PruningKeepsTheNewestItNamedAndNothingElseGoes) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("replays"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Recorded while the clock was far ahead, the newest in 2099...
    for (int i = 0; i < ReplayRecorder::kKept - 1; ++i) {
        const QString name = QStringLiteral("replay-20990101-0000%1-000.txt").arg(i, 2, 10, QLatin1Char('0'));
        const QByteArray stamp = QStringLiteral("2099-01-01T00:00:%1.000Z").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
        plantReplay(folder, name, stamp.constData());
    }
    // ...and an older file without the line, changed long ago, whose name
    // alone would make it the newest: it goes first.
    plantReplay(folder, QStringLiteral("replay-21000101-000000-000.txt"), nullptr, 631152000);  // 1990
    // Not the recorder's: a replay the player renamed to keep, notes, and a
    // link named as a replay would be.
    plantReplay(folder, QStringLiteral("replay-1st-win-KEEP.txt"), "2000-01-01T00:00:00.000Z");
    ASSERT_TRUE(test::writeBytes(QDir(folder).filePath(QStringLiteral("notes.txt")), "mine"));
    const QString outside = dir.filePath(QStringLiteral("precious.txt"));
    ASSERT_TRUE(test::writeBytes(outside, "precious"));
    ASSERT_TRUE(QFile::link(outside, QDir(folder).filePath(QStringLiteral("replay-19990101-000000-000.txt"))));

    ReplayRecorder recorder(folder);
    recordGame(recorder, 77);
    const QString written = QFileInfo(recorder.lastWritten()).fileName();
    ASSERT_FALSE(written.isEmpty()) << recorder.lastError().toStdString();
    // It comes after the newest kept, though the clock says 2026.
    EXPECT_EQ(written, QStringLiteral("replay-20990101-000018-001.txt"));
    QStringList expected = {QStringLiteral("notes.txt"), QStringLiteral("replay-19990101-000000-000.txt"),
                            QStringLiteral("replay-1st-win-KEEP.txt")};
    for (int i = 0; i < ReplayRecorder::kKept - 1; ++i)
        expected << QStringLiteral("replay-20990101-0000%1-000.txt").arg(i, 2, 10, QLatin1Char('0'));
    expected << written;
    expected.sort();
    EXPECT_EQ(everything(folder), expected);

    // The next game pushes out the oldest by its time inside: 2099-01-01T00:00:00.
    recordGame(recorder, 78);
    EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("replay-20990101-000000-000.txt"))));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(written)));
    EXPECT_EQ(test::readBytes(outside), QByteArray("precious"));
    const auto last = readBack(recorder.lastWritten());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->input.random, "seed:78");
}

// Recorders saving at once into one folder (two programs started together)
// each keep their own file; a link planted at the next name is neither
// written through nor replaced.
TEST(ReplayRecorder, NamesNeverCollideAndNoWriteGoesThroughALink) {
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("replays"));
    ASSERT_TRUE(QDir().mkpath(folder));
    plantReplay(folder, QStringLiteral("replay-20990101-000000-000.txt"), "2099-01-01T00:00:00.000Z");
    const QString outside = dir.filePath(QStringLiteral("outside/planted.txt"));
    const QString link = QDir(folder).filePath(QStringLiteral("replay-20990101-000000-001.txt"));
    ASSERT_TRUE(QFile::link(outside, link));

    constexpr int kPrograms = 2, kGames = 8;
    std::vector<std::thread> programs;
    std::vector<std::vector<QString>> written(kPrograms);
    for (int p = 0; p < kPrograms; ++p) {
        programs.emplace_back([&, p] {
            ReplayRecorder recorder(folder);
            for (int g = 0; g < kGames; ++g) {
                recordGame(recorder, std::uint64_t(100 * p + g));
                written[std::size_t(p)].push_back(recorder.lastWritten());
            }
        });
    }
    for (auto& t : programs) t.join();

    std::set<std::string> seeds;
    std::set<QString> paths;
    for (const auto& mine : written) {
        for (const QString& path : mine) {
            paths.insert(path);
            const auto r = readBack(path);
            if (r) seeds.insert(*r->input.random);
        }
    }
    EXPECT_EQ(paths.size(), std::size_t(kPrograms * kGames));
    EXPECT_EQ(seeds.size(), std::size_t(kPrograms * kGames));
    EXPECT_FALSE(paths.count(link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_EQ(replayFiles(folder).size(), 1 + kPrograms * kGames);  // the link to nothing is no file
}

}  // namespace
}  // namespace kestrimo::launcher
