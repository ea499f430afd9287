// The browser box on its own: what it shows for files it cannot play, how it
// fits the stage, and how keys and the pointer reach the movie.
#include <QApplication>
#include <QFile>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "launcher/runtime/browser_box.h"
#include "launcher/runtime/header_view.h"
#include "tests/launcher/support.h"

namespace kestrimo::runtime {
namespace {

// Stands in for a player so the box's side of the seam can be watched.
struct RecordingSurface final : MovieSurface {
    // One list for loads, keys and presses, so tests can check their order as well as their
    // content. Ticks and paints are kept out of it because their number depends on timing.
    std::vector<QString> calls;
    QString refusal;  // what load() answers: empty plays the movie
    QString load(swf::Movie m) override {
        // The load is noted even when it is then refused; the three-frame movie of the fixture
        // gives "load 3".
        calls.push_back(QStringLiteral("load %1").arg(m.frameCount));
        return refusal;
    }
    void advance(int ticks) override {
        // Calls and ticks are counted apart because one call can carry several ticks.
        ++advances;
        this->ticks += ticks;
    }
    void paint(QPainter&, const QRectF& target) override { painted = target; }
    void keyDown(int code) override { calls.push_back(QStringLiteral("down %1").arg(code)); }
    void keyUp(int code) override { calls.push_back(QStringLiteral("up %1").arg(code)); }
    void releaseAllKeys() override { calls.push_back(QStringLiteral("release all")); }
    void mousePress(QPointF p) override { calls.push_back(QStringLiteral("press %1 %2").arg(p.x()).arg(p.y())); }
    void mouseRelease(QPointF p) override { calls.push_back(QStringLiteral("release %1 %2").arg(p.x()).arg(p.y())); }
    // Moves are not noted, so a test that compares the whole list need only expect presses and
    // releases.
    void mouseMove(QPointF) override {}
    int advances = 0;
    int ticks = 0;
    QRectF painted;
};

class Box : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QWidget window;
    // The window owns the box as its Qt child and deletes it, so no test may delete it.
    BrowserBox* box = new BrowserBox(&window);
    const QByteArray movie = test::toQByteArray(test::tinyMovie(3));

    QString file(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        test::writeBytes(path, bytes);
        return path;
    }
};

TEST_F(Box, FilesThatCannotBePlayedShowAPageNamingPathAndReason) {
    QByteArray badSignature = movie;
    badSignature[0] = 'Q';
    QByteArray badZlib = movie;
    // In a compressed movie the zlib stream starts at byte 8 with two header bytes. Starting at 10
    // leaves both headers whole and spoils the deflate data: a first byte of 0xFF asks for block
    // type 3, which deflate reserves.
    for (int i = 10; i < 20 && i < badZlib.size(); ++i) badZlib[i] = char(0xFF);
    QByteArray tooShortHeader = movie;
    // The length is stored in bytes 4 to 7, lowest first. All four are set, so that nothing of the
    // real length is left and it reads as exactly 3.
    tooShortHeader[4] = 3;  // stated length below the header's own 8 bytes
    tooShortHeader[5] = tooShortHeader[6] = tooShortHeader[7] = 0;

    const QString oversized = dir.filePath(QStringLiteral("huge.swf"));
    {
        QFile f(oversized);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused. The block closes the
        // file before the box opens it.
        ASSERT_TRUE(f.resize(kMaxMovieFileBytes + 1));  // sparse: costs no disk
    }
    struct Case {
        const char* name;
        QString target;      // as given to navigate
        // Left empty where the page shows the target just as it was given.
        QString shownPath;   // as the page names it
        const char* reason;  // part of the reason
    } const cases[] = {
        {"missing", dir.filePath(QStringLiteral("none.swf")), {}, "does not exist"},
        {"folder", dir.path(), {}, "folder"},
        {"empty", file("empty.swf", {}), {}, "not a movie"},
        {"truncated", file("cut.swf", movie.left(movie.size() - 5)), {}, "not a movie"},
        {"bad signature", file("sig.swf", badSignature), {}, "not a movie"},
        {"corrupt body", file("zlib.swf", badZlib), {}, "not a movie"},
        {"bad length", file("len.swf", tooShortHeader), {}, "not a movie"},
        {"oversized", oversized, {}, "16 MiB"},
        {"web address", QStringLiteral("http://example.invalid/a.swf"), {}, "only local files"},
        {"nothing", QString(), QStringLiteral("(none)"), "no file"},
    };
    // One box takes all the cases in turn, so each page must also replace the one before it.
    for (const Case& c : cases) {
        box->navigate(c.target);
        EXPECT_EQ(box->state(), BoxState::Failed) << c.name;
        const QString page = box->errorPage().join(QLatin1Char('\n'));
        const QString shown = c.shownPath.isEmpty() ? c.target : c.shownPath;
        EXPECT_TRUE(page.contains(shown)) << c.name << ": " << page.toStdString();
        EXPECT_TRUE(box->errorReason().contains(QLatin1String(c.reason))) << c.name << ": " << page.toStdString();
        // Painting the page must work too.
        box->resize(300, 200);
        // grab() renders the widget into a pixmap, which runs its painting though the window was
        // never shown.
        EXPECT_FALSE(box->grab().isNull());
    }
}

TEST_F(Box, UnreadableFileShowsThePageWithWhy) {
    const QString path = file("locked.swf", movie);
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::WriteOwner));
    // Trying to open the file asks the real question, whatever privilege lets a user past the
    // permission bits.
    if (QFile probe(path); probe.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "file permissions do not bind this user (root)";
    box->navigate(path);
    EXPECT_EQ(box->state(), BoxState::Failed);
    EXPECT_TRUE(box->errorPage().join(QLatin1Char('\n')).contains(path));
    EXPECT_TRUE(box->errorReason().contains(QLatin1String("cannot be opened (Permission denied)")))
        << box->errorReason().toStdString();
}

