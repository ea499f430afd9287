// Replay files: what is refused, with the line at fault, and events that
// read back exactly as they were written.
#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "assets/layouts.h"
#include "game/characters.h"
#include "playback/playback.h"

namespace kestrimo::playback {
namespace {

std::optional<Replay> read(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return readReplay(in, "r.txt", error);
}

TEST(ReplayFile, DamagedFilesAreRefusedNamingTheLineAtFault) {
    struct Case {
        const char* what;
        std::string text;
        std::string error;  // the start of the message
    } const cases[] = {
        {"a bad line", "random seed:5\n3 down z\n4 sideways z\n9 end\n", "r.txt line 3: expected"},
        {"a tick that is no number", "random seed:5\n3x down z\n9 end\n", "r.txt line 2: '3x' is not a tick"},
        {"ticks out of order", "random seed:5\n# a comment\n7 down z\n5 up z\n9 end\n",
         "r.txt line 4: tick 5 comes after tick 7"},
        {"an end before the last event", "random seed:5\n7 down z\n5 end\n", "r.txt line 3: tick 5 comes after tick 7"},
        {"an unknown key", "random seed:5\n3 down q\n9 end\n", "r.txt line 2: unknown key 'q'"},
        {"a position that is no number", "random seed:5\n3 click nan 4\n9 end\n",
         "r.txt line 2: click needs two numbers"},
        {"a setting after the events", "random seed:5\n3 down z\nhold-to-rise on\n9 end\n",
         "r.txt line 3: settings come before"},
        {"two random lines", "random seed:5\nrandom seed:6\n9 end\n", "r.txt line 2: the random mode is already set"},
        {"two game lines", "random seed:5\n2 game\n3 game\n9 end\n", "r.txt line 3: a second 'game' line"},
        {"a line after the end", "random seed:5\n3 down z\n9 end\n10 up z\n", "r.txt line 4: nothing may follow"},
        {"no random line", "3 down z\n9 end\n", "r.txt: no 'random' line"},
        {"a movie that is no digest", "random seed:5\nmovie sha256:12ab\n9 end\n", "r.txt line 2: expected 'movie"},
        {"a digest in capitals", "random seed:5\nmovie sha256:" + std::string(64, 'A') + "\n9 end\n",
         "r.txt line 2: expected 'movie"},
        {"two movie lines",
         "movie sha256:" + std::string(64, '0') + "\nmovie sha256:" + std::string(64, '1') + "\nrandom seed:5\n9 end\n",
         "r.txt line 2: the movie is already named"},
        {"a movie after the events", "random seed:5\n3 down z\nmovie sha256:" + std::string(64, 'f') + "\n9 end\n",
         "r.txt line 3: settings come before"},
        {"no end line (cut short)", "random seed:5\n3 down z\n4 up", "r.txt line 3: expected"},
        {"no end line", "random seed:5\n3 down z\n", "r.txt: no 'TICK end' line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(read(c.text, error));
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    }
}

// A pointer event may name a button instead of a position: the place the
// movie's structure gives it on the stage.
TEST(InputScript, PointerEventsAtAButtonByName) {
    std::istringstream in("3 click start-button\n4 press fight-button\n5 release return-button\n6 move 7.5 8\n");
    std::string error;
    const auto script = readInput(in, "in.txt", error);
    ASSERT_TRUE(script) << error;
    std::vector<std::pair<double, double>> at;
    for (const auto& [tick, event] : script->events) at.emplace_back(event.x, event.y);
    const std::vector<std::pair<double, double>> expected = {assets::stagePlace(game::character::kStartButton),
                                                             assets::stagePlace(game::character::kFightButton),
                                                             assets::stagePlace(game::character::kReturnButton),
                                                             {7.5, 8}};
    EXPECT_EQ(at, expected);
    EXPECT_EQ(script->events.begin()->second.kind, InputEvent::Kind::Click);

    std::istringstream unknown("3 click stat-button\n");
    EXPECT_FALSE(readInput(unknown, "in.txt", error));
    EXPECT_NE(error.find("in.txt line 1: click needs a target (start-button how-to-play-button"), std::string::npos)
        << error;
    EXPECT_NE(error.find("no target 'stat-button'"), std::string::npos) << error;
}

TEST(ReplayFile, ReadsItsSeedSettingGameStartEndAndEventsInOrder) {
    std::string error;
    const auto r = read("# recorded\nrandom seed:18446744073709551615\nhold-to-rise on\n3 down z\n3 up z\n"
                        "40 game\n40 click 1 2\n41 down space\n90 end\n",
                        error);
    ASSERT_TRUE(r) << error;
    EXPECT_EQ(r->input.random, "seed:18446744073709551615");
    EXPECT_TRUE(r->input.holdToRise);
    EXPECT_EQ(r->gameStart, 40);
    EXPECT_EQ(r->end, 90);
    EXPECT_EQ(r->movie, "");  // older files do not name their movie
    ASSERT_EQ(r->input.events.size(), 4u);
    // Two events of one tick keep their order: a tap between two ticks.
    auto it = r->input.events.begin();
    EXPECT_EQ(it->first, 3);
    EXPECT_EQ(it->second.kind, InputEvent::Kind::Down);
    ++it;
    EXPECT_EQ(it->first, 3);
    EXPECT_EQ(it->second.kind, InputEvent::Kind::Up);

    // Without a game line the game is the whole run.
    const std::string movie = "sha256:" + std::string(60, 'c') + "09af";
    const auto whole = read("random seed:1\nmovie " + movie + "\n5 end\n", error);
    ASSERT_TRUE(whole) << error;
    EXPECT_EQ(whole->gameStart, 1);
    EXPECT_FALSE(whole->input.holdToRise);
    EXPECT_EQ(whole->movie, movie);
}

TEST(ReplayFile, EventsReadBackExactlyAsWritten) {
    using K = InputEvent::Kind;
    const InputEvent events[] = {
        {K::Down, 90, 0, 0},
        {K::Up, 32, 0, 0},
        {K::Move, 0, 0.1 + 0.2, 479.99999999999994},
        {K::Press, 0, 556.95, 314.3},
        {K::Release, 0, -3.5e-7, 1e300},
        {K::Click, 0, 1.0 / 3, 2.0 / 3},
    };
    std::string text = "random seed:1\n";
    long tick = 1;
    for (const InputEvent& e : events) text += formatEvent(tick++, e) + "\n";
    text += std::to_string(tick) + " end\n";
    std::string error;
    const auto r = read(text, error);
    ASSERT_TRUE(r) << error << "\n" << text;
    ASSERT_EQ(r->input.events.size(), std::size(events));
    auto it = r->input.events.begin();
    for (const InputEvent& e : events) {
        SCOPED_TRACE(it->first);
        EXPECT_EQ(it->second.kind, e.kind);
        EXPECT_EQ(it->second.key, e.key);
        EXPECT_EQ(it->second.x, e.x);  // exactly, not nearly
        EXPECT_EQ(it->second.y, e.y);
        ++it;
    }
    // A key the script has no name for is not written at all.
    EXPECT_EQ(formatEvent(3, {K::Down, 65, 0, 0}), "");
}

}  // namespace
}  // namespace kestrimo::playback
