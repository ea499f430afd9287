// The road of whole games on the built movie, played by a scripted player
// with a fixed random source: a won game from the title through the four
// knockouts to the result panel and back to a fresh title, and a lost game
// from the title to the count out, the game over and the result panel. The
// recorded replays of both games play back tick for tick to the same end.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/player/services/random.h"
#include "game/shell/root_frames.h"
#include "game/shell/root_timeline.h"
#include "tests/game/built_game.h"
#include "tests/game/scripted_player.h"

namespace kestrimo::game::test {
namespace {

constexpr long kTickLimit = 20000;
constexpr std::uint64_t kSeed = 1;
const std::vector<std::string> kPaths = {"_root._currentframe",    "_root.lv",  "_root.sco", "zone.mc._currentframe",
                                         "zone.enm._currentframe", "zone.enme", "zone.mce"};
// The title's items, by depth.
constexpr std::uint16_t kTitleDepths[] = {root_depths::kCloudLoop,        root_depths::kTitleGirl,
                                          root_depths::kTitleCaption,     root_depths::kStartButton,
                                          root_depths::kHintLine,         root_depths::kHowToPlayButton,
                                          root_depths::kTitleMusicHolder, root_depths::kHowToPlayPanel};

// The root's frame, level and score each time the root changes frame.
struct Stop {
    int frame, lv, sco;
    bool operator==(const Stop&) const = default;
};
void PrintTo(const Stop& s, std::ostream* os) {
    *os << "{frame " << s.frame << ", lv " << s.lv << ", sco " << s.sco << "}";
}

class Road : public BuiltGame {
protected:
    RootTimeline& root() { return player_->root().vars<RootTimeline>(); }
    bool resultShown() { return resultPanelShown(*player_); }
    // Plays from the movie's start until the result panel shows: the stops
    // on the way, a row of kPaths for every tick, and the score never falls.
    void playToTheResult(ScriptedPlayer& bot) {
        int lastFrame = 0;
        for (long t = 1; t <= kTickLimit && !resultShown(); ++t) {
            for (const auto& e : bot.next(*player_, t)) playback::applyEvent(e, *player_);
            const int scoBefore = root().sco;
            player_->tick();
            rows_.push_back(playback::printRow(*player_, t, kPaths));
            if (frame() == root_frames::kTitle && title_.empty())
                for (std::uint16_t d : kTitleDepths)
                    title_.push_back(player_->root().childAtDepth(d).shared_from_this());
            if (frame() != lastFrame) stops_.push_back({frame(), root().lv, root().sco});
            lastFrame = frame();
            if (t > 2) {
                ASSERT_GE(root().sco, scoBefore) << "tick " << t;
            }
        }
        ASSERT_TRUE(resultShown()) << "no result panel within " << kTickLimit << " ticks";
    }
    // The replay file under tests/game/replays: played on a fresh player it
    // must give the rows the scripted player's game gave, tick for tick,
    // and end where that game reached the result panel. When a change of
    // the rules moves the game, the game as it is now is written beside the
    // test program, to replace the file once the change is meant.
    void replayMatches(const std::string& name, const std::string& script) {
        std::string error;
        const std::string path = std::string(KESTRIMO_REPLAYS_DIR) + "/" + name;
        const auto replay = playback::readReplayFile(path, error);
        ASSERT_TRUE(replay) << error;
        std::string recorded;
        for (const auto& [tick, event] : replay->input.events) recorded += playback::formatEvent(tick, event) + "\n";
        if (recorded != script || replay->end != long(rows_.size())) {
            // The game the scripted player plays now, as a file to put in
            // the old one's place once the change that moved it is meant.
            std::ifstream old(path);
            std::ofstream now(name + ".new");
            for (std::string line; std::getline(old, line) && line.starts_with('#');) now << line << "\n";
            now << "random " << *replay->input.random << "\n" << script << rows_.size() << " end\n";
            FAIL() << path << " is not the game the scripted player plays now; that game is in "
                   << std::filesystem::absolute(name + ".new").string();
        }

        startGame();  // a fresh player for the recorded game
        auto random = playback::makeRandom(*replay->input.random);
        player_->setRandom(random.get());
        for (long t = 1; t <= replay->end; ++t) {
            playback::applyInput(replay->input, t, *player_);
            player_->tick();
            ASSERT_EQ(playback::printRow(*player_, t, kPaths), rows_[std::size_t(t - 1)]);
        }
        EXPECT_TRUE(resultShown());
    }

