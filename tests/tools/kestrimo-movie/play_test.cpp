// kestrimo-movie play, run as a process on fixture files written with the
// format library.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/root_movie.h"
#include "tests/player/services/sound_fixtures.h"
#include "tests/tools/kestrimo-movie/tool_run.h"

namespace kestrimo::game::test {
namespace {

using tool_test::ToolRun;
using tool_test::writeTemp;
using tool_test::writeTempText;

ToolRun run(const std::string& arguments) { return tool_test::runTool("play " + arguments); }

// The movie is written anew before each test, under the same name; the tests only hand its path to
// the tool.
class PlayTool : public ::testing::Test {
protected:
    void SetUp() override { movie_ = writeTemp("play_root.swf", swf::write(rootShapedMovie())); }
    std::string movie_;
};

// A newline at the end adds no empty row, so 17 printed lines give exactly 17 rows and rows[i]
// belongs to tick i + 1.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST_F(PlayTool, PrintsPathsEveryTickAndAppliesInputBeforeItsTick) {
    // Tick 3: click the start button; Space on the fight button once the VS
    // burst has placed it (its frame 14 shows on tick 16, so Space is seen
    // on tick 17), with the random mode in the script.
    const auto [x, y] = stagePlace(character::kStartButton);
    // Besides the events, the script holds a comment, a blank line and a random mode without a
    // tick, all of which must be accepted. The last event, on tick 18, lies past the 17 ticks run
    // and must do no harm.
    const auto input =
        writeTempText("play_input.txt", "# start, then fight\nrandom max\n3 click " + std::to_string(x) + " " +
                                            std::to_string(y) + "\n\n17 down space\n18 up space\n");
    const auto r =
        run(movie_ + " --ticks 17 --input " + input + " --print _root._currentframe,_root.lv,zone._currentframe");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const auto rows = lines(r.output);
    ASSERT_EQ(rows.size(), 17u) << r.output;
    EXPECT_EQ(rows[0], "1 _root._currentframe=1 _root.lv=0 zone._currentframe=undefined");
    EXPECT_EQ(rows[1], "2 _root._currentframe=2 _root.lv=1 zone._currentframe=undefined");
    // The click scripted for tick 3 already shows in tick 3's own row, as frame 6. Were input
    // applied after the tick, the jump would show a row later. Space on tick 17 is checked the
    // same way: zone exists in that very row.
    EXPECT_EQ(rows[2], "3 _root._currentframe=6 _root.lv=1 zone._currentframe=undefined");
    EXPECT_EQ(rows[15], "16 _root._currentframe=6 _root.lv=1 zone._currentframe=undefined");
    EXPECT_EQ(rows[16], "17 _root._currentframe=7 _root.lv=1 zone._currentframe=1");

    // Only multiples of 3 are printed, so the last tick, 7, gets no row.
    const auto every = run(movie_ + " --ticks 7 --every 3 --print _root.rond");
    EXPECT_EQ(every.exitCode, 0);
    EXPECT_EQ(every.output, "3 _root.rond=0\n6 _root.rond=0\n");
}

TEST_F(PlayTool, TraceShowsWhatRanOnWhichClipTickByTick) {
    const auto r = run(movie_ + " --ticks 2 --trace --print _root._currentframe");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The whole output is compared, so an extra or missing trace line fails too. Within a tick the
    // traces come before the printed paths.
    EXPECT_EQ(r.output, "1 ran frame 1 _root (RootTimeline)\n"
                        "1 _root._currentframe=1\n"
                        "2 ran frame 2 _root (RootTimeline)\n"
                        "2 ran frame 1 _root.how (HowToPlayPanel)\n"
                        "2 _root._currentframe=2\n");
}

TEST_F(PlayTool, BareForMoviesWithoutTheGame) {
    const auto plain =
        writeTemp("play_plain.swf", swf::write(movie({sprite(10, Frames(3))}, {{place(1, 10, "a")}, {}})));
    const auto refused = run(plain + " --ticks 2");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.output.find("the game's scripts do not fit"), std::string::npos);
    EXPECT_NE(refused.output.find("--bare"), std::string::npos);

    const auto bare = run(plain + " --bare --ticks 3 --print a._currentframe,_root._currentframe");
    EXPECT_EQ(bare.exitCode, 0) << bare.output;
    // On tick 3 the two-frame root has looped to frame 1, while the three-frame clip goes on to 3:
    // the loop does not start it afresh.
    EXPECT_EQ(bare.output, "1 a._currentframe=1 _root._currentframe=1\n"
                           "2 a._currentframe=2 _root._currentframe=2\n"
                           "3 a._currentframe=3 _root._currentframe=1\n");
}

