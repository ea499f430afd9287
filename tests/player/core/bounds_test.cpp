// Hostile movies on the player: bounded clips, dictionaries that hold what
// the file holds rather than what it declares, display-list work per tick,
// and a wide display list kept in depth order through changes and rebuilds.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/player/bounds.h"
#include "tests/hostile/hostile_movies.h"
#include "tests/player/core/fixture.h"

namespace kestrimo::player::test {
namespace {

std::unique_ptr<Player> playerOf(const swf::Bytes& file) {
    auto movie = swf::read(file);
    EXPECT_TRUE(movie.ok()) << movie.error().message();
    return std::make_unique<Player>(MovieDef::load(std::make_shared<const swf::Movie>(std::move(*movie))));
}

bool warned(const Player& p, std::string_view part) {
    return std::any_of(p.warnings().begin(), p.warnings().end(),
                       [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

TEST(PlayerBounds, ASpritePlacingItselfTwiceStopsAtTheClipBound) {
    auto p = playerOf(hostile::selfPlacingSprite());
    p->tick();
    EXPECT_EQ(p->clipsAlive(), bounds::kMaxClips);
    EXPECT_TRUE(warned(*p, "clips at once"));
    p->tick();
    EXPECT_EQ(p->clipsAlive(), bounds::kMaxClips);
}

TEST(PlayerBounds, FramesDeclaredButNotShownTakeNoRoom) {
    auto p = playerOf(hostile::manyFrameSprites(400, 60000));
    ASSERT_EQ(p->movie().sprites().size(), 400u);
    for (const TimelineDef& t : p->movie().sprites()) {
        EXPECT_EQ(t.frameCount(), 65535);
        EXPECT_EQ(t.frames.size(), 1u);
    }
    p->tick();
    Clip& first = p->root().childAtDepth(1);
    ASSERT_TRUE(first.exists());
    for (int i = 0; i < 3; ++i) p->tick();
    EXPECT_EQ(first.currentFrame(), 4);
    // The frames past the last shown one show what it shows.
    first.gotoAndStop(65535);
    EXPECT_EQ(first.currentFrame(), 65535);
    ASSERT_EQ(first.children().size(), 1u);
    EXPECT_EQ(first.children()[0]->name(), std::string(60000, 'n'));
    first.gotoAndStop(2);
    EXPECT_EQ(first.children().size(), 1u);
}

TEST(PlayerBounds, AWideDisplayListStaysInDepthOrderThroughChangesAndRebuilds) {
    // As wide as the cap on clips alive allows.
    constexpr int kDepths = static_cast<int>(bounds::kMaxClips);
    auto p = playerOf(hostile::wideRoot(kDepths));
    const auto depthsInOrder = [&] {
        const auto& c = p->root().children();
        return std::is_sorted(c.begin(), c.end(), [](const auto& a, const auto& b) { return a->depth() < b->depth(); });
    };
    p->tick();
    ASSERT_EQ(p->root().children().size(), std::size_t(kDepths));
    EXPECT_TRUE(depthsInOrder());
    const Clip* kept = p->root().children()[1].get();  // depth 2 stays on frame 2
    p->tick();
    ASSERT_EQ(p->root().children().size(), std::size_t(kDepths / 2));
    EXPECT_EQ(p->clipsAlive(), std::size_t(kDepths / 2));
    EXPECT_EQ(p->root().children()[0].get(), kept);
    // Looping back to frame 1 rebuilds it: the odd depths come back as new
    // clips, the even ones are held.
    p->tick();
    ASSERT_EQ(p->root().children().size(), std::size_t(kDepths));
    EXPECT_TRUE(depthsInOrder());
    EXPECT_EQ(p->root().childAtDepth(2).characterId(), kept->characterId());
    EXPECT_EQ(&p->root().childAtDepth(2), kept);
    EXPECT_EQ(p->clipsAlive(), std::size_t(kDepths));
}

TEST(PlayerBounds, DisplayListWorkPastTheTickBoundWaitsForTheNextTick) {
    // A sprite that moves its one shape on each of its frames: a jump to its
    // last frame replays every move.
    constexpr int kFrames = 10000;
    Frames frames(kFrames);
    frames[0] = {place(1, 1)};
    for (int f = 1; f < kFrames; ++f) frames[f] = {moveTo(1, f % 300, 0)};
    Session run(movie({rectShape(1, 0, 0, 10, 10), sprite(10, frames)}, {{place(1, 10, "s")}}));
    run.tick();
    Clip& s = run.player->clipAt("s");
    s.stop();
    // To the last frame and back until a jump is refused: the tick's
    // budget is spent.
    int jumps = 0;
    while (jumps < 1000) {
        s.gotoAndStop(kFrames);
        if (s.currentFrame() != kFrames) break;
        s.gotoAndStop(1);
        if (s.currentFrame() != 1) break;
        ++jumps;
    }
    EXPECT_GE(jumps * kFrames, int(bounds::kMaxListWorkPerTick) - 2 * kFrames);
    EXPECT_LE(jumps * kFrames, int(bounds::kMaxListWorkPerTick));
    EXPECT_TRUE(warned(*run.player, "display-list work"));
    // The next tick has a budget of its own; the clip is whole where it is.
    run.tick();
    s.gotoAndStop(kFrames);
    EXPECT_EQ(s.currentFrame(), kFrames);
    ASSERT_EQ(s.children().size(), 1u);
    EXPECT_DOUBLE_EQ(s.children()[0]->x(), (kFrames - 1) % 300);
}

}  // namespace
}  // namespace kestrimo::player::test
