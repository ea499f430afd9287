// The referee on the built movie: the two ways a knockdown and the bell
// could meet, each of which must end in a next round. (Mashing Space, the
// count out and the round breaks are case folders under tests/cases/fight.)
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
    // Space for the round prompt, then the fight call: ticks until the
    // player is free again.
    bool nextRound() {
        if (!tickUntil([&] { return clip("_root.rrr").currentFrame() == 38; }, 200)) return false;
        press(KeyCode::Space);
        return tickUntil([&] { return mc().ilok == 0 && mc().gott == clock_state::kRunning; }, 200);
    }
};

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
