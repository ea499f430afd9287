// The screens that may come next are made ready while the one shown waits:
// after a wait on the title, short or long, the introduction's first frame
// is drawn from what was made then, and converts, decodes and rasterises
// nothing; without the wait it does. The title, a tick after the movie's
// first frame, is made in that tick's spare time. A recorded game's next
// screen is got ready only once it is near.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/player/player.h"
#include "game/player/render/art_cache.h"
#include "game/player/render/stage_view.h"
#include "game/player/swf/swf.h"
#include "game/shell/root_frames.h"
#include "launcher/game_surface.h"

namespace kestrimo::launcher {
namespace {

// The surface painted as the box paints it, at the size of the window's box.
struct Frames {
    explicit Frames(GameSurfaceOptions options = {}) : surface(std::move(options)) { load(); }
    GameSurface surface;
    QImage frame{QSize(727, 605), QImage::Format_RGB32};
    QRectF stage = player::render::fitStageRect(QSizeF(640, 480), QRectF(0, 0, 727, 605));

    void load() {
        auto movie = swf::readFile(KESTRIMO_MOVIE_FILE);
        EXPECT_TRUE(movie) << movie.error().message();
        if (movie) {
            EXPECT_TRUE(surface.load(std::move(*movie)).isEmpty());
        }
        frame.fill(Qt::white);
    }
    void tickAndPaint() {
        surface.tickOnce();
        const QRect changed = surface.changedArea(stage, 1.0);
        if (changed.isEmpty()) return;
        QPainter painter(&frame);
        painter.setClipRect(changed);
        surface.paint(painter, stage);
    }
    // The spare time a frame leaves in the window.
    void spare() { surface.idle(std::chrono::steady_clock::now() + std::chrono::milliseconds(10)); }
    std::uint64_t artMade() const { return surface.view()->art().cache().made().total(); }
};

TEST(ScreenAhead, AfterAWaitOnTheTitleTheIntroductionsFirstFrameIsMadeAlready) {
    // Ticks waited once what is to be made is made: none, or longer than
    // what nothing draws from is kept (its art is held for the screen to come).
    enum class Wait { None, Short, Long };
    for (const Wait wait : {Wait::None, Wait::Short, Wait::Long}) {
        SCOPED_TRACE(wait == Wait::None ? "at once" : wait == Wait::Short ? "after a wait" : "after a long wait");
        Frames f;
        ASSERT_NE(f.surface.player(), nullptr);
        for (int t = 0; t < 3; ++t) f.tickAndPaint();
        ASSERT_EQ(f.surface.player()->root().currentFrame(), game::root_frames::kTitle);
        // Waiting: frames of the title go by, each followed by its spare
        // time, until what is to be made is made (bounded, however slow the
        // machine: the work is the same).
        for (int t = 0; wait != Wait::None && t < 2000 && (t < 30 || f.surface.gettingReady()); ++t) {
            f.tickAndPaint();
            f.spare();
        }
        if (wait != Wait::None) {
            ASSERT_FALSE(f.surface.gettingReady());
            EXPECT_GT(f.surface.view()->madeAhead(), 0u);
        }
        const long stale =
            long(std::max(player::render::ArtCache::kShapeStaleFrames, player::render::ArtCache::kStaleFrames)) + 10;
        for (long t = 0; wait == Wait::Long && t < stale; ++t) {
            f.tickAndPaint();
            f.spare();
        }
        const std::uint64_t before = f.artMade();
        const auto [x, y] = assets::stagePlace(game::character::kStartButton);
        f.surface.mouseMove({x, y});
        f.surface.mousePress({x, y});
        f.surface.mouseRelease({x, y});
        f.tickAndPaint();
        ASSERT_EQ(f.surface.player()->root().currentFrame(), game::root_frames::kIntroduction);
        const auto& drawn = f.surface.view()->lastFrame();
        if (wait != Wait::None) {
            EXPECT_EQ(f.artMade(), before) << "shapes converted, bitmaps decoded or copies made";
            EXPECT_EQ(drawn.rasterised, 0);
        } else {
            EXPECT_GT(f.artMade(), before);
            EXPECT_GT(drawn.rasterised + drawn.drawn, 0);
        }
    }
}

TEST(ScreenAhead, TheTitleIsMadeInTheSpareTimeAfterTheMoviesFirstFrameAndNotBeforeItIsShown) {
    // The title comes a tick after the movie's first frame: that tick's
    // spare time gets it ready, but only once the first frame is on screen
    // (start-up first).
    Frames f;
    ASSERT_NE(f.surface.player(), nullptr);
    f.surface.tickOnce();
    const std::uint64_t unshown = f.artMade();
    f.surface.idle(std::chrono::steady_clock::now() + std::chrono::seconds(5));
    EXPECT_EQ(f.artMade(), unshown) << "worked ahead before the first frame was shown";
    EXPECT_EQ(f.surface.view()->madeAhead(), 0u);
    const QRect changed = f.surface.changedArea(f.stage, 1.0);
    {
        QPainter painter(&f.frame);
        painter.setClipRect(changed);
        f.surface.paint(painter, f.stage);
    }
    f.surface.idle(std::chrono::steady_clock::now() + std::chrono::seconds(5));
    EXPECT_GT(f.surface.view()->madeAhead(), 0u);
    const std::uint64_t before = f.artMade();
    f.tickAndPaint();
    ASSERT_EQ(f.surface.player()->root().currentFrame(), game::root_frames::kTitle);
    EXPECT_EQ(f.artMade(), before) << "shapes converted, bitmaps decoded or copies made";
}

TEST(ScreenAhead, ARecordedGamesNextScreenIsGotReadyOnceItIsNear) {
    // A recorded game that leaves the title after 12 seconds.
    constexpr long kStart = 360;
    playback::Replay replay;
    replay.input.random = "seed:3";
    const auto [x, y] = assets::stagePlace(game::character::kStartButton);
    replay.input.events.emplace(kStart,
                                playback::InputEvent{.kind = playback::InputEvent::Kind::Click, .x = x, .y = y});
    replay.end = kStart + 60;
    Frames f(GameSurfaceOptions{.replay = replay});
    ASSERT_NE(f.surface.player(), nullptr);
    // The title's own art is made in its first seconds; then nothing, until
    // the next screen is a few seconds off.
    constexpr long kTitleMade = 100, kFar = kStart - 5 * 30;
    std::uint64_t madeBy[kStart] = {};
    for (long t = 1; t < kStart; ++t) {
        f.tickAndPaint();
        f.spare();
        madeBy[t] = f.artMade();
    }
    EXPECT_EQ(madeBy[kFar], madeBy[kTitleMade]) << "made ahead long before it is needed";
    EXPECT_GT(madeBy[kStart - 1], madeBy[kFar]) << "not made ahead";
    const std::uint64_t before = f.artMade();
    f.tickAndPaint();
    ASSERT_NE(f.surface.player()->root().currentFrame(), game::root_frames::kTitle);
    EXPECT_EQ(f.artMade(), before) << "shapes converted, bitmaps decoded or copies made";
}

}  // namespace
}  // namespace kestrimo::launcher
