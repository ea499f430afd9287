// The root timeline's scripts and buttons on a movie shaped like the game's,
// and the game refusing a movie its scripts do not fit.
#include <gtest/gtest.h>

#include "assets/shell/layout.h"
#include "game/game.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"
#include "game/shell/vs_burst_frames.h"
#include "tests/game/root_movie.h"

namespace kestrimo::game::test {
namespace {

namespace c = character;

struct Game {
    player::Player player;
    explicit Game(const swf::Movie& m) : player(player::MovieDef::load(m)) {
        GameSettings settings;
        settings.portalHost = "portal.test";
        EXPECT_TRUE(bindGame(player, settings).empty());
    }
    int frame() { return player.root().currentFrame(); }
    RootTimeline& root() { return player.root().vars<RootTimeline>(); }
    std::string read(std::string_view path) { return player::formatValue(player.read(path)); }
    void ticks(int n) {
        for (int k = 0; k < n; ++k) player.tick();
    }
};

TEST(RootTimeline, StartSettingsThenTheTitleWhereTheRootWaits) {
    Game g(rootShapedMovie());
    g.player.tick();
    EXPECT_EQ(g.frame(), 1);
    EXPECT_TRUE(g.player.host().useCodepage());
    EXPECT_FALSE(g.player.host().showMenu());
    ASSERT_EQ(g.player.host().commands().size(), 1u);
    EXPECT_EQ(g.player.host().commands()[0], (player::HostServices::Command{"INIT_PARAMS", ""}));
    EXPECT_EQ(g.read("_root.lv"), "0");  // nothing written yet

    g.player.tick();  // frame 1 does not stop
    EXPECT_EQ(g.frame(), 2);
    EXPECT_EQ(g.read("_root.lv"), "1");
    EXPECT_EQ(g.read("_root.sco"), "0");
    EXPECT_EQ(g.read("_root.game_num"), "67");
    EXPECT_EQ(g.read("_root.url"), "portal.test");
    EXPECT_TRUE(g.player.clipAt("intm").exists());

    g.ticks(60);
    EXPECT_EQ(g.frame(), 2);
    EXPECT_EQ(g.player.host().commands().size(), 1u);
}

TEST(RootTimeline, TheRoadOfAGameAndTheRootNeverMovingOnByItself) {
    Game g(rootShapedMovie());
    g.ticks(2);
    const auto [startX, startY] = stagePlace(c::kStartButton);
    const auto [fightX, fightY] = stagePlace(c::kFightButton);

    // A press on the start button released off it does nothing.
    g.player.pointerPress(startX, startY);
    g.player.pointerRelease(startX, startY + 100);
    g.ticks(3);
    EXPECT_EQ(g.frame(), 2);

    // Start button: introduction.
    g.player.click(startX + 3, startY + 5);
    g.player.tick();
    EXPECT_EQ(g.frame(), 6);
    EXPECT_FALSE(g.player.clipAt("intm").exists());                                    // title items are gone
    EXPECT_FALSE(g.player.root().childAtDepth(root_depths::kHintLine).exists());       // and the hint line
    EXPECT_TRUE(g.player.root().childAtDepth(game::root_depths::kScanline).exists());  // the overlay stays
    // The fight button comes with the VS burst's frame 14, 13 ticks on.
    g.ticks(vs_burst_frames::kFightButton - 1);
    EXPECT_EQ(g.frame(), 6);

    // Space on the fight button (inside the VS burst): the match.
    g.player.keyDown(player::KeyCode::Space);
    g.player.tick();
    g.player.keyUp(player::KeyCode::Space);
    EXPECT_EQ(g.frame(), 7);
    EXPECT_EQ(g.read("_root.rond"), "1");
    EXPECT_TRUE(g.player.clipAt("zone").exists());
    g.ticks(30);
    EXPECT_EQ(g.frame(), 7);

    // A knockout: the level goes up, the score stays, the root goes to 5,
    // whose script moves on to 6 within the same tick.
    g.root().lv = 2;
    g.root().sco = 1450;
    g.root().rond = 3;
    g.player.root().gotoAndStop(5);
    EXPECT_EQ(g.frame(), 6);
    EXPECT_FALSE(g.player.clipAt("zone").exists());
    EXPECT_FALSE(g.player.root().childAtDepth(root_depths::kHintLine).exists());
    g.ticks(10);
    EXPECT_EQ(g.frame(), 6);

    // Fight button by click, once it is there: the match again, round 1.
    g.ticks(vs_burst_frames::kFightButton - 1 - 10);
    g.player.click(fightX, fightY);
    g.player.tick();
    EXPECT_EQ(g.frame(), 7);
    EXPECT_EQ(g.read("_root.rond"), "1");
    EXPECT_EQ(g.read("_root.sco"), "1450");
    EXPECT_EQ(g.read("_root.lv"), "2");

    // Restart: back to the title, whose script resets level and score and
    // rebuilds the title items as new instances.
    g.player.root().gotoAndStop(2);
    g.player.tick();
    EXPECT_EQ(g.frame(), 2);
    EXPECT_EQ(g.read("_root.lv"), "1");
    EXPECT_EQ(g.read("_root.sco"), "0");
    EXPECT_TRUE(g.player.clipAt("how").exists());
}

TEST(RootTimeline, SpaceDoesNothingOnTheTitle) {
    Game g(rootShapedMovie());
    g.ticks(2);
    g.player.keyDown(player::KeyCode::Space);
    g.ticks(2);
    EXPECT_EQ(g.frame(), 2);
}

TEST(BindGame, RefusesAMovieWhoseTimelinesLackAFrameAScriptNeeds) {
    player::Player cut(player::MovieDef::load(rootShapedMovie({}, root_frames::kMatch - 1)));
    const auto problems = bindGame(cut);
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0],
              "RootTimeline (the root timeline): a frame script for frame 7, but the timeline has 6 frames");
    // The handlers of the match frame's placements find them gone with it,
    // and so do the references to its children.
    for (std::size_t k = 1; k < problems.size(); ++k) {
        const bool gone = problems[k].find("the root timeline never makes that placement") != std::string::npos ||
                          problems[k].find("the root timeline never places a child named") != std::string::npos;
        EXPECT_TRUE(gone) << problems[k];
    }
    EXPECT_EQ(cut.bindings().rootClass(), nullptr);  // nothing bound
    player::Player whole(player::MovieDef::load(rootShapedMovie()));
    EXPECT_EQ(bindGame(whole), std::vector<std::string>{});
}

TEST(BindGame, RefusesAMovieThatLacksABoundCharacterOrHoldsTheWrongKind) {
    player::Player missing(player::MovieDef::load(rootShapedMovie({c::kFightButton})));
    const auto problems = bindGame(missing);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("199"), std::string::npos);
    EXPECT_NE(problems[0].find("missing"), std::string::npos);
    EXPECT_EQ(missing.bindings().rootClass(), nullptr);  // nothing bound

    // The arena id held by a shape instead of a sprite.
    auto m = rootShapedMovie({c::kArena});
    m.tags.insert(m.tags.begin(), rectShape(c::kArena, 0, 0, 1, 1));
    player::Player wrongKind(player::MovieDef::load(m));
    const auto kinds = bindGame(wrongKind);
    ASSERT_EQ(kinds.size(), 1u);
    EXPECT_NE(kinds[0].find("is a shape, not a sprite"), std::string::npos);
}

}  // namespace
}  // namespace kestrimo::game::test
