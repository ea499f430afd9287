// The road of a game through the screens that exist, on the built movie,
// with the game bound: the real file read back from disk.
#include <gtest/gtest.h>

#include "game/characters.h"
#include "game/game.h"
#include "game/player/swf/swf.h"

namespace kestrimo::game::test {
namespace {

class BuiltMovie : public ::testing::Test {
protected:
    void SetUp() override {
        auto parsed = swf::readFile(KESTRIMO_MOVIE_FILE);
        ASSERT_TRUE(parsed.ok()) << parsed.error().message();
        player_ = std::make_unique<player::Player>(player::MovieDef::load(*parsed));
        player_->setRandom(&random_);
        const auto problems = bindGame(*player_);
        ASSERT_TRUE(problems.empty()) << problems.front();
    }
    int frame() { return player_->root().currentFrame(); }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) player_->tick();
    }

    player::FixedRandom random_{player::FixedRandom::Mode::Min};
    std::unique_ptr<player::Player> player_;
};

TEST_F(BuiltMovie, TitleThenIntroductionThenMatchWithTheOverlayOnTop) {
    player_->tick();
    EXPECT_EQ(frame(), 1);
    EXPECT_EQ(player_->host().commands().size(), 1u);
    ticks(1);
    EXPECT_EQ(frame(), 2);
    ticks(30);
    EXPECT_EQ(frame(), 2);

    player::RenderNode tree;
    player_->buildRenderTree(tree);
    ASSERT_FALSE(tree.children.empty());
    EXPECT_EQ(tree.children.back().depth, 150);  // the scanline overlay over everything
    EXPECT_EQ(tree.children.back().characterId, character::kScanlineShape);

    // The start button stands at 556.95, 314.3 with its hit area around it.
    player_->click(556.95, 314.3);
    ticks(1);
    EXPECT_EQ(frame(), 6);
    ticks(13);  // the VS burst reaches its frame 14, where the fight button is placed
    player_->keyDown(32);
    ticks(1);
    player_->keyUp(32);
    EXPECT_EQ(frame(), 7);
    EXPECT_EQ(player::formatValue(player_->read("_root.rond")), "1");
    EXPECT_TRUE(player_->clipAt("zone").exists());
    ticks(30);
    EXPECT_EQ(frame(), 7);
    player_->buildRenderTree(tree);
    EXPECT_EQ(tree.children.back().depth, 150);
}

}  // namespace
}  // namespace kestrimo::game::test
