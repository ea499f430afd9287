// The records of finished games: a game played in the window to its result
// panel is kept with the figures the game showed and a copy of its replay,
// a new best is told over the stage, and the replay watched from the
// records window goes through the same states at every speed to the same
// end. Records that do not read are left out; a replay that cannot be
// played is explained.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sstream>

#include "game/player/player.h"
#include "game/shell/progress.h"
#include "launcher/game_surface.h"
#include "launcher/record_book.h"
#include "launcher/records_window.h"
#include "launcher/replay_recorder.h"
#include "launcher/runtime/browser_box.h"
#include "tests/game/scripted_player.h"
#include "tests/launcher/game_window.h"

namespace kestrimo::launcher {
namespace {

// A row is one string made from these five values and the tick number, so two games compare equal
// on a tick only when all of them agree. Adding a path makes the speed test stricter and changes
// nothing in headlessEnd, which does not pass the list to the tool.
const std::vector<std::string> kPaths = {"_root._currentframe", "_root.lv", "_root.sco", "zone.mc._currentframe",
                                         "zone.enm._currentframe"};

// The box in a window, its clock left alone: the test runs the ticks.
struct Window : test::GameWindow {
    using GameWindow::GameWindow;
    std::string row() { return playback::printRow(player(), long(player().tickCount()), kPaths); }
};

// A replay file that reads, for records made by hand.
QString writeReplay(const QString& path, long end) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("# recorded 2026-01-02T03:04:05.000Z\nrandom seed:1\n%1 end\n").arg(end).toUtf8());
    return path;
}

// Gives the last line the tool prints. A tool that runs past two minutes or exits with an error
// gives an empty string, so the caller's comparison fails with a readable difference.
std::string headlessEnd(const QString& file) {
    QProcess tool;
    tool.start(QStringLiteral(KESTRIMO_MOVIE_TOOL),
               {QStringLiteral("play"), QStringLiteral(KESTRIMO_MOVIE_FILE), QStringLiteral("--replay"), file});
    if (!tool.waitForFinished(120000) || tool.exitCode() != 0) return {};
    std::istringstream out(tool.readAllStandardOutput().toStdString());
    std::string line, last;
    while (std::getline(out, line)) last = line;
    return last;
}

