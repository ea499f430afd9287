// kestrimo-movie play, run as a process on fixture files written with the
// format library.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "game/player/swf/swf.h"
#include "tests/game/root_movie.h"

namespace kestrimo::game::test {
namespace {

// The code stays -1 when the process could not be started or did not exit normally, so it can't be
// mistaken for any exit status the tests expect.
struct Outcome {
    int code = -1;
    std::string output;
};

// Goes through the shell: `arguments` is split at spaces, and 2>&1 puts error messages into the
// same `output` as the printed lines. The pipe is read to its end before pclose, so a long output
// can't block the tool while it is being waited for.
Outcome run(const std::string& arguments) {
    const std::string command = std::string(KESTRIMO_MOVIE_TOOL) + " play " + arguments + " 2>&1";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) out.output.append(buf, n);
    // pclose returns a wait status, not the exit code; WEXITSTATUS means something only after a
    // normal exit.
    const int status = pclose(pipe);
    out.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

// The stream is a temporary, so the file is flushed and closed at the end of that statement,
// before the caller gets the path and starts the tool on it.
std::string writeFile(const std::string& name, const swf::Bytes& bytes) {
    const std::string path = std::string(KESTRIMO_TEST_DIR) + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::string writeText(const std::string& name, const std::string& text) {
    const std::string path = std::string(KESTRIMO_TEST_DIR) + "/" + name;
    std::ofstream(path) << text;
    return path;
}

class PlayTool : public ::testing::Test {
protected:
    void SetUp() override { movie_ = writeFile("play_root.swf", swf::write(rootShapedMovie())); }
    std::string movie_;
};

TEST_F(PlayTool, PrintsPathsEveryTickAndAppliesInputBeforeItsTick) {
    // Tick 3: click the start button; tick 5: Space on the fight button.
    const auto input = writeText("play_input.txt",
                                 "# start, then fight\n3 click 560 320\n\n5 down space\n6 up space\n");
    const auto r = run(movie_ + " --ticks 6 --input " + input +
                       " --print _root._currentframe,_root.lv,zone._currentframe,_root.url");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output,
              "1 _root._currentframe=1 _root.lv=0 zone._currentframe=undefined _root.url=\n"
              "2 _root._currentframe=2 _root.lv=1 zone._currentframe=undefined _root.url=localhost\n"
              "3 _root._currentframe=6 _root.lv=1 zone._currentframe=undefined _root.url=localhost\n"
              "4 _root._currentframe=6 _root.lv=1 zone._currentframe=undefined _root.url=localhost\n"
              "5 _root._currentframe=7 _root.lv=1 zone._currentframe=1 _root.url=localhost\n"
              "6 _root._currentframe=7 _root.lv=1 zone._currentframe=1 _root.url=localhost\n");

    // Only multiples of 3 are printed: of seven ticks, 3 and 6, with no extra line for the last
    // one.
    const auto every = run(movie_ + " --ticks 7 --every 3 --print _root.rond");
    EXPECT_EQ(every.code, 0);
    EXPECT_EQ(every.output, "3 _root.rond=0\n6 _root.rond=0\n");
}

TEST_F(PlayTool, BareForMoviesWithoutTheGame) {
    const auto plain = writeFile(
        "play_plain.swf",
        swf::write(movie({sprite(10, Frames(3))}, {{place(1, 10, "a")}, {}})));
    const auto refused = run(plain + " --ticks 2");
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.output.find("lacks the game's characters"), std::string::npos);
    EXPECT_NE(refused.output.find("--bare"), std::string::npos);

    // The root has two frames and the sprite three: on tick 3 the root is back at frame 1 while
    // `a` goes on to its frame 3, so the loop doesn't restart the clip.
    const auto bare = run(plain + " --bare --ticks 3 --print a._currentframe,_root._currentframe");
    EXPECT_EQ(bare.code, 0) << bare.output;
    EXPECT_EQ(bare.output,
              "1 a._currentframe=1 _root._currentframe=1\n"
              "2 a._currentframe=2 _root._currentframe=2\n"
              "3 a._currentframe=3 _root._currentframe=1\n");
}

TEST_F(PlayTool, BadMovieAndBadInputFileExitNonZeroWithAMessage) {
    const auto junk = writeFile("play_junk.swf", swf::Bytes{'F', 'W', 'S', 11, 200, 0, 0, 0, 1});
    const auto badMovie = run(junk);
    EXPECT_EQ(badMovie.code, 1);
    EXPECT_NE(badMovie.output.find("cannot play"), std::string::npos);

    const auto missing = run(std::string(KESTRIMO_TEST_DIR) + "/no_such_movie.swf");
    EXPECT_EQ(missing.code, 1);

    struct Case {
        const char* text;
        const char* message;
    };
    // The first case puts a good line before the bad one, so the message has to count lines; the
    // second shows that ticks start at 1.
    const Case cases[] = {
        {"1 down space\n2 down enter\n", "line 2: unknown key 'enter'"},
        {"0 down z\n", "line 1: '0' is not a tick number"},
        {"3 click 10\n", "line 1: expected"},
        {"3 click 10 ten\n", "line 1: click needs two numbers"},
    };
    // Each pass overwrites the same input file, which works because `run` returns only after the
    // tool has ended.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto input = writeText("play_bad_input.txt", c.text);
        const auto r = run(movie_ + " --input " + input);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }

    // A bad option value exits with 2, unlike the 1 for a movie or input file that can't be used.
    EXPECT_EQ(run(movie_ + " --random often").code, 2);
    EXPECT_EQ(run(movie_ + " --ticks lots").code, 2);
}

}  // namespace
}  // namespace kestrimo::game::test
