// Pausing the game in the window: P (or the menu, or the pad's Back) stops
// the box's clock and holds the sound, and the paused sign covers the stage;
// minimising pauses, and so does losing the focus unless the player turned
// that off.
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "game/player/audio/live_mix.h"
#include "game/player/player.h"
#include "launcher/game_surface.h"
#include "launcher/play_settings.h"
#include "launcher/runtime/browser_box.h"
#include "tests/launcher/game_window.h"

namespace kestrimo::launcher {
namespace {

struct PlayingWindow : test::GameWindow {
    using GameWindow::GameWindow;
    std::uint64_t ticks() const { return player().tickCount(); }
};

// The mean brightness of the middle of the stage as the window shows it.
double brightness(QWidget& w) {
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    int n = 0;
    for (int y = 100; y < 380; y += 7)
        for (int x = 40; x < 600; x += 7, ++n) sum += qGray(shot.pixel(x, y));
    return sum / n;
}

TEST(Pause, TheClockStopsTheSoundHoldsAndBothGoOnWhereTheyWere) {
    player::audio::LiveMix mix;
    PlayingWindow w(GameSurfaceOptions{.sound = &mix});
    ASSERT_EQ(w.box->state(), runtime::BoxState::Playing);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.ticks() >= 10; }, 5000)) << "the clock runs";
    const double running = brightness(w.window);

    QTest::keyClick(w.box, Qt::Key_P);
    EXPECT_TRUE(w.game->paused());
    EXPECT_TRUE(w.box->paused()) << "the box's clock stands still";
    EXPECT_TRUE(mix.held());
    const std::uint64_t at = w.ticks();
    QTest::qWait(400);
    EXPECT_EQ(w.ticks(), at) << "no tick ran in 0.4 s";
    EXPECT_LT(brightness(w.window), running * 0.85) << "the paused sign veils the stage";

    QTest::keyClick(w.box, Qt::Key_P);
    EXPECT_FALSE(w.game->paused());
    EXPECT_FALSE(mix.held());
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.ticks() >= at + 5; }, 5000));
    // Resumed where it was: no burst of the ticks missed.
    EXPECT_LE(w.ticks(), at + 5 + runtime::FrameSchedule::kMaxTicks);
}

TEST(Pause, MinimisingPausesAndLosingTheFocusPausesUnlessTurnedOff) {
    struct Case {
        const char* what;
        bool pauseOnFocusLoss;
        bool minimise;  // else another window takes the focus
        bool pauses;
    } const cases[] = {
        {"minimised", true, true, true},
        {"minimised, focus setting off", false, true, true},
        {"focus lost", true, false, true},
        {"focus lost, setting off", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        PlaySettings settings(std::make_shared<SettingsFile>(dir.filePath(QStringLiteral("s.ini"))));
        settings.setPauseOnFocusLoss(c.pauseOnFocusLoss);
        EXPECT_EQ(
            PlaySettings(std::make_shared<SettingsFile>(dir.filePath(QStringLiteral("s.ini")))).pauseOnFocusLoss(),
            c.pauseOnFocusLoss)
            << "kept";
        PlayingWindow w(GameSurfaceOptions{.playSettings = &settings});
        w.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        QWidget other;
        if (c.minimise) {
            w.window.showMinimized();
        } else {
            other.show();
            other.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return w.game->paused(); }, c.pauses ? 2000 : 300) == c.pauses);
        EXPECT_EQ(w.box->paused(), c.pauses);
        // Coming back does not resume by itself; P does.
        w.window.showNormal();
        w.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
        w.box->setFocus();
        EXPECT_EQ(w.game->paused(), c.pauses);
        if (c.pauses) QTest::keyClick(w.box, Qt::Key_P);
        EXPECT_FALSE(w.game->paused());
    }
}

}  // namespace
}  // namespace kestrimo::launcher