TEST(Records, AFinishedGameIsKeptWithItsFiguresAndItsReplayReachesTheSameEndAtEverySpeed) {
    QTemporaryDir dir;
    ReplayRecorder recorder(dir.filePath(QStringLiteral("replays")));
    RecordBook book(dir.filePath(QStringLiteral("records")));
    QString error;
    // A record of 1 point is there first, so that a game scoring more than 1 counts as a new best
    // and the banner has something to beat.
    ASSERT_TRUE(book.keep(writeReplay(dir.filePath(QStringLiteral("old.txt")), 40), {1, 1, false}, error))
        << error.toStdString();

    std::vector<std::string> played;  // the rows of the game's ticks, from tick 1
    std::optional<game::GameOutcome> shown;
    {
        Window w(GameSurfaceOptions{.recorder = &recorder, .records = &book});
        ASSERT_EQ(w.box->state(), runtime::BoxState::Playing) << w.box->errorReason().toStdString();
        game::test::ScriptedPlayer bot(game::test::ScriptedPlayer::Style::Boxer);
        bool restarted = false;
        // The loop ends when the title, root frame 2, is back after the restart click. The title
        // also shows before the game starts, hence the restarted flag. The cap of 40000 ticks ends
        // a game that never finishes.
        while (played.size() < 40000 && !(restarted && w.player().root().currentFrame() == 2)) {
            // Once restarted is set, the short circuit keeps shown from being assigned again, so
            // the figures seen on the result panel last until the checks below.
            if (!restarted && (shown = game::finishedGame(w.player()))) {
                EXPECT_EQ(w.game->signs().banner(), QStringLiteral("新纪录！%1 分").arg(shown->score))
                    << "better than the record of 1";
                // The restart button: (-2.6, 55.35) in the panel at (329, 263).
                QTest::mouseClick(w.box, Qt::LeftButton, {}, w.onStage(329 - 2.6, 263 + 55.35));
                restarted = true;
            }
            // The bot is asked about the tick that is about to run, one more than those already
            // run, and its events go to the box before tickOnce. After the restart click it is not
            // asked at all, so the new game stays untouched and the recorder's last written file
            // is still that of the finished game.
            const long tick = long(w.player().tickCount()) + 1;
            for (const auto& e : restarted ? std::vector<playback::InputEvent>{} : bot.next(w.player(), tick)) {
                if (e.kind == playback::InputEvent::Kind::Down) QTest::keyPress(w.box, Qt::Key(e.key));
                if (e.kind == playback::InputEvent::Kind::Up) QTest::keyRelease(w.box, Qt::Key(e.key));
                if (e.kind == playback::InputEvent::Kind::Click)
                    QTest::mouseClick(w.box, Qt::LeftButton, {}, w.onStage(e.x, e.y));
            }
            w.game->tickOnce();
            played.push_back(w.row());
        }
        // A loop that reached its cap without a result panel leaves shown empty. Stopping here
        // keeps the lines below from reading through it.
        ASSERT_TRUE(shown) << "no result panel";
        ASSERT_GT(shown->score, 1);
        EXPECT_EQ(w.game->signs().banner(), QString()) << "gone with the result panel";
    }

    // Kept, best first, with the game's figures and a copy of its replay.
    const std::vector<GameRecord> records = book.records();
    ASSERT_EQ(records.size(), 2u);
    const GameRecord& kept = records.front();
    EXPECT_EQ(kept.score, shown->score);
    EXPECT_EQ(kept.opponent, shown->opponent);
    EXPECT_EQ(kept.won, shown->won);
    EXPECT_EQ(records.back().score, 1);
    QString why;
    const auto replay = readRecordedReplay(kept.replay, why);
    ASSERT_TRUE(replay) << why.toStdString();
    // Both the first and the last tick count: a game from tick 1 to tick 200 has 200 - 1 + 1 = 200
    // ticks.
    EXPECT_EQ(kept.ticks, replay->end - replay->gameStart + 1);
    QFile copy(kept.replay), original(recorder.lastWritten());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), original.readAll());
    EXPECT_NE(QFileInfo(kept.replay).dir(), QFileInfo(recorder.lastWritten()).dir()) << "out of the pruning's way";
    // Ticks run after the finished game, such as the one that brought the title back, also left
    // rows. They are cut off so that the last row left is the one of the replay's end.
    played.resize(std::size_t(replay->end));
    // The level in the end line depends on the result: a game lost to opponent 2 ends with
    // _root.lv=2, while a won game ends with 5.
    EXPECT_EQ(headlessEnd(kept.replay), "end " + std::to_string(replay->end) + " _root._currentframe=7 _root.lv=" +
                                            std::to_string(shown->won ? 5 : shown->opponent) +
                                            " _root.sco=" + std::to_string(shown->score));

    // Watched from the records window, at each speed: the same rows on
    // every tick shown, to the same end, and then a game at the title.
    RecordsWindow records_window(book, {});
    // The best record is selected from the start, so watchSelected takes the game just played and
    // not the planted one.
    ASSERT_EQ(records_window.table()->currentRow(), 0);
    records_window.watchSelected();
    ASSERT_TRUE(records_window.chosen());
    for (int times : {1, 2, 4}) {
        SCOPED_TRACE(times);
        Window w(GameSurfaceOptions{});
        ASSERT_TRUE(w.game->watchReplay(*records_window.chosen()));
        w.game->setReplaySpeed(times);
        EXPECT_TRUE(
            w.game->signs().replayLine().value_or(QString()).startsWith(QStringLiteral("replay ×%1").arg(times)))
            << "the sign says what plays, and how fast";
        // Keys do nothing to a replay.
        QTest::keyPress(w.box, Qt::Key_Space);
        QTest::keyRelease(w.box, Qt::Key_Space);
        int frames = 0;
        while (w.game->mode() == SurfaceMode::Replaying && frames < 40000) {
            w.game->advance(1);
            ++frames;
            // The frame that runs the last tick also swaps in a new game's player, whose rows must
            // not be compared with the old ones. The frame count after the loop covers that last
            // step.
            if (w.game->mode() != SurfaceMode::Replaying) break;
            const std::size_t tick = w.player().tickCount();
            // One frame runs as many ticks as the speed says, so at ×4 the rows seen are those of
            // ticks 4, 8, 12 and so on. The row of tick 4 is played[3], as the first row belongs
            // to tick 1.
            ASSERT_EQ(tick % std::size_t(times), 0u);
            ASSERT_EQ(w.row(), played[tick - 1]);
        }
        // The division rounds up, because a last frame with fewer ticks left still counts. An end
        // of 10 at ×4 gives (10 + 3) / 4 = 3 frames, stopping at ticks 4, 8 and 10.
        EXPECT_EQ(frames, (replay->end + times - 1) / times) << "ends on the frame its last tick runs";
        EXPECT_EQ(w.game->mode(), SurfaceMode::Playing);
        EXPECT_FALSE(w.game->signs().replayLine());
    }
}

