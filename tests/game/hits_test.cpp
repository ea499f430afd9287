// Hits both ways on the built movie, from states a case folder reaches only
// by a long road: the player's punches at their contact and end frames, the
// opponent's punches and the player's hit reaction. (Evaded punches and the
// super attack are case folders under tests/cases/fight.)
#include <gtest/gtest.h>

#include "game/fight/effects_frames.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_frames.h"
#include "game/opponents/opponent_frames.h"
#include "game/player/services/random.h"
#include "tests/game/match_game.h"

namespace kestrimo::game::test {
namespace {

using player::KeyCode;

class Hits : public MatchGame {};

// With the evade roll always lost, the opponent's hit clip faces away from
// the punch, at 130 percent but 100 for the fourth opponent; a landed blow
// feeds the super gauge by 5.
class HitsByLevel : public Hits, public testing::WithParamInterface<int> {};

TEST_P(HitsByLevel, LandedPunchFacesTheHitClipAwayAndFeedsTheGauge) {
    const int lv = GetParam();
    enterMatch(lv, passive_);
    const int energy = zone().enme;
    press(KeyCode::Z);
    ticks(6);  // the contact frame is the punch clip's 7th
    const int punchFacing = clip("zone.mc").childAtDepth(player_clip_depths::kMove).xscale() < 0 ? -130 : 130;
    EXPECT_EQ(clip("zone.enm").currentFrame(), opponent_frames::kHitZ);
    const int expected = lv == 4 ? -punchFacing * 100 / 130 : -punchFacing;
    EXPECT_EQ(enm().sca, expected);
    EXPECT_EQ(clip("zone.enm").childAtDepth(opponent_depths::kPose).xscale(), expected);
    EXPECT_EQ(zone().enme, energy - 5);
    EXPECT_EQ(root().sco, 50);
    EXPECT_EQ(zone().i, 5);  // the shake began this tick
    ASSERT_TRUE(tickUntil([&] { return zone().jyu == 5; }, 10));
}

INSTANTIATE_TEST_SUITE_P(Levels, HitsByLevel, testing::Values(1, 4),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

// A punch landing after the bell: the hit clip and the gauge, but no
// energy, score, sound or shake.
TEST_F(Hits, PunchAfterTheBellCostsNothingButFeedsTheGauge) {
    enterMatch(1, passive_);
    player_->keyDown(KeyCode::Z);
    ticks(1);
    player_->keyUp(KeyCode::Z);
    mc().gott = clock_state::kStopped;
    ticks(6);
    EXPECT_EQ(clip("zone.enm").currentFrame(), opponent_frames::kHitZ);
    EXPECT_EQ(zone().enme, 100);
    EXPECT_EQ(root().sco, 0);
    EXPECT_EQ(zone().i, 0);
    EXPECT_EQ(clip("zone.pch").currentFrame(), trigger_frames::kReady);
    ASSERT_TRUE(tickUntil([&] { return zone().jyu == 5; }, 10));
}

// The knockout test runs at the punch's end frame, not at its contact: an
// X punch from 2 leaves -1 until the end frame, then 0 with the knockdown
// signalled and taken up by the referee in the same tick.
TEST_F(Hits, KnockdownStartsAtTheEndFrame) {
    enterMatch(1, passive_);
    zone().enme = 2;
    press(KeyCode::X);
    ticks(6);
    EXPECT_EQ(zone().enme, -1);
    EXPECT_EQ(mc().ko, knockdown::kUp);
    ticks(7);  // frame 14
    EXPECT_EQ(mc().ko, knockdown::kUp);
    ticks(1);  // frame 15, the end frame
    EXPECT_EQ(zone().enme, 0);
    EXPECT_EQ(zone().wasj, 0);
    EXPECT_EQ(mc().ko, knockdown::kCounting);
    EXPECT_EQ(mc().ilok, 1);
    EXPECT_EQ(clip("zone.enm").currentFrame(), opponent_frames::kDown);
    EXPECT_EQ(root().sco, 50 + 300);
}

// When the hit that cuts short an X punch which emptied the opponent also
// takes the player's last energy, the opponent goes down first (its energy
// ran out first) and the player stays up at 0. (The cut itself, on a whole
// game's road, is the case folder
// fight/knockout_test_of_an_x_punch_cut_short_by_a_hit.)
TEST_F(Hits, BothOutAtTheCutPunchsReactionTheOpponentGoesDown) {
    player::SeededRandom random(29);  // X lands from 2, and the punch back meets its end frame
    enterMatch(3, random);
    zone().enme = 2;
    bool xDown = false;
    const bool cut = tickUntil(
        [&] {
            if (zone().enme < 0 && clip("zone.mc").currentFrame() == player_frames::kHit) return true;
            xDown = !xDown && mc().ilok == 0;
            xDown ? player_->keyDown(KeyCode::X) : player_->keyUp(KeyCode::X);
            return false;
        },
        100);
    ASSERT_TRUE(cut) << "no punch of the opponent cut an emptying X punch short with this seed";
    player_->keyUp(KeyCode::X);
    zone().mce = 5;  // the third opponent's punch takes 5
    const int score = root().sco;
    ticks(6);  // the hit reaction's frame 7: the player at 0, the opponent below it, both up
    EXPECT_EQ(zone().mce, 0);
    EXPECT_LT(zone().enme, 0);
    EXPECT_EQ(mc().ko, knockdown::kUp);
    ticks(1);  // its end frame: the opponent's knockdown, taken up by the referee in the same tick
    EXPECT_EQ(zone().enme, 0);
    EXPECT_EQ(mc().ko, knockdown::kCounting);
    EXPECT_EQ(clip("zone.enm").currentFrame(), opponent_frames::kDown);
    EXPECT_EQ(root().sco, score + 300);
    EXPECT_EQ(mc().mko, knockdown::kUp);
    EXPECT_EQ(zone().mce, 0);
    EXPECT_EQ(mc().ilok, 1);
}

// The opponent's punch lands unless the player guards: the hit reaction
// costs `powr` four ticks after the contact, 2 of the super gauge (never
// below 0, never from a full gauge), and frees the player at its end.
struct GaugeCost {
    int jyu, jyuAfter;
};

class HitsByGauge : public Hits, public testing::WithParamInterface<GaugeCost> {};

TEST_P(HitsByGauge, OpponentPunchAndTheHitReaction) {
    const GaugeCost& c = GetParam();
    enterMatch(1, eager_);
    zone().jyu = c.jyu;
    ASSERT_TRUE(tickUntil([&] { return clip("zone.mc").currentFrame() == player_frames::kHit; }, 40));
    EXPECT_EQ(mc().ilok, 1);
    EXPECT_EQ(mc().sca, -130);  // the opponent's punch faced 130
    EXPECT_EQ(zone().mce, 100);
    ticks(4);
    EXPECT_EQ(zone().mce, 97);
    EXPECT_EQ(zone().jyu, c.jyuAfter);
    ticks(3);
    EXPECT_EQ(mc().ilok, 0);
    EXPECT_EQ(clip("zone.mc").currentFrame(), player_frames::kStance);
}

INSTANTIATE_TEST_SUITE_P(Gauges, HitsByGauge, testing::Values(GaugeCost{50, 48}, GaugeCost{1, 0}, GaugeCost{100, 100}),
                         [](const auto& info) { return "gauge" + std::to_string(info.param.jyu); });

// Guarding through the opponent's contact: nothing at all.
TEST_F(Hits, GuardingThroughTheContactTakesNothing) {
    enterMatch(1, eager_);
    ASSERT_TRUE(tickUntil([&] { return clip("zone.enm").currentFrame() == opponent_frames::kPunch; }, 40));
    press(KeyCode::C);
    ticks(12);
    EXPECT_EQ(zone().mce, 100);
    EXPECT_NE(clip("zone.mc").currentFrame(), player_frames::kHit);
}

// A hit that takes the last energy: the whole reaction first, then down.
TEST_F(Hits, LastEnergyKnocksThePlayerDownAfterTheReaction) {
    enterMatch(1, eager_);
    zone().mce = 3;
    ASSERT_TRUE(tickUntil([&] { return clip("zone.mc").currentFrame() == player_frames::kHit; }, 40));
    ticks(4);
    EXPECT_EQ(zone().mce, 0);
    EXPECT_EQ(mc().mko, knockdown::kUp);
    ticks(3);
    EXPECT_EQ(mc().mko, knockdown::kCounting);
    EXPECT_EQ(mc().gott, clock_state::kStopped);
    EXPECT_EQ(clip("zone.mc").currentFrame(), player_frames::kDazed);
    EXPECT_EQ(clip("zone.cnm").currentFrame(), overlay_frames::kShown);
    EXPECT_EQ(clip("zone.grog").currentFrame(), overlay_frames::kShown);
    EXPECT_EQ(clip("zone.enm").currentFrame(), opponent_frames::kIdle);
    EXPECT_EQ(enm().st, 0);
}

}  // namespace
}  // namespace kestrimo::game::test
