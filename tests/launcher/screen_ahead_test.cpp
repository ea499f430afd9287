// The screens that may come next are made ready while the one shown waits:
// after a wait on the title, the introduction's first frame is drawn from
// what was made then, and converts, decodes and rasterises nothing; without
// the wait it does all three.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/player/player.h"
#include "game/player/render/stage_view.h"
#include "game/player/swf/swf.h"
#include "game/shell/root_frames.h"
#include "launcher/game_surface.h"

namespace kestrimo::launcher {
namespace {

// The surface painted as the box paints it, at the size of the window's box.
struct Frames {
    GameSurface surface;
    QImage frame{QSize(727, 605), QImage::Format_RGB32};
    QRectF stage = player::render::fitStageRect(QSizeF(640, 480), QRectF(0, 0, 727, 605));

    Frames() {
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
    for (const bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "after a wait on the title" : "at once");
        Frames f;
        ASSERT_NE(f.surface.player(), nullptr);
        for (int t = 0; t < 3; ++t) f.tickAndPaint();
        ASSERT_EQ(f.surface.player()->root().currentFrame(), game::root_frames::kTitle);
        // Waiting: frames of the title go by, each followed by its spare
        // time, until what is to be made is made (bounded, however slow the
        // machine: the work is the same).
        for (int t = 0; wait && t < 2000 && (t < 30 || f.surface.gettingReady()); ++t) {
            f.tickAndPaint();
            f.spare();
        }
        if (wait) {
            ASSERT_FALSE(f.surface.gettingReady());
            EXPECT_GT(f.surface.view()->madeAhead(), 0u);
        }
        const std::uint64_t before = f.artMade();
        const auto [x, y] = assets::stagePlace(game::character::kStartButton);
        f.surface.mouseMove({x, y});
        f.surface.mousePress({x, y});
        f.surface.mouseRelease({x, y});
        f.tickAndPaint();
        ASSERT_EQ(f.surface.player()->root().currentFrame(), game::root_frames::kIntroduction);
        const auto& drawn = f.surface.view()->lastFrame();
        if (wait) {
            EXPECT_EQ(f.artMade(), before) << "shapes converted, bitmaps decoded or copies made";
            EXPECT_EQ(drawn.rasterised, 0);
            EXPECT_EQ(drawn.drawn, 0);
            EXPECT_GT(drawn.copied, 0);
        } else {
            EXPECT_GT(f.artMade(), before);
            EXPECT_GT(drawn.rasterised + drawn.drawn, 0);
        }
    }
}

}  // namespace
}  // namespace kestrimo::launcher