TEST(Records, ASkipGoesToTheNextScreenAndStopEndsTheReplay) {
    std::string error;
    // The click on tick 3 leaves the title and the space on tick 25 leads on to the match, so each
    // skip has one change of screen to find. The end lies far behind both, so that S stops a
    // replay still running.
    std::istringstream text("random seed:7\n3 click start-button\n25 down space\n26 up space\n3000 end\n");
    auto replay = playback::readReplay(text, "r.txt", error);
    ASSERT_TRUE(replay) << error;
    Window w(GameSurfaceOptions{.replay = std::move(replay)});
    ASSERT_EQ(w.game->mode(), SurfaceMode::Replaying);
    // Two ticks bring the title and stop just before the click of tick 3, so the first skip has a
    // single tick to run.
    w.game->advance(2);
    ASSERT_EQ(game::currentScreen(w.player()), game::Screen::Title);
    QTest::keyClick(w.box, Qt::Key_N);
    EXPECT_EQ(game::currentScreen(w.player()), game::Screen::Introduction);
    const std::uint64_t at = w.player().tickCount();
    EXPECT_EQ(at, 3u) << "on the tick the click brought the introduction, not later";
    QTest::keyClick(w.box, Qt::Key_N);
    EXPECT_EQ(game::currentScreen(w.player()), game::Screen::Match);
    QTest::keyClick(w.box, Qt::Key_4);
    EXPECT_EQ(w.game->replaySpeed(), 4);
    QTest::keyClick(w.box, Qt::Key_S);
    EXPECT_EQ(w.game->mode(), SurfaceMode::Playing);
    // Stopping puts a fresh game in place, and it needs two ticks to reach the title's frame.
    w.game->tickOnce();
    w.game->tickOnce();
    EXPECT_EQ(w.player().root().currentFrame(), 2) << "a game of one's own at the title";
}

TEST(Records, RecordsThatDoNotReadAreLeftOutAndAReplayThatCannotPlaySaysWhy) {
    QTemporaryDir dir;
    RecordBook book(dir.filePath(QStringLiteral("records")));
    QString error;
    // The score names the source file, so each call writes its own. A lambda that returns a value
    // cannot use ASSERT_TRUE, so a failed keep is reported and an empty record is returned.
    const auto keep = [&](int score, long end) {
        const QString from = writeReplay(dir.filePath(QStringLiteral("r%1.txt").arg(score)), end);
        const auto r = book.keep(from, {score, 2, false}, error);
        EXPECT_TRUE(r) << error.toStdString();
        return r.value_or(GameRecord{});
    };
    // Kept out of order, 300, 500, 200, 400, so that the sorted list below cannot come from the
    // order of keeping.
    keep(300, 90);
    const GameRecord damaged = keep(500, 91);
    const GameRecord missing = keep(200, 92);
    const GameRecord other = keep(400, 93);
    // Damage: a replay that no longer reads, one gone, one of another
    // movie; figures files that are not records.
    {
        // The damage is done to the book's own copy, not to the file it was made from. The block
        // closes the file, so the added line is on disk before the book is read.
        QFile f(damaged.replay);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("95 down z\n");
    }
    QFile::remove(missing.replay);
    {
        QFile f(other.replay);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // This file reads well but names a movie of 64 a's, while the records window below is
        // given 64 b's, so the refusal must come from comparing the two. The replay of 300 names
        // no movie and still plays.
        f.write(QByteArray("movie sha256:") + QByteArray(64, 'a') + "\nrandom seed:1\n93 end\n");
    }
    const QDir folder(dir.filePath(QStringLiteral("records")));
    // One is cut off in the middle, one has a start that is no date, one is a single byte over the
    // size limit, and one has a score below zero.
    for (const auto& [name, text] :
         {std::pair{"cut.json", QByteArray("{\"started\":\"2026-01-02T03:04:05.000Z\",\"score\":")},
          {"words.json",
           QByteArray("{\"started\":\"yesterday\",\"score\":1,\"opponent\":1,\"won\":false,\"ticks\":5}")},
          {"big.json", QByteArray(RecordBook::kMaxRecordBytes + 1, ' ')},
          {"negative.json",
           QByteArray(
               "{\"started\":\"2026-01-02T03:04:05.000Z\",\"score\":-3,\"opponent\":1,\"won\":false,\"ticks\":5}")}}) {
        QFile f(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    std::vector<int> scores;
    for (const GameRecord& r : book.records()) scores.push_back(r.score);
    // A broken replay does not remove its record: 500, 400 and 200 are still listed, and 500 is
    // still the best, because their figures read.
    EXPECT_EQ(scores, (std::vector<int>{500, 400, 300, 200})) << "best first; the four bad figures left out";
    EXPECT_EQ(book.bestScore(), 500);

    RecordsWindow window(book, "sha256:" + std::string(64, 'b'));
    std::vector<QString> said;
    // Problems are collected here in the order they are told, which lets the test go on from one
    // row to the next.
    window.setProblemBox([&](const QString& text) { said.push_back(text); });
    // The rows hold 500, 400, 300 and 200, so the problems come from rows 0, 1 and 3, and said[2]
    // belongs to 200.
    for (int row = 0; row < 4; ++row) {
        window.table()->selectRow(row);
        window.watchSelected();
    }
    ASSERT_EQ(said.size(), 3u) << "the one of 300 plays";
    EXPECT_TRUE(said[0].contains(QStringLiteral("line 4: nothing may follow the end"))) << said[0].toStdString();
    EXPECT_TRUE(said[1].contains(QStringLiteral("另一个版本"))) << said[1].toStdString();
    EXPECT_TRUE(said[2].contains(missing.replay)) << said[2].toStdString();
    EXPECT_TRUE(window.chosen());
    // The end of 90 identifies the record of 300. The failure on the row after it leaves both that
    // choice and the accepted result in place.
    EXPECT_EQ(window.chosen()->end, 90);
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

}  // namespace
}  // namespace kestrimo::launcher
