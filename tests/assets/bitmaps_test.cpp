// The bitmaps the builder makes: the JPEG encoder's premultiplied colour and
// alpha plane, the sky loop's seam, and the built movie's catalogue of
// bitmaps by id, kind and size.
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "assets/generators.h"
#include "game/characters.h"
#include "game/player/swf/swf.h"

namespace kestrimo::assets {
namespace {

QImage decodeJpeg(const swf::DefineBitsJpeg& bitmap) {
    return QImage::fromData(bitmap.imageData.data(), static_cast<int>(bitmap.imageData.size()), "JPEG")
        .convertToFormat(QImage::Format_RGB32);
}

TEST(JpegBitmap, ColourIsPremultipliedAndTheAlphaPlaneKept) {
    // Left half opaque orange, right half orange at a quarter opacity.
    QImage image(32, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) image.setPixel(x, y, qRgba(240, 120, 0, x < 16 ? 255 : 64));
    const swf::DefineBitsJpeg bitmap = jpegBitmap(9, image, 90, true);
    EXPECT_EQ(bitmap.id, 9);
    EXPECT_EQ(bitmap.version, 3);
    const auto alpha = swf::inflateExactly(bitmap.alphaZlib, 32 * 16);
    ASSERT_TRUE(alpha.ok());
    EXPECT_EQ((*alpha)[32 * 5 + 3], 255);
    EXPECT_EQ((*alpha)[32 * 5 + 24], 64);
    // The player multiplies by alpha when it reads: the stored colour is
    // already multiplied, so the translucent half is stored darker, and
    // colour / alpha gives the orange back.
    const QImage colour = decodeJpeg(bitmap);
    ASSERT_EQ(colour.size(), QSize(32, 16));
    const QRgb solid = colour.pixel(4, 8), faint = colour.pixel(28, 8);
    EXPECT_NEAR(qRed(solid), 240, 8);
    EXPECT_NEAR(qRed(faint), 240 * 64 / 255, 8);
    EXPECT_NEAR(qRed(faint) * 255.0 / 64, 240, 24);

    const swf::DefineBitsJpeg opaque = jpegBitmap(10, image, 90);
    EXPECT_EQ(opaque.version, 2);
    EXPECT_TRUE(opaque.alphaZlib.empty());
}

// Mean absolute difference per channel between two pictures of one size.
double difference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

TEST(SkyLoop, MovesEveryFrameAndHasNoSeam) {
    const int count = 42;
    std::vector<QImage> frames;
    for (int f = 0; f < count; ++f) frames.push_back(skyImage(f, count));
    EXPECT_EQ(frames[0].size(), QSize(kSkyWidth, kSkyHeight));
    double largestStep = 0;
    for (int f = 0; f + 1 < count; ++f) {
        const double step = difference(frames[f], frames[f + 1]);
        EXPECT_GT(step, 0.05) << "frame " << f << " to " << f + 1 << " does not move";
        largestStep = std::max(largestStep, step);
    }
    // Going round from the last frame to the first is no bigger a step than
    // the steps within the loop.
    EXPECT_LE(difference(frames[count - 1], frames[0]), largestStep * 1.2);
}

swf::Bytes readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return swf::Bytes((std::istreambuf_iterator<char>(in)), {});
}

TEST(BuiltMovieBitmaps, CatalogueByIdKindAndSize) {
    const auto movie = swf::read(readBytes(KESTRIMO_TEST_MOVIE));
    ASSERT_TRUE(movie.ok()) << movie.error().message();
    struct Expected {
        std::uint16_t id;
        int version;  // JPEG 2 or 3; lossless with alpha: 0
        QSize size;
    };
    namespace ch = game::character;
    std::vector<Expected> expected = {
        {ch::kPaperBitmap, 3, QSize(600, 387)},       {ch::kArenaBitmap, 2, QSize(800, 600)},
        {ch::kPanelHeaderBitmap, 0, QSize(512, 128)}, {ch::kPanelBoardBitmap, 2, QSize(512, 512)},
        {ch::kShadingBitmap, 0, QSize(183, 73)},      {ch::kGuardFlashBitmap, 3, QSize(55, 54)}};
    for (int f = 1; f <= 42; ++f) expected.push_back({ch::skyBitmap(f), 2, QSize(325, 245)});
    for (const Expected& e : expected) {
        SCOPED_TRACE("bitmap " + std::to_string(e.id));
        bool found = false;
        for (const auto& tag : movie->tags) {
            if (const auto* j = std::get_if<swf::DefineBitsJpeg>(&tag); j && j->id == e.id) {
                found = true;
                EXPECT_EQ(j->version, e.version);
                EXPECT_EQ(decodeJpeg(*j).size(), e.size);
            } else if (const auto* l = std::get_if<swf::DefineBitsLossless>(&tag); l && l->id == e.id) {
                found = true;
                EXPECT_EQ(e.version, 0);
                EXPECT_EQ(l->version, 2);
                EXPECT_EQ(QSize(l->width, l->height), e.size);
            }
        }
        EXPECT_TRUE(found);
    }
}

}  // namespace
}  // namespace kestrimo::assets
