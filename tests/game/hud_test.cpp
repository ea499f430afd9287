// The HUD displays on the built movie: what each shows for the state it reads.
#include <gtest/gtest.h>

#include <string>

#include "game/characters.h"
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
    struct Case { int score; const char* shows; };
    for (const Case c : {Case{0, "000000"}, Case{50, "000050"}, Case{1234, "001234"}, Case{999999, "999999"},
                         Case{1000000, "000000"}, Case{1234567, "234567"}}) {
        root().sco = c.score;
        ticks(1);
        EXPECT_EQ(digits("scom", 6), c.shows) << c.score;
    }
}

}  // namespace
}  // namespace kestrimo::game::test
