// Gradient and bitmap fills: where the gradient square lands under the fill
// matrix, and bitmap fills clipped, repeated, tinted and with an alpha plane;
// a kept bitmap of one-colour rows copied as fills.
#include <QBuffer>
#include <QPainter>

#include "fixtures.h"
#include "game/player/render/qt_painter.h"
#include "game/player/swf/swf.h"

namespace kestrimo::player::render::test {
namespace {

swf::FillStyle gradient(swf::FillType type, swf::Matrix m, swf::Rgba from, swf::Rgba to) {
    swf::FillStyle f;
    f.type = type;
    f.matrix = m;
    f.gradient.records = {{0, from}, {255, to}};
    return f;
}

TEST(RenderFills, LinearGradientSpansItsSquareUnderTheMatrix) {
    // The square's -16384..16384 twips mapped onto x = 0..100 px; the shape
    // is 110 px wide, so its last 10 px are padded with the end colour.
    const auto fill = gradient(swf::FillType::LinearGradient, scaleMatrix(px(100) / 32768.0, px(50)),
                               swf::Rgba{255, 0, 0, 255}, swf::Rgba{0, 0, 255, 255});
    const QImage img = draw(movieOf({rectShape(1, 0, 0, px(110), px(10), fill)}), rootOf({node(1, 1)}), 120, 20);
    EXPECT_TRUE(near(img, 0, 5, QColor(255, 0, 0), 6));
    EXPECT_TRUE(near(img, 50, 5, QColor(127, 0, 128), 8));
    EXPECT_TRUE(near(img, 99, 5, QColor(0, 0, 255), 6));
    EXPECT_TRUE(near(img, 105, 5, QColor(0, 0, 255), 0));
}

TEST(RenderFills, RadialGradientRunsFromCentreToRadius) {
    // Centre (50, 50) px, radius 40 px, white to black.
    const auto fill = gradient(swf::FillType::RadialGradient, scaleMatrix(px(40) / 16384.0, px(50), px(50)),
                               swf::Rgba{255, 255, 255, 255}, swf::Rgba{0, 0, 0, 255});
    const QImage img =
        draw(movieOf({rectShape(1, 0, 0, px(100), px(100), fill)}), rootOf({node(1, 1)}), 110, 110, Qt::red);
    EXPECT_TRUE(near(img, 50, 50, QColor(255, 255, 255), 8));
    EXPECT_TRUE(near(img, 70, 50, QColor(124, 124, 124), 8));  // half way out
    EXPECT_TRUE(near(img, 50, 30, QColor(124, 124, 124), 8));
    EXPECT_TRUE(near(img, 50, 95, QColor(0, 0, 0), 0));  // past the radius
    EXPECT_TRUE(near(img, 2, 2, QColor(0, 0, 0), 0));
}

TEST(RenderFills, FocalGradientPeaksAtItsFocalPoint) {
    // Centre (50, 50) px, radius 40 px, white to black, focal point 0.75 of
    // the radius to the right: white at (80, 50), still dark on the left.
    auto fill = gradient(swf::FillType::FocalGradient, scaleMatrix(px(40) / 16384.0, px(50), px(50)),
                         swf::Rgba{255, 255, 255, 255}, swf::Rgba{0, 0, 0, 255});
    fill.gradient.focalPoint = 192;  // 0.75 in 8.8
    const QImage img = draw(movieOf({rectShape(1, 0, 0, px(100), px(100), fill)}), rootOf({node(1, 1)}), 110, 110);
    EXPECT_TRUE(near(img, 80, 50, QColor(255, 255, 255), 16));
    EXPECT_LT(img.pixelColor(20, 50).red(), 60);
    EXPECT_GT(img.pixelColor(65, 50).red(), img.pixelColor(35, 50).red() + 60);
}

TEST(RenderFills, LosslessBitmapClippedAndRepeating) {
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255), yellow(255, 255, 0), white(255, 255, 255);
    struct Case {
        const char* name;
        swf::FillType type;
        QColor beyondRight, beyondBelow;  // at (12, 2) and (2, 12)
    };
    // Past its own area a repeating bitmap starts over; a clipped one
    // carries on with its edge pixels.
    const std::vector<Case> cases = {
        {"repeating", swf::FillType::NonSmoothedRepeatingBitmap, red, red},
        {"clipped", swf::FillType::NonSmoothedClippedBitmap, green, blue},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each bitmap pixel is 5 x 5 stage pixels; the shape is 20 x 20.
        const swf::Movie movie = movieOf({quadBitmap(7), rectShape(1, 0, 0, px(20), px(20), bitmapFill(k.type, 7, 5))});
        const QImage img = draw(movie, rootOf({node(1, 1)}));
        EXPECT_TRUE(near(img, 2, 2, red, 0));
        EXPECT_TRUE(near(img, 7, 2, green, 0));
        EXPECT_TRUE(near(img, 2, 7, blue, 0));
        EXPECT_TRUE(near(img, 7, 7, yellow, 0));
        EXPECT_TRUE(near(img, 12, 2, k.beyondRight, 0));
        EXPECT_TRUE(near(img, 2, 12, k.beyondBelow, 0));
        EXPECT_TRUE(near(img, 17, 17, yellow, 0));
        EXPECT_TRUE(near(img, 25, 2, white, 0));  // outside the shape
    }
}

// A clipped fill draws from its own grown copy of the bitmap and lets the
// bitmap as decoded go: fills that come after it, clipped or repeating,
// still find the bitmap, on the first draw and on later ones.
TEST(RenderFills, OneBitmapInSeveralFillsDrawsTheSameInEach) {
    const QColor red(255, 0, 0), green(0, 255, 0), yellow(255, 255, 0);
    const swf::Movie movie = movieOf(
        {quadBitmap(7), rectShape(1, 0, 0, px(20), px(20), bitmapFill(swf::FillType::NonSmoothedClippedBitmap, 7, 5)),
         rectShape(2, 0, 0, px(20), px(20), bitmapFill(swf::FillType::NonSmoothedRepeatingBitmap, 7, 5)),
         rectShape(3, 0, 0, px(20), px(20), bitmapFill(swf::FillType::NonSmoothedClippedBitmap, 7, 5))});
    MovieArt art(movie);
    const RenderNode root =
        rootOf({node(1, 1, translate(0, 0)), node(2, 2, translate(22, 0)), node(3, 3, translate(44, 0))});
    for (int drawn = 0; drawn < 2; ++drawn) {
        const QImage img = draw(art, root, 70, 24);
        for (const auto& [left, beyondRight] : {std::pair{0, green}, {22, red}, {44, green}}) {
            SCOPED_TRACE(testing::Message() << "draw " << drawn << ", shape at x " << left);
            EXPECT_TRUE(near(img, left + 2, 2, red, 0));
            EXPECT_TRUE(near(img, left + 7, 7, yellow, 0));
            EXPECT_TRUE(near(img, left + 12, 2, beyondRight, 0));
        }
    }
    EXPECT_FALSE(art.bitmapImage(7).isNull());
}

// A pattern of single pixel rows, one black, one clear: as a bitmap of its
// own (not on the device's rows) it is scaled to rows one or two device rows
// high, which beat in bands; laid on the device's rows it alternates row
// for row at every scale.
TEST(RenderFills, APatternOfRowsLaidOnTheDevicesRowsAlternatesAtEveryScale) {
    const swf::Bytes argb = {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};  // 2 x 2: black row, clear row
    swf::DefineBitsLossless lines;
    lines.id = 9;
    lines.version = 2;
    lines.format = 5;
    lines.width = 2;
    lines.height = 2;
    lines.zlibData = swf::deflate(argb);
    const swf::Movie movie =
        movieOf({lines, rectShape(1, 0, 0, px(60), px(60), bitmapFill(swf::FillType::NonSmoothedClippedBitmap, 9, 1))});
    const RenderNode root = rootOf({node(1, 1)});
    for (const double scale : {0.625, 1.136, 1.6, 2.25}) {
        SCOPED_TRACE(scale);
        for (const bool onRows : {false, true}) {
            MovieArt art(movie);
            if (onRows) art.cache().setDeviceRowBitmaps({9});
            const int side = int(60 * scale);
            QImage img(side + 4, side + 4, QImage::Format_ARGB32_Premultiplied);
            img.fill(Qt::white);
            QPainter p(&img);
            art.drawTree(p, root, QTransform::fromScale(scale, scale));
            p.end();
            // Rows inside the shape that are as dark as the row after them.
            int twins = 0, dark = 0;
            for (int y = 1; y + 1 < side - 1; ++y) {
                const bool here = qGray(img.pixel(side / 2, y)) < 128, next = qGray(img.pixel(side / 2, y + 1)) < 128;
                twins += here == next;
                dark += here;
            }
            if (onRows) {
                EXPECT_EQ(twins, 0) << "every row the other of the next";
                EXPECT_NEAR(dark, (side - 3) / 2.0, 1);
            } else {
                EXPECT_GT(twins, 0) << "scaled as a bitmap, rows pair up somewhere";
            }
        }
    }
}

TEST(RenderFills, BitmapFillTakesTheColourTransform) {
    const swf::Movie movie = movieOf(
        {quadBitmap(7), rectShape(1, 0, 0, px(10), px(10), bitmapFill(swf::FillType::NonSmoothedClippedBitmap, 7, 5))});
    MovieArt art(movie);
    RenderNode tinted = node(1, 1);
    tinted.color.rMult = 0.5;
    tinted.color.bAdd = 100;
    // Twice, so the second draw comes from the tinted-image cache.
    for (int round = 0; round < 2; ++round) {
        const QImage img = draw(art, rootOf({tinted}));
        EXPECT_TRUE(near(img, 2, 2, QColor(128, 0, 100), 1));
        EXPECT_TRUE(near(img, 7, 7, QColor(128, 255, 100), 1));
    }
    // The untinted bitmap is unchanged by the tinted draws.
    const QImage plain = draw(art, rootOf({node(1, 1)}));
    EXPECT_TRUE(near(plain, 2, 2, QColor(255, 0, 0), 0));
}

swf::Bytes jpegBytes(QColor color, int size) {
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    EXPECT_TRUE(img.save(&buf, "JPEG", 95));
    return swf::Bytes(out.begin(), out.end());
}

TEST(RenderFills, JpegBitmapWithAndWithoutAlphaPlane) {
    const QColor navy(0, 0, 100), white(255, 255, 255);
    // Columns 0-7 opaque, 8-11 half transparent, 12-15 transparent. The
    // colour samples count as already multiplied by the alpha, so the half
    // transparent navy adds its full value to half the white under it.
    swf::Bytes alpha(16 * 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 12; ++x) alpha[y * 16 + x] = x < 8 ? 255 : 128;
    struct Case {
        const char* name;
        std::uint8_t version;
        swf::Bytes alphaZlib;
        QColor half, clear;  // at columns 9 and 13
    };
    const std::vector<Case> cases = {
        {"JPEG with alpha plane", 3, swf::deflate(alpha), QColor(127, 127, 227), white},
        {"plain JPEG", 2, {}, navy, navy},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        swf::DefineBitsJpeg jpeg;
        jpeg.id = 9;
        jpeg.version = k.version;
        jpeg.imageData = jpegBytes(navy, 16);
        jpeg.alphaZlib = k.alphaZlib;
        const swf::Movie movie = movieOf(
            {jpeg, rectShape(1, 0, 0, px(16), px(16), bitmapFill(swf::FillType::NonSmoothedClippedBitmap, 9, 1))});
        const QImage img = draw(movie, rootOf({node(1, 1)}));
        EXPECT_TRUE(near(img, 3, 8, navy, 10));
        EXPECT_TRUE(near(img, 9, 8, k.half, 10));
        EXPECT_TRUE(near(img, 13, 8, k.clear, 10));
        EXPECT_TRUE(near(img, 20, 8, white, 0));
    }
}

TEST(RenderFills, ABitmapOfOneColourRowsIsCopiedAsTheImageWould) {
    // Clear rows and rows of one run in a few colours (a band of scanlines)
    // are filled rather than copied, to the same pixels, within the clip;
    // a row with two colours in it, or with a gradient's many colours, is
    // copied. Each case against QPainter's own copy.
    auto bands = [](int rows, auto colourOf) {
        QImage image(300, rows, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        for (int y = 0; y < rows; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 3; x < 290; ++x) row[x] = colourOf(x, y);
        }
        return image;
    };
    const QRgb dark = qRgba(0, 0, 0, 78), rose = qRgba(120, 20, 60, 200);
    const struct {
        const char* what;
        QImage bitmap;
        bool filled;
    } cases[] = {
        {"scanlines", bands(260, [&](int, int y) { return y % 2 ? 0u : dark; }), true},
        {"bands in two colours", bands(260, [&](int, int y) { return y % 5 < 2    ? rose
                                                                     : y % 5 == 3 ? dark
                                                                                  : 0u; }),
         true},
        {"two colours in a row", bands(260, [&](int x, int y) { return x < 100 || y % 2 ? rose : dark; }), false},
        {"a gradient", bands(260, [&](int, int y) { return qRgba(0, 0, 0, y % 256); }), false},
    };
    QImage background(330, 300, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < background.height(); ++y)
        for (int x = 0; x < background.width(); ++x) background.setPixel(x, y, qRgb(x * 7 & 255, y * 3 & 255, 90));
    const RectF clip{10.5, 20.25, 290, 230.5};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QtArtStore store;
        const BitmapKey key = store.addImage(c.bitmap);
        EXPECT_EQ(store.rowRuns(key) != nullptr, c.filled);
        QImage got = background;
        {
            QPainter p(&got);
            p.setRenderHint(QPainter::Antialiasing);
            QtPainter painter(p, store, QtPainter::Start::Caller);
            painter.pushClip(clip);
            painter.drawBitmap(key, Matrix::translation(7, 11), 1, false);
            painter.popClip();
        }
        QImage want = background;
        {
            QPainter p(&want);
            p.setRenderHint(QPainter::Antialiasing);
            p.setClipRect(QRectF(clip.x, clip.y, clip.w, clip.h));
            p.drawImage(QPointF(7, 11), c.bitmap);
        }
        EXPECT_EQ(got, want);
    }
}

}  // namespace
}  // namespace kestrimo::player::render::test
