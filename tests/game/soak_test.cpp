// Whole games of random key presses on the built movie, the random source
// and the keys both seeded: every game reaches the result panel, by the
// game over or past the fourth knockout, within a bounded number of ticks,
// and the fight state stays in range on every tick of every match.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/fight/effects_frames.h"
#include "game/fight/fight_state.h"
#include "game/fight/player_frames.h"
#include "game/player/services/random.h"
#include "game/shell/root_frames.h"
#include "tests/game/match_game.h"

namespace kestrimo::game::test {
namespace {

using player::KeyCode;

constexpr long kTickLimit = 200000;  // about 1 h 50 min of play
constexpr std::array kKeys = {KeyCode::Z, KeyCode::X, KeyCode::C, KeyCode::Left, KeyCode::Right, KeyCode::Space};

class Soak : public MatchGame {
protected:
    bool playToTheResult(std::uint64_t seed);
    // What is wrong with the fight state now; empty when it is in range.
    std::string outOfRange() {
        const Arena& z = zone();
        const PlayerClip& m = mc();
        const int maxe = enm().maxe;
        const int moveFrame = clip("zone.mc").currentFrame();
        auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
        if (!within(z.jyu, 0, kFullSuperGauge)) return "jyu " + std::to_string(z.jyu);
        if (z.mce > kFullEnergy) return "mce " + std::to_string(z.mce);
        if (z.enme > maxe) return "enme " + std::to_string(z.enme) + " above " + std::to_string(maxe);
        // Below 0 only between the blow and the end frame that floors it (a
        // hit taken that cuts the player's punch short takes over its end).
        if (z.mce < 0 && moveFrame != player_frames::kHit) return "mce " + std::to_string(z.mce);
        if (z.enme < 0 && moveFrame != player_frames::kPunchZ && moveFrame != player_frames::kPunchX &&
            moveFrame != player_frames::kHit)
            return "enme " + std::to_string(z.enme) + " on player frame " + std::to_string(moveFrame);
        if (!within(m.mko, 0, 3) || !within(m.ko, 0, 3))
            return "mko/ko " + std::to_string(m.mko) + std::to_string(m.ko);
        if (!within(m.gott, 0, 2)) return "gott " + std::to_string(m.gott);
        if (!within(z.nowj, 0, 1) || !within(z.wasj, 0, 1) || !within(m.ilok, 0, 1)) return "a flag";
        if (!within(z.cnt, 0, 10)) return "cnt " + std::to_string(z.cnt);
        if (!within(z.retrt, 0, 99)) return "retrt " + std::to_string(z.retrt);
        if (!within(z.times, 0, 30)) return "times " + std::to_string(z.times);
        return {};
    }
};

// Plays the game of `seed` to its result panel, every tick of every match
// checked; false (with a failure) when it leaves the ranges or never
// gets there.
bool Soak::playToTheResult(std::uint64_t seed) {
    player::SeededRandom random(seed), keys(seed + 1000);
    player_->setRandom(&random);
    ticks(2);
    const auto [startX, startY] = assets::stagePlace(character::kStartButton);
    player_->click(startX, startY);
    std::array<bool, kKeys.size()> down{};
    long t = 2;
    std::string fault;
    for (; t < kTickLimit && fault.empty(); ++t) {
        // Each key changes state now and then: short taps and holds.
        for (std::size_t k = 0; k < kKeys.size(); ++k) {
            if (keys.next(100) >= (down[k] ? 40 : 8)) continue;
            down[k] = !down[k];
            down[k] ? player_->keyDown(kKeys[k]) : player_->keyUp(kKeys[k]);
        }
        ticks(1);
        if (frame() != root_frames::kMatch) continue;
        if (clip("_root.res").currentFrame() == 2) break;
        fault = outOfRange();
    }
    EXPECT_EQ(fault, "") << "seed " << seed << ", tick " << t;
    EXPECT_LT(t, kTickLimit) << "seed " << seed << ": no result panel; root frame " << frame() << ", lv " << root().lv
                             << ", rrr " << clip("_root.rrr").currentFrame() << ", mko " << mc().mko << ", ko "
                             << mc().ko << ", gott " << mc().gott << ", ilok " << mc().ilok << ", fht "
                             << clip("_root.fht").currentFrame() << ", supera " << clip("zone.supera").currentFrame()
                             << ", mc " << clip("zone.mc").currentFrame() << ", times " << zone().times << ", wit "
                             << mc().wit << ", tt " << mc().tt << ", enme " << zone().enme << ", mce " << zone().mce
                             << ", nowj " << zone().nowj;
    player_->setRandom(&random_);  // not left on the sources that go now
    return fault.empty() && t < kTickLimit;
}

class SoakBySeed : public Soak, public testing::WithParamInterface<std::uint64_t> {};

TEST_P(SoakBySeed, ASeededGameOfRandomKeysReachesTheResultPanel) {
    ASSERT_TRUE(playToTheResult(GetParam()));
    RecordProperty("won", root().lv == kLevelAfterLast ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SoakBySeed, testing::Range<std::uint64_t>(1, 21),
                         [](const auto& info) { return "seed" + std::to_string(info.param); });

// Random keys lose more often than they win, but both roads are taken: of
// the seeds above, the first lost game comes soon.
TEST_F(Soak, RandomKeysLoseAGameWithinTheFirstSeeds) {
    std::uint64_t seed = 1;
    for (; seed <= 20; ++seed) {
        ASSERT_TRUE(playToTheResult(seed));
        if (root().lv != kLevelAfterLast) break;
        startGame();  // a fresh player for the next seed
    }
    EXPECT_LE(seed, 20u);
}

}  // namespace
}  // namespace kestrimo::game::test
