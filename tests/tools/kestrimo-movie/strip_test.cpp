// kestrimo-movie strip, run as a process on a fixture movie: the chosen
// clip's frames side by side, the movie's own root left out.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QString>

#include <string>

#include "tests/player/core/fixture.h"
#include "tests/tools/kestrimo-movie/tool_run.h"

namespace kestrimo::player::test {
namespace {

using tool_test::runTool;
using tool_test::writeTemp;

const QColor kRed(200, 40, 40);

// Sprite 2 moves a 20 x 20 red square 40 pixels right a frame over three
// frames; the root places the square too, which the strip leaves out.
std::string slidingSquare() {
    const swf::Movie m =
        movie({rectShape(1, 0, 0, 20, 20), sprite(2, {{place(1, 1)}, {moveTo(1, 40, 0)}, {moveTo(1, 80, 0)}})},
              {{place(5, 1, {}, 0, 30)}});
    return writeTemp("strip.swf", swf::write(m));
}

TEST(KestrimoMovieStrip, DrawsEachFrameOfTheClipInItsCell) {
    const std::string movie = slidingSquare();
    const std::string out = tool_test::testDir() + "/strip.png";
    const auto r =
        runTool("strip '" + movie + "' '" + out + "' 2@10,10,1 --crop 0,0,120,40 --cell-scale 1 --columns 2");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const QImage strip(QString::fromStdString(out));
    ASSERT_EQ(strip.size(), QSize(240, 80)) << "three frames, two to a row, cells of 120 x 40";
    // Cell origins: frame 1 (0, 0), frame 2 (120, 0), frame 3 (0, 40). The
    // square's left edge stands at 10, 50 and 90 in its cell.
    const struct { int cellX, cellY, squareX; } frames[] = {{0, 0, 10}, {120, 0, 50}, {0, 40, 90}};
    for (const auto& f : frames) {
        EXPECT_EQ(strip.pixelColor(f.cellX + f.squareX + 10, f.cellY + 25), kRed)
            << "square of the frame at " << f.squareX;
        EXPECT_NE(strip.pixelColor(f.cellX + (f.squareX + 45) % 120, f.cellY + 25), kRed) << "nothing beside it";
    }
    EXPECT_NE(strip.pixelColor(5, 35), kRed) << "the movie's root is not drawn";
    // Mirrored: the square lies left of the clip's origin.
    const auto m =
        runTool("strip '" + movie + "' '" + out + "' 2@40,10,-1 --frames 1 --crop 0,0,120,40 --cell-scale 1");
    ASSERT_EQ(m.exitCode, 0) << m.output;
    const QImage mirrored(QString::fromStdString(out));
    EXPECT_EQ(mirrored.pixelColor(30, 25), kRed);
    EXPECT_NE(mirrored.pixelColor(50, 25), kRed);
}

TEST(KestrimoMovieStrip, RefusesWhatItCannotDraw) {
    const std::string movie = slidingSquare();
    const std::string out = tool_test::testDir() + "/refused.png";
    const struct {
        std::string args;
        int exitCode;
        const char* message;
    } cases[] = {
        {"'" + movie + "' '" + out + "'", 2, "needs a movie"},
        {"'" + movie + "' '" + out + "' 2@10", 2, "not a clip"},
        {"'" + movie + "' '" + out + "' 2@1,2,1 --frames 900", 2, "out of range"},
        {"'" + movie + "' '" + out + "' 9@0,0,1", 1, "no sprite 9"},
        {"'" + movie + "' '" + out + "' 1@0,0,1", 1, "no sprite 1"},
        {"'" + tool_test::testDir() + "/absent.swf' '" + out + "' 2@0,0,1", 1, "absent.swf"},
        {"'" + movie + "' '" + tool_test::testDir() + "/no/such/dir/x.png' 2@0,0,1", 1, "cannot write"},
    };
    for (const auto& c : cases) {
        const auto r = runTool("strip " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << ": " << r.output;
    }
}

}  // namespace
}  // namespace kestrimo::player::test
