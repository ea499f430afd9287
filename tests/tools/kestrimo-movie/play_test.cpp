// kestrimo-movie play, run as a process on fixture files written with the
// format library.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/root_movie.h"
#include "tests/tools/kestrimo-movie/tool_run.h"

namespace kestrimo::game::test {
namespace {

using tool_test::ToolRun;
using tool_test::writeTemp;
using tool_test::writeTempText;

ToolRun run(const std::string& arguments) { return tool_test::runTool("play " + arguments); }

class PlayTool : public ::testing::Test {
protected:
    void SetUp() override { movie_ = writeTemp("play_root.swf", swf::write(rootShapedMovie())); }
    std::string movie_;
};

TEST_F(PlayTool, PrintsPathsEveryTickAndAppliesInputBeforeItsTick) {
    // Tick 3: click the start button; tick 5: Space on the fight button.
    const auto input = writeTempText("play_input.txt",
                                     "# start, then fight\n3 click 560 320\n\n5 down space\n6 up space\n");
    const auto r = run(movie_ + " --ticks 6 --input " + input +
                       " --print _root._currentframe,_root.lv,zone._currentframe,_root.url");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output,
              "1 _root._currentframe=1 _root.lv=0 zone._currentframe=undefined _root.url=\n"
              "2 _root._currentframe=2 _root.lv=1 zone._currentframe=undefined _root.url=localhost\n"
              "3 _root._currentframe=6 _root.lv=1 zone._currentframe=undefined _root.url=localhost\n"
              "4 _root._currentframe=6 _root.lv=1 zone._currentframe=undefined _root.url=localhost\n"
              "5 _root._currentframe=7 _root.lv=1 zone._currentframe=1 _root.url=localhost\n"
              "6 _root._currentframe=7 _root.lv=1 zone._currentframe=1 _root.url=localhost\n");

    const auto every = run(movie_ + " --ticks 7 --every 3 --print _root.rond");
    EXPECT_EQ(every.exitCode, 0);
    EXPECT_EQ(every.output, "3 _root.rond=0\n6 _root.rond=0\n");
}

TEST_F(PlayTool, BareForMoviesWithoutTheGame) {
    const auto plain = writeTemp(
        "play_plain.swf",
        swf::write(movie({sprite(10, Frames(3))}, {{place(1, 10, "a")}, {}})));
    const auto refused = run(plain + " --ticks 2");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("lacks the game's characters"), std::string::npos);
    EXPECT_NE(refused.output.find("--bare"), std::string::npos);

    const auto bare = run(plain + " --bare --ticks 3 --print a._currentframe,_root._currentframe");
    EXPECT_EQ(bare.exitCode, 0) << bare.output;
    EXPECT_EQ(bare.output,
              "1 a._currentframe=1 _root._currentframe=1\n"
              "2 a._currentframe=2 _root._currentframe=2\n"
              "3 a._currentframe=3 _root._currentframe=1\n");
}

TEST_F(PlayTool, BadMovieAndBadInputFileExitNonZeroWithAMessage) {
    const auto junk = writeTemp("play_junk.swf", swf::Bytes{'F', 'W', 'S', 11, 200, 0, 0, 0, 1});
    const auto badMovie = run(junk);
    EXPECT_EQ(badMovie.exitCode, 1);
    EXPECT_NE(badMovie.output.find("cannot play"), std::string::npos);

    const auto missing = run(std::string(KESTRIMO_TEST_DIR) + "/no_such_movie.swf");
    EXPECT_EQ(missing.exitCode, 1);

    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"1 down space\n2 down enter\n", "line 2: unknown key 'enter'"},
        {"0 down z\n", "line 1: '0' is not a tick number"},
        {"3 click 10\n", "line 1: expected"},
        {"3 click 10 ten\n", "line 1: click needs two numbers"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto input = writeTempText("play_bad_input.txt", c.text);
        const auto r = run(movie_ + " --input " + input);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }

    EXPECT_EQ(run(movie_ + " --random often").exitCode, 2);
    EXPECT_EQ(run(movie_ + " --ticks lots").exitCode, 2);
}

}  // namespace
}  // namespace kestrimo::game::test
