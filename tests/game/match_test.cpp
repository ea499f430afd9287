// The match frame on the built movie: each level's opponent and its row of
// the difficulty table, the opponents' clips, and the key step's table of
// presses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/fight/player_frames.h"
#include "game/opponents/opponent_frames.h"
#include "game/player/services/keys.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"
#include "tests/game/built_game.h"

namespace kestrimo::game::test {
namespace {

class Match : public BuiltGame {
protected:
    // The match frame of `level`, entered from the title as the fight button does.
    void enterMatch(int level) {
        ticks(2);
        player_->root().vars<RootTimeline>().lv = level;
        player_->root().gotoAndStop(root_frames::kMatch);
    }
    double num(const std::string& path) {
        const player::Value v = player_->read(path);
        const double* d = std::get_if<double>(&v);
        return d ? *d : -999999;
    }
};

// The four opponents as the roster and the difficulty table give them.
struct Row {
    int level;
    std::uint16_t character;
    double y;
    int knockdowns, powr, movp, attp, banp, spdp, energy;
    int idle, sway, punch, guard, hit, down;  // clip lengths
    int facing;                               // of its sway and punch clips
};
const Row kRows[] = {
    {1, 265, 221.85, 1, 3, 50, 60, 40, 40, 100, 11, 17, 13, 8, 9, 29, 130},
    {2, 280, 270.40, 2, 4, 60, 70, 50, 60, 130, 11, 20, 13, 9, 9, 28, 130},
    {3, 299, 268.00, 3, 5, 70, 75, 50, 70, 160, 11, 18, 8, 8, 7, 32, 130},
    {4, 314, 180.15, 3, 6, 85, 80, 60, 80, 200, 13, 18, 10, 7, 9, 28, 100},
};

TEST_F(Match, EachLevelSetsUpItsOpponentFromTheTable) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.level);
        SetUp();
        enterMatch(r.level);
        player::Clip& enm = player_->clipAt("zone.enm");
        ASSERT_TRUE(enm.exists());
        EXPECT_EQ(enm.characterId(), r.character);
        EXPECT_DOUBLE_EQ(enm.x(), 320);
        EXPECT_DOUBLE_EQ(enm.y(), r.y);
        EXPECT_NEAR(enm.xscale(), 120, 0.01);  // a 16.16 matrix
        EXPECT_EQ(num("zone.enml"), r.knockdowns);
        EXPECT_EQ(num("zone.enme"), r.energy);
        EXPECT_EQ(num("zone.enm.maxe"), r.energy);
        EXPECT_EQ(num("zone.enm.powr"), r.powr);
        EXPECT_EQ(num("zone.enm.movp"), r.movp);
        EXPECT_EQ(num("zone.enm.attp"), r.attp);
        EXPECT_EQ(num("zone.enm.banp"), r.banp);
        EXPECT_EQ(num("zone.enm.spdp"), r.spdp);
        EXPECT_EQ(num("zone.enm.pan"), 10);
        // Only the chosen one changed its name; the others stay off stage.
        for (int other = 1; other <= 4; ++other) {
            const std::string name = "zone.e" + std::to_string(other);
            EXPECT_EQ(player_->clipAt(name).exists(), other != r.level) << name;
            if (other != r.level) EXPECT_GT(player_->clipAt(name).x(), 640) << name;
        }

        // Its clips, pose by pose: length, and the facing the load handler
        // rolls (every roll 0 here: the positive side).
        const struct {
            int frame, length;
        } poses[] = {{opponent_frames::kIdle, r.idle},   {opponent_frames::kSway, r.sway},
                     {opponent_frames::kPunch, r.punch}, {opponent_frames::kGuard, r.guard},
                     {opponent_frames::kHitZ, r.hit},    {opponent_frames::kDown, r.down}};
        for (const auto& p : poses) {
            enm.gotoAndStop(p.frame);
            player::Clip& clip = enm.childAtDepth(1);
            EXPECT_EQ(clip.totalFrames(), p.length) << "frame " << p.frame;
            if (p.frame == opponent_frames::kSway || p.frame == opponent_frames::kPunch)
                EXPECT_NEAR(clip.xscale(), r.facing, 1e-9) << "frame " << p.frame;
        }
    }
}

// One tick of presses on a free player, in the key step's order; the last
// move in that order shows.
TEST_F(Match, KeysFirstPressedOnOneTick) {
    using player::KeyCode;
    struct Press {
        std::vector<KeyCode> keys;
        int frame, ilok, ay, ban, sca;
    };
    const Press presses[] = {
        {{KeyCode::Z}, player_frames::kPunchZ, 1, 1, 0, 0},
        {{KeyCode::X}, player_frames::kPunchX, 1, 1, 0, 0},
        {{KeyCode::C}, player_frames::kGuard, 1, 0, 1, 0},
        {{KeyCode::Left}, player_frames::kSway, 1, 0, 1, 130},
        {{KeyCode::Right}, player_frames::kSway, 1, 0, 1, -130},
        {{KeyCode::Z, KeyCode::X}, player_frames::kPunchX, 1, 1, 0, 0},
        {{KeyCode::Z, KeyCode::C}, player_frames::kGuard, 1, 1, 1, 0},
        {{KeyCode::Left, KeyCode::Right}, player_frames::kSway, 1, 0, 1, -130},
        {{KeyCode::X, KeyCode::Left}, player_frames::kSway, 1, 1, 1, 130},
        // The super gauge is empty: Space starts nothing.
        {{KeyCode::Space}, player_frames::kStance, 0, 0, 0, 0},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(testing::PrintToString(static_cast<int>(p.keys.front())) + " and " +
                     std::to_string(p.keys.size() - 1) + " more");
        SetUp();
        random_ = player::FixedRandom{player::FixedRandom::Mode::Max};  // the opponent never acts
        enterMatch(1);
        ticks(71);  // the fight call frees the player
        ASSERT_EQ(num("zone.mc.ilok"), 0);
        for (KeyCode k : p.keys) player_->keyDown(k);
        ticks(1);
        EXPECT_EQ(player_->clipAt("zone.mc").currentFrame(), p.frame);
        EXPECT_EQ(num("zone.mc.ilok"), p.ilok);
        EXPECT_EQ(num("zone.enm.ay"), p.ay);
        EXPECT_EQ(num("zone.mc.ban"), p.ban);
        EXPECT_EQ(num("zone.mc.sca"), p.sca);
        // A sway mirrors by the player's facing.
        if (p.frame == player_frames::kSway)
            EXPECT_NEAR(player_->clipAt("zone.mc").childAtDepth(1).xscale(), p.sca, 1e-9);
    }
}

}  // namespace
}  // namespace kestrimo::game::test
