// A game played in the real window, through key and pointer events on the
// browser box, is recorded; played back by the headless tool and by the
// window itself it goes through the same root frames and scores, tick by
// tick. The window's replay ignores the keys and comes back to the title.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "game/characters.h"
#include "game/player/player.h"
#include "launcher/game_surface.h"
#include "launcher/replay_recorder.h"
#include "launcher/runtime/browser_box.h"
#include "tests/game/root_movie.h"
#include "tests/game/scripted_player.h"

namespace kestrimo::launcher {
namespace {

// What is compared tick by tick.
const std::vector<std::string> kPaths = {"_root._currentframe", "_root.lv", "_root.sco", "zone.mc._currentframe",
                                         "zone.enm._currentframe"};

// The box's frame timer is kept from ticking: the test runs each tick
// itself, so it knows which tick every event falls before.
class HeldClock final : public runtime::MovieSurface {
public:
    explicit HeldClock(std::unique_ptr<GameSurface> inner) : inner_(std::move(inner)) {}
    GameSurface& game() { return *inner_; }
    QString load(swf::Movie movie) override { return inner_->load(std::move(movie)); }
    void advance(int) override {}
    void paint(QPainter& p, const QRectF& target) override { inner_->paint(p, target); }
    void keyDown(int code) override { inner_->keyDown(code); }
    void keyUp(int code) override { inner_->keyUp(code); }
    void releaseAllKeys() override { inner_->releaseAllKeys(); }
    void mousePress(QPointF stage) override { inner_->mousePress(stage); }
    void mouseRelease(QPointF stage) override { inner_->mouseRelease(stage); }
    void mouseMove(QPointF stage) override { inner_->mouseMove(stage); }
    bool controlKey(int qtKey) override { return inner_->controlKey(qtKey); }
    void windowLeft(runtime::WindowLeave how) override { inner_->windowLeft(how); }

private:
    std::unique_ptr<GameSurface> inner_;
};

struct Window {
    QWidget window;
    runtime::BrowserBox* box = new runtime::BrowserBox(&window);
    GameSurface* game = nullptr;