TEST_F(Box, AMovieTheSurfaceRefusesShowsThePageWithItsReason) {
    auto surface = std::make_unique<RecordingSurface>();
    // Two lines on purpose: the test looks for the second, so a page that kept just the first line
    // of a reason would fail.
    surface->refusal = QStringLiteral("the game's scripts do not fit this movie:\n  sprite 7 lacks frame 9");
    // Taken before the move, since the box owns the surface afterwards. The pointer is good only
    // while the box keeps that surface.
    RecordingSurface* s = surface.get();
    box->setSurface(std::move(surface));
    const QString path = file("movie.swf", movie);
    box->navigate(path);
    EXPECT_EQ(box->state(), BoxState::Failed);
    // Being last in the list, the load also shows that no key, release or pointer call followed
    // the refusal.
    EXPECT_EQ(s->calls.back(), QStringLiteral("load 3"));
    const QString page = box->errorPage().join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(path)) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("sprite 7 lacks frame 9"))) << page.toStdString();

    // Refused movies get no ticks; the next movie it takes plays.
    s->refusal.clear();
    box->navigate(path);
    EXPECT_EQ(box->state(), BoxState::Playing);
    EXPECT_TRUE(QTest::qWaitFor([&] { return s->advances > 0; }, 5000));
}

TEST_F(Box, PlaysFromFrameOneAndStartsOverWhenNavigatedAgain) {
    const QString path = file("movie.swf", movie);
    // A plain path and a file URL must end in the same currentPath().
    for (const QString& target : {path, QUrl::fromLocalFile(path).toString()}) {
        box->navigate(target);
        ASSERT_EQ(box->state(), BoxState::Playing) << box->errorReason().toStdString();
        EXPECT_EQ(box->currentPath(), path);
        // No surface was set in this test, so this is the one the box supplies itself.
        auto* view = dynamic_cast<HeaderView*>(box->surface());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->currentFrame(), 1);
        // Some ticks must have run first, or the zero after the second navigate would prove
        // nothing.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->ticks() >= 2; }, 5000));
        box->navigate(target);
        // No events are handled between navigate() and these checks, so a timer tick cannot slip
        // in. Reading through the same pointer relies on the box keeping its surface when it
        // navigates.
        EXPECT_EQ(view->ticks(), 0);
        EXPECT_EQ(view->currentFrame(), 1);
    }
}

TEST(HeaderViewClock, StepsAFrameATickAndWraps) {
    HeaderView view;
    swf::Movie movie;
    // Left, right, top, bottom in twips, 20 to a pixel: 12800 / 20 = 640 and 9600 / 20 = 480, the
    // stage size looked for in lines() below.
    movie.frameSize = {0, 12800, 0, 9600};
    movie.frameCount = 3;
    movie.tags = {swf::ShowFrame{}, swf::ShowFrame{}, swf::ShowFrame{}};
    view.load(movie);
    view.advance(0);
    EXPECT_EQ(view.currentFrame(), 1);
    view.advance(1);
    EXPECT_EQ(view.currentFrame(), 2);
    view.advance(2);
    EXPECT_EQ(view.currentFrame(), 1);  // 3 frames: 2, 3, then 1 again
    // The tick count does not wrap with the frames: 0 + 1 + 2 = 3.
    EXPECT_EQ(view.ticks(), 3);
    EXPECT_TRUE(view.lines().join(QLatin1Char('\n')).contains(QStringLiteral("Stage 640 x 480")));
}