TEST_F(PlayTool, BadMovieAndBadInputFileExitNonZeroWithAMessage) {
    // Signature and version are good, but the header declares 200 bytes and the file has only
    // nine.
    const auto junk = writeTemp("play_junk.swf", swf::Bytes{'F', 'W', 'S', 11, 200, 0, 0, 0, 1});
    const auto badMovie = run(junk);
    EXPECT_EQ(badMovie.exitCode, 1);
    EXPECT_NE(badMovie.output.find("cannot play"), std::string::npos);

    const auto missing = run(tool_test::testDir() + "/no_such_movie.swf");
    EXPECT_EQ(missing.exitCode, 1);

    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"1 down space\n2 down enter\n", "line 2: unknown key 'enter'"},
        {"0 down z\n", "line 1: '0' is not a tick number"},
        {"3 click 10\n", "line 1: click needs a target (start-button"},
        {"3 click 10 ten\n", "line 1: click needs two numbers"},
        {"3 release 10\n", "line 1: release needs a target"},
        {"3 press ten 10\n", "line 1: press needs two numbers"},
        {"random often\n", "line 1: expected 'random seed:N'"},
        {"random min\nrandom max\n", "line 2: the random mode is already set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto input = writeTempText("play_bad_input.txt", c.text);
        const auto r = run(movie_ + " --input " + input);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    }

    // A bad value on the command line exits with 2. The same "random often" inside an input file,
    // above, exits with 1.
    EXPECT_EQ(run(movie_ + " --random often").exitCode, 2);
    EXPECT_EQ(run(movie_ + " --ticks lots").exitCode, 2);
}

// A file that cannot be opened gives an empty vector, so callers must check the size before they
// index into it.
std::vector<char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads a little-endian number, taking the highest byte first: 44 AC 00 00 gives 0xAC44 = 44100.
// Two-byte values are signed: 9C FF gives -100. The cast to uint8_t keeps a negative char from
// spilling ones into the higher bits.
std::int32_t le(const std::vector<char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(b[at + i]);
    return bytes == 2 ? std::int16_t(v) : std::int32_t(v);
}

// Runs too long for a WAV file are refused before anything is written:
// a little past the 4 GB a WAV can hold, and the first length whose frames
// (1470 a tick) pass 2^64 and would wrap round to a few.
TEST(PlayToolOutputs, WavRefusesRunsTooLongForItWhateverTheirLength) {
    const auto path = writeTemp("play_long.swf", swf::write(movie({}, {{}})));
    // At 1470 frames of 4 bytes a tick, 730500 ticks make 4,295,340,000 bytes, just over 2^32. The
    // second length times 1470 is 2^64 + 194, so a wrapped product would look like 194 frames. The
    // third is the largest signed 64-bit number.
    for (const char* ticks : {"730500", "12548805492319423", "9223372036854775807"}) {
        SCOPED_TRACE(ticks);
        const std::string wav = tool_test::testDir() + "/play_long.wav";
        const auto r = run(path + " --bare --ticks " + ticks + " --wav " + wav);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.output.find("ticks are too long for a WAV file"), std::string::npos) << r.output;
        EXPECT_FALSE(std::filesystem::exists(wav));
    }
}

// One known sound started on frame 3: the WAV holds exactly one tick of
// audio per tick, silence before, and the sound's own samples from the
// first frame of tick 3 on.
TEST(PlayToolOutputs, WavHoldsTheRunTickByTickWithTheSoundAtItsTick) {
    std::vector<std::int16_t> values(500);
    // The values run from 100 to 18563: they fit 16 bits, none is 0, so none passes for silence,
    // and each differs from its neighbour, so a shift by one frame is caught.
    for (int i = 0; i < 500; ++i) values[i] = std::int16_t(100 + 37 * i);
    const auto path = writeTemp("play_sound.swf",
                                swf::write(movie({player::pcmSound(5, 3, values)}, {{}, {}, {startSound(5)}, {}, {}})));
    const std::string wav = tool_test::testDir() + "/play_sound.wav";
    const auto r = run(path + " --bare --ticks 4 --wav " + wav);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const auto b = readAll(wav);
    // One tick is 44100 / 30 = 1470 frames. Four ticks make 5880 frames of 4 bytes, two channels
    // of 16 bits, after the 44-byte header: 23564 bytes in all.
    constexpr std::size_t kFrames = 4 * 1470;
    ASSERT_EQ(b.size(), 44 + kFrames * 4);
    EXPECT_EQ(std::string(b.data(), 4), "RIFF");
    EXPECT_EQ(le(b, 24, 4), 44100);
    EXPECT_EQ(le(b, 22, 2), 2);
    EXPECT_EQ(le(b, 34, 2), 16);
    EXPECT_EQ(le(b, 40, 4), std::int32_t(kFrames * 4));
    const auto sample = [&](std::size_t frame, int channel) { return le(b, 44 + frame * 4 + channel * 2, 2); };
    const std::size_t onset = 2 * 1470;  // ticks 1 and 2 came first
    for (std::size_t f = 0; f < kFrames; ++f) {
        const bool playing = f >= onset && f < onset + values.size();
        const int want = playing ? values[f - onset] : 0;
        // Both channels must carry the same value. The first mismatch ends the test, instead of
        // thousands of frames reporting one shift.
        ASSERT_EQ(sample(f, 0), want) << "frame " << f;
        ASSERT_EQ(sample(f, 1), want) << "frame " << f;
    }
}