    explicit Window(GameSurfaceOptions options) {
        auto held = std::make_unique<HeldClock>(std::make_unique<GameSurface>(std::move(options)));
        game = &held->game();
        box->setSurface(std::move(held));
        window.resize(727, 605);
        box->resize(727, 605);
        window.show();
        box->setFocus();
        box->navigate(QStringLiteral(KESTRIMO_MOVIE_FILE));
    }
    player::Player& player() { return *game->player(); }
    std::string row() { return playback::printRow(player(), long(player().tickCount()), kPaths); }
    // Runs `n` ticks, keeping a row of each.
    void ticks(int n, std::vector<std::string>& rows) {
        for (int i = 0; i < n; ++i) {
            game->tickOnce();
            rows.push_back(row());
        }
    }
    QPoint onStage(double x, double y) const {
        const QRectF r = box->stageRect();
        return (r.topLeft() + QPointF(x, y) * (r.width() / 640.0)).toPoint();
    }
};

std::vector<std::string> lines(const QByteArray& text) {
    std::vector<std::string> out;
    std::istringstream in(text.toStdString());
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The tool's rows of kPaths for each tick of a replay file, and its end
// line; none when the tool fails.
std::vector<std::string> replayHeadless(const QString& file) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QString printed;
    for (const auto& p : kPaths) printed += (printed.isEmpty() ? "" : ",") + QString::fromStdString(p);
    tool.start(QStringLiteral(KESTRIMO_MOVIE_TOOL),
               {QStringLiteral("play"), QStringLiteral(KESTRIMO_MOVIE_FILE), QStringLiteral("--replay"), file,
                QStringLiteral("--print"), printed});
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) return {};
    return lines(tool.readAllStandardOutput());
}

TEST(Replay, AGamePlayedInTheWindowReplaysTickForTickHeadlessAndInTheWindow) {
    QTemporaryDir dir;
    ReplayRecorder recorder(dir.filePath(QStringLiteral("replays")));
    std::vector<std::string> played;
    {
        Window w(GameSurfaceOptions{.recorder = &recorder});
        ASSERT_EQ(w.box->state(), runtime::BoxState::Playing) << w.box->errorReason().toStdString();
        w.ticks(2, played);
        ASSERT_EQ(w.player().root().currentFrame(), 2);  // the title
        // Start, by a click the box turns into stage pixels; the pointer
        // wanders on the way.
        const auto [sx, sy] = game::test::stagePlace(game::character::kStartButton);
        QTest::mouseMove(w.box, w.onStage(100, 100));
        QTest::mouseMove(w.box, w.onStage(sx, sy));
        QTest::mouseClick(w.box, Qt::LeftButton, {}, w.onStage(sx, sy));
        w.ticks(15, played);
        // Space on the fight button, held over a few ticks.
        QTest::keyPress(w.box, Qt::Key_Space);
        w.ticks(3, played);
        QTest::keyRelease(w.box, Qt::Key_Space);
        w.ticks(60, played);
        ASSERT_EQ(w.player().root().currentFrame(), 7) << "the match";
        // In the match: punches, a guard, sways, some keys pressed and
        // released between two ticks, and a key held when the window loses
        // focus.
        const Qt::Key keys[] = {Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_Left, Qt::Key_Right};
        for (int round = 0; round < 12; ++round) {
            const Qt::Key k = keys[round % 5];
            QTest::keyPress(w.box, k);
            if (round % 3 == 0) QTest::keyRelease(w.box, k);
            w.ticks(7 + round % 4, played);
            if (round % 3 != 0) QTest::keyRelease(w.box, k);
            w.ticks(9, played);
        }
        QTest::keyPress(w.box, Qt::Key_Z);
        w.ticks(2, played);
        w.box->clearFocus();  // Z is let go with the focus
        w.ticks(40, played);
    }  // the window goes: its game is written
    const QStringList files = QDir(recorder.folder()).entryList({QStringLiteral("replay-*.txt")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString file = QDir(recorder.folder()).filePath(files.front());

    // Headless: the same rows, and the end line.
    auto rows = replayHeadless(file);
    ASSERT_EQ(rows.size(), played.size() + 1);
    const std::string end = rows.back();
    rows.pop_back();
    EXPECT_EQ(rows, played);
    std::istringstream last(played.back());
    std::string tick, frame, lv, sco;
    last >> tick >> frame >> lv >> sco;
    EXPECT_EQ(end, "end " + tick + " " + frame + " " + lv + " " + sco);

    // In the window: the same rows at normal speed (here, tick by tick),
    // keys ignored; then a game of one's own at the title.
    std::string error;
    auto replay = playback::readReplayFile(file.toStdString(), error);
    ASSERT_TRUE(replay) << error;
    ReplayRecorder again(dir.filePath(QStringLiteral("again")));
    Window w(GameSurfaceOptions{.recorder = &again, .replay = std::move(replay)});
    ASSERT_EQ(w.game->mode(), SurfaceMode::Replaying);
    // Input that would change the game if it were taken: the start button
    // clicked at once, and Space just before the fight button would see it.
    const auto [sx, sy] = game::test::stagePlace(game::character::kStartButton);
    QTest::mouseClick(w.box, Qt::LeftButton, {}, w.onStage(sx, sy));
    std::vector<std::string> shown;
    while (w.game->mode() == SurfaceMode::Replaying && shown.size() < played.size()) {
        if (shown.size() == 15) QTest::keyPress(w.box, Qt::Key_Space);
        w.game->tickOnce();
        // The last tick ends the replay: the player is the new game's then.
        if (w.game->mode() == SurfaceMode::Replaying) shown.push_back(w.row());
    }
    QTest::keyRelease(w.box, Qt::Key_Space);
    ASSERT_EQ(shown.size(), played.size() - 1);
    EXPECT_TRUE(std::equal(shown.begin(), shown.end(), played.begin()));
    EXPECT_EQ(w.game->mode(), SurfaceMode::Playing);
    w.game->tickOnce();
    w.game->tickOnce();
    EXPECT_EQ(w.player().root().currentFrame(), 2) << "back at the title";
    EXPECT_TRUE(again.recording());
}

// A whole game in the real window and back to the title: a scripted player
// who only starts, fights and answers the round prompts is counted out
// (whatever seed the window chose, the opponent wears such a player down); on
// the result panel the restart button brings the title back, which ends the
// game's file, which replays headless through the same rows to the result
// panel.
TEST(Replay, AWholeGameInTheWindowRoundTripsBackToTheTitle) {
    QTemporaryDir dir;
    ReplayRecorder recorder(dir.filePath(QStringLiteral("replays")));
    std::vector<std::string> played;
    long titleAgain = 0;
    {
        Window w(GameSurfaceOptions{.recorder = &recorder});
        ASSERT_EQ(w.box->state(), runtime::BoxState::Playing) << w.box->errorReason().toStdString();
        game::test::ScriptedPlayer bot(game::test::ScriptedPlayer::Style::Idle);
        bool restarted = false;
        while (played.size() < 20000) {
            if (restarted && w.player().root().currentFrame() == 2) {
                titleAgain = long(w.player().tickCount());
                break;
            }
            if (!restarted && w.player().clipAt("res").currentFrame() == 2) {
                // The restart button: (-2.6, 55.35) in the panel at (329, 263).
                QTest::mouseClick(w.box, Qt::LeftButton, {}, w.onStage(329 - 2.6, 263 + 55.35));
                restarted = true;
            }
            const long tick = long(w.player().tickCount()) + 1;
            for (const auto& e : restarted ? std::vector<playback::InputEvent>{} : bot.next(w.player(), tick)) {
                const auto key = Qt::Key(e.key);  // Space: the same code in Qt
                if (e.kind == playback::InputEvent::Kind::Down) QTest::keyPress(w.box, key);
                if (e.kind == playback::InputEvent::Kind::Up) QTest::keyRelease(w.box, key);
                if (e.kind == playback::InputEvent::Kind::Click)
                    QTest::mouseClick(w.box, Qt::LeftButton, {}, w.onStage(e.x, e.y));
            }
            w.ticks(1, played);
        }
        ASSERT_GT(titleAgain, 0) << "no result panel, or no title after it";
        ASSERT_FALSE(recorder.lastWritten().isEmpty()) << "the title came back, so the game was written";
        w.ticks(5, played);  // a new game has begun and is not written yet
    }
    // The window's end writes nothing for the new game: nobody touched it.
    const QStringList files = QDir(recorder.folder()).entryList({QStringLiteral("replay-*.txt")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString file = QDir(recorder.folder()).filePath(files.front());
    std::string error;
    const auto replay = playback::readReplayFile(file.toStdString(), error);
    ASSERT_TRUE(replay) << error;
    EXPECT_EQ(replay->end, titleAgain - 1);
    played.resize(std::size_t(replay->end));
    EXPECT_NE(played.back().find(" _root._currentframe=7 _root.lv=1 "), std::string::npos) << played.back();
    auto rows = replayHeadless(file);
    ASSERT_EQ(rows.size(), played.size() + 1);
    EXPECT_EQ(rows.back().rfind("end " + std::to_string(replay->end) + " _root._currentframe=7 _root.lv=1 ", 0), 0u)
        << rows.back();
    rows.pop_back();
    EXPECT_EQ(rows, played);
}

// Pauses in the middle of a game: with keys held as the pause begins, keys
// and clicks while paused, and the window left. The file knows nothing of
// them, and the game replays headless through the same rows.
TEST(Replay, AGameRecordedAcrossPausesReplaysTickForTick) {
    QTemporaryDir dir;
    ReplayRecorder recorder(dir.filePath(QStringLiteral("replays")));
    std::vector<std::string> played;
    {
        Window w(GameSurfaceOptions{.recorder = &recorder});
        ASSERT_EQ(w.box->state(), runtime::BoxState::Playing) << w.box->errorReason().toStdString();
        // While paused nothing runs, whatever is pressed or clicked.
        const auto paused = [&](auto&& meanwhile) {
            QTest::keyClick(w.box, Qt::Key_P);
            ASSERT_TRUE(w.game->paused());
            const std::uint64_t at = w.player().tickCount();
            meanwhile();
            for (int i = 0; i < 20; ++i) w.game->tickOnce();
            EXPECT_EQ(w.player().tickCount(), at) << "no tick runs while paused";
            QTest::keyClick(w.box, Qt::Key_P);
            ASSERT_FALSE(w.game->paused());
        };
        w.ticks(2, played);
        // Not a structured binding: a lambda may not capture one before C++20's
        // later compilers (clang 14 refuses).
        const std::pair<double, double> start = game::test::stagePlace(game::character::kStartButton);
        const double sx = start.first, sy = start.second;
        paused([&] { QTest::mouseClick(w.box, Qt::LeftButton, {}, w.onStage(sx, sy)); });
        ASSERT_EQ(w.player().root().currentFrame(), 2) << "the click while paused did nothing";
        QTest::mouseClick(w.box, Qt::LeftButton, {}, w.onStage(sx, sy));
        w.ticks(15, played);
        // Space held as the pause begins is let go by it; pressed while
        // paused, it does nothing.
        QTest::keyPress(w.box, Qt::Key_Space);
        w.ticks(2, played);
        paused([&] {
            QTest::keyRelease(w.box, Qt::Key_Space);
            QTest::keyPress(w.box, Qt::Key_Space);
        });
        QTest::keyRelease(w.box, Qt::Key_Space);
        QTest::keyPress(w.box, Qt::Key_Space);
        w.ticks(3, played);
        QTest::keyRelease(w.box, Qt::Key_Space);
        w.ticks(60, played);
        ASSERT_EQ(w.player().root().currentFrame(), 7) << "the match";
        for (int round = 0; round < 6; ++round) {
            const Qt::Key k = round % 2 ? Qt::Key_X : Qt::Key_Z;
            QTest::keyPress(w.box, k);
            w.ticks(3, played);
            if (round % 3 == 0) paused([] {});
            QTest::keyRelease(w.box, k);
            w.ticks(9, played);
        }
        // The window left, with a key held: paused until P.
        QTest::keyPress(w.box, Qt::Key_C);
        w.ticks(2, played);
        w.game->windowLeft(runtime::WindowLeave::Minimised);
        ASSERT_TRUE(w.game->paused());
        w.game->tickOnce();
        QTest::keyRelease(w.box, Qt::Key_C);
        QTest::keyClick(w.box, Qt::Key_P);
        ASSERT_FALSE(w.game->paused());
        w.ticks(30, played);
    }
    const QStringList files = QDir(recorder.folder()).entryList({QStringLiteral("replay-*.txt")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    auto rows = replayHeadless(QDir(recorder.folder()).filePath(files.front()));
    ASSERT_EQ(rows.size(), played.size() + 1);
    rows.pop_back();
    EXPECT_EQ(rows, played);
}

TEST(Replay, TheWindowSkipsTheGamesBeforeTheRecordedOneAFewSecondsAFrame) {
    std::string error;
    std::istringstream text("random seed:9\n3 click 556.95 314.3\n700 game\n900 end\n");
    auto replay = playback::readReplay(text, "r.txt", error);
    ASSERT_TRUE(replay) << error;
    Window w(GameSurfaceOptions{.replay = std::move(replay)});
    w.game->advance(1);
    EXPECT_EQ(w.player().tickCount(), 300u);
    w.game->advance(1);
    w.game->advance(1);
    EXPECT_EQ(w.player().tickCount(), 699u) << "up to the tick before the game";
    EXPECT_EQ(w.player().root().currentFrame(), 6) << "the click before it was played";
    // From its first tick the game goes at the clock's pace.
    w.game->advance(0);
    EXPECT_EQ(w.player().tickCount(), 699u);
    w.game->advance(3);
    EXPECT_EQ(w.player().tickCount(), 702u);
    EXPECT_EQ(w.game->mode(), SurfaceMode::Replaying);
}

TEST(Replay, ADamagedReplayIsRefusedByTheToolWithTheLine) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bad.txt"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("random seed:3\n5 down z\n4 up z\n9 end\n");
    f.close();
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(KESTRIMO_MOVIE_TOOL),
               {QStringLiteral("play"), QStringLiteral(KESTRIMO_MOVIE_FILE), QStringLiteral("--replay"), file});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAll().contains("line 3: tick 4 comes after tick 5"));
}

}  // namespace
}  // namespace kestrimo::launcher