TEST_F(Box, PausedNoTickRunsAndResumedTheClockGoesOn) {
    auto surface = std::make_unique<RecordingSurface>();
    RecordingSurface* s = surface.get();
    box->setSurface(std::move(surface));
    std::vector<TickRecord> records;
    box->setTickObserver([&](const TickRecord& r) { records.push_back(r); });
    // Paused before anything is open, so the pause has to outlast the opening of a movie.
    box->setPaused(true);
    box->navigate(file("movie.swf", movie));
    ASSERT_EQ(box->state(), BoxState::Playing);
    // At 30 ticks a second this is more than four periods, so a clock that was still running would
    // show.
    QTest::qWait(150);
    EXPECT_EQ(s->ticks, 0) << "opened paused: it waits on its first frame";
    box->setPaused(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->ticks >= 3; }, 5000));
    box->setPaused(true);
    // Read straight after the pause with no events handled between, so it is the exact count to
    // hold.
    const int atPause = s->ticks;
    QTest::qWait(150);
    EXPECT_EQ(s->ticks, atPause);
    box->setPaused(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s->ticks >= atPause + 2; }, 5000));
    // Each tick run was told, numbered on from the last, due a tick or more
    // after the one before, and run no sooner than it was due.
    ASSERT_EQ(records.size(), std::size_t(s->ticks));
    for (std::size_t i = 0; i < records.size(); ++i) {
        // Numbers start at 1 and run on across the pause, without a gap or a restart.
        EXPECT_EQ(records[i].tick, i + 1);
        EXPECT_GE(records[i].ran, records[i].due - FrameSchedule::kEarlyWake);
        if (i > 0) {
            // A thirtieth of a second is not a whole number of nanoseconds, so rounded due times
            // can lie one nanosecond closer than the period. There is no upper bound because the
            // pause pushes later ticks back.
            EXPECT_GE(records[i].due - records[i - 1].due, FrameSchedule::period() - std::chrono::nanoseconds(1));
        }
    }
    EXPECT_EQ(box->emptyFires(), 0u);
}

TEST(TickTrace, TheFileNamedInTheEnvironmentGetsALineATick) {
    QTemporaryDir dir;
    const QString trace = dir.filePath(QStringLiteral("ticks.txt"));
    const QString moviePath = dir.filePath(QStringLiteral("movie.swf"));
    test::writeBytes(moviePath, test::toQByteArray(test::tinyMovie(3)));
    // Set before the box is made and cleared once it is gone, so other tests in this process write
    // no trace.
    qputenv("KESTRIMO_TICK_TRACE", QFile::encodeName(trace));
    {
        QWidget window;
        auto* box = new BrowserBox(&window);
        window.resize(320, 240);
        // Shown, so that frames are really painted and the trace has presentations to report.
        window.show();
        box->resize(320, 240);
        box->navigate(moviePath);
        auto* view = dynamic_cast<HeaderView*>(box->surface());
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return view->ticks() >= 4; }, 5000));
    }
    // The block above has destroyed the window and its box by now, so nothing is still writing
    // when the file is read.
    qunsetenv("KESTRIMO_TICK_TRACE");
    QFile file(trace);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The heading line and at least the four ticks waited for.
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[0].startsWith(QLatin1Char('#')));
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '));
        ASSERT_EQ(f.size(), 6) << lines[i].toStdString();
        EXPECT_EQ(f[0].toInt(), i);
        // The header view's frame changes every tick, so each is presented,
        // after it ran.
        EXPECT_GE(f[3].toDouble(), f[2].toDouble()) << lines[i].toStdString();
        EXPECT_GE(f[4].toDouble(), 0.0);
    }
}

