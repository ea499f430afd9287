// The referee on the built movie: getting up by mashing Space, the count
// out, the round clock and breaks, and the two ways a knockdown and the bell
// could meet, each of which must end in a next round.
#include <gtest/gtest.h>

#include "game/fight/effects_frames.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_frames.h"
#include "game/opponents/opponent_frames.h"
#include "tests/game/match_game.h"

namespace kestrimo::game::test {
namespace {

using player::KeyCode;

class Referee : public MatchGame {
protected:
    // An eager opponent's next punch takes the player's last energy: ticks
    // to the tick before the count's first (the hit reaction's 7th frame).
    void untilJustBeforeDown() {
        zone().mce = 3;
        ASSERT_TRUE(tickUntil([&] { return clip("zone.mc").currentFrame() == player_frames::kHit; }, 60));
        ticks(6);
        ASSERT_EQ(mc().mko, knockdown::kUp);
    }
    // Space for the round prompt, then the fight call: ticks until the
    // player is free again.
    bool nextRound() {
        if (!tickUntil([&] { return clip("_root.rrr").currentFrame() == 38; }, 200)) return false;
        press(KeyCode::Space);
        return tickUntil([&] { return mc().ilok == 0 && mc().gott == clock_state::kRunning; }, 200);
    }
};

// Space on every other tick from the count's first tick: 14 after the first
// press, 10 more after each further press with a drain of 2, so the tenth
// press gets the player up; with a drain of 3 it takes twelve.
TEST_F(Referee, MashRhythm) {
    struct Case { int retr, presses; };
    for (const Case c : {Case{2, 10}, Case{3, 12}}) {
        SetUp();
        enterMatch(1, eager_);
        mc().retr = c.retr;
        untilJustBeforeDown();
        int presses = 0;
        while (presses < 30) {
            player_->keyDown(KeyCode::Space);
            ticks(1);
            ++presses;
            if (presses == 1) EXPECT_EQ(zone().retrt, 14) << c.retr;
            player_->keyUp(KeyCode::Space);
            if (mc().mko != knockdown::kCounting) break;
            ticks(1);
        }
        EXPECT_EQ(presses, c.presses) << c.retr;
        EXPECT_EQ(mc().mko, knockdown::kRising) << c.retr;
        EXPECT_EQ(mc().retr, c.retr + 1) << c.retr;
        EXPECT_EQ(zone().retrt, 0) << c.retr;
        EXPECT_EQ(mc().gott, clock_state::kRunning) << c.retr;
        EXPECT_EQ(clip("zone.grog").currentFrame(), overlay_frames::kHidden) << c.retr;
        // Rising: one point a tick to 50, then free.
        ASSERT_TRUE(tickUntil([&] { return mc().mko == knockdown::kUp; }, 60)) << c.retr;
        EXPECT_EQ(zone().mce, 50) << c.retr;
        EXPECT_EQ(mc().ilok, 0) << c.retr;
        EXPECT_EQ(enm().st, 1) << c.retr;
    }
}

// Space held through the count adds 14 once; the drain then empties it.
TEST_F(Referee, HoldingSpaceMashesOnce) {
    enterMatch(1, eager_);
    untilJustBeforeDown();
    player_->keyDown(KeyCode::Space);
    ticks(1);
    EXPECT_EQ(mc().mko, knockdown::kCounting);
    EXPECT_EQ(zone().retrt, 14);
    ticks(7);
    EXPECT_EQ(zone().retrt, 0);
    EXPECT_EQ(mc().mko, knockdown::kCounting);
}

// Nine counts heard, the tenth silent on the 300th tick, and the game over.
TEST_F(Referee, PlayerCountedOutOnTheThreeHundredthTick) {
    enterMatch(1, eager_);
    untilJustBeforeDown();
    ticks(1);
    EXPECT_EQ(mc().i, 1);
    int counts = 0;
    for (int t = 2; t < 300; ++t) {
        ticks(1);
        if (clip("zone.cns").currentFrame() == trigger_frames::kSound) ++counts;
        ASSERT_EQ(mc().mko, knockdown::kCounting) << t;
    }
    EXPECT_EQ(counts, 9);
    EXPECT_EQ(zone().cnt, 9);
    EXPECT_EQ(clip("_root.ovm").currentFrame(), 1);
    ticks(1);
    EXPECT_EQ(clip("_root.ovm").currentFrame(), 2);
    EXPECT_EQ(zone().cnt, 10);
    EXPECT_EQ(mc().mko, knockdown::kUp);
    EXPECT_EQ(mc().ilok, 1);
    EXPECT_EQ(clip("zone.cnm").currentFrame(), overlay_frames::kHidden);
    EXPECT_EQ(clip("zone.mc").currentFrame(), player_frames::kDazed);
    ASSERT_TRUE(tickUntil([&] { return clip("_root.res").currentFrame() == 2; }, 60));
}

// The first choice left open: a Rising phase that the round break's refill
// steps past 50 ends all the same; after the bell the player stays held and
// the opponent idle until the fight call of the next round.
TEST_F(Referee, RisingPastFiftyInTheBreakEnds) {
    enterMatch(1, passive_);
    mc().mko = knockdown::kRising;
    mc().ilok = 1;
    enm().st = 0;
    zone().mce = 48;
    zone().times = 1;
    mc().tt = 29;
    ticks(1);  // 49, the bell, 50 from the refill
    EXPECT_EQ(mc().gott, clock_state::kRoundBreak);
    EXPECT_EQ(zone().mce, 50);
    EXPECT_EQ(mc().mko, knockdown::kRising);
    ticks(1);  // 51, 52
    EXPECT_EQ(mc().mko, knockdown::kUp);
    EXPECT_EQ(mc().ilok, 1);
    EXPECT_EQ(enm().st, 0);
    ASSERT_TRUE(nextRound());
    EXPECT_EQ(zone().times, 30);
    EXPECT_EQ(root().rond, 2);
}

// The second choice left open: a knockdown after the bell (the punch landed
// before it, deep enough that the break's refill has not lifted the energy
// above 0 by the end frame) cuts the round break; once the opponent is up
// the break goes on where it stopped, ends as usual, and the next round
// starts.
TEST_F(Referee, KnockdownAfterTheBellResumesTheBreak) {
    enterMatch(1, passive_);
    zone().enml = 2;
    zone().enme = 1;
    press(KeyCode::Z);
    ticks(6);  // the contact frame, clock running
    EXPECT_EQ(zone().enme, -4);
    ticks(2);
    zone().times = 1;
    mc().tt = 29;
    ticks(1);  // the bell, two ticks before the end frame
    EXPECT_EQ(mc().gott, clock_state::kRoundBreak);
    ticks(2);  // the end frame: down, the break cut off
    EXPECT_EQ(mc().ko, knockdown::kCounting);
    EXPECT_EQ(mc().gott, clock_state::kStopped);
    const int tt = mc().tt;
    EXPECT_GT(tt, 0);
    ASSERT_TRUE(tickUntil([&] { return mc().ko == knockdown::kUp; }, 400));
    // Up at 70; the break again, from where it stopped, refilling in the same tick.
    EXPECT_EQ(zone().enme, 71);
    EXPECT_EQ(mc().gott, clock_state::kRoundBreak);
    EXPECT_EQ(mc().tt, tt + 1);
    EXPECT_EQ(mc().ilok, 1);
    EXPECT_EQ(enm().st, 0);
    ASSERT_TRUE(nextRound());
    EXPECT_EQ(zone().times, 30);
    EXPECT_EQ(root().rond, 2);
    EXPECT_EQ(enm().st, 1);
    EXPECT_EQ(enm().wit, 0);
}

}  // namespace
}  // namespace kestrimo::game::test
