// kestrimo-movie info, run as a program on movies written into the test's
// build folder.
#include <gtest/gtest.h>

#include <string>

#include "game/player/swf/swf.h"
#include "tests/tools/kestrimo-movie/tool_run.h"

namespace swf = kestrimo::swf;

namespace {

using kestrimo::tool_test::runTool;
using kestrimo::tool_test::ToolRun;
using kestrimo::tool_test::writeTemp;

// The version picks which of the v1 to v4 counts the shape falls under. The fixture holds one of
// version 3 and one of version 1.
swf::Tag shape(std::uint16_t id, std::uint8_t version) {
    swf::DefineShape s;
    s.id = id;
    s.version = version;
    s.bounds = {0, 200, 0, 200};
    return s;
}

swf::Movie fixture() {
    swf::Movie m;
    m.frameSize = {0, 12800, 0, 9600};
    // Sizes are in twips, twenty to a pixel: 12800 / 20 = 640 and 9600 / 20 = 480. The rate is 8.8
    // fixed point, so 30 << 8 prints as 30.00.
    m.frameRate = 30 << 8;
    m.frameCount = 3;
    swf::PlaceObject overlay;
    overlay.depth = 150;
    overlay.characterId = 3;
    swf::PlaceObject zone;
    zone.depth = 1;
    zone.characterId = 10;
    zone.name = "zone";
    swf::DefineSprite sprite;
    sprite.id = 10;
    sprite.frameCount = 4;
    // These four ShowFrames sit inside the sprite, while the movie's own tag list has three. The
    // differing numbers let the test tell the two columns of the ShowFrame row apart.
    sprite.tags = {swf::ShowFrame{}, swf::ShowFrame{}, swf::ShowFrame{}, swf::ShowFrame{}, swf::End{}};
    swf::DefineBitsLossless bitmap;
    bitmap.id = 2;
    bitmap.version = 2;
    swf::DefineButton2 button;
    button.id = 11;
    swf::DefineButtonSound buttonSound;
    buttonSound.buttonId = 11;
    // Order matters: a tag belongs to the frame closed by the next ShowFrame. The overlay lands in
    // frame 1, the zone and the sound in frame 2, and the removal of depth 1 in frame 3.
    m.tags = {swf::FileAttributes{},
              swf::SetBackgroundColor{{255, 255, 255, 255}},
              swf::ExportAssets{{{1, "huk"}}},
              swf::DefineSound{1, swf::SoundFormat::Mp3, 1, true, false, 1632, {0, 0}},
              bitmap,
              shape(3, 3),
              shape(4, 1),
              sprite,
              button,
              buttonSound,
              overlay,
              swf::ShowFrame{},
              zone,
              swf::StartSound{1, {}},
              swf::ShowFrame{},
              swf::RemoveObject2{1},
              swf::ShowFrame{},
              swf::End{}};
    return m;
}

}  // namespace

TEST(KestrimoMovieInfo, SummarisesAGoodMovie) {
    const swf::Bytes bytes = swf::write(fixture());
    const std::string path = writeTemp("info-good.swf", bytes);
    const ToolRun run = runTool("info '" + path + "'");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::string& out = run.output;
    // Bytes 4 to 7 of the header hold the length, lowest byte first. In a compressed (CWS) file
    // that is the length once unpacked, not bytes.size(), so the expected figure is read from the
    // header itself.
    const std::size_t declared = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24;
    for (const std::string& expected : {
             std::string("signature:      CWS"),
             std::string("version:        11"),
             "declared length: " + std::to_string(declared) + " bytes",
             std::string("stage:          640 x 480 px"),
             std::string("frame rate:     30.00 fps"),
             std::string("frame count:    3"),
             std::string("  ShowFrame                   3      4\n"),
             std::string("  shapes:  2 (v1 1, v2 0, v3 1, v4 0)"),
             std::string("  bitmaps: 1 (lossless 0, lossless with alpha 1, jpeg 0, jpeg with alpha 0)"),
             std::string("  sounds:  1\n"),
             std::string("  buttons: 1 (1 with sounds)"),
             std::string("sprites (id: frames):\n  10: 4\n"),
             std::string("  frame 1:\n    place depth 150 character 3\n"),
             std::string("  frame 2:\n    place depth 1 character 10 name \"zone\"\n    start sound 1\n"),
             std::string("  frame 3:\n    remove depth 1\n"),
         }) {
        EXPECT_NE(out.find(expected), std::string::npos) << "missing: " << expected << "\nin:\n" << out;
    }
}

TEST(KestrimoMovieInfo, ReportsTheReadersErrorOnABadFile) {
    swf::Bytes bytes = swf::write(fixture());
    // Half the file still has its signature, so the error must come from the missing data and not
    // from the signature check.
    bytes.resize(bytes.size() / 2);
    const ToolRun cut = runTool("info '" + writeTemp("info-cut.swf", bytes) + "'");
    EXPECT_EQ(cut.exitCode, 1);
    EXPECT_NE(cut.output.find("truncated at offset"), std::string::npos) << cut.output;

    // Eight bytes are as long as the fixed start of a movie file, so the text is refused for its
    // first bytes, not for being short.
    const ToolRun notMovie =
        runTool("info '" + writeTemp("info-text.swf", {'h', 'e', 'l', 'l', 'o', '!', '!', '!'}) + "'");
    EXPECT_EQ(notMovie.exitCode, 1);
    EXPECT_NE(notMovie.output.find("bad signature at offset 0"), std::string::npos) << notMovie.output;
}

// Exit code 2 means the command line was wrong; a file that was named but cannot be read gives 1,
// as above.
TEST(KestrimoMovieInfo, UnknownModeOrMissingFileArgumentIsAUsageError) {
    EXPECT_EQ(runTool("").exitCode, 2);
    EXPECT_EQ(runTool("frobnicate x").exitCode, 2);
    EXPECT_EQ(runTool("info").exitCode, 2);
}
