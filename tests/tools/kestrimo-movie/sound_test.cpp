// kestrimo-movie sound, run as a program on a movie written into the test's
// build folder: the WAV it writes holds the sound's own samples and rate.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "game/player/swf/swf.h"
#include "tests/player/services/sound_fixtures.h"
#include "tests/tools/kestrimo-movie/tool_run.h"

namespace swf = kestrimo::swf;

namespace {

using kestrimo::player::pcmSound;
using kestrimo::tool_test::runTool;
using kestrimo::tool_test::writeTemp;

// Runs the sound mode on a small movie built in memory and checks the WAV files it writes byte by
// byte, then the exit codes and messages of runs that must fail. Both tests start from
// movieWithSounds, whose character ids the case tables refer to, and start the program through
// runTool. The first test reads the output back with readAll and uses this little-endian reader to
// take numbers out of the header and the samples. Each byte goes through std::uint8_t first, since
// a negative char would otherwise spread its sign over the higher bits.
std::uint32_t le(const std::string& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
    return v;
}

// Sound 4 is mono with rate code 1, which must come out as 11025 Hz; sound 5 is stereo with code
// 3, for 44100 Hz. Sound 9 is ADPCM and exists only to be refused. The case tables depend on these
// ids and samples.
std::string movieWithSounds() {
    swf::Movie m;
    m.frameSize = {0, 12800, 0, 9600};
    m.frameRate = 30 << 8;
    m.frameCount = 1;
    swf::DefineSound adpcm{9, swf::SoundFormat::Adpcm, 1, true, false, 100, {1, 2, 3}};
    m.tags = {pcmSound(4, 1, {0, 1000, -1000, 32767, -32768}), pcmSound(5, 3, {1, -1, 2, -2}, true), adpcm,
              swf::ShowFrame{}, swf::End{}};
    return writeTemp("sounds.swf", swf::write(m));
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST(KestrimoMovieSound, WritesTheSoundAsWav) {
    const std::string movie = movieWithSounds();
    struct Case {
        const char* id;
        std::uint32_t channels, rate;
        std::vector<std::int16_t> samples;
    };
    // The mono samples include both ends of the 16-bit range, so clipping or a lost sign would
    // show. The four stereo values are two left and right pairs.
    for (const Case& c : {Case{"4", 1, 11025, {0, 1000, -1000, 32767, -32768}}, Case{"5", 2, 44100, {1, -1, 2, -2}}}) {
        SCOPED_TRACE(c.id);
        const std::string out = kestrimo::tool_test::testDir() + "/sound" + c.id + ".wav";
        const auto run = runTool("sound '" + movie + "' " + c.id + " '" + out + "'");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::string wav = readAll(out);
        // Five samples give 44 + 10 = 54 bytes. This has to be an ASSERT: the reads below index
        // the string without a check of their own.
        ASSERT_EQ(wav.size(), 44 + 2 * c.samples.size());
        EXPECT_EQ(wav.substr(0, 4), "RIFF");
        // The RIFF size leaves out its own eight-byte start, so a 54-byte file states 46.
        EXPECT_EQ(le(wav, 4, 4), wav.size() - 8);
        EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(le(wav, 20, 2), 1u);  // PCM
        EXPECT_EQ(le(wav, 22, 2), c.channels);
        EXPECT_EQ(le(wav, 24, 4), c.rate);
        EXPECT_EQ(le(wav, 28, 4), c.rate * c.channels * 2);
        EXPECT_EQ(le(wav, 34, 2), 16u);
        EXPECT_EQ(wav.substr(36, 4), "data");
        EXPECT_EQ(le(wav, 40, 4), 2 * c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_EQ(static_cast<std::int16_t>(le(wav, 44 + 2 * i, 2)), c.samples[i]) << i;
    }
}

TEST(KestrimoMovieSound, RefusesWhatItCannotWrite) {
    const std::string movie = movieWithSounds();
    const std::string out = kestrimo::tool_test::testDir() + "/refused.wav";
    struct Case {
        std::string args;
        int exitCode;
        const char* says;
    };
    // Exit code 2 stands for a command line that is wrong in itself, 1 for a well-formed request
    // that the files cannot satisfy.
    const Case cases[] = {
        {"'" + movie + "' 4", 2, "usage"},
        {"'" + movie + "' four '" + out + "'", 2, "not a character id"},
        {"'" + movie + "' 7 '" + out + "'", 1, "no sound 7"},
        {"'" + movie + "' 9 '" + out + "'", 1, "unsupported"},
        {"'" + kestrimo::tool_test::testDir() + "/absent.swf' 4 '" + out + "'", 1, "absent.swf"},
        {"'" + movie + "' 4 '" + kestrimo::tool_test::testDir() + "/no/such/dir/x.wav'", 1, "cannot create"},
    };
    for (const Case& c : cases) {
        // Clears any earlier output, so the last check speaks for this run alone.
        std::remove(out.c_str());
        const auto run = runTool("sound " + c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args << "\n" << run.output;
        EXPECT_NE(run.output.find(c.says), std::string::npos) << c.args << "\n" << run.output;
        EXPECT_FALSE(std::ifstream(out).good()) << c.args;
    }
}
