// The box playing the real game: its picture of a tick is the one the
// headless tool writes for that tick, and M mutes through the user's
// settings (a temporary store here, never the real user's). A movie the
// game's scripts do not fit is refused, and the box shows why.
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/player/audio/live_mix.h"
#include "game/player/player.h"
#include "launcher/game_surface.h"
#include "launcher/key_bindings.h"
#include "launcher/runtime/browser_box.h"
#include "launcher/sound_settings.h"
#include "tests/game/root_movie.h"
#include "tests/game/scripted_player.h"
#include "tests/launcher/game_window.h"
#include "tests/launcher/support.h"

namespace kestrimo::launcher {
namespace {

// The window's box at a size of its own, playing the built movie with the
// clock held: the test runs the ticks itself.
struct PlayingBox {
    QWidget window;
    runtime::BrowserBox* box = new runtime::BrowserBox(&window);
    GameSurface* surface = nullptr;

    PlayingBox(QSize size, player::audio::LiveMix* sound = nullptr, SoundSettings* settings = nullptr) {
        auto owned = std::make_unique<GameSurface>(GameSurfaceOptions{.sound = sound, .soundSettings = settings});
        surface = owned.get();
        box->setSurface(std::move(owned));
        box->resize(size);
        box->navigate(QStringLiteral(KESTRIMO_MOVIE_FILE));
    }
};

TEST(GameBox, ToolPictureOfATickIsTheWindowsPictureOfIt) {
    QTemporaryDir dir;
    for (const QSize size : {QSize(727, 585), QSize(900, 300)}) {
        SCOPED_TRACE(size.width());
        PlayingBox playing(size);
        ASSERT_EQ(playing.box->state(), runtime::BoxState::Playing) << playing.box->errorReason().toStdString();
        constexpr int kTick = 40;
        for (int t = 0; t < kTick; ++t) playing.surface->player()->tick();
        const QImage window = playing.box->grab().toImage().convertToFormat(QImage::Format_RGB32);

        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(QStringLiteral(KESTRIMO_MOVIE_TOOL),
                   {QStringLiteral("play"), QStringLiteral(KESTRIMO_MOVIE_FILE), QStringLiteral("--png-at"),
                    QString::number(kTick), QStringLiteral("--png-size"),
                    QStringLiteral("%1x%2").arg(size.width()).arg(size.height()), QStringLiteral("--png-dir"),
                    dir.path()});
        ASSERT_TRUE(tool.waitForFinished(60000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAll().toStdString();
        const QImage written = QImage(dir.filePath(QStringLiteral("tick-%1.png").arg(kTick, 6, 10, QLatin1Char('0'))))
                                   .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(written.size(), window.size());
        // The same drawing code on the same tick: equal but for rounding
        // between image formats (one step a channel).
        int worst = 0;
        for (int y = 0; y < window.height(); ++y)
            for (int x = 0; x < window.width(); ++x) {
                const QRgb a = window.pixel(x, y), b = written.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, 1);
    }
}
// The scanline overlay is one dark row in two over every screen: drawn on
// the device's own rows it stays one dark row in two at any size, where
// scaled as a picture its rows would pair up into broad bands.
TEST(GameBox, TheScanlinesAlternateRowForRowAtAnySize) {
    for (const QSize size : {QSize(400, 300), QSize(727, 585), QSize(1280, 960), QSize(333, 250)}) {
        SCOPED_TRACE(size.width());
        PlayingBox playing(size);
        for (int t = 0; t < 40; ++t) playing.surface->tickOnce();
        const QImage shot = playing.box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect stage = playing.box->stageRect().toAlignedRect();
        // Down a band of the title's sky: each row darker than both its
        // neighbours or lighter than both, in turn.
        std::vector<double> rows;
        for (int y = stage.top() + stage.height() / 8; y < stage.top() + stage.height() / 3; ++y) {
            double sum = 0;
            for (int x = stage.right() - stage.width() / 6; x < stage.right() - 2; ++x) sum += qGray(shot.pixel(x, y));
            rows.push_back(sum);
        }
        int broken = 0;
        for (std::size_t i = 1; i + 2 < rows.size(); ++i) {
            const bool darker = rows[i] < rows[i - 1] && rows[i] < rows[i + 1];
            const bool nextLighter = rows[i + 1] > rows[i] && rows[i + 1] > rows[i + 2];
            const bool lighter = rows[i] > rows[i - 1] && rows[i] > rows[i + 1];
            const bool nextDarker = rows[i + 1] < rows[i] && rows[i + 1] < rows[i + 2];
            broken += !((darker && nextLighter) || (lighter && nextDarker));
        }
        EXPECT_EQ(broken, 0) << "of " << rows.size() << " rows";
    }
}

TEST(GameBox, TheStageLandsInTheBoxWhereverTheBoxSitsInItsWindow) {
    // A box inside a window is painted through an offset painter; the frame
    // it keeps must still land on the box, not offset a second time.
    PlayingBox playing({500, 380});
    playing.window.resize(560, 460);
    playing.box->move(17, 29);
    ASSERT_EQ(playing.box->state(), runtime::BoxState::Playing);
    for (int t = 0; t < 40; ++t) playing.surface->player()->tick();
    const QImage inWindow = playing.window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage alone = playing.box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(inWindow.copy(QRect(QPoint(17, 29), alone.size())), alone);
}

TEST(GameBox, MKeyMutesAndTheSettingIsRememberedWithTheVolume) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.ini"));
    const auto store = [&] { return std::make_shared<SettingsFile>(file); };
    player::audio::LiveMix mix;
    {
        SoundSettings settings(mix, store());
        EXPECT_FALSE(settings.muted());
        EXPECT_EQ(settings.volume(), 100);
        EXPECT_DOUBLE_EQ(mix.gain(), 1.0);
        PlayingBox playing({320, 240}, &mix, &settings);
        playing.window.show();
        playing.box->setFocus();
        QTest::keyClick(playing.box, Qt::Key_M, Qt::ControlModifier);  // not the mute key
        EXPECT_FALSE(mix.muted());
        QTest::keyClick(playing.box, Qt::Key_M);
        EXPECT_TRUE(mix.muted());
        EXPECT_TRUE(settings.muted());
        settings.setVolume(40);
        EXPECT_GT(mix.gain(), 0.0);
        EXPECT_LT(mix.gain(), 0.4);  // a percent of loudness as heard: less gain than 40 %
    }
    {
        player::audio::LiveMix next;
        SoundSettings again(next, store());
        EXPECT_TRUE(again.muted());
        EXPECT_TRUE(next.muted());
        EXPECT_EQ(again.volume(), 40);
        again.toggleMute();
    }
    EXPECT_FALSE(SoundSettings(mix, store()).muted());

    // A hand-edited store: a volume out of range or no number is full volume.
    for (const auto& [written, read] :
         {std::pair{QVariant(250), 100}, {QVariant(-5), 100}, {QVariant("loud"), 100}, {QVariant("7"), 7}}) {
        store()->set(QStringLiteral("sound/volume"), written);
        EXPECT_EQ(SoundSettings(mix, store()).volume(), read) << written.toString().toStdString();
    }
}

// The number at `path` (undefined: NaN).
double number(player::Player& p, const std::string& path) {
    const player::Value v = p.read(path);
    return std::holds_alternative<double>(v) ? std::get<double>(v) : std::nan("");
}

TEST(GameBox, AReboundKeyPunchesAndTheOldOneDoesNot) {
    QTemporaryDir dir;
    const auto file = std::make_shared<SettingsFile>(dir.filePath(QStringLiteral("s.ini")));
    KeyBindings bindings(file);
    ASSERT_TRUE(bindings.bindKey(Action::PunchZ, Qt::Key_W).ok());
    ASSERT_TRUE(bindings.bindKey(Action::Mute, Qt::Key_Z).ok()) << "Z mutes now";
    player::audio::LiveMix mix;
    SoundSettings sound(mix, file);

    test::GameWindow w(GameSurfaceOptions{.soundSettings = &sound, .bindings = &bindings});
    GameSurface& surface = *w.game;
    runtime::BrowserBox* box = w.box;
    ASSERT_EQ(box->state(), runtime::BoxState::Playing) << box->errorReason().toStdString();
    player::Player& p = *surface.player();

    // Into the match as a player who only answers the screens, until the
    // boxers are free (the clock runs).
    game::test::ScriptedPlayer bot(game::test::ScriptedPlayer::Style::Idle);
    while (!(p.root().currentFrame() == 7 && number(p, "zone.mc.gott") == 1 && number(p, "zone.mc.ilok") == 0)) {
        ASSERT_LT(p.tickCount(), 2000u) << "no match";
        for (const auto& e : bot.next(p, long(p.tickCount()) + 1)) playback::applyEvent(e, p);
        surface.tickOnce();
    }
    const auto tap = [&](Qt::Key key) {
        QTest::keyPress(box, key);
        surface.tickOnce();
        QTest::keyRelease(box, key);
        for (int i = 0; i < 3; ++i) surface.tickOnce();
    };
    tap(Qt::Key_Z);
    EXPECT_EQ(p.clipAt("zone.mc").currentFrame(), 1) << "the old key does not punch";
    EXPECT_TRUE(sound.muted()) << "it mutes";
    tap(Qt::Key_W);
    EXPECT_EQ(p.clipAt("zone.mc").currentFrame(), 3) << "the Z punch";
}

TEST(GameBox, APointingHandOverAButtonWhileItCanBeClicked) {
    PlayingBox playing({640, 480});
    playing.window.show();
    playing.box->setFocus();
    runtime::BrowserBox* box = playing.box;
    const auto shape = [&] { return box->cursor().shape(); };
    const auto onStage = [&](double x, double y) {
        const QRectF r = box->stageRect();
        return (r.topLeft() + QPointF(x, y) * (r.width() / 640.0)).toPoint();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return playing.surface->player()->root().currentFrame() == 2; }, 5000));
    const auto [sx, sy] = assets::stagePlace(game::character::kStartButton);
    QTest::mouseMove(box, onStage(100, 100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shape() == Qt::ArrowCursor; }, 2000));
    QTest::mouseMove(box, onStage(sx, sy));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shape() == Qt::PointingHandCursor; }, 2000)) << "over the start button";
    // Paused, nothing can be clicked.
    QTest::keyClick(box, Qt::Key_P);
    QTest::mouseMove(box, onStage(sx + 1, sy));
    EXPECT_EQ(shape(), Qt::ArrowCursor);
    QTest::keyClick(box, Qt::Key_P);
    QTest::mouseMove(box, onStage(sx, sy));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shape() == Qt::PointingHandCursor; }, 2000));
    QTest::mouseMove(box, onStage(100, 100));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shape() == Qt::ArrowCursor; }, 2000)) << "off it";
}