    player::SeededRandom random_{kSeed};
    std::vector<Stop> stops_;
    std::vector<std::string> rows_;
    std::vector<std::shared_ptr<player::Clip>> title_;  // the first title's items
};

TEST_F(Road, AWonGameGoesThroughFourOpponentsToTheResultAndBackToAFreshTitle) {
    player_->setRandom(&random_);
    ScriptedPlayer bot(ScriptedPlayer::Style::Boxer);
    ASSERT_NO_FATAL_FAILURE(playToTheResult(bot));

    // Frames 1 and 2, then an introduction and a match for each level; the
    // score carries from one opponent to the next.
    ASSERT_EQ(stops_.size(), 10u);
    const std::vector<int> frames = {1, 2, 6, 7, 6, 7, 6, 7, 6, 7};
    for (std::size_t k = 0; k < stops_.size(); ++k) EXPECT_EQ(stops_[k].frame, frames[k]) << k;
    EXPECT_EQ(stops_[1], (Stop{root_frames::kTitle, 1, 0}));
    for (int level = 1; level <= 4; ++level) {
        const Stop& intro = stops_[std::size_t(2 * level)];
        const Stop& match = stops_[std::size_t(2 * level + 1)];
        EXPECT_EQ(intro.lv, level);
        EXPECT_EQ(match.lv, level);
        EXPECT_EQ(match.sco, intro.sco) << level;
        if (level > 1) {
            EXPECT_GT(intro.sco, stops_[std::size_t(2 * level - 1)].sco) << level;
        }
    }
    // On the result panel: past the fourth, with at least every knockdown's
    // award (1, 2, 3 and 3 knockdowns, 300 each, and 1000 for each final one).
    EXPECT_EQ(root().lv, 5);
    EXPECT_GE(root().sco, 12 * 300 + 4 * 1000);
    const std::string won = bot.script();

    // The restart button: (-2.6, 55.35) in the panel at (329, 263).
    player_->click(329 - 2.6, 263 + 55.35);
    ticks(1);
    EXPECT_EQ(frame(), root_frames::kTitle);
    EXPECT_FALSE(resultShown());
    EXPECT_EQ(root().lv, 1);
    EXPECT_EQ(root().sco, 0);
    ASSERT_EQ(title_.size(), std::size(kTitleDepths));
    for (std::size_t k = 0; k < title_.size(); ++k) {
        SCOPED_TRACE(kTitleDepths[k]);
        EXPECT_FALSE(title_[k]->exists());
        player::Clip& now = player_->root().childAtDepth(kTitleDepths[k]);
        ASSERT_TRUE(now.exists());
        EXPECT_NE(&now, title_[k].get());
    }
    EXPECT_EQ(player_->root().childAtDepth(root_depths::kCloudLoop).currentFrame(), 1);
    EXPECT_EQ(player_->root().childAtDepth(root_depths::kTitleGirl).currentFrame(), 1);
    EXPECT_EQ(player_->clipAt("how").currentFrame(), 1);

    replayMatches("won_game.txt", won);
}

TEST_F(Road, ALostGameIsCountedOutToTheGameOverAndTheResult) {
    player_->setRandom(&random_);
    ScriptedPlayer bot(ScriptedPlayer::Style::Idle);  // never guards, never gets up
    ASSERT_NO_FATAL_FAILURE(playToTheResult(bot));
    ASSERT_EQ(stops_.size(), 4u);
    EXPECT_EQ(stops_[2], (Stop{root_frames::kIntroduction, 1, 0}));
    EXPECT_EQ(stops_[3], (Stop{root_frames::kMatch, 1, 0}));
    EXPECT_EQ(root().lv, 1);
    EXPECT_EQ(player_->clipAt("zone.mc").currentFrame(), player_frames::kDazed);
    EXPECT_EQ(player_->clipAt("ovm").currentFrame(), game_over_frames::kCount);  // at rest on its last frame
    EXPECT_EQ(player_->clipAt("kom").currentFrame(), 1);
    replayMatches("lost_game.txt", bot.script());
}

}  // namespace
}  // namespace kestrimo::game::test