// Pictures of chosen ticks, the stage fitted into the size asked for; the
// run goes on to the last picture when no length is given.
TEST(PlayToolOutputs, PicturesOfChosenTicksFittedIntoTheSizeAskedFor) {
    const auto path = writeTemp("play_picture.swf",
                                swf::write(movie({rectShape(1, 0, 0, 640, 480)}, {{}, {place(1, 1)}, {}, {}, {}, {}})));
    const std::string dir = tool_test::testDir() + "/play_pictures";
    // The list means ticks 1, 2, 4 and 6: the range 2-6 is taken in steps of 2. With no --ticks,
    // the run has to reach tick 6 by itself.
    const auto r = run(path + " --bare --png-at 1,2-6/2 --png-size 200x100 --png-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const QImage before(QString::fromStdString(dir + "/tick-000001.png"));
    ASSERT_EQ(before.size(), QSize(200, 100));
    EXPECT_EQ(before.pixelColor(100, 50), QColor(Qt::white));  // nothing placed yet
    for (const char* name : {"/tick-000002.png", "/tick-000004.png", "/tick-000006.png"}) {
        const QImage after(QString::fromStdString(dir + name));
        ASSERT_EQ(after.size(), QSize(200, 100)) << name;
        // The stage is 133.3 x 100 in the middle; white page either side.
        EXPECT_EQ(after.pixelColor(100, 50), QColor(200, 40, 40)) << name;
        // The scale is 100 / 480, which leaves (200 - 133.3) / 2 = 33.3 pixels of page on each
        // side. The stage spans about 33.3 to 166.7, so 31 and 168 are page and 35 is stage, each
        // clear of the blended edge pixels.
        EXPECT_EQ(after.pixelColor(31, 50), QColor(Qt::white)) << name;
        EXPECT_EQ(after.pixelColor(35, 50), QColor(200, 40, 40)) << name;
        EXPECT_EQ(after.pixelColor(168, 50), QColor(Qt::white)) << name;
    }
    // A QImage loaded from a missing file is null. Tick 3 is inside the range, but the step passes
    // over it.
    EXPECT_TRUE(QImage(QString::fromStdString(dir + "/tick-000003.png")).isNull()) << "not asked for";

    // Values that make no sense exit with 2, paths that cannot be created with 1. /dev/null is not
    // a folder, so nothing can be made beneath it, whoever runs the test.
    struct Case {
        const char* args;
        int exitCode;
        const char* message;
    } const cases[] = {
        {" --png-at 9 --ticks 5", 2, "--png-at 9 is past the run's last tick"},
        {" --png-at 0", 2, "--png-at takes ticks"},
        {" --png-at 5-2", 2, "--png-at takes ticks"},
        {" --png-at 2 --png-size 200", 2, "--png-size takes"},
        {" --png-at 2 --png-size 0x10", 2, "--png-size takes"},
        {" --png-at 2 --png-dir /dev/null/x", 1, "cannot make the picture folder"},
        {" --wav /dev/null/x.wav", 1, "--wav: cannot create"},
    };
    for (const Case& c : cases) {
        const auto bad = run(path + " --bare" + c.args);
        EXPECT_EQ(bad.exitCode, c.exitCode) << c.args;
        EXPECT_NE(bad.output.find(c.message), std::string::npos) << c.args << ": " << bad.output;
    }
}

}  // namespace
}  // namespace kestrimo::game::test
