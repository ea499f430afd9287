// The match frame on the built movie: each level's opponent and its row of
// the difficulty table, the opponents' clips, and the key step's table of
// presses.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "game/fight/arena.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_clip.h"
#include "game/fight/player_frames.h"
#include "game/opponents/opponent.h"
#include "game/opponents/opponent_frames.h"
#include "game/player/services/host.h"
#include "game/player/services/keys.h"
#include "game/player/services/random.h"
#include "game/shell/announcement_frames.h"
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

class MatchByLevel : public Match, public testing::WithParamInterface<Row> {};

TEST_P(MatchByLevel, EachLevelSetsUpItsOpponentFromTheTable) {
    const Row& r = GetParam();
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
        if (other != r.level) {
            EXPECT_GT(player_->clipAt(name).x(), 640) << name;
        }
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
        player::Clip& clip = enm.childAtDepth(opponent_depths::kPose);
        EXPECT_EQ(clip.totalFrames(), p.length) << "frame " << p.frame;
        if (p.frame == opponent_frames::kSway || p.frame == opponent_frames::kPunch) {
            EXPECT_NEAR(clip.xscale(), r.facing, 1e-9) << "frame " << p.frame;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MatchByLevel, testing::ValuesIn(kRows),
                         [](const auto& info) { return "level" + std::to_string(info.param.level); });

// One tick of presses on a free player, in the key step's order; the last
// move in that order shows.
struct Press {
    const char* name;
    std::vector<player::KeyCode> keys;
    int frame, ilok, ay, ban, sca;
};
const Press kPresses[] = {
    {"Z", {player::KeyCode::Z}, player_frames::kPunchZ, 1, 1, 0, 0},
    {"X", {player::KeyCode::X}, player_frames::kPunchX, 1, 1, 0, 0},
    {"C", {player::KeyCode::C}, player_frames::kGuard, 1, 0, 1, 0},
    {"Left", {player::KeyCode::Left}, player_frames::kSway, 1, 0, 1, 130},
    {"Right", {player::KeyCode::Right}, player_frames::kSway, 1, 0, 1, -130},
    {"ZX", {player::KeyCode::Z, player::KeyCode::X}, player_frames::kPunchX, 1, 1, 0, 0},
    {"ZC", {player::KeyCode::Z, player::KeyCode::C}, player_frames::kGuard, 1, 1, 1, 0},
    {"LeftRight", {player::KeyCode::Left, player::KeyCode::Right}, player_frames::kSway, 1, 0, 1, -130},
    {"XLeft", {player::KeyCode::X, player::KeyCode::Left}, player_frames::kSway, 1, 1, 1, 130},
    // The super gauge is empty: Space starts nothing.
    {"Space", {player::KeyCode::Space}, player_frames::kStance, 0, 0, 0, 0},
};

class MatchByPress : public Match, public testing::WithParamInterface<Press> {};

TEST_P(MatchByPress, KeysFirstPressedOnOneTick) {
    const Press& p = GetParam();
    random_ = player::FixedRandom{player::FixedRandom::Mode::Max};  // the opponent never acts
    enterMatch(1);
    ticks(71);  // the fight call frees the player
    ASSERT_EQ(num("zone.mc.ilok"), 0);
    for (player::KeyCode k : p.keys) player_->keyDown(k);
    ticks(1);
    EXPECT_EQ(player_->clipAt("zone.mc").currentFrame(), p.frame);
    EXPECT_EQ(num("zone.mc.ilok"), p.ilok);
    EXPECT_EQ(num("zone.enm.ay"), p.ay);
    EXPECT_EQ(num("zone.mc.ban"), p.ban);
    EXPECT_EQ(num("zone.mc.sca"), p.sca);
    // A sway mirrors by the player's facing.
    if (p.frame == player_frames::kSway) {
        EXPECT_NEAR(player_->clipAt("zone.mc").childAtDepth(player_clip_depths::kMove).xscale(), p.sca, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, MatchByPress, testing::ValuesIn(kPresses),
                         [](const auto& info) { return std::string(info.param.name); });

// Decisions by level: the act roll against movp, then the punch roll
// against attp, then frame 3 or 4 for a punch, 2 or 5 for an evasion. Each
// trial makes the opponent free with its counter one short of pan and runs
// one tick: every roll 0 always punches (frame 3), every roll 99 never acts,
// and a seeded source gives about the table's mix.
enum class Rolls { Min, Max, Seeded };
class MatchByDecision : public Match, public testing::WithParamInterface<std::tuple<int, Rolls>> {};

TEST_P(MatchByDecision, DecisionChancesPerLevel) {
    struct Chances {
        double punch, sway, guard, none;  // percent
    };
    const Chances kTable[] = {{30, 10, 10, 50}, {42, 9, 9, 40}, {52.5, 8.75, 8.75, 30}, {68, 8.5, 8.5, 15}};
    constexpr int kTrials = 2000;
    const auto [level, rolls] = GetParam();
    player::SeededRandom seeded(777 + level);
    if (rolls == Rolls::Seeded)
        player_->setRandom(&seeded);
    else
        random_ =
            player::FixedRandom{rolls == Rolls::Min ? player::FixedRandom::Mode::Min : player::FixedRandom::Mode::Max};
    enterMatch(level);
    ticks(2);
    player::Clip& enm = player_->clipAt("zone.enm");
    auto& record = enm.vars<Opponent>();
    int counts[opponent_frames::kCount + 1] = {};
    int idleAgain = 0;
    for (int t = 0; t < kTrials; ++t) {
        enm.gotoAndStop(opponent_frames::kIdle);
        record.st = 1;
        record.i = record.pan - 1;
        // The round clock held, so that no bell holds the opponent mid-trials.
        player_->clipAt("zone.mc").vars<PlayerClip>().gott = clock_state::kStopped;
        ticks(1);
        ++counts[enm.currentFrame()];
        if (enm.currentFrame() == opponent_frames::kIdle && record.st == 1 && record.i == 0) ++idleAgain;
    }
    const int punches = counts[opponent_frames::kPunch] + counts[opponent_frames::kPunchAgain];
    EXPECT_EQ(punches + counts[opponent_frames::kSway] + counts[opponent_frames::kGuard] + idleAgain, kTrials);
    if (rolls == Rolls::Min) {
        EXPECT_EQ(counts[opponent_frames::kPunch], kTrials);
    } else if (rolls == Rolls::Max) {
        EXPECT_EQ(idleAgain, kTrials);
    } else {
        const Chances& c = kTable[level - 1];
        auto pct = [&](int n) { return 100.0 * n / kTrials; };
        EXPECT_NEAR(pct(punches), c.punch, 4);
        EXPECT_NEAR(pct(counts[opponent_frames::kSway]), c.sway, 3);
        EXPECT_NEAR(pct(counts[opponent_frames::kGuard]), c.guard, 3);
        EXPECT_NEAR(pct(idleAgain), c.none, 4);
        EXPECT_GT(counts[opponent_frames::kPunch], 0);
        EXPECT_GT(counts[opponent_frames::kPunchAgain], 0);
    }
}

std::string decisionName(const testing::TestParamInfo<std::tuple<int, Rolls>>& info) {
    const Rolls rolls = std::get<1>(info.param);
    return "level" + std::to_string(std::get<0>(info.param)) +
           (rolls == Rolls::Min   ? "Min"
            : rolls == Rolls::Max ? "Max"
                                  : "Seeded");
}
INSTANTIATE_TEST_SUITE_P(LevelsAndRolls, MatchByDecision,
                         testing::Combine(testing::Range(1, 5), testing::Values(Rolls::Min, Rolls::Max, Rolls::Seeded)),
                         decisionName);

// The end of a sway or a guard frees the opponent; after a player's punch
// (ay 1) it clears ay and rolls the hurry: a roll above spdp brings the next
// decision on the next tick. Without a punch there is no roll.
struct Hurry {
    const char* name;
    int frame, length, ay;
    player::FixedRandom::Mode mode;
    int i;  // the idle counter after the end frame's tick
};
// The behaviour handler runs after the frame scripts of its tick: a won
// hurry roll (i = 9) lets it decide at once (i back to 0; every roll 99:
// no action); otherwise it counts on from where the wait stopped (4 + 1).
const Hurry kHurries[] = {
    {"swayAfterAPunchWon", opponent_frames::kSway, 17, 1, player::FixedRandom::Mode::Max, 0},
    {"swayAfterAPunchLost", opponent_frames::kSway, 17, 1, player::FixedRandom::Mode::Min, 5},
    {"guardAfterAPunchWon", opponent_frames::kGuard, 8, 1, player::FixedRandom::Mode::Max, 0},
    {"guardWithoutAPunch", opponent_frames::kGuard, 8, 0, player::FixedRandom::Mode::Max, 5},
    {"swayWithoutAPunch", opponent_frames::kSway, 17, 0, player::FixedRandom::Mode::Min, 5},
};

class MatchByHurry : public Match, public testing::WithParamInterface<Hurry> {};

TEST_P(MatchByHurry, TheHurryRollAtTheEndOfASwayOrGuard) {
    const Hurry& c = GetParam();
    random_ = player::FixedRandom{c.mode};
    enterMatch(1);  // spdp 40
    ticks(2);
    player::Clip& enm = player_->clipAt("zone.enm");
    auto& record = enm.vars<Opponent>();
    record.ay = c.ay;
    record.i = 4;  // where a forced evasion found the wait
    enm.gotoAndStop(c.frame);
    ticks(c.length - 2);
    EXPECT_EQ(enm.currentFrame(), c.frame);
    EXPECT_EQ(record.st, 0);
    ticks(1);
    EXPECT_EQ(enm.currentFrame(), opponent_frames::kIdle);
    EXPECT_EQ(record.st, 1);
    EXPECT_EQ(record.ay, 0);
    EXPECT_EQ(record.i, c.i);
}

INSTANTIATE_TEST_SUITE_P(Ends, MatchByHurry, testing::ValuesIn(kHurries),
                         [](const auto& info) { return std::string(info.param.name); });

// The knockout raises the level: below 5 the root goes on to the next
// opponent's introduction (the arena and the HUD gone at once); at 5 the
// result panel shows, with the arena still behind it.
class MatchByKnockout : public Match, public testing::WithParamInterface<int> {};

TEST_P(MatchByKnockout, TheKnockoutMovesOnToTheNextOpponentOrTheResult) {
    const int level = GetParam();
    enterMatch(level);
    ticks(80);
    ASSERT_EQ(player_->clipAt("mbgm").currentFrame(), match_music_frames::kOn);
    player_->clipAt("kom").gotoAndPlay(knockout_frames::kStart);
    EXPECT_EQ(player_->clipAt("mbgm").currentFrame(), match_music_frames::kOff);
    ticks(34);
    EXPECT_EQ(num("_root.lv"), level);
    EXPECT_EQ(frame(), root_frames::kMatch);
    ticks(1);
    EXPECT_EQ(num("_root.lv"), level + 1);
    if (level < 4) {
        EXPECT_EQ(frame(), root_frames::kIntroduction);
        EXPECT_FALSE(player_->clipAt("zone").exists());
    } else {
        EXPECT_EQ(frame(), root_frames::kMatch);
        EXPECT_EQ(player_->clipAt("res").currentFrame(), result_frames::kShown);
        EXPECT_TRUE(player_->clipAt("zone").exists());
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MatchByKnockout, testing::Values(1, 3, 4),
                         [](const auto& info) { return "level" + std::to_string(info.param); });

// The game over leads to the result panel 47 ticks after it starts; the
// panel posts the score once, however often it is sent to its frame 2, and
// its restart button goes back to the title.
TEST_F(Match, TheGameOverShowsTheResultPanelWhoseRestartReturnsToTheTitle) {
    player::RecordingTraceSink trace;
    player_->setTraceSink(&trace);
    enterMatch(2);
    player_->root().vars<RootTimeline>().sco = 1234;
    ticks(80);
    player_->clipAt("ovm").gotoAndPlay(game_over_frames::kStart);
    EXPECT_EQ(player_->clipAt("mbgm").currentFrame(), match_music_frames::kOff);
    ticks(46);
    EXPECT_EQ(player_->clipAt("res").currentFrame(), result_frames::kRest);
    const auto before = trace.lines.size();
    ticks(1);
    EXPECT_EQ(player_->clipAt("res").currentFrame(), result_frames::kShown);
    EXPECT_EQ(trace.lines.size(), before + 1) << "one score post (no host: one trace line)";
    player_->clipAt("res").gotoAndStop(result_frames::kShown);
    ticks(60);
    EXPECT_EQ(player_->clipAt("res").currentFrame(), result_frames::kShown);
    EXPECT_EQ(trace.lines.size(), before + 1);
    EXPECT_EQ(player_->clipAt("ovm").currentFrame(), game_over_frames::kRest);

    // The restart button: (-2.6, 55.35) in the panel at (329, 263).
    player_->click(329 - 2.6, 263 + 55.35);
    ticks(1);
    EXPECT_EQ(frame(), root_frames::kTitle);
    EXPECT_EQ(num("_root.lv"), 1);
    EXPECT_EQ(num("_root.sco"), 0);
}

// The round digits show the root's round number; past 9 they show 9. The
// Space prompt's key button restarts the announcement; Space before its
// frame 38 does nothing to it.
TEST_F(Match, TheRoundAnnouncementShowsTheRoundAndWaitsForSpace) {
    enterMatch(1);
    ticks(80);
    for (int round : {2, 9, 10, 14}) {
        SCOPED_TRACE(round);
        player_->root().vars<RootTimeline>().rond = round;
        player_->clipAt("rrr").gotoAndStop(round_frames::kPrompt);
        ticks(1);
        player_->keyDown(player::KeyCode::Space);
        ticks(1);
        player_->keyUp(player::KeyCode::Space);
        EXPECT_EQ(player_->clipAt("rrr").currentFrame(), round_frames::kCaption);
        ticks(1);
        player::Clip& rrr = player_->clipAt("rrr");
        ASSERT_EQ(rrr.currentFrame(), round_frames::kDigits);
        EXPECT_EQ(rrr.childAtDepth(round_depths::kFirstDigit).currentFrame(), std::min(round, 9) + 1);
        EXPECT_EQ(rrr.childAtDepth(round_depths::kSecondDigit).currentFrame(), std::min(round, 9) + 1);
        // Space on frames 2 to 37 changes nothing.
        player_->keyDown(player::KeyCode::Space);
        ticks(1);
        player_->keyUp(player::KeyCode::Space);
        EXPECT_EQ(rrr.currentFrame(), round_frames::kDigits + 1);
        ticks(round_frames::kCall - round_frames::kDigits - 1);
        EXPECT_EQ(rrr.currentFrame(), round_frames::kCall);
        EXPECT_EQ(player_->clipAt("fht").currentFrame(), fight_call_frames::kStart);
        ticks(40);
        EXPECT_EQ(rrr.currentFrame(), round_frames::kCall);
        // A later round's fight call leaves the match music playing.
        EXPECT_EQ(player_->clipAt("mbgm").currentFrame(), match_music_frames::kOn);
    }
}

}  // namespace
}  // namespace kestrimo::game::test