TEST_F(Box, StageIsScaledUniformlyAndCentred) {
    // The smaller of the two ratios sets the scale and the spare room is halved. For 727 x 605 the
    // width decides: 727 / 640 makes the height 545.25 and leaves 29.875 above. A box of no height
    // must give an empty stage at mid-width, not a division by zero.
    struct Case {
        QSize box;
        QRectF stage;
    } const cases[] = {
        {{640, 480}, {0, 0, 640, 480}},
        {{1280, 480}, {320, 0, 640, 480}},
        {{727, 605}, {0, (605 - 480 * 727 / 640.0) / 2, 727, 480 * 727 / 640.0}},
        {{320, 600}, {0, 180, 320, 240}},
        {{727, 0}, {363.5, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // No movie has been opened, so these sizes rest on the default 640 x 480 stage.
        box->resize(c.box);
        const QRectF r = box->stageRect();
        EXPECT_NEAR(r.x(), c.stage.x(), 1e-9);
        EXPECT_NEAR(r.y(), c.stage.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.stage.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.stage.height(), 1e-9);
    }
    box->resize(1280, 480);
    EXPECT_EQ(box->toStage({320, 0}), QPointF(0, 0));
    // The stage starts at x = 320 at scale 1, so 960 - 320 = 640.
    EXPECT_EQ(box->toStage({960, 480}), QPointF(640, 480));
    box->resize(320, 600);
    // Here the scale is 0.5 and the stage starts at y = 180: 160 / 0.5 = 320 and (300 - 180) / 0.5
    // = 240.
    EXPECT_EQ(box->toStage({160, 300}), QPointF(320, 240));
}

// A header with a width but no height paints the default 640 x 480 stage; the
// pointer must map through that same stage, not through the header's width.
TEST_F(Box, PointerMapsThroughThePaintedStageWhenTheHeaderGivesNoHeight) {
    swf::Movie flat;
    flat.compressed = true;
    flat.version = 11;
    flat.frameSize = {0, 320 * swf::kTwipsPerPixel, 0, 0};
    flat.frameCount = 1;
    flat.tags = {swf::ShowFrame{}, swf::End{}};
    box->navigate(file("flat.swf", test::toQByteArray(swf::write(flat))));
    ASSERT_EQ(box->state(), BoxState::Playing) << box->errorReason().toStdString();
    box->resize(1280, 960);
    EXPECT_EQ(box->stageRect(), QRectF(0, 0, 1280, 960));
    // Scaled by the header's width of 320, the factor would be 4 and this x would come out as 320;
    // the painted stage has a factor of 2.
    EXPECT_EQ(box->toStage({1280, 960}), QPointF(640, 480));
    EXPECT_EQ(box->toStage({200, 100}), QPointF(100, 50));
}

TEST_F(Box, KeysAndPointerReachTheSurfaceInTheMovieTerms) {
    auto owned = std::make_unique<RecordingSurface>();
    RecordingSurface* s = owned.get();
    box->setSurface(std::move(owned));
    box->resize(1280, 960);  // twice the stage
    window.show();
    box->setFocus();
    box->navigate(file("movie.swf", movie));
    ASSERT_EQ(box->state(), BoxState::Playing);
    // Drops the load, leaving only input to compare.
    s->calls.clear();

    // Qt's arrow key codes differ from the movie's, so Left must arrive as 37 and Right as 39.
    // Space and the letters have the same number in both.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Left, Qt::Key_Right, Qt::Key_C, Qt::Key_X, Qt::Key_Z}) {
        QTest::keyPress(box, key);
        QTest::keyRelease(box, key);
    }
    QTest::keyPress(box, Qt::Key_A);  // not a key of the game
    QTest::keyPress(box, Qt::Key_Z);
    // QTest does not mark this press as an auto-repeat, so the box has to remember for itself that
    // Z is down.
    QTest::keyPress(box, Qt::Key_Z, Qt::NoModifier);  // held: no second key-down
    QTest::mousePress(box, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    QTest::mouseRelease(box, Qt::LeftButton, Qt::NoModifier, QPoint(1280, 960));
    const std::vector<QString> expected = {
        QStringLiteral("down 32"), QStringLiteral("up 32"),        QStringLiteral("down 37"),
        QStringLiteral("up 37"),   QStringLiteral("down 39"),      QStringLiteral("up 39"),
        QStringLiteral("down 67"), QStringLiteral("up 67"),        QStringLiteral("down 88"),
        QStringLiteral("up 88"),   QStringLiteral("down 90"),      QStringLiteral("up 90"),
        QStringLiteral("down 90"), QStringLiteral("press 100 50"), QStringLiteral("release 640 480"),
    };
    // The whole list is compared, so an entry for A, a second "down 90" for the held Z or a change
    // of order would fail.
    EXPECT_EQ(s->calls, expected);
}

TEST_F(Box, EscapeIsLeftToTheWindowAndFocusLossReleasesKeys) {
    auto owned = std::make_unique<RecordingSurface>();
    RecordingSurface* s = owned.get();
    box->setSurface(std::move(owned));
    window.show();
    box->navigate(file("movie.swf", movie));
    // Built by hand because the accepted flag is read afterwards, which QTest::keyPress gives no
    // way to do. Qt offers a key event left unaccepted to the parent widget, which is how Escape
    // gets to the window.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &escape);
    EXPECT_FALSE(escape.isAccepted());

    QKeyEvent z(QEvent::KeyPress, Qt::Key_Z, Qt::NoModifier);
    QApplication::sendEvent(box, &z);
    EXPECT_TRUE(z.isAccepted());
    s->calls.clear();
    // Sent directly, so the test does not depend on a window manager changing the active window.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(box, &deactivate);
    EXPECT_EQ(s->calls, std::vector<QString>{QStringLiteral("release all")});
    // After the release, Z goes down again.
    QApplication::sendEvent(box, &z);
    // Had the box still counted Z as held, this press would have been dropped and "release all"
    // would be last.
    EXPECT_EQ(s->calls.back(), QStringLiteral("down 90"));
}

}  // namespace
}  // namespace kestrimo::runtime
