// The arena's effect clips and its shake on the built movie: the shake's
// offsets and its restart, the count display, the mash gauge and the sound
// triggers.
#include <gtest/gtest.h>

#include <vector>

#include "game/characters.h"
#include "game/fight/effects_frames.h"
#include "tests/game/match_game.h"

namespace kestrimo::game::test {
namespace {

class Effects : public MatchGame {
protected:
    struct Offset {
        double x, y;
        bool operator==(const Offset&) const = default;
    };
    // Where the arena stands after each of the next `n` ticks.
    std::vector<Offset> arenaPlaces(int n) {
        std::vector<Offset> out;
        for (int k = 0; k < n; ++k) {
            ticks(1);
            out.push_back({clip("zone").x(), clip("zone").y()});
        }
        return out;
    }
};

// Six ticks from a start: five displaced, then straight. The lowest and the
// highest draw give the offsets' ends, -4 and 3.
struct Shake {
    player::FixedRandom::Mode mode;
    double offset;
};

class EffectsByDraw : public Effects, public testing::WithParamInterface<Shake> {};

TEST_P(EffectsByDraw, ShakeOffsetsAndRestart) {
    const Shake& c = GetParam();
    player::FixedRandom random(c.mode);
    player_->setRandom(&random);
    ticks(2);
    player_->root().gotoAndStop(root_frames::kMatch);
    ticks(1);
    const Offset d{c.offset, c.offset}, home{0, 0};
    zone().i = 6;
    EXPECT_EQ(arenaPlaces(6), (std::vector<Offset>{d, d, d, d, d, home}));
    // A restart during a shake: five displaced ticks counted from it.
    zone().i = 6;
    EXPECT_EQ(arenaPlaces(2), (std::vector<Offset>{d, d}));
    zone().i = 6;
    EXPECT_EQ(arenaPlaces(7), (std::vector<Offset>{d, d, d, d, d, home, home}));
    EXPECT_EQ(zone().i, 0);
}

INSTANTIATE_TEST_SUITE_P(Draws, EffectsByDraw,
                         testing::Values(Shake{player::FixedRandom::Mode::Min, -4},
                                         Shake{player::FixedRandom::Mode::Max, 3}),
                         [](const auto& info) {
                             return std::string(info.param.mode == player::FixedRandom::Mode::Min ? "lowest"
                                                                                                  : "highest");
                         });

// The count on two digits while shown; the mash gauge's mask as wide as
// `retrt` says.
TEST_F(Effects, CountDisplayAndMashGauge) {
    enterMatch(1, passive_);
    clip("zone.cnm").gotoAndStop(overlay_frames::kShown);
    clip("zone.grog").gotoAndStop(overlay_frames::kShown);
    mc().gott = 0;
    for (int cnt : {0, 1, 9, 10}) {
        zone().cnt = cnt;
        ticks(1);
        EXPECT_EQ(clip("zone.cnm.tim2.b1").currentFrame() - 1, cnt / 10) << cnt;
        EXPECT_EQ(clip("zone.cnm.tim2.b0").currentFrame() - 1, cnt % 10) << cnt;
    }
    for (int retrt : {0, 42, 100}) {
        zone().retrt = retrt;
        ticks(1);
        EXPECT_DOUBLE_EQ(clip("zone.grog").childAtDepth(mash_gauge_depths::kMask).xscale(), retrt) << retrt;
    }
}

// Each trigger plays its sound once per call and is at once ready again
// (`pch`) or back on frame 1 a tick later (`cns`, `tmup`).
TEST_F(Effects, SoundTriggers) {
    enterMatch(1, passive_);
    struct Case {
        const char* path;
        std::uint16_t sound;
        int readyAfter;
    };
    for (const Case c : {Case{"zone.pch", character::kHitSound, 0}, Case{"zone.cns", character::kCountSound, 1},
                         Case{"zone.tmup", character::kBellSound, 1}}) {
        player_->mixer().clearLog();
        clip(c.path).gotoAndPlay(trigger_frames::kSound);
        bool started = false;
        for (const auto& e : player_->mixer().log())
            started = started || (e.kind == player::SoundLogEntry::Kind::Started && e.soundId == c.sound);
        EXPECT_TRUE(started) << c.path;
        EXPECT_EQ(clip(c.path).currentFrame(), c.readyAfter ? trigger_frames::kSound : trigger_frames::kReady)
            << c.path;
        ticks(c.readyAfter + 1);
        EXPECT_EQ(clip(c.path).currentFrame(), trigger_frames::kReady) << c.path;
        EXPECT_EQ(clip(c.path).playState(), player::PlayState::Stopped) << c.path;
    }
}

}  // namespace
}  // namespace kestrimo::game::test
