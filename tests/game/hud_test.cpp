// The HUD displays on the built movie: what each shows for the state it reads.
#include <gtest/gtest.h>

#include <string>

#include "game/characters.h"
#include "game/fight/arena.h"
#include "game/opponents/opponent.h"
#include "game/shell/hud_frames.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"
#include "tests/game/built_game.h"

namespace kestrimo::game::test {
namespace {

class Hud : public BuiltGame {
protected:
    void SetUp() override {
        BuiltGame::SetUp();
        ticks(2);
        player_->root().gotoAndStop(root_frames::kMatch);
        ticks(1);
    }
    RootTimeline& root() { return player_->root().vars<RootTimeline>(); }
    Arena& zone() { return player_->clipAt("zone").vars<Arena>(); }
    player::Clip& atDepth(std::uint16_t depth) { return player_->root().childAtDepth(depth); }
    // The digits a row shows, left to right (frame d + 1 shows d).
    std::string digits(const std::string& row, int count) {
        std::string shown;
        for (int k = count - 1; k >= 0; --k)
            shown += std::to_string(player_->clipAt(row + ".b" + std::to_string(k)).currentFrame() - 1);
        return shown;
    }
};

// Leading zeros; past six digits only the six low ones.
TEST_F(Hud, TheScoreOnSixDigits) {
    struct Case {
        int score;
        const char* shows;
    };
    for (const Case c : {Case{0, "000000"}, Case{50, "000050"}, Case{1234, "001234"}, Case{999999, "999999"},
                         Case{1000000, "000000"}, Case{1234567, "234567"}}) {
        root().sco = c.score;
        ticks(1);
        EXPECT_EQ(digits("scom", 6), c.shows) << c.score;
    }
}

// The clock's two digits: 30 at the start of a round, down to 00.
TEST_F(Hud, TheRoundClockOnTwoDigits) {
    EXPECT_EQ(digits("tim", 2), "30");
    for (const auto& [times, shows] : {std::pair{7, "07"}, std::pair{0, "00"}, std::pair{30, "30"}}) {
        zone().times = times;
        ticks(1);
        EXPECT_EQ(digits("tim", 2), shows) << times;
    }
}

// Both gauges' masks in percent of full energy (the opponent's of its own
// maxe; a negative energy turns the mask away, so the gauge shows empty),
// the dial's mask turned by the super gauge, the lamp lit only at 100.
TEST_F(Hud, GaugesDialAndLamp) {
    struct Case {
        int mce, enme, maxe, jyu;
        double player, opponent, dial;
        int lamp;
    };
    using namespace ready_lamp_frames;
    for (const Case c : {Case{100, 100, 100, 0, 100, 100, 0, kUnlit}, Case{37, 65, 130, 50, 37, 50, 57.5, kUnlit},
                         Case{0, 0, 200, 99, 0, 0, 113.85, kUnlit}, Case{-3, -2, 100, 100, -3, -2, 115, kLit}}) {
        zone().mce = c.mce;
        zone().enme = c.enme;
        player_->clipAt("zone.enm").vars<Opponent>().maxe = c.maxe;
        zone().jyu = c.jyu;
        ticks(1);
        EXPECT_NEAR(atDepth(root_depths::kPlayerGauge).child("bar").xscale(), c.player, 1e-6) << c.mce;
        EXPECT_NEAR(atDepth(root_depths::kOpponentGauge).child("bar").xscale(), c.opponent, 1e-6) << c.enme;
        EXPECT_NEAR(atDepth(root_depths::kSuperDial).childAtDepth(super_dial_depths::kMask).rotation(), c.dial, 0.01)
            << c.jyu;
        EXPECT_EQ(atDepth(root_depths::kReadyLamp).currentFrame(), c.lamp) << c.jyu;
    }
}

}  // namespace
}  // namespace kestrimo::game::test
