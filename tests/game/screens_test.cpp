// The title's and the introduction's sounds, the title rebuilt on a return,
// and the introduction of each level's opponent, on the built movie.
#include <gtest/gtest.h>

#include <vector>

#include "assets/layouts.h"
#include "game/characters.h"
#include "game/shell/introduction_frames.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"
#include "game/shell/vs_burst_frames.h"
#include "tests/game/built_game.h"
#include "tests/game/root_movie.h"

namespace kestrimo::game::test {
namespace {

using Log = std::vector<std::pair<player::SoundLogEntry::Kind, std::uint16_t>>;

class Screens : public BuiltGame {
protected:
    // One tick, and the sounds that started, stopped or were skipped in it.
    Log tick() {
        player_->mixer().clearLog();
        player_->tick();
        Log log;
        for (const auto& e : player_->mixer().log())
            if (e.kind != player::SoundLogEntry::Kind::Finished) log.emplace_back(e.kind, e.soundId);
        return log;
    }
    player::Clip& atDepth(std::uint16_t depth) { return player_->root().childAtDepth(depth); }
};

using K = player::SoundLogEntry::Kind;

TEST_F(Screens, TitleAndIntroductionSounds) {
    ticks(2);
    EXPECT_EQ(player_->mixer().playingCount(character::kTitleMusic), 0);
    // The music starts one tick after the title frame, looping.
    EXPECT_EQ(tick(), (Log{{K::Started, character::kTitleMusic}}));
    ticks(30);
    EXPECT_EQ(player_->mixer().playingCount(character::kTitleMusic), 1);

    // The roll-over sound as the pointer enters each button, not while it
    // moves over one.
    const auto [startX, startY] = stagePlace(character::kStartButton);
    const auto [howX, howY] = stagePlace(character::kHowToPlayButton);
    player_->pointerMove(startX, startY);
    EXPECT_EQ(tick(), (Log{{K::Started, character::kRollOverSound}}));
    player_->pointerMove(startX + 5, startY);
    EXPECT_EQ(tick(), Log{});
    player_->pointerMove(howX, howY);
    EXPECT_EQ(tick(), (Log{{K::Started, character::kRollOverSound}}));

    // The panel sound as the panel opens, and again as it opens again.
    player_->click(howX, howY);
    EXPECT_EQ(tick(), (Log{{K::Started, character::kPanelSound}}));
    ticks(10);
    player_->click(howX, howY);
    EXPECT_EQ(tick(), (Log{{K::Started, character::kPanelSound}}));

    // The introduction sound; the title music plays on.
    player_->click(startX, startY);
    EXPECT_EQ(tick(), (Log{{K::Started, character::kRollOverSound}, {K::Started, character::kIntroductionSound}}));
    EXPECT_EQ(frame(), root_frames::kIntroduction);
    ticks(60);
    EXPECT_EQ(player_->mixer().playingCount(character::kTitleMusic), 1);
}

// Back on the title every item is a new instance from its first frame, the
// panel closed, and the music stops for a tick and starts from its beginning.
TEST_F(Screens, TheTitleIsBuiltAnewOnEveryVisit) {
    ticks(2);
    const auto [howX, howY] = stagePlace(character::kHowToPlayButton);
    player_->click(howX, howY);
    ticks(20);
    namespace rd = root_depths;
    const std::uint16_t depths[] = {rd::kCloudLoop, rd::kTitleGirl,       rd::kTitleCaption,     rd::kStartButton,
                                    rd::kHintLine,  rd::kHowToPlayButton, rd::kTitleMusicHolder, rd::kHowToPlayPanel};
    std::vector<std::shared_ptr<player::Clip>> before;
    for (std::uint16_t d : depths) {
        ASSERT_TRUE(atDepth(d).exists()) << d;
        before.push_back(atDepth(d).shared_from_this());
    }
    ASSERT_EQ(player_->clipAt("how").currentFrame(), 7);

    const auto [startX, startY] = stagePlace(character::kStartButton);
    player_->click(startX, startY);
    ticks(40);
    // The way back from the result panel.
    player_->root().gotoAndStop(root_frames::kTitle);
    EXPECT_EQ(player_->mixer().playingCount(character::kTitleMusic), 0);
    for (std::size_t k = 0; k < std::size(depths); ++k) {
        SCOPED_TRACE(depths[k]);
        EXPECT_FALSE(before[k]->exists());
        ASSERT_TRUE(atDepth(depths[k]).exists());
        EXPECT_NE(&atDepth(depths[k]), before[k].get());
    }
    EXPECT_EQ(atDepth(rd::kCloudLoop).currentFrame(), 1);
    EXPECT_EQ(atDepth(rd::kTitleGirl).currentFrame(), 1);
    EXPECT_EQ(player_->clipAt("how").currentFrame(), 1);
    const auto& root = player_->root().vars<RootTimeline>();
    EXPECT_EQ(root.lv, 1);
    EXPECT_EQ(root.sco, 0);
    EXPECT_EQ(tick(), (Log{{K::Started, character::kTitleMusic}}));
}

// Each level's opponent on its own frame of the portrait; the strip and the
// burst come to rest and stay.
TEST_F(Screens, TheIntroductionShowsTheLevelsOpponentAndComesToRest) {
    ticks(2);
    const assets::TimelineLayout& strip = assets::layoutOf(character::kPortraitStrip);
    const assets::Placement& settled = strip.frame(portrait_strip_frames::kSettled)->moves.at(0);
    for (int level = 1; level <= 4; ++level) {
        SCOPED_TRACE(level);
        player_->root().vars<RootTimeline>().lv = level;
        // The knockout's way to the next introduction.
        player_->root().gotoAndStop(root_frames::kToIntroduction);
        ASSERT_EQ(frame(), root_frames::kIntroduction);
        player::Clip& portraits = atDepth(root_depths::kPortraitStrip);
        player::Clip& opponent = portraits.childAtDepth(portrait_strip_depths::kOpponentPortrait);
        EXPECT_EQ(opponent.currentFrame(), level);
        ticks(80);
        EXPECT_EQ(opponent.currentFrame(), level);
        EXPECT_EQ(portraits.currentFrame(), portrait_strip_frames::kRest);
        EXPECT_DOUBLE_EQ(opponent.x(), settled.x);
        EXPECT_DOUBLE_EQ(opponent.y(), 1.65);
        EXPECT_DOUBLE_EQ(portraits.childAtDepth(portrait_strip_depths::kPlayerPortrait).x(), 0);
        EXPECT_EQ(atDepth(root_depths::kVsBurst).currentFrame(), vs_burst_frames::kFightButton);
        EXPECT_EQ(frame(), root_frames::kIntroduction);
    }
}

}  // namespace
}  // namespace kestrimo::game::test