TEST(GameBox, TheBarsAroundTheStageAreBlackInFullscreenAndWhiteElse) {
    PlayingBox playing({800, 400});  // wider than the stage: bars left and right
    playing.window.resize(800, 400);
    for (const bool full : {true, false, true}) {
        SCOPED_TRACE(full);
        if (full)
            playing.window.showFullScreen();
        else
            playing.window.showNormal();
        playing.box->resize(800, 400);
        for (int t = 0; t < 3; ++t) playing.surface->tickOnce();
        const QImage shot = playing.box->grab().toImage();
        const QColor bar = full ? Qt::black : Qt::white;
        EXPECT_EQ(shot.pixelColor(5, 200), bar);
        EXPECT_EQ(shot.pixelColor(795, 200), bar);
        EXPECT_NE(shot.pixelColor(400, 200), bar) << "the stage is the movie's own";
    }
}

TEST(GameSurface, PlaysAMovieTheScriptsFitAndRefusesOthersNamingWhy) {
    GameSurface surface;
    EXPECT_EQ(surface.load(game::test::rootShapedMovie()), QString());
    ASSERT_NE(surface.player(), nullptr);

    // The root cut to six frames: the match frame's script has no frame.
    const QString cut = surface.load(game::test::rootShapedMovie({}, 6));
    EXPECT_TRUE(cut.contains(QStringLiteral("a frame script for frame 7, but the timeline has 6 frames")))
        << cut.toStdString();
    EXPECT_EQ(surface.player(), nullptr);

    // A movie with none of the game's characters.
    const auto tiny = swf::read(test::tinyMovie(2));
    ASSERT_TRUE(tiny.ok());
    const QString bare = surface.load(*tiny);
    EXPECT_TRUE(bare.contains(QStringLiteral("character 463 (arena) is missing"))) << bare.toStdString();
}

TEST(GameSurface, TheBrowserBoxShowsTheRefusalOnItsErrorPage) {
    QTemporaryDir dir;
    runtime::BrowserBox box;
    box.setSurface(std::make_unique<GameSurface>());
    const QString path = dir.filePath(QStringLiteral("cut.swf"));
    ASSERT_TRUE(test::writeBytes(path, test::toQByteArray(swf::write(game::test::rootShapedMovie({}, 6)))));
    box.navigate(path);
    EXPECT_EQ(box.state(), runtime::BoxState::Failed);
    const QString page = box.errorPage().join(QLatin1Char('\n'));
    EXPECT_TRUE(page.contains(path)) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("frame 7"))) << page.toStdString();
}

}  // namespace
}  // namespace kestrimo::launcher
