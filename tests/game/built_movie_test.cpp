// The road of a game through the screens that exist, on the built movie,
// with the game bound: the real file read back from disk.
#include <gtest/gtest.h>

#include "assets/shell/layout.h"
#include "game/characters.h"
#include "game/shell/root_frames.h"
#include "game/shell/vs_burst_frames.h"
#include "tests/game/built_game.h"
#include "tests/game/root_movie.h"

namespace kestrimo::game::test {
namespace {

using BuiltMovie = BuiltGame;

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
    EXPECT_EQ(tree.children.back().depth, game::root_depths::kScanline);  // the scanline overlay over everything
    EXPECT_EQ(tree.children.back().characterId, character::kScanlineShape);

    const auto [startX, startY] = stagePlace(character::kStartButton);
    player_->click(startX, startY);
    ticks(1);
    EXPECT_EQ(frame(), 6);
    ticks(vs_burst_frames::kFightButton - 1);  // the VS burst places the fight button
    player_->keyDown(player::KeyCode::Space);
    ticks(1);
    player_->keyUp(player::KeyCode::Space);
    EXPECT_EQ(frame(), 7);
    EXPECT_EQ(player::formatValue(player_->read("_root.rond")), "1");
    EXPECT_TRUE(player_->clipAt("zone").exists());
    ticks(30);
    EXPECT_EQ(frame(), 7);
    player_->buildRenderTree(tree);
    EXPECT_EQ(tree.children.back().depth, game::root_depths::kScanline);
}

}  // namespace
}  // namespace kestrimo::game::test
