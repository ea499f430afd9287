// SIGTERM, SIGINT and SIGHUP end the program as Escape does: in the window
// with a game under way, the game is kept as a replay; and the real program
// ends with status 0, its movie's folder tidy.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <span>

#include "launcher/end_signals.h"
#include "launcher/game_surface.h"
#include "launcher/launcher.h"
#include "launcher/replay_recorder.h"
#include "launcher/runtime/browser_box.h"
#include "tests/launcher/support.h"

namespace kestrimo::launcher {
namespace {

constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};

TEST(EndSignals, EndTheWindowAsEscapeDoesAndTheGameUnderWayIsKept) {
    const QByteArray movie = test::readBytes(QStringLiteral(KESTRIMO_MOVIE_FILE));
    ASSERT_FALSE(movie.isEmpty());
    const std::span bytes(reinterpret_cast<const std::uint8_t*>(movie.constData()), std::size_t(movie.size()));
    for (const int signal : kEndSignals) {
        SCOPED_TRACE(signal);
        QTemporaryDir dir;
        ReplayRecorder recorder(dir.filePath(QStringLiteral("replays")));
        test::BoxRecorder boxes;
        runtime::Runtime rt(boxes.hooks());
        rt.setSurfaceFactory([&] { return std::make_unique<GameSurface>(GameSurfaceOptions{.recorder = &recorder}); });
        MainWindowHandlers handlers(rt, bytes, dir.filePath(QStringLiteral("tavrun.swf")));
        int caught = 0;
        EndSignals ends([&](int number) {
            caught = number;
            handlers.closeWindow();
        });
        bool raised = false;
        QTimer::singleShot(0, [&] {
            runtime::BrowserBox* box = rt.browserBox(kMainWindow, kBrowserBox);
            ASSERT_TRUE(box && box->state() == runtime::BoxState::Playing);
            // A game under way: the box has ticked, a key went down and up.
            QTest::qWait(200);
            QTest::keyPress(box, Qt::Key_Z);
            QTest::qWait(100);
            QTest::keyRelease(box, Qt::Key_Z);
            QTest::qWait(100);  // the release's tick runs
            raised = std::raise(signal) == 0;
        });
        // However the signal is handled, the test must not wait for ever.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] { rt.end(1); });
        guard.start(10000);
        EXPECT_EQ(rt.run([&] { return startup(rt, handlers.table()); }), 0);
        EXPECT_TRUE(raised);
        EXPECT_EQ(caught, signal);
        ASSERT_FALSE(recorder.lastWritten().isEmpty()) << recorder.lastError().toStdString();
        std::string error;
        const auto replay = playback::readReplayFile(recorder.lastWritten().toStdString(), error);
        ASSERT_TRUE(replay) << error;
        EXPECT_EQ(replay->input.events.size(), 2u) << test::readBytes(recorder.lastWritten()).toStdString();
        EXPECT_GT(replay->end, replay->input.events.begin()->first);
    }
}

// The program itself, as a service manager or a logout stops it.
TEST(EndSignals, EndTheProgramWithStatusZeroLeavingNoTemporaries) {
    for (const int signal : kEndSignals) {
        SCOPED_TRACE(signal);
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        for (const char* name : {"XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(KESTRIMO_PROGRAM), QStringList{});
        ASSERT_TRUE(program.waitForStarted(10000));
        const QString cache = home.filePath(QStringLiteral(".cache/kestrimo"));
        // Up once the movie is written and its first frame shown.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(cache + QStringLiteral("/tavrun.swf")); }, 20000));
        QTest::qWait(300);
        ::kill(pid_t(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_EQ(QDir(cache).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"tavrun.swf"});
    }
}

}  // namespace
}  // namespace kestrimo::launcher
