// The built movie drawn the cached way and drawn whole show the same picture,
// tick after tick, on the title, the introduction and a match, with a change
// of window size on the way. The input is a player's: the start button, then
// the fight button clicked until the match comes, then punches; whatever the
// movie shows then.
#include <QImage>

#include "game/game.h"
#include "game/player/player.h"
#include "game/player/render/movie_art.h"
#include "game/player/swf/swf.h"
#include "stage_frames.h"

namespace kestrimo::player::render::test {
namespace {

TEST(MovieFrames, CachedAndWholeDrawingAgreeOnTheTitleTheIntroductionAndAMatch) {
    auto movie = swf::readFile(KESTRIMO_MOVIE_FILE);
    ASSERT_TRUE(movie) << movie.error().message();
    MovieArt art(*movie);
    Player player(MovieDef::load(*movie));
    ASSERT_TRUE(game::bindGame(player).empty());
    const swf::StageSize size = swf::stageSize(player.movie().source().frameSize);
    const QSizeF stage(size.width, size.height);
    StageView cached(art, stage), direct(art, stage);
    direct.setMode(StageView::Mode::Direct);

    QImage frame;
    RenderNode tree;
    int copied = 0;
    for (int tick = 1; tick <= 200; ++tick) {
        if (tick == 45) player.click(560, 320);  // the title's start button
        if (tick > 45 && tick < 100 && player.root().currentFrame() == 6) player.click(255.8, 375.4);  // fight
        if (tick > 130 && tick % 10 == 0) player.keyDown(static_cast<int>(tick % 20 ? KeyCode::Z : KeyCode::X));
        if (tick > 130 && tick % 10 == 3) player.keyUp(static_cast<int>(tick % 20 ? KeyCode::Z : KeyCode::X));
        player.tick();
        player.buildRenderTree(tree);

        const QSize size = tick < 160 ? QSize(727, 605) : QSize(503, 419);
        if (frame.size() != size) {
            frame = QImage(size, QImage::Format_RGB32);
            frame.fill(Qt::white);
        }
        paintChanged(cached, tree, frame);
        copied += cached.lastFrame().copied;
        if (tick % 5 == 0 || tick == 46 || tick == 160) {
            SCOPED_TRACE("tick " + std::to_string(tick) + ", root frame " +
                         std::to_string(player.root().currentFrame()));
            ASSERT_TRUE(samePicture(frame, paintWhole(direct, tree, size)));
        }
    }
    EXPECT_EQ(player.root().currentFrame(), 7);  // the match was reached
    EXPECT_GT(copied, 500);
}

}  // namespace
}  // namespace kestrimo::player::render::test
